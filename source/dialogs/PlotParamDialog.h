// The plot-parameter dialog: where the cut condition comes from (the plotter, a named condition, a custom
// tool) and the options of the job. Every change goes into g at once; Plot, File and Cancel store them all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ADMTypes.h"

// Dialog name and host id for sADMDialog->Modal (no user datum). The modal result is the button that closed
// it: 1 Plot, 2 Cancel, 4 File (g->outputToFile set).
constexpr const char* kPlotParamDialogName = "Velosta Plot Param Dialog";
constexpr ADMInt32 kPlotParamDialogHostID = 16063;

enum : int32_t {
    kPPPlot = 1,
    kPPCancel = 2,
    kPPPreview = 3,
    kPPFile = 4,
    kPPPlotterRadio = 5,
    kPPNamedRadio = 6,
    kPPCustomRadio = 7,
    kPPNamePopup = 8,
    kPPEdit = 9,
    kPPToolText = 10,
    kPPToolPopup = 11,
    kPPSpeedCheck = 12,
    kPPSpeed = 13,
    kPPPressCheck = 15,
    kPPPress = 16,
    kPPOffsetCheck = 18,
    kPPOffset = 19,
    kPPConditionFrame = 21,
    kPPSort = 22,
    kPPSortAll = 23,
    kPPSortEach = 24,
    kPPHeadMove = 25,
    kPPHeadMoveSet = 26,
    kPPSheetFeed = 27,
    kPPAutoCut = 28,
    kPPAutoCutSet = 29,
    kPPOptimizeStart = 30,
    kPPOptimizeCaution = 31,
    kPPReverseInOutSide = 32,
    kPPMicroJoint = 33,
    kPPJointNumber = 35,
    kPPJointLength = 38,
    kPPJointHeight = 41,
    kPPJointSuspend = 43,
    kPPReverseOffset = 44,
    kPPStartEndRevision = 45,
};

ASErr PlotParamDlgInitProc(ADMDialogRef dialog);
// The fields the plot-parameter dialog derives when it opens, just before the job: the cut-condition
// choice a command language without conditions, or a milling model, leaves. Every job is set up through it.
void DerivePlotParamFields();
// Stores the 23 settings of the dialog; failed writes are ignored.
void SetPlotParamDlgPrefs();
// Loads tool, speed, pressure and offset of the condition named g->cutConditionName into g and the items.
int32_t SetCutConditionParam(ADMDialogRef dialog);
// Fills the name popup with the conditions of the current kind and selects name (else the first).
void CutConditionPopupInit(ADMItemRef item, const char* name);
// Replaces a cutting-table tool number ("10" to "16") in text by the language text of its tool.
void ToolNumber2Name(char* text, size_t size);

bool SheetFeedEnableCondition();
bool AutoCutEnableCondition();
bool AutoCutSetupButtonEnableCondition();
bool HeadMoveEnableCondition();
bool HeadMoveButtonEnableCondition();

void ToolPopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CutConditionCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CutConditionEditNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CutConditionPopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CutConditionSetupButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CutConditionRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void PlotOptionsNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void OptimizeStartCautionCautionNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void PlotParamDlgOKCancelNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void PlotParamDlgPreviewNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
