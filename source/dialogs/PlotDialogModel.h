// The plot dialog's layout model beside the size conversions: the sheet and plot-area checks, the empty
// layout, values into edit items, the separation lists, the start values and the zoom texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "Globals.h"

#include "ADMTypes.h"

struct ColorTableFormat;

// Item ids of the plot dialog that the model and its handlers address by name.
enum PlotItem : int16_t {
    kPlotOffscaleIcon = 3,
    kPlotSheetCautionIcon = 4,
    kPlotInitialButton = 5,
    kPlotSheetButton = 7,
    kPlotPlotButton = 9,
    kPlotEndButton = 11,
    kPlotSheetWidth = 15,
    kPlotSheetHeight = 17,
    kPlotOriginX = 21,
    kPlotOriginY = 23,
    kPlotCopyWidth = 26,
    kPlotCopyHeight = 28,
    kPlotScaleX = 31,
    kPlotScaleY = 33,
    kPlotChainPicture1 = 34,
    kPlotChainPicture2 = 35,
    kPlotCopiesAcross = 39,
    kPlotCopiesDown = 41,
    kPlotGapAcross = 44,
    kPlotGapDown = 46,
    kPlotFrameCheck = 48,
    kPlotFrameMarginWidth = 50,
    kPlotFrameMarginHeight = 52,
    kPlotWholeWidth = 55,
    kPlotWholeHeight = 57,
    kPlotTurnButton = 59,
    kPlotLayoutFirst = 59,  // the layout tab's items run from the turn button to the unit popup
    kPlotLayoutLast = 83,
    kPlotFitButton = 71,
    kPlotOriginalButton = 73,
    kPlotMirrorCheck = 75,
    kPlotChainCheck = 76,
    kPlotOriginLockCheck = 77,
    kPlotMarkCaution = 78,
    kPlotCenterMarkCheck = 79,
    kPlotCornerMarkCheck = 80,
    kPlotMarkSize = 81,
    kPlotUnitPopup = 83,
    kPlotTileWidthPicture = 87,
    kPlotTileWidth = 88,
    kPlotTileHeightPicture = 89,
    kPlotTileHeight = 90,
    kPlotTileOverlapText = 92,
    kPlotTileOverlap = 93,
    kPlotBuildOrderText = 94,
    kPlotBuildOrder = 95,
    kPlotTileMarkCheck = 98,
    kPlotTileMarkSize = 99,
    kPlotTileCutMargin = 101,
    kPlotOptionTab = 154,
    kPlotSeparationTab = 158,
    kPlotSeparationOption = 162,
    kPlotSeparationList = 163,
    kPlotDragFrame = 164,
    kPlotResizeBox = 165,
    kPlotArrowTool = 166,
    kPlotDirectArrowTool = 167,
    kPlotHandTool = 168,
    kPlotZoomTool = 169,
    kPlotHorizontalRuler = 170,
    kPlotVerticalRuler = 171,
    kPlotPreview = 172,
    kPlotHorizontalScroll = 173,
    kPlotVerticalScroll = 174,
    kPlotZoomSheet = 175,
    kPlotZoomSheetWidth = 176,
    kPlotZoomLayout = 177,
    kPlotZoomText = 178,
    kPlotDisplayTab = 179,
    kPlotModelName = 183,
    kPlotModelPicture = 184,
    kPlotSetupButton = 185,
    kPlotZoomIn = 186,
    kPlotZoomOut = 187,
    kPlotDefaultOK = 1,
    kPlotVersionText = 2,
    kPlotAlignFirst = 61,
    kPlotAlignLast = 69,
    kPlotTileMakeButton = 84,
    kPlotTileAllRadio = 85,
    kPlotTileSelectRadio = 86,
    kPlotTileShowSizeCheck = 91,
    kPlotBuildOrderPicture = 96,
    kPlotTileLine = 97,
    // The register-mark mode's items.
    kTomboOnOffButton = 102,
    kTomboSizeText = 103,
    kTomboPlotterWidthText = 107,
    kTomboPlotterHeightText = 109,
    kTomboDataWidthText = 112,
    kTomboDataHeightText = 114,
    kTomboReviseWidthText = 117,
    kTomboReviseHeightText = 119,
    kTomboIDModeCheck = 120,
    kTomboInfoLine = 121,
    kTomboPatternIDText = 122,
    kTomboRollRadio = 123,
    kTomboHazaiRadio = 124,
    kTomboWidthRepeat = 127,
    kTomboHeightRepeat = 129,
    kTomboHazaiRepeat = 130,
    kTomboFirstSearchFive = 137,
    kTomboSecondSearchFive = 143,
    kTomboSizeAdjustCheck = 144,
    kTomboCutArea = 146,
    kTomboReverseModeCheck = 147,
    kTomboMarkCutRadio = 148,
    kTomboReverseCutRadio = 149,
    kTomboBWSearchOne = 151,
    kTomboBWSearchTwo = 152,
    kTomboBWSearchFive = 153,
};

// The largest sheet, layout extent and scroll range: 51 m in points, as the single-precision value.
constexpr float kPlotAreaLimit = 144566.92f;
constexpr double kSmallestZoom = 0.002;
constexpr double kLargestZoom = 64.0;
constexpr int32_t kPreviewBaseWidth = 284;
constexpr int32_t kPreviewBaseHeight = 400;
constexpr int32_t kPlotDialogBaseWidth = 794;
constexpr int32_t kPlotDialogBaseHeight = 534;

// The item of plot dialog id (1..188); null while the dialog is not open.
ADMItemRef PlotItemRef(int32_t id);
// Sends "ADM User Changed Notifier" to an item of the plot dialog (nothing without the dialog).
void NotifyPlotItem(int32_t id);
// Shows or hides, enables or greys, ticks or unticks an item of the plot dialog (nothing without the dialog).
void ShowPlotItem(int32_t id, bool show);
void EnablePlotItem(int32_t id, bool enable);
void SetPlotItemOn(int32_t id, bool on);

bool IsOffscale();
bool LimitCheck(bool showCaution, int16_t cautionID);
void ObjectEmptyCheck();
// Puts a number into an edit item unless the layout is empty; a spin edit follows its text part's state.
void SetValue(ADMItemRef item, float value);

// How a number item measures what it shows: the units and steps the unit popup gives it.
enum class PlotUnitClass : uint8_t {
    kNone,         // no units of length: a count keeps none, a scale its percent
    kLength,       // the display unit, stepped by the unit's steps
    kFineLength,   // the display unit, stepped by a tenth of them
    kShownLength,  // the display unit, shown only: no steps
    kPercent,      // a scale in percent
};

// What a number item shows and sets.
enum class PlotFieldKind : uint8_t {
    kReal,        // the float field `real` of g
    kCount,       // the whole-number field `count` of g
    kCopyWidth,   // one copy's width: the horizontal scale times the art's width
    kCopyHeight,  // one copy's height: the vertical scale times the art's height
};

// The numbers a change of an item shows again (bits of PlotItemRow::refresh).
enum PlotRefresh : uint8_t {
    kRefreshWidths = 1,   // the copy's width and the whole layout's size
    kRefreshHeights = 2,  // the copy's height and the whole layout's size
    kRefreshScaleX = 4,
    kRefreshScaleY = 8,
};

// A limit a row leaves as the item has it.
constexpr float kNoPlotLimit = std::numeric_limits<float>::quiet_NaN();

// An input limit that depends on the job (the art's size, the plotter): worked out when the dialog opens.
struct PlotItemLimits {
    float minimum, maximum;
};

// Everything the plot dialog knows of one number item, in one row: the field it shows and sets when the user
// types, its input limits, its units, what a change recalculates and shows again, and which modes lock it.
// The dialog's filling reads the rows from field to item, the number items' notifier from item to field.
struct PlotItemRow {
    PlotItem item;
    PlotFieldKind kind = PlotFieldKind::kReal;
    float PluginGlobals::*real = nullptr;
    int32_t PluginGlobals::*count = nullptr;
    PlotUnitClass unit = PlotUnitClass::kNone;
    float minimum = kNoPlotLimit, maximum = kNoPlotLimit;  // the input limits; kNoPlotLimit: as the item has it
    PlotItemLimits (*limits)() = nullptr;                  // limits that depend on the job, in place of those
    uint8_t refresh = 0;                                   // PlotRefresh bits
    int16_t recalcKind = -1;      // the kind CalcObjectSize recomputes after a change; -1: none
    bool markCaution = false;     // a change checks the marks' caution
    bool showsWhenEmpty = false;  // shown even while the layout is empty (the sheet's size)
    bool sizeNotifier = false;    // the number items' notifier answers it (the others: their own panel's)
    bool tomboLocks = false;      // the register-mark mode disables it
    bool tilingLocks = false;     // the tiling tab disables it
    bool smallText = false;       // its text part takes the small font
    int16_t icon = 0;             // the little picture item in front of it; 0: none
};
// The row of an item, or null when the item is no number item of the rows.
const PlotItemRow* FindPlotItemRow(int32_t item);
// Every row, in the order of the items.
const PlotItemRow* PlotItemRows(size_t* count);
// What a row's item shows: its field, or the copy size worked out from the scale.
float PlotItemRowValue(const PlotItemRow& row);
// A row's input limits: its own, or those worked out now from the job (the art, the plotter).
PlotItemLimits PlotItemRowLimits(const PlotItemRow& row);
// Brings the field of a row's item within the item's limits, as the item shows it: the job reads the field,
// and gets what the dialog shows. Fields the layout works out (the copy and the whole size) are left.
void KeepPlotItemRowInLimits(const PlotItemRow& row);

void LayerSeparation(ADMListRef list);
void ColorSeparation(ADMListRef list, bool rebuild);
// The title a colour entry shows: the fill colour's while the list names fills, else the stroke colour's; an
// entry whose named side is not painted shows its painted side's title.
const char* ColorEntryTitle(const ColorTableFormat& record);
void TileSeparation(ADMListRef list);

// The values each opening of the plot dialog starts from.
void InitializeGlobalForPlotDlg();

// The zoom as its field shows it, "28.40%", always with a decimal point whatever the user's locale, and its
// reading, which takes a typed decimal comma too. Reading gives false for a text that is not a percentage.
void FormatZoomText(double zoom, char* text, size_t size);
bool ParseZoomPercent(const char* text, double* percent);
// Keeps a zoom inside 0.002 .. 64 (and a zoom that is not a number at 1).
double LimitZoom(double zoom);
// The presets of the zoom popup in percent, entry ids 1 to 17.
constexpr int kZoomPresetCount = 17;
constexpr double kZoomPresets[kZoomPresetCount] = {6400, 4800, 3200, 2400, 1600, 1200, 800, 400, 200,
                                                   100,  50,   25,   10,   5,    3,    2,   1};
// Gives a preview scroll bar (173 or 174) its range for a visible extent in points; a bar that would show
// the whole plot area is disabled.
void SetPreviewScrollRange(int32_t id, double visible);
// The zoom field and both scroll bars as g->zoom and the view's offsets g->scrollX, g->scrollY stand (the
// offsets kept within the bars' new ranges), without moving the view: for a zoom and view put back.
void ShowZoomAndScroll();
