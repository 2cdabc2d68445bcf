// The cut preview: the job plotted twice into a temporary plot file (the cut paths, then the original
// outlines), each imported by the sibling import plug-in into a work layer of its own, flattened into screen
// polylines and shown in a modal dialog that animates the cut with a 100 ms item timer.
#include "CutPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMDrawer.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "AIDocument.h"
#include "AIPreference.h"
#include "CutPreviewData.h"
#include "DialogHandlers.h"
#include "DialogLayout.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutSize.h"
#include "OtherPluginCall.h"
#include "PlotJob.h"
#include "Predicates.h"
#include "Preferences.h"
#include "SavedGlobals.h"
#include "SharedItemProcs.h"
#include "TabStripKeys.h"
#include "TextConversion.h"

namespace {

// The import plug-in reads preferences under this prefix. CreatePreviewArt writes the step size,
// the plot file path and the flag that hides the import's dialog there.
constexpr const char* kImportPrefix = "TolvarImportPlotFile";
// 20 mm in points: the margin the import keeps inside the document's largest artboard.
constexpr double kImportMargin = 56.69291305541992;
// This matches the "0.025mm" step the preview's plot run is given, so a job that fits the artboard
// is imported at the step it was plotted with.
constexpr double kPreviewStepMillimetres = 0.025;
// The simulation's speed field: 1 to 10, ten preview units a tick for each.
constexpr int32_t kSlowestRate = 1, kFastestRate = 10;

// From kCPArrow to kCPOriginal, each check box is followed by its swatch at the next id. The cut
// direction check owns the CCW and CW text and swatch pairs that follow it.
enum CutPreviewItem : int32_t {
    kCPDefault = 1,
    kCPCancel = 2,
    kCPClose = 3,
    kCPPreview = 5,
    kCPCutDirection = 6,
    kCPCCWText = 7,
    kCPCCWSwatch = 8,
    kCPCWText = 9,
    kCPCWSwatch = 10,
    kCPArrow = 11,
    kCPArrowSwatch = 12,
    kCPStart = 13,
    kCPStartSwatch = 14,
    kCPEnd = 15,
    kCPEndSwatch = 16,
    kCPToolUp = 17,
    kCPToolUpSwatch = 18,
    kCPCutOrder = 19,
    kCPCutOrderSwatch = 20,
    kCPToolPosition = 21,
    kCPToolPositionSwatch = 22,
    kCPOriginal = 23,
    kCPOriginalSwatch = 24,
    kCPRewind = 26,
    kCPStartStop = 27,
    kCPToEnd = 28,
    kCPSlider = 29,
    kCPRate = 31,
};

AILayerHandle sPreviewLayer = nullptr;
AILayerHandle sOriginalLayer = nullptr;
PreviewData sPreviewData;
PreviewData sOriginalData;
// sPreviewLength is the summed length of the cut polylines in screen units and also the slider's
// maximum. sPreviewLimit is how far along that length the cut is shown; CPSliderNotifyProc keeps
// it equal to the slider's value.
float sPreviewLength = 0;
float sPreviewLimit = 0;
// This is non-null only while the animation timer runs. Start/Stop tests it to choose between
// starting and stopping.
ADMTimerRef sTimerRef = nullptr;
// This is set for the life of the modal dialog so that notify, draw and timer procs can find items
// through CPItem.
ADMDialogRef sDialog = nullptr;
// The animation's picture, kept between the timer's ticks.
CutPreviewPicture sPicture;

// This gives null when no dialog is up, so the helpers below do nothing once the dialog has
// closed.
ADMItemRef CPItem(int32_t id) { return sDialog != nullptr ? sADMDialog->GetItem(sDialog, id) : nullptr; }

void DisposePreviewData() {
    sPicture.Reset();
    // Swapping with an empty vector releases the storage, which clear would keep. The cached
    // picture is reset first because it holds pointers to both data sets.
    PreviewData().swap(sPreviewData);
    PreviewData().swap(sOriginalData);
}

// ---- the hand-off to the import plug-in

// The run settings the preview's job borrows; the plot file's name is put back on its own.
using SavedRunSettings = SavedGlobals<&PluginGlobals::stepSize, &PluginGlobals::approximation,
                                      &PluginGlobals::repeatCountH, &PluginGlobals::repeatCountV>;
using SavedOutputName = SavedGlobals<&PluginGlobals::outputFileName>;

void RestoreRunSettings(const SavedRunSettings& saved) {
    saved.Restore();
    // The output flags are not among the saved fields, so they are reset here by hand. The object
    // size is then recomputed for the user's own settings.
    g->outputToFile = g->useOutputFileName = g->previewOutput = false;
    CalcObjectSize(0);
}

// Millimetres per step for the import: a job reaching beyond the largest artboard less 20 mm is scaled down.
double ImportStepSize() {
    AIRealRect board{};
    Exception(sAIDocument->GetDocumentMaxArtboardBounds(&board));
    // The usable extent is the artboard's right and top less the margin. With a right-bottom
    // origin, across is compared with B and down with A.
    const double A = board.right - kImportMargin, B = board.top - kImportMargin;
    CalcObjectSize(0);
    const double across = (double)g->layoutOriginX + g->objectWidth, down = (double)g->layoutOriginY + g->objectHeight;
    const bool right = IsRightBottomOrigin();
    // A zero extent sets no limit, because its ratio is INFINITY.
    const double rx = across > 0 ? (right ? B : A) / across : INFINITY;
    const double ry = down > 0 ? (right ? A : B) / down : INFINITY;
    const double m = std::min(rx, ry);
    // Only a job that is too large is scaled. With A = 543 and across = 1086, rx = 0.5; if that is
    // the smaller ratio, the step becomes 0.0125 mm. A ratio of 1 or more keeps 0.025 mm.
    return m < 1 && m > 0 ? m * kPreviewStepMillimetres : kPreviewStepMillimetres;
}

void RemoveTemporaryPlotFile(const char* path) {
    // An empty path means the plot run never named a file, so there is nothing to remove.
    if (path[0] == '\0') return;
    std::remove(PlatformPathToFileSystem(path).c_str());
}

// ---- dialog items

ADMRGBColor* SwatchColour(int32_t id) {
    // This maps a swatch id to the colour it shows and edits. Any other id gives null, which
    // callers treat as no swatch.
    switch (id) {
        case kCPCCWSwatch: return &g->pvCCWColor;
        case kCPCWSwatch: return &g->pvCWColor;
        case kCPArrowSwatch: return &g->pvArrowColor;
        case kCPStartSwatch: return &g->pvStartPositionColor;
        case kCPEndSwatch: return &g->pvEndPositionColor;
        case kCPToolUpSwatch: return &g->pvToolUpColor;
        case kCPCutOrderSwatch: return &g->pvCutOrderColor;
        case kCPToolPositionSwatch: return &g->pvToolPositionColor;
        case kCPOriginalSwatch: return &g->pvOriginalColor;
        default: return nullptr;
    }
}

bool* CheckField(int32_t id) {
    // This maps a check box id to its flag. Any other id gives null, and CPDrawingParamsNotifyProc
    // then does nothing.
    switch (id) {
        case kCPCutDirection: return &g->pvCutDirection;
        case kCPArrow: return &g->pvArrow;
        case kCPStart: return &g->pvStartPosition;
        case kCPEnd: return &g->pvEndPosition;
        case kCPToolUp: return &g->pvToolUp;
        case kCPCutOrder: return &g->pvCutOrder;
        case kCPOriginal: return &g->pvOriginal;
        case kCPToolPosition: return &g->pvToolPosition;
        default: return nullptr;
    }
}

void EnablePreviewItem(int32_t id, bool enable) {
    if (ADMItemRef item = CPItem(id)) sADMItem->Enable(item, enable);
}

void InvalidateItem(int32_t id) {
    if (ADMItemRef item = CPItem(id)) sADMItem->Invalidate(item);
}

void NotifyItem(int32_t id) {
    if (ADMItemRef item = CPItem(id)) sADMItem->SendNotify(item, kADMUserChangedNotifier);
}

// Setting the value does not notify on its own, so the user-change notifier is sent as well.
// CPSliderNotifyProc then takes the new limit and redraws the preview.
void SetSlider(float value) {
    if (ADMItemRef slider = CPItem(kCPSlider)) {
        sADMItem->SetFloatValue(slider, value);
        sADMItem->SendNotify(slider, kADMUserChangedNotifier);
    }
}

void SetStartStopPictures(bool running) {
    ADMItemRef button = CPItem(kCPStartStop);
    if (button == nullptr) return;
    sADMItem->SetPictureID(button, running ? 423 : 421);
    sADMItem->SetSelectedPictureID(button, running ? 424 : 422);
    sADMItem->SetTipString(button, Tag2Msg(running ? "<kCPStopButtonTip>" : "<kCPStartButtonTip>"));
    sADMItem->Invalidate(button);
}

void AbortRunningTimer() {
    // The handle is cleared before the abort, so anything handled during the abort sees no running
    // timer. The abort proc then puts back the start pictures.
    if (sTimerRef == nullptr) return;
    ADMTimerRef timer = sTimerRef;
    sTimerRef = nullptr;
    if (ADMItemRef button = CPItem(kCPStartStop)) sADMItem->AbortTimer(button, timer);
}

void CPDummyNotifyProc(ADMItemRef, ADMNotifierRef) {}

// The timer is stopped before the data it animates is disposed. The preview's flags, colours and
// rate are stored as preferences on every close.
void CPCloseNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    AbortRunningTimer();
    struct BoolKey {
        const char* key;
        const bool* value;
        const char* colourKey;
        const ADMRGBColor* colour;
    };
    PutBooleanPreference("PVCutDirection", g->pvCutDirection);
    PutBlockPreference("PVCCWColor", &g->pvCCWColor, sizeof g->pvCCWColor);
    PutBlockPreference("PVCWColor", &g->pvCWColor, sizeof g->pvCWColor);
    // Each check's flag is stored together with its swatch colour. The cut direction is written
    // above because it has two colours.
    const BoolKey keys[] = {
        {"PVArrow", &g->pvArrow, "PVArrowColor", &g->pvArrowColor},
        {"PVStartPosition", &g->pvStartPosition, "PVStartPositionColor", &g->pvStartPositionColor},
        {"PVEndPosition", &g->pvEndPosition, "PVEndPositionColor", &g->pvEndPositionColor},
        {"PVToolUp", &g->pvToolUp, "PVToolUpColor", &g->pvToolUpColor},
        {"PVCutOrder", &g->pvCutOrder, "PVCutOrderColor", &g->pvCutOrderColor},
        {"PVToolPosition", &g->pvToolPosition, "PVToolPositionColor", &g->pvToolPositionColor},
        {"PVOriginal", &g->pvOriginal, "PVOriginalColor", &g->pvOriginalColor},
    };
    for (const BoolKey& k : keys) {
        PutBooleanPreference(k.key, *k.value);
        PutBlockPreference(k.colourKey, k.colour, sizeof *k.colour);
    }
    PutIntegerPreference("PVRate", g->pvRate);
    DisposePreviewData();
    sADMDialog->EndModal(sADMItem->GetDialog(item), kCPClose, false);
}

void CPPreviewNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    // Every notify of the preview, including those sent by the slider, the checks and the
    // swatches, only asks for a redraw.
    sADMItem->Invalidate(item);
}

void CPPreviewDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    RunHandler([&] {
        ADMRect local{};
        sADMItem->GetLocalRect(item, &local);
        // An empty or inverted item rectangle draws nothing.
        const int32_t width = local.right - local.left, height = local.bottom - local.top;
        if (width <= 0 || height <= 0) return;
        // The cached picture does the drawing. It reuses its earlier work unless the size, the
        // data, the look, or a backward move of the limit makes it start again.
        Exception(sPicture.Draw(drawer, width, height, sPreviewData, sOriginalData,
                                PreviewDrawState{sPreviewLimit, sPreviewLength}));
    });
}

void CPDrawingParamsNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    // Only a user change updates the flag and the items. NotifyItem sends that kind of notify too.
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        const int32_t id = sADMItem->GetID(item);
        bool* field = CheckField(id);
        if (field == nullptr) return;
        *field = sADMItem->GetBooleanValue(item);
        if (id == kCPCutDirection) {
            // The cut direction check enables the items from kCPCCWText through kCPArrow: both
            // direction pairs and the arrow check. The arrow swatch needs both flags, since arrows
            // are drawn only with the cut direction on.
            for (int32_t k = kCPCCWText; k <= kCPArrow; ++k) EnablePreviewItem(k, *field);
            EnablePreviewItem(kCPArrowSwatch, g->pvCutDirection && g->pvArrow);
            for (int32_t k : {kCPCCWSwatch, kCPCWSwatch, kCPArrowSwatch}) InvalidateItem(k);
        } else {
            // For every other check the swatch is the next id. The arrow swatch again also needs
            // the cut direction.
            const int32_t swatch = id == kCPToolPosition ? kCPToolPositionSwatch
                                   : id == kCPOriginal   ? kCPOriginalSwatch
                                                         : id + 1;
            EnablePreviewItem(swatch, id == kCPArrow ? g->pvCutDirection && g->pvArrow : *field);
            InvalidateItem(swatch);
        }
        NotifyItem(kCPPreview);
    });
}

void CPDrawingColorsDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    ADMRect bounds{};
    sADMItem->GetLocalRect(item, &bounds);
    const ADMRGBColor* colour = SwatchColour(sADMItem->GetID(item));
    // A disabled swatch, or an id without a colour, is drawn as an empty framed box.
    if (sADMItem->IsEnabled(item) && colour != nullptr) {
        sADMDrawer->SetRGBColor(drawer, colour);
        sADMDrawer->FillRect(drawer, &bounds);
    } else {
        sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
        sADMDrawer->FillRect(drawer, &bounds);
        sADMDrawer->SetADMColor(drawer, kADMShadowColor);
        sADMDrawer->DrawRect(drawer, &bounds);
    }
}

// A click goes on to the swatch's notify proc; from the keyboard, Space does.
ASBoolean CPDrawingColorsTrackProc(ADMItemRef item, ADMTrackerRef tracker) { return ClickableTrackProc(item, tracker); }

void CPDrawingColorsNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        ADMRGBColor* colour = SwatchColour(sADMItem->GetID(item));
        if (colour == nullptr) return;
        // The chooser starts from the current colour. When it returns false, the colour and the
        // picture stay as they were.
        ADMRGBColor chosen = *colour;
        const ADMPoint where{-1, -1};
        if (!sADMBasic->ChooseColor(&where, colour, &chosen)) return;
        *colour = chosen;
        sADMItem->Invalidate(item);
        NotifyItem(kCPPreview);
    });
}

void CPRateEditNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    // The rate is read on every notify, so the timer uses a new speed from its next tick.
    g->pvRate = sADMItem->GetIntValue(item);
}

void CPSliderNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    // Every slider move, whether by hand or through SetSlider, sets the limit the preview is drawn
    // to.
    sPreviewLimit = sADMItem->GetFloatValue(item);
    NotifyItem(kCPPreview);
}

ASBoolean CPSliderTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    sADMItem->DefaultTrack(item, tracker);
    return true;
}

void CPTimerAbortProc(ADMItemRef, ADMTimerRef, ADMAction) { SetStartStopPictures(false); }

ASBoolean CPTimerProc(ADMItemRef item, ADMTimerRef timer) {
    // Each tick advances the cut by ten units per rate step. At rate 5 that is 50 units every 100
    // ms, or 500 a second.
    SetSlider(sPreviewLimit + (float)g->pvRate * 10);
    // The timer stops itself at the end. sTimerRef is cleared first so that the next Start press
    // creates a new timer instead of aborting a finished one.
    if (sPreviewLimit >= sPreviewLength) {
        sTimerRef = nullptr;
        sADMItem->AbortTimer(item, timer);
        return false;
    }
    return true;
}

void CPSimulationButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        switch (sADMItem->GetID(item)) {
            // Rewind and To End jump the slider to either end, which also redraws the preview.
            case kCPRewind: SetSlider(0); break;
            case kCPToEnd: SetSlider(sPreviewLength); break;
            case kCPStartStop:
                if (sTimerRef != nullptr) {
                    AbortRunningTimer();
                    break;
                }
                SetStartStopPictures(true);
                // A start from the end rewinds first, so pressing Start after a finished run plays
                // it again.
                if (sPreviewLimit >= sPreviewLength) SetSlider(0);
                sTimerRef = sADMItem->CreateTimer(item, 100, 0, CPTimerProc, CPTimerAbortProc);
                // If no timer could be made, the pictures go back to start and the failure is
                // raised as out of memory.
                if (sTimerRef == nullptr) {
                    SetStartStopPictures(false);
                    Exception(kHostOutOfMemoryErr);
                }
                break;
            default: break;
        }
    });
}

int32_t CreatePreviewData(const ADMRect& rectangle) {
    const int32_t error = WithExceptionFrame([&] {
        AIRealMatrix matrix{};
        // Both data sets share one matrix, so the outlines and the cut line up on screen.
        Exception(MakeCPPath2ScreenMatrix(sPreviewLayer, sOriginalLayer, &matrix, rectangle));
        Exception(CreatePolygonData(&sPreviewData, sPreviewLayer, &matrix));
        Exception(CreatePolygonData(&sOriginalData, sOriginalLayer, &matrix));
        sPreviewLength = PreviewDataLength(sPreviewData);
    });
    // On a failure no half-built data is kept.
    if (error != 0) DisposePreviewData();
    return error;
}

void BindItems(ADMDialogRef dialog) {
    auto bind = [&](int32_t id, ADMItemNotifyProc notify, ADMItemDrawProc draw = nullptr,
                    ADMItemTrackProc track = nullptr, ADMActionMask mask = 0) {
        ADMItemRef item = DialogItem(dialog, id);
        if (notify != nullptr) sADMItem->SetNotifyProc(item, notify);
        if (draw != nullptr) sADMItem->SetDrawProc(item, draw);
        if (mask != 0) sADMItem->SetMask(item, mask);
        if (track != nullptr) sADMItem->SetTrackProc(item, track);
    };
    // Default and Cancel get a notify proc that does nothing. The init proc hides them, leaving
    // Close as the way out.
    bind(kCPDefault, CPDummyNotifyProc);
    bind(kCPCancel, CPDummyNotifyProc);
    bind(kCPClose, CPCloseNotifyProc);
    bind(kCPPreview, CPPreviewNotifyProc, CPPreviewDrawProc);
    for (int32_t id :
         {kCPCutDirection, kCPArrow, kCPStart, kCPEnd, kCPToolUp, kCPCutOrder, kCPToolPosition, kCPOriginal})
        bind(id, CPDrawingParamsNotifyProc);
    for (int32_t id : {kCPCCWSwatch, kCPCWSwatch, kCPArrowSwatch, kCPStartSwatch, kCPEndSwatch, kCPToolUpSwatch,
                       kCPCutOrderSwatch, kCPToolPositionSwatch, kCPOriginalSwatch})
        bind(id, CPDrawingColorsNotifyProc, CPDrawingColorsDrawProc, CPDrawingColorsTrackProc, kClickableMask);
    for (int32_t id : {kCPRewind, kCPStartStop, kCPToEnd}) bind(id, CPSimulationButtonNotifyProc, IconDrawProc);
    bind(kCPRate, CPRateEditNotifyProc);
    bind(kCPSlider, CPSliderNotifyProc, nullptr, CPSliderTrackProc, 0x40006);
}

}  // namespace

int32_t CreatePreviewArt(int16_t kind, AILayerHandle layer) {
    // The constructors save the run settings and the plot file name. Both are put back below on
    // every way out.
    const SavedRunSettings saved;
    const SavedOutputName savedName;
    char temporary[sizeof g->outputFileName] = "";
    bool restored = false;
    const int32_t error = WithExceptionFrame([&] {
        // The preview plot runs at the import's step, with the approximation tag shown here and a
        // single copy each way.
        std::snprintf(g->stepSize, sizeof g->stepSize, "%s", "0.025mm");
        std::snprintf(g->approximation, sizeof g->approximation, "%s", "<kLineApproximation>");
        g->repeatCountH = g->repeatCountV = 1;
        g->outputToFile = g->useOutputFileName = true;
        // Kind 1, the original outlines, is marked as preview output; kind 0, the cut paths, is
        // not.
        g->previewOutput = kind != 0;
        // An empty name lets the run pick the temporary file and write its name back here.
        g->outputFileName[0] = '\0';
        const int32_t plotted = PlotProc();
        // the run names its temporary file here; it goes on every way out, the plot's failure included
        std::memcpy(temporary, g->outputFileName, sizeof temporary);
        temporary[sizeof temporary - 1] = '\0';
        Exception(plotted);
        // The step is measured before the settings go back, so the extent is that of this
        // single-copy run.
        const double stepSize = ImportStepSize();
        // The settings are restored as soon as the plot and the measurement are done. The flag
        // keeps the exit path from restoring them twice.
        RestoreRunSettings(saved);
        restored = true;
        Exception(sAIPreference->PutRealPreference(kImportPrefix, "DeliveryStepSize", stepSize));
        // The path is handed over in file-system form, the same form used to remove the file
        // afterwards.
        Exception(sAIPreference->PutStringPreference(kImportPrefix, "DeliveryFilePath",
                                                     PlatformPathToFileSystem(temporary).c_str()));
        Exception(sAIPreference->PutBooleanPreference(kImportPrefix, "HideDialog", true));
        // The import is run with the target layer as the current layer.
        Exception(sAILayer->SetCurrentLayer(layer));
        Exception(OtherPluginCall(kImportPlotFileMenuName, "AI Menu", "AI Go"));
        // The hiding flag is cleared again after a successful import. After a failure, CutPreview
        // clears it.
        Exception(sAIPreference->PutBooleanPreference(kImportPrefix, "HideDialog", false));
    });
    RemoveTemporaryPlotFile(temporary);
    // the user's own plot file name stays what it was
    savedName.Restore();
    // If the plot or the measurement failed, the settings have not been restored yet, so they are
    // restored here.
    if (!restored) RestoreRunSettings(saved);
    return error;
}

ASErr CutPreviewDlgInitProc(ADMDialogRef dialog) {
    // This is set before anything else so that CPItem finds items while the init runs and while
    // the notifies below are handled.
    sDialog = dialog;
    return RunHandler([&] {
        // Data, timer and picture from an earlier run are dropped. A failure in the handler
        // becomes the init's result.
        sPreviewLength = sPreviewLimit = 0;
        sTimerRef = nullptr;
        sPicture.Reset();
        MakeDialog(dialog, kCutPreviewDlgID);
        ADMRect rectangle{};
        sADMItem->GetLocalRect(DialogItem(dialog, kCPPreview), &rectangle);
        Exception(CreatePreviewData(rectangle));
        // The dialog opens with the whole cut shown.
        sPreviewLimit = sPreviewLength;
        sADMItem->Show(DialogItem(dialog, kCPDefault), false);
        sADMItem->Show(DialogItem(dialog, kCPCancel), false);
        const int32_t pictures[][3] = {{kCPRewind, 419, 420}, {kCPStartStop, 421, 422}, {kCPToEnd, 425, 426}};
        for (const auto& p : pictures) {
            ADMItemRef button = DialogItem(dialog, p[0]);
            sADMItem->SetPictureID(button, p[1]);
            sADMItem->SetSelectedPictureID(button, p[2]);
        }
        const struct {
            int32_t id;
            bool value;
        } checks[] = {{kCPCutDirection, g->pvCutDirection},
                      {kCPArrow, g->pvArrow},
                      {kCPStart, g->pvStartPosition},
                      {kCPEnd, g->pvEndPosition},
                      {kCPToolUp, g->pvToolUp},
                      {kCPCutOrder, g->pvCutOrder},
                      {kCPOriginal, g->pvOriginal},
                      {kCPToolPosition, g->pvToolPosition}};
        for (const auto& c : checks) sADMItem->SetBooleanValue(DialogItem(dialog, c.id), c.value);
        ADMItemRef rate = DialogItem(dialog, kCPRate);
        sADMItem->SetUnits(rate, kADMNoUnits);
        sADMItem->SetPrecision(rate, 0);
        sADMItem->SetMinIntValue(rate, kSlowestRate);
        sADMItem->SetMaxIntValue(rate, kFastestRate);
        // The simulation steps by g: it runs at the speed the field shows, a stored one beyond it too.
        g->pvRate = std::clamp(g->pvRate, kSlowestRate, kFastestRate);
        sADMItem->SetIntValue(rate, g->pvRate);
        ADMItemRef slider = DialogItem(dialog, kCPSlider);
        sADMItem->SetMinFloatValue(slider, 0);
        // The slider spans the whole cut length, so a job with no paths gives a range of zero.
        sADMItem->SetMaxFloatValue(slider, sPreviewLength);
        sADMItem->SetFloatValue(slider, sPreviewLimit);
        BindItems(dialog);
        // Each check is notified as a user change, so its swatches are enabled from the stored
        // flag by the same code a click runs.
        for (int32_t id :
             {kCPArrow, kCPCutDirection, kCPStart, kCPEnd, kCPToolUp, kCPCutOrder, kCPOriginal, kCPToolPosition})
            NotifyItem(id);
    });
}

int32_t CutPreview() {
    const int32_t error = WithExceptionFrame([&] {
        // Both layers go above all others. The cut paths are imported first, then the outlines.
        Exception(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &sPreviewLayer));
        Exception(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &sOriginalLayer));
        Exception(CreatePreviewArt(0, sPreviewLayer));
        Exception(CreatePreviewArt(1, sOriginalLayer));
        sADMDialog->Modal(g->pluginRef, kCutPreviewDialogName, kCutPreviewDialogHostID, kADMModalDialogStyle,
                          CutPreviewDlgInitProc, nullptr);
        // The dialog has closed, so the item helpers must no longer find it.
        sDialog = nullptr;
        DisposePreviewData();
        AILayerHandle preview = sPreviewLayer, original = sOriginalLayer;
        // The handles are cleared before deletion so the failure path below never deletes a layer
        // twice.
        sPreviewLayer = sOriginalLayer = nullptr;
        Exception(sAILayer->DeleteLayer(preview));
        Exception(sAILayer->DeleteLayer(original));
    });
    // On a failure, any layer still held is deleted and the import's hiding flag is cleared, since
    // the import may have failed with it set.
    if (error != 0) {
        if (sPreviewLayer != nullptr) sAILayer->DeleteLayer(sPreviewLayer);
        if (sOriginalLayer != nullptr) sAILayer->DeleteLayer(sOriginalLayer);
        sAIPreference->PutBooleanPreference(kImportPrefix, "HideDialog", false);
    }
    // These are reset on every way out, so CutPreviewLayer returns null and the next preview
    // starts clean.
    sDialog = nullptr;
    sTimerRef = nullptr;
    DisposePreviewData();
    sPreviewLayer = sOriginalLayer = nullptr;
    return error;
}

// Kind 0 is the cut paths; any other kind is the original outlines.
AILayerHandle CutPreviewLayer(int16_t kind) { return kind == 0 ? sPreviewLayer : sOriginalLayer; }
float CutPreviewLength() { return sPreviewLength; }
float CutPreviewLimit() { return sPreviewLimit; }
