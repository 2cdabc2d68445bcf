// The plot dialog's register-mark mode: the marks of the plotted art make the sheet, the plotter's
// measurement of the mark distance is checked against the data, and the layout in force before comes back
// when the mode goes off.
#include "TomboMode.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "CautionDialogs.h"
#include "DisplayUnits.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HandlerEdges.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutSize.h"
#include "NumericLocale.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotterQueries.h"
#include "Predicates.h"
#include "Preferences.h"
#include "SavedGlobals.h"
#include "ToolHooks.h"

namespace {

// The layout values in force when the mode went on.
using SavedLayout = SavedGlobals<&PluginGlobals::sheetWidth, &PluginGlobals::sheetHeight, &PluginGlobals::layoutOriginX,
                                 &PluginGlobals::layoutOriginY, &PluginGlobals::scaleX, &PluginGlobals::scaleY,
                                 &PluginGlobals::repeatCountH, &PluginGlobals::repeatCountV, &PluginGlobals::frame,
                                 &PluginGlobals::originLock, &PluginGlobals::zoom, &PluginGlobals::scrollX,
                                 &PluginGlobals::scrollY, &PluginGlobals::previewTool>;
// Holds the snapshot of the layout globals listed in SavedLayout. SaveAndRestoreTomboParam creates
// it while the mode is off and restores from it while the mode is on. EndTomboModeAtClose resets
// it. It stays null until the mode has been switched on once, and the restore calls skip a null
// snapshot.
std::unique_ptr<SavedLayout> sSaved;
// Records whether the sheet caution icon was visible at switch-on. TomboNotifyProc hides the icon
// while the mode is on and shows it again at switch-off only if this flag is set.
bool sSheetCaution = false;

// The limit applies to the ratio of data to measured distance. Data 500 against measured 490 gives
// 1.0204: 0.0204 is within the limit and passes. Data 530 against 500 gives 1.06: 0.06 is over the
// limit and raises kTomboSizeErr.
constexpr double kTomboRatioLimit = 0.05;  // data and measurement may differ by 5 %

// Returns null when the plot dialog has no such item, so every caller tests the result before
// using it.
ADMItemRef TomboModeItem(int32_t id) { return PlotItemRef(id); }

// A missing item is skipped silently, like in SetText below.
void SetFloat(int32_t id, float value) {
    if (ADMItemRef item = TomboModeItem(id)) sADMItem->SetFloatValue(item, value);
}
void SetText(int32_t id, const char* text) {
    if (ADMItemRef item = TomboModeItem(id)) sADMItem->SetText(item, text);
}

// The plotter name must match the tag exactly. Any other plotter string, prefixes included, is a
// mismatch.
bool PlotterIs(const char* tag) { return std::strcmp(g->plotter, tag) == 0; }

// The correction of the data against the measurement, or dashes when nothing was measured.
void CorrectionText(float data, float measured, char* text, size_t size) {
    // A zero measurement prints dashes. This also keeps the division below from running with a
    // zero divisor.
    if (measured == 0) {
        std::snprintf(text, size, "%s", "-----");
        return;
    }
    // Rounded first, so that a difference below the last digit shows as +0.00, not -0.00.
    double percent = std::round((double)((data - measured) / measured * 100) * 100) / 100;
    // std::round of a small negative value gives -0.0, which compares equal to 0. Assigning 0
    // replaces it with positive zero, so "%+" prints +0.00.
    if (percent == 0) percent = 0;
    NumericLocaleC locale;
    // "%+" always prints the sign, and "%%" prints a literal percent sign after the number.
    std::snprintf(text, size, "%+.2f %%", percent);
}

// Switches the mode on: the marks, the measurement and its checks, then the fixed layout of the mode.
void SwitchOn() {
    // The measured distances stay 0 on the repeat-model branch, which does not read them.
    float w = 0, h = 0;
    // Visibility is read before anything below changes. A missing icon item counts as not shown.
    sSheetCaution =
        TomboModeItem(kPlotSheetCautionIcon) != nullptr && sADMItem->IsVisible(TomboModeItem(kPlotSheetCautionIcon));
    // Fills objectBounds and tomboMarkSize. A failure is raised before plotDlgMode or any layout
    // global changes, and TomboNotifyProc then restores the remembered mode.
    Exception(gToolHooks.getTomboBoundsAndSize(&g->objectBounds, &g->tomboMarkSize));
    char text[300];
    // The mark size is cast to int, so any fraction is dropped from the label.
    std::snprintf(text, sizeof text, "%s:  %d mm", Tag2Msg("<kTomboSizeText>"), (int)g->tomboMarkSize);
    SetText(kTomboSizeText, text);
    // Only warns here. The scale is forced to 100 further down.
    if (g->scaleX != 100 || g->scaleY != 100) Caution3(kChangedTomboScaleCaution);
    const float dw = (float)(g->objectBounds.right - g->objectBounds.left);
    // Top minus bottom: the bounds' y axis grows upward.
    const float dh = (float)(g->objectBounds.top - g->objectBounds.bottom);
    const bool quarter = IsTurn90() || IsTurn270();
    // A quarter turn swaps the sides. Bounds 300 wide by 200 tall at 90 degrees give W 200 and H
    // 300, the distances the plotter will measure.
    const float W = quarter ? dh : dw, H = quarter ? dw : dh;
    if (IsMidReviseTomboModel() && g->tomboTagNumber2 >= 2) {
        // Marks with mid-correction are searched with type 5 only.
        for (int32_t id : {133, 134, 135, 136, 139, 140, 141, 142}) {
            // Unchecked and disabled, so none of these search choices can be picked for such
            // marks.
            SetPlotItemOn(id, false);
            EnablePlotItem(id, false);
        }
        SetPlotItemOn(kTomboFirstSearchFive, true);
        SetPlotItemOn(kTomboSecondSearchFive, true);
    }
    // For these two plotter series, only the roll radio stays usable. tomboRepeatType false is the
    // value TomboRepeatNotifyProc pairs with the roll radio being on.
    if (PlotterIs("<kPXR3Series>") || PlotterIs("<kPXR2Series>")) {
        EnablePlotItem(kTomboRollRadio, true);
        EnablePlotItem(kTomboHazaiRadio, false);
        g->tomboRepeatType = false;
        SetPlotItemOn(kTomboRollRadio, true);
        SetPlotItemOn(kTomboHazaiRadio, false);
    }
    // Only non-repeat models measure the marks and check them against the data. Repeat models
    // never call SetTomboInfo here.
    if (!IsRepeatTomboModel()) {
        Exception(ReadTomboSizeProc(&w, &h));
        if (w == 0 && h == 0) Exception(kTomboNotDetectedErr);
        // A missing width is accepted only after the caution is confirmed. The caution may change
        // tomboRecog, which is stored whatever the answer, and cancelling aborts the switch-on.
        // With tomboRecog already off, a zero width passes silently, and the width check below is
        // skipped.
        if (w == 0 && g->tomboRecog) {
            const bool confirmed = Caution2(kTomboWidthDetectCaution, &g->tomboRecog, true);
            PutBooleanPreference("TomboRecog", g->tomboRecog);
            if (!confirmed) Exception(kUserCanceledErr);
        }
        // The width is checked only when it was measured. The ratio is rounded to float before it
        // is compared.
        if (w != 0 && std::fabs((double)(float)(W / w) - 1) > kTomboRatioLimit) Exception(kTomboSizeErr);
        // A height of 0 measured with a width gives an endless ratio: refused as well.
        if (!(std::fabs((double)(float)(H / h) - 1) <= kTomboRatioLimit)) Exception(kTomboSizeErr);
        // The measurement rows are filled before the layout below changes.
        SetTomboInfo(w, h, W, H);
    } else {
        if (IsIDAuthenticateTomboModel()) {
            // The buffer is zero-filled, so an ID the hook leaves short still ends in a
            // terminator.
            char id[31] = "";
            if (gToolHooks.getTomboPatternIDText(id, sizeof id)) {
                std::snprintf(text, sizeof text, "%s = %s", Tag2Msg("<kTombo2PatternIDText>"), id);
                SetText(kTomboPatternIDText, text);
            } else {
                // Without a pattern ID, the ID mode is turned off and its check box is unchecked
                // and locked.
                g->tomboIDAuthenticateMode = false;
                SetPlotItemOn(kTomboIDModeCheck, false);
                EnablePlotItem(kTomboIDModeCheck, false);
            }
        }
        if (IsSquareTomboModel()) {
            // Failure is raised and aborts the switch-on like the checks above.
            Exception(gToolHooks.getSepTomboInfo());
        }
    }
    // From here on the layout is fixed for the mode. These are values that
    // SaveAndRestoreTomboParam saved just before SwitchOn ran, so switching off brings back the
    // user's own values. plotDlgMode is not among them.
    g->plotDlgMode = 1;
    g->sheetWidth = W;
    g->sheetHeight = H;
    g->scaleX = g->scaleY = 100;
    g->repeatCountH = g->repeatCountV = 1;
    g->frame = false;
    g->originLock = true;
    // DisplayTombo turns on only the preview tool button at kPlotArrowTool + previewTool.
    g->previewTool = 3;
}

}  // namespace

// Must run before plotDlgMode changes. With the mode still off it snapshots the layout, and with
// the mode still on it restores it. Called after the flag flips, the two roles would swap. A new
// snapshot replaces any earlier one.
void SaveAndRestoreTomboParam() {
    if (!IsTomboMode()) {
        sSaved = std::make_unique<SavedLayout>();
        return;
    }
    // The snapshot is kept after restoring and is replaced at the next switch-on.
    if (sSaved) sSaved->Restore();
}

void EndTomboModeAtClose() {
    if (!IsTomboMode()) return;
    if (sSaved) sSaved->Restore();
    // Dropped so that the next opening of the dialog has no leftover snapshot. The mode flag is
    // cleared separately because the snapshot does not hold it.
    sSaved.reset();
    g->plotDlgMode = 0;
}

void TomboNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    // Kept so that a failure inside the frame leaves the dialog in the mode it was in.
    const int16_t remembered = g->plotDlgMode;
    // The frame returns the code raised inside the lambda, or 0 when the body ran through.
    const int32_t err = WithExceptionFrame([&] {
        const bool wasOn = IsTomboMode();
        // Called before the flag changes, as SaveAndRestoreTomboParam requires.
        SaveAndRestoreTomboParam();
        if (wasOn)
            g->plotDlgMode = 0;
        else
            SwitchOn();
        CalcObjectSize(kTomboOnOffButton);
        // For a square model whose marks were not found, the call acts only when both reverse mode
        // and reverse type are set, because the id passed is the on/off button's.
        if (IsSquareTomboModel() && !g->tomboFound) VerticalReverse(item);
        DisplayTombo();
        // Hidden while the mode is on. It shows again at switch-off only if it was visible at
        // switch-on.
        ShowPlotItem(kPlotSheetCautionIcon, sSheetCaution && !IsTomboMode());
    });
    if (err == 0) return;
    g->plotDlgMode = remembered;
    // A cancel from the width caution restores the mode silently. Other codes are shown.
    if (err != kUserCanceledErr) ErrorAlert(err);
}

void SetTomboInfo(float w, float h, float W, float H) {
    // All four distance fields take the units of the current display unit before their values are
    // set.
    const ADMUnits units = DisplayUnitOf(g->unit).units;
    for (int32_t id : {kTomboPlotterWidthText, kTomboPlotterHeightText, kTomboDataWidthText, kTomboDataHeightText})
        if (ADMItemRef item = TomboModeItem(id)) sADMItem->SetUnits(item, units);
    // A width accepted without measurement shows dashes, and its correction also shows dashes
    // through CorrectionText.
    if (w == 0)
        SetText(kTomboPlotterWidthText, "-----");
    else
        SetFloat(kTomboPlotterWidthText, w);
    SetFloat(kTomboPlotterHeightText, h);
    SetFloat(kTomboDataWidthText, W);
    SetFloat(kTomboDataHeightText, H);
    char text[64];
    CorrectionText(W, w, text, sizeof text);
    SetText(kTomboReviseWidthText, text);
    CorrectionText(H, h, text, sizeof text);
    SetText(kTomboReviseHeightText, text);
}

void DisplayTombo() {
    const bool mode = IsTomboMode();
    SetText(kTomboOnOffButton, Tag2Msg(mode ? "<kTomboOffButtonName>" : "<kTomboOnButtonName>"));
    const bool square = IsSquareTomboModel();
    // The first picture and tip go to item 123 and the second to item 124, chosen by whether the
    // model is square.
    const int32_t pictures[2] = {square ? 412 : 305, square ? 413 : 306};
    const char* tips[2] = {square ? "<kTombo2BWRollRadioTip>" : "<kTombo2RollRadioTip>",
                           square ? "<kTombo2BWHazaiRadioTip>" : "<kTombo2HazaiRadioTip>"};
    for (int i = 0; i < 2; ++i) {
        if (ADMItemRef radio = TomboModeItem(123 + i)) {
            // The same picture is used for the normal, selected and disabled states.
            sADMItem->SetPictureID(radio, pictures[i]);
            sADMItem->SetSelectedPictureID(radio, pictures[i]);
            sADMItem->SetDisabledPictureID(radio, pictures[i]);
            sADMItem->SetTipString(radio, Tag2Msg(tips[i]));
        }
    }
    // The fields are rewritten from the globals, so they show the fixed layout in the mode or the
    // restored one after it.
    SetFloat(kPlotSheetWidth, g->sheetWidth);
    SetFloat(kPlotSheetHeight, g->sheetHeight);
    SetValue(TomboModeItem(kPlotOriginX), g->layoutOriginX);
    SetValue(TomboModeItem(kPlotOriginY), g->layoutOriginY);
    SetValue(TomboModeItem(kPlotCopyWidth), g->originalWidth);
    SetValue(TomboModeItem(kPlotCopyHeight), g->originalHeight);
    SetValue(TomboModeItem(kPlotWholeWidth), g->objectWidth);
    SetValue(TomboModeItem(kPlotWholeHeight), g->objectHeight);
    SetValue(TomboModeItem(kPlotScaleX), g->scaleX);
    SetValue(TomboModeItem(kPlotScaleY), g->scaleY);
    if (ADMItemRef across = TomboModeItem(kPlotCopiesAcross)) sADMItem->SetIntValue(across, g->repeatCountH);
    if (ADMItemRef down = TomboModeItem(kPlotCopiesDown)) sADMItem->SetIntValue(down, g->repeatCountV);
    // These four items are disabled while the mode is on.
    for (int32_t id : {kPlotInitialButton, kPlotSheetButton, kPlotArrowTool, kPlotDirectArrowTool})
        EnablePlotItem(id, !mode);
    size_t rowCount = 0;
    const PlotItemRow* rows = PlotItemRows(&rowCount);
    for (size_t i = 0; i < rowCount; ++i) {
        if (!rows[i].tomboLocks) continue;
        // The frame margin follows the Frame box outside the mode, as the box and the empty layout's check set it.
        const bool framed = rows[i].item == kPlotFrameMarginWidth || rows[i].item == kPlotFrameMarginHeight;
        // Rows marked tomboLocks are disabled in the mode. Outside it, the frame margins are
        // enabled only when the frame is on and the object is not empty.
        EnablePlotItem(rows[i].item, !mode && (!framed || (g->frame && !g->objectEmpty)));
    }
    // Milling models keep the frame check disabled even outside the mode.
    EnablePlotItem(kPlotFrameCheck, !mode && !IsMilingModel());
    EnablePlotItem(kTomboReverseModeCheck, square && !g->tomboFound);
    ShowPlotItem(kTomboSizeText, mode);
    // Each of the show calls below follows one mode predicate. For repeats, items 126 to 129 show
    // when tomboRepeatType is false, and kTomboHazaiRepeat shows when it is true.
    for (int32_t id = 104; id <= 119; ++id) ShowPlotItem(id, IsLqTomboMode());
    ShowPlotItem(kTomboIDModeCheck, IsNkTomboMode());
    ShowPlotItem(kTomboInfoLine, mode && !IsLqTomboMode());
    ShowPlotItem(kTomboPatternIDText, IsIDAuthenticateTomboMode());
    for (int32_t id : {123, 124, 125}) ShowPlotItem(id, IsRepeatTomboMode());
    for (int32_t id : {126, 127, 128, 129}) ShowPlotItem(id, IsRepeatTomboMode() && !g->tomboRepeatType);
    ShowPlotItem(kTomboHazaiRepeat, IsRepeatTomboMode() && g->tomboRepeatType);
    for (int32_t id = 131; id <= 143; ++id) ShowPlotItem(id, IsRZRepeatTomboMode());
    for (int32_t id : {145, 146}) ShowPlotItem(id, IsSeparationTomboMode());
    ShowPlotItem(kTomboSizeAdjustCheck, IsBWTomboMode());
    for (int32_t id = 147; id <= 153; ++id) ShowPlotItem(id, IsBWTomboMode());
    // Redrawn after the show and hide calls above.
    if (ADMItemRef tabs = TomboModeItem(kPlotOptionTab)) sADMItem->Invalidate(tabs);
    // Exactly one of the four tool buttons ends up on.
    for (int32_t tool = 0; tool < 4; ++tool) SetPlotItemOn(kPlotArrowTool + tool, g->previewTool == tool);
    // Outside the mode the function returns after redrawing. The cut-radio enabling and the zoom
    // notification below apply only in the mode.
    if (!mode) {
        // The zoom and the view put back with the layout: the field and the bars follow them.
        ShowZoomAndScroll();
        NotifyPlotItem(kPlotPreview);
        NotifyPlotItem(kPlotVerticalRuler);
        NotifyPlotItem(kPlotHorizontalRuler);
        return;
    }
    // The cut radios are enabled only with reverse mode on and the marks not found.
    EnablePlotItem(kTomboMarkCutRadio, g->tomboReverseMode && !g->tomboFound);
    EnablePlotItem(kTomboReverseCutRadio, g->tomboReverseMode && !g->tomboFound);
    // Sent as a user change, so the zoom item's own procedure runs with the mode's sheet.
    if (ADMItemRef zoom = TomboModeItem(kPlotZoomSheet)) sADMItem->SendNotify(zoom, kADMUserChangedNotifier);
}

void VerticalReverse(ADMItemRef item) {
    // A null item gives id 0, which matches no case, so only the last two lines run.
    const int32_t id = item != nullptr ? sADMItem->GetID(item) : 0;
    // The on/off button acts only when reverse mode and reverse type are both set. The reverse
    // mode check acts only when the type is set. Either cut radio always acts.
    // TomboReverseTypeNotifyProc calls this only when the type actually changed.
    const bool act = (id == kTomboOnOffButton && g->tomboReverseMode && g->tomboReverseType) ||
                     (id == kTomboReverseModeCheck && g->tomboReverseType) || id == kTomboMarkCutRadio ||
                     id == kTomboReverseCutRadio;
    if (act) {
        if (ADMItemRef mirror = TomboModeItem(kPlotMirrorCheck)) {
            // The mirror box is toggled and then notified as a user change, so its procedure
            // applies the new state.
            sADMItem->SetBooleanValue(mirror, !sADMItem->GetBooleanValue(mirror));
            sADMItem->SendNotify(mirror, kADMUserChangedNotifier);
        }
        // The turn button's behaviour runs twice in a row along with the mirror toggle. Sizes are
        // then recomputed with the triggering item's id.
        TurnButtonBehavior(TomboModeItem(kPlotTurnButton));
        TurnButtonBehavior(TomboModeItem(kPlotTurnButton));
        CalcObjectSize((int16_t)id);
    }
    // Search one is disabled under cross cut (next line), so a type still at 1 gets the second
    // search item notified.
    if (IsTomboCrossCut() && g->tomboBWSearchType == 1) NotifyPlotItem(kTomboBWSearchTwo);
    EnablePlotItem(kTomboBWSearchOne, !IsTomboCrossCut());
}

void TomboIDModeNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    RunHandler([&] {
        // DisplayTombo then shows or hides the pattern ID text to match this flag.
        g->tomboIDAuthenticateMode = sADMItem->GetBooleanValue(item);
        DisplayTombo();
    });
}

void TomboRepeatNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    RunHandler([&] {
        switch (sADMItem->GetID(item)) {
            case kTomboRollRadio:
            case kTomboHazaiRadio:
                // Item 124 sets the type to true and the roll radio sets it to false. Both radios
                // are then set, so exactly one is on whichever was clicked.
                g->tomboRepeatType = sADMItem->GetID(item) == 124;
                SetPlotItemOn(kTomboRollRadio, !g->tomboRepeatType);
                SetPlotItemOn(kTomboHazaiRadio, g->tomboRepeatType);
                DisplayTombo();
                break;
            // The counts are stored as typed, without a range check here.
            case kTomboWidthRepeat: g->tomboWidthRepeat = sADMItem->GetIntValue(item); break;
            case kTomboHeightRepeat: g->tomboHeightRepeat = sADMItem->GetIntValue(item); break;
            case kTomboHazaiRepeat: g->tomboHazaiRepeat = sADMItem->GetIntValue(item); break;
            default: break;
        }
    });
}

void TomboSearchNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    RunHandler([&] {
        const int32_t id = sADMItem->GetID(item);
        int32_t first = 0, last = 0;
        // Three radio groups are picked by id. Only 133 to 137, 139 to 143 and 151 to 153 are
        // bound to this procedure, so the last branch sees only 151 to 153.
        if (id >= 133 && id <= 137)
            first = 133, last = 137;
        else if (id >= 139 && id <= 143)
            first = 139, last = 143;
        else
            first = 151, last = 153;
        // Every other radio of the group is turned off.
        for (int32_t other = first; other <= last; ++other) SetPlotItemOn(other, other == id);
        // Worked example: item 135 gives tomboFirstSearchType 3, and item 141 gives
        // tomboSecondSearchType 3. In the third group, the item that is neither search one nor
        // search two stores 5.
        if (first == 133)
            g->tomboFirstSearchType = id - 132;
        else if (first == 139)
            g->tomboSecondSearchType = id - 138;
        else
            g->tomboBWSearchType = id == kTomboBWSearchOne ? 1 : id == kTomboBWSearchTwo ? 2 : 5;
    });
}

void TomboSizeAdjustNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    RunHandler([&] { g->tomboSizeAdjust = sADMItem->GetBooleanValue(item); });
}

void TomboCutAreaNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    RunHandler([&] {
        // The maximum is set from the current division count on every change.
        sADMItem->SetMaxIntValue(item, g->tomboSepCount);
        // A number typed before the maximum narrowed would name a division that the marks do not make.
        g->tomboCutArea = sADMItem->GetIntValue(item);
        // Example: with tomboSepCount 4 and 6 typed, the area becomes 4 and 4 is written back into
        // the field.
        if (g->tomboCutArea > g->tomboSepCount) {
            g->tomboCutArea = g->tomboSepCount;
            sADMItem->SetIntValue(item, g->tomboCutArea);
        }
        NotifyPlotItem(kPlotPreview);
    });
}

void TomboReverseModeNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    RunHandler([&] {
        g->tomboReverseMode = sADMItem->GetBooleanValue(item);
        // Unlike DisplayTombo, this enables the cut radios whether or not the marks were found.
        EnablePlotItem(kTomboMarkCutRadio, g->tomboReverseMode);
        EnablePlotItem(kTomboReverseCutRadio, g->tomboReverseMode);
        // Mirrors and turns only when a reverse type is already set (see VerticalReverse).
        VerticalReverse(item);
    });
}

void TomboReverseTypeNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    RunHandler([&] {
        const int32_t id = sADMItem->GetID(item);
        sADMItem->Activate(item, false);
        SetPlotItemOn(kTomboMarkCutRadio, id == kTomboMarkCutRadio);
        SetPlotItemOn(kTomboReverseCutRadio, id == kTomboReverseCutRadio);
        const bool type = id == kTomboReverseCutRadio;
        // Clicking the radio already in force returns here, so the mirror and turn are not applied
        // twice. The return leaves only the lambda.
        if (type == g->tomboReverseType) return;
        g->tomboReverseType = type;
        VerticalReverse(item);
    });
}

void BindTomboItems(ADMDialogRef dialog) {
    auto bind = [dialog](int32_t id, ADMItemNotifyProc proc) {
        // Ids the dialog lacks are skipped.
        if (ADMItemRef item = sADMDialog->GetItem(dialog, id)) sADMItem->SetNotifyProc(item, proc);
    };
    bind(kTomboOnOffButton, TomboNotifyProc);
    bind(kTomboIDModeCheck, TomboIDModeNotifyProc);
    for (int32_t id : {kTomboRollRadio, kTomboHazaiRadio, kTomboWidthRepeat, kTomboHeightRepeat, kTomboHazaiRepeat})
        bind(id, TomboRepeatNotifyProc);
    // Items 138 and 144 to 150 are not bound to the search procedure.
    for (int32_t id : {133, 134, 135, 136, 137, 139, 140, 141, 142, 143, 151, 152, 153})
        bind(id, TomboSearchNotifyProc);
    bind(kTomboSizeAdjustCheck, TomboSizeAdjustNotifyProc);
    bind(kTomboCutArea, TomboCutAreaNotifyProc);
    bind(kTomboReverseModeCheck, TomboReverseModeNotifyProc);
    for (int32_t id : {kTomboMarkCutRadio, kTomboReverseCutRadio}) bind(id, TomboReverseTypeNotifyProc);
}
