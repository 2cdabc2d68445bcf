// The print-and-cut output dialog: hot folder, sheet, copies, orientation, the RIP's options, the layer list
// with its print and cut flags and conditions, and the preview on its left half.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIGeometry.h"

constexpr const char* kCQOutputDialogName = "Velosta Chromadeck Output Dialog";
constexpr ADMInt32 kCQOutputDialogHostID = 16073;
constexpr int32_t kCQOutputBaseWidth = 794;
constexpr int32_t kCQOutputBaseHeight = 534;
constexpr int32_t kCQPreviewBaseWidth = 329;
constexpr int32_t kCQPreviewBaseHeight = 421;
// The largest sheet and the scroll range of the preview: 51 m in points.
constexpr float kCQOutputAreaLimit = 144566.92f;

enum CQOutputItemID : int32_t {
    kCQHiddenDefault = 1,
    kCQHiddenCancel = 2,
    kCQOutputButton = 4,
    kCQCancelButton = 5,
    kCQOffscaleWarning = 6,
    kCQSelectFolder = 7,
    kCQFolderPath = 8,
    kCQSheetWidth = 15,
    kCQSheetHeight = 16,
    kCQHOrigin = 17,
    kCQVOrigin = 18,
    kCQObjectWidth = 19,
    kCQObjectHeight = 20,
    kCQHCount = 21,
    kCQVCount = 22,
    kCQHSpace = 23,
    kCQVSpace = 24,
    kCQAllWidth = 25,
    kCQAllHeight = 26,
    kCQTurn = 43,
    kCQMirror = 45,
    kCQUnit = 47,
    kCQWaitTime = 50,
    kCQSheetFeed = 52,
    kCQAutoCut = 53,
    kCQAutoCutSet = 54,
    kCQClampPress = 55,
    kCQClampPressSet = 56,
    kCQLayerList = 63,
    kCQLayerOption = 64,
    kCQLayerHeader = 65,
    kCQResizeBox = 69,
    kCQHRuler = 70,
    kCQVRuler = 71,
    kCQPreview = 72,
    kCQHScroll = 73,
    kCQVScroll = 74,
    kCQZoomSheet = 75,
    kCQZoomSheetWidth = 76,
    kCQZoomJob = 77,
    kCQDispTabs = 78,
};

// What the output dialog takes from the plotting dialogs; the plug-in's start-up fills it. Each may be null:
// the tab strips are then not drawn and the buttons that open those dialogs do nothing.
struct CQOutputDialogServices {
    // A row of tabs over a panel; borders receives count + 1 x positions (tab i spans borders[i]..[i + 1]).
    void (*drawTabImage)(ADMDrawerRef drawer, const char* const* captions, int count, int selected, int32_t* borders,
                         uint8_t enabled, int rightInset) = nullptr;
    // Init procs of the auto-cut (user datum: the unit tag), clamp-pressure and tool-and-media dialogs (user
    // datum: an int16_t* with the media to select first, -1 for none).
    ADMDialogInitProc autoCutSetupInit = nullptr;
    ADMDialogInitProc clampPressSetupInit = nullptr;
    ADMDialogInitProc toolSetupInit = nullptr;
};
extern CQOutputDialogServices gCQOutputDialogServices;

// The view of one dialog run: sizes of the job and of all copies, the preview's size, zoom, view point and
// display tabs, and the matrices of its last drawing.
struct CQOutputView {
    ADMDialogRef dialog = nullptr;
    float objectWidth = 0, objectHeight = 0;  // points, turned with the job
    float allWidth = 0, allHeight = 0;        // every copy with the spaces between them
    int32_t previewWidth = kCQPreviewBaseWidth, previewHeight = kCQPreviewBaseHeight;
    double zoom = 1;              // pixels per point
    double viewX = 0, viewY = 0;  // sheet point at the preview's lower-right corner
    int16_t dispType = 2;         // 0 print, 1 cut, 2 print and cut
    int32_t dispTabThreshold[4] = {};
    int32_t layerTabThreshold[2] = {};
    AIRealMatrix sheet2Screen{1, 0, 0, 1, 0, 0};
    AIRealMatrix path2Screen{1, 0, 0, 1, 0, 0};
};
extern CQOutputView gCQOutputView;

ASErr CQOutputDlgInitProc(ADMDialogRef dialog);

void ChromadeckOutputNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void SelectFolderNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void FolderPathNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void SizeChangeNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CQOutputTurnButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CQOutputMirrorNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CQOutputUnitPopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void OffscaleNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CQOutputAutoCutNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CQOutputClampPressNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void LayerOptionNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CQOutputDummyNotifyProc(ADMItemRef item, ADMNotifierRef notifier);

void LayerDrawProc(ADMEntryRef entry, ADMDrawerRef drawer);
ASBoolean LayerListTrackProc(ADMEntryRef entry, ADMTrackerRef tracker);
void LayerListNotifyProc(ADMEntryRef entry, ADMNotifierRef notifier);
void CQOutputLayerTabDrawProc(ADMItemRef item, ADMDrawerRef drawer);
int32_t SelectCutCondition(ADMDialogRef dialog, int64_t recordIndex, const ADMPoint* point);
void AddCutConditionMenu(ADMListRef menu, int32_t* nextIndex, const char* currentName);
ADMEntryRef SetEntry(ADMListRef menu, int32_t index, const char* text, bool separator, bool checked);

void CQOutputAdjustDialogBounds(ADMDialogRef dialog);
void CQOutputResizeDlgItems(ADMDialogRef dialog);
ASBoolean CQOutputResizeBoxTrackProc(ADMItemRef item, ADMTrackerRef tracker);

// Recomputes the sizes, the off-sheet warning and the output button, and redraws the preview.
void UpdateView(ADMDialogRef dialog);
int32_t CalcSize(ADMDialogRef dialog);
