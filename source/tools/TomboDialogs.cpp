// The register-mark dialog: the square-mark layout and the L-mark layout, their limits per plotter
// model, the preview picture of the chosen mark, the recommended size with its caution, and OK.
#include "TomboDialogs.h"

#include <cstdio>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "CautionDialogs.h"
#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HandlerEdges.h"
#include "HostSuites.h"
#include "Language.h"
#include "Predicates.h"
#include "Preferences.h"
#include "TabStripKeys.h"
#include "TomboArtwork.h"
#include "Units.h"

namespace {

enum TomboItem : ADMInt32 {
    kTomboOKItem = 1,
    kOutwardRadio = 4,
    kPreviewPicture = 5,
    kInwardRadio = 6,
    kSquareRadio = 7,
    kSquareLRadio = 8,
    kMarkSizeItem = 11,
    kSquareSizeItem = 12,
    kSizeCautionIcon = 13,
    kRecommendText = 14,
    kLineRangeText = 16,
    kLineWidthItem = 17,
    kFrameCheck = 18,
    kTriangleCheck = 19,
    kRoundFillCheck = 20,
    kPatternInfoCheck = 21,
    kSeparationCheck = 22,
    kSepWidthRadio = 24,
    kSepHeightRadio = 25,
    kSepCountItem = 27,
    kMidReviseCheck = 28,
    kMidWidthRadio = 30,
    kMidHeightRadio = 31,
    kMidCountItem = 33,
};

constexpr ADMInt32 kSizeCautionCursor = 130;

// Limits in points (1 mm = 72 / 25.4 pt); the maxima lie a hundredth above the printed range.
constexpr float kSquareSizeMin = 14.173228f, kSquareSizeMax = 85.042206f, kSquareSizeStep = 14.173228f;
// Mark-size limits for the L layout: 4 mm to just over 40 mm, in 1 mm steps. For example,
// 11.338583 pt × 25.4 / 72 = 4.0 mm.
constexpr float kMarkSizeMin = 11.338583f, kMarkSizeMax = 113.388664f, kMarkSizeStep = 2.8346457f;
// Line-width limits for models where IsFatLineTomboModel is true: 0.5 mm to 2.0 mm, the range that
// InOutTomboDlgInitProc prints beside the field.
constexpr float kFatLineMin = 1.4173229f, kFatLineMax = 5.6692915f;
// Line-width limits for the other models: 0.3 mm to just over 1.0 mm. Both line ranges share the
// 0.1 mm step.
constexpr float kLineMin = 0.8503937f, kLineMax = 2.8346457f, kLineStep = 0.28346458f;

// Looks up a dialog item and raises kUnknownErr through Exception when the dialog has no item with
// that ID. Every caller runs inside WithExceptionFrame or RunHandler, so a missing item aborts the
// whole init or notify step instead of passing null to the item suite.
ADMItemRef Item(ADMDialogRef dialog, ADMInt32 id) {
    ADMItemRef item = sADMDialog->GetItem(dialog, id);
    if (item == nullptr) Exception(kUnknownErr);
    return item;
}

bool On(ADMDialogRef dialog, ADMInt32 id) { return sADMItem->GetBooleanValue(Item(dialog, id)); }
void Set(ADMDialogRef dialog, ADMInt32 id, bool value) { sADMItem->SetBooleanValue(Item(dialog, id), value); }
void Enable(ADMDialogRef dialog, ADMInt32 id, bool enable) { sADMItem->Enable(Item(dialog, id), enable); }
// Sends a user-changed notification to the item, so its own notify proc runs as if the user had
// clicked it. The init procs use this to bring dependent items and the preview into line with the
// loaded settings.
void Notify(ADMDialogRef dialog, ADMInt32 id) { sADMItem->SendNotify(Item(dialog, id), kADMUserChangedNotifier); }

// Units are set first, then the limits, and the value last. The small increment is the step used
// by the field's arrows.
void SetUpNumber(ADMItemRef item, ADMUnits units, float min, float max, float value, float step) {
    sADMItem->SetUnits(item, units);
    sADMItem->SetMinFloatValue(item, min);
    sADMItem->SetMaxFloatValue(item, max);
    sADMItem->SetFloatValue(item, value);
    sADMItem->SetSmallIncrement(item, step);
}

// Integer count field with no units, stepping by one.
void SetUpCount(ADMItemRef item, int32_t min, int32_t max, int32_t value) {
    sADMItem->SetUnits(item, kADMNoUnits);
    sADMItem->SetMinIntValue(item, min);
    sADMItem->SetMaxIntValue(item, max);
    sADMItem->SetIntValue(item, value);
    sADMItem->SetSmallIncrement(item, 1);
}

// The size of the item in whole millimetres, rounded to the nearest.
int32_t WholeMillimetres(ADMItemRef item) {
    // Points to millimetres, then adding 0.5 before truncating rounds to the nearest whole number.
    // For example, 28.35 pt is about 10.0 mm, giving 10, and 29.9 pt is about 10.55 mm, giving 11.
    const float mm = (float)(sADMItem->GetFloatValue(item) * kMillimetresPerPoint);
    return (int32_t)(mm + 0.5f);
}

}  // namespace

// Refreshes the recommended-size text and the caution icon. The square layout has kSquareSizeItem.
// In the L layout the lookup returns null and the mark-size field is used instead. The icon is
// shown only when the recommendation exceeds the chosen size in whole millimetres. For example, a
// recommendation of 12 mm with a 10 mm mark shows it, and with a 12 mm mark hides it.
void CheckTomboSize(ADMDialogRef dialog) {
    const int32_t recommended = GetRecommendTomboSize(dialog);
    char text[300];
    // snprintf truncates to the 300-byte buffer if the localised label is long.
    std::snprintf(text, sizeof text, "%s:  %d mm", Tag2Msg("<kTomboRecommendSizeText>"), (int)recommended);
    sADMItem->SetText(Item(dialog, kRecommendText), text);
    ADMItemRef size = sADMDialog->GetItem(dialog, kSquareSizeItem);
    if (size == nullptr) size = Item(dialog, kMarkSizeItem);
    sADMItem->Show(Item(dialog, kSizeCautionIcon), recommended > WholeMillimetres(size));
}

// ------------------------------------------------------------------------------ square layout

ASErr SquareTomboDlgInitProc(ADMDialogRef dialog) {
    // Errors raised while building the dialog are reported here, except a cancel. The proc returns
    // kNoErr in every case.
    const int32_t err = WithExceptionFrame([&] {
        MakeDialog(dialog, kSquareTomboDlgID);
        // Shape 0 is the inward L, which this layout does not offer, so it falls back to the
        // square mark (2). Shape 1, the outward L, maps to the square-L radio.
        if (g->tomboShape == 0) g->tomboShape = 2;
        SetUpNumber(Item(dialog, kSquareSizeItem), kADMMillimeterUnits, kSquareSizeMin, kSquareSizeMax,
                    g->tomboSquareSize, kSquareSizeStep);
        // Separation count runs from 2 to 5.
        SetUpCount(Item(dialog, kSepCountItem), 2, 5, g->tomboSeparationCount);
        Set(dialog, kSeparationCheck, g->tomboSeparation);
        Set(dialog, kTriangleCheck, g->tomboAddMarkSquare);
        Set(dialog, kSepWidthRadio, g->tomboSepDirection);
        Set(dialog, kSepHeightRadio, !g->tomboSepDirection);
        Set(dialog, kSquareRadio, g->tomboShape == 2);
        Set(dialog, kSquareLRadio, g->tomboShape == 1);
        for (ADMInt32 id : {kSquareRadio, kSquareLRadio})
            sADMItem->SetNotifyProc(Item(dialog, id), ShapeSquareNotifyProc);
        for (ADMInt32 id : {kPreviewPicture, kTriangleCheck})
            sADMItem->SetNotifyProc(Item(dialog, id), PreviewSquareNotifyProc);
        sADMItem->SetNotifyProc(Item(dialog, kSquareSizeItem), SquareSizeNotifyProc);
        sADMItem->SetNotifyProc(Item(dialog, kSeparationCheck), SeparationNotifyProc);
        for (ADMInt32 id : {kSepWidthRadio, kSepHeightRadio, kSepCountItem})
            sADMItem->SetNotifyProc(Item(dialog, id), TomboSizeNotifyProc);
        sADMItem->SetNotifyProc(Item(dialog, kSizeCautionIcon), TomboSizeCautionNotifyProc);
        sADMItem->SetNotifyProc(Item(dialog, kTomboOKItem), SquareTomboOKNotifyProc);
        // The caution icon gets its own cursor and accepts key-driven clicks, like a button.
        sADMItem->SetCursorID(Item(dialog, kSizeCautionIcon), g->pluginRef, kSizeCautionCursor);
        TakeClicksFromKeys(Item(dialog, kSizeCautionIcon));
        // The order matters. The separation notify enables its sub-items from the check. The shape
        // notify then runs last, so an L shape can disable the whole separation group without the
        // separation notify re-enabling it afterwards. CheckTomboSize runs once more at the end
        // with everything in place.
        Notify(dialog, kSeparationCheck);
        Notify(dialog, kPreviewPicture);
        Notify(dialog, g->tomboShape == 2 ? kSquareRadio : kSquareLRadio);
        CheckTomboSize(dialog);
    });
    if (err != 0 && err != kUserCanceledErr) ErrorAlert(err);
    return kNoErr;
}

// The two shape radios are kept mutually exclusive here by hand. Choosing the square mark
// re-enables the separation check and replays its notify, so its sub-items follow the check's
// value. Choosing the L mark disables every ID from the check through the count, including IDs
// between them that have no name here. Either way the preview is redrawn.
void ShapeSquareNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        const bool square = sADMItem->GetID(item) == kSquareRadio;
        Set(dialog, kSquareRadio, square);
        Set(dialog, kSquareLRadio, !square);
        if (square) {
            Enable(dialog, kSeparationCheck, true);
            Notify(dialog, kSeparationCheck);
        } else {
            for (ADMInt32 id = kSeparationCheck; id <= kSepCountItem; ++id) Enable(dialog, id, false);
        }
        Notify(dialog, kPreviewPicture);
    });
}

// Picks one of four preview pictures from the shape and the triangle check.
void PreviewSquareNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        const bool triangle = On(dialog, kTriangleCheck);
        ADMInt32 picture;
        if (On(dialog, kSquareRadio))
            picture = triangle ? 450 : 389;
        else
            picture = triangle ? 449 : 206;
        sADMItem->SetPictureID(Item(dialog, kPreviewPicture), picture);
    });
}

// Acts only on user changes. The size is snapped and then the recommendation is rechecked.
void SquareSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    RunHandler([&] {
        // Up to the next multiple of 5 mm; a value at most 0.01 mm above a multiple goes down to it.
        const float mm = (float)(sADMItem->GetFloatValue(item) * kMillimetresPerPoint);
        // Worked numbers: 12 mm gives 16.99, truncated to 16, minus 16 % 5 gives 15 mm. 15.005 mm
        // gives 19.995, then 19, then 15 mm. 15.02 mm gives 20.01, then 20 mm.
        const int32_t w = (int32_t)(mm + 4.99f);
        sADMItem->SetFloatValue(item, (float)((w - w % 5) * kPointsPerMillimetre));
        CheckTomboSize(sADMItem->GetDialog(item));
    });
}

void SeparationNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        const bool on = sADMItem->GetBooleanValue(item);
        // Starts one past the check, so the check itself stays enabled while its dependent items
        // follow it.
        for (ADMInt32 id = kSeparationCheck + 1; id <= kSepCountItem; ++id) Enable(dialog, id, on);
        CheckTomboSize(dialog);
    });
}

// Copies the controls into g and then writes each setting to the preferences. If neither shape
// radio is on, the stored shape is left as it was. A failing preference write raises, so later
// keys are not written, although g already holds every new value.
void SquareTomboOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        if (On(dialog, kSquareRadio))
            g->tomboShape = 2;
        else if (On(dialog, kSquareLRadio))
            g->tomboShape = 1;
        g->tomboAddMarkSquare = On(dialog, kTriangleCheck);
        g->tomboSquareSize = sADMItem->GetFloatValue(Item(dialog, kSquareSizeItem));
        g->tomboSeparation = On(dialog, kSeparationCheck);
        g->tomboSepDirection = On(dialog, kSepWidthRadio);
        g->tomboSeparationCount = sADMItem->GetIntValue(Item(dialog, kSepCountItem));
        Exception(PutBytePreference("TomboShape", g->tomboShape));
        Exception(PutBooleanPreference("TomboAddMarkSquare", g->tomboAddMarkSquare));
        Exception(PutFloatPreference("TomboSquareSize", g->tomboSquareSize));
        Exception(PutBooleanPreference("TomboSeparation", g->tomboSeparation));
        Exception(PutBooleanPreference("TomboSepDirection", g->tomboSepDirection));
        Exception(PutIntegerPreference("TomboSeparationCount", g->tomboSeparationCount));
    });
}

// ------------------------------------------------------------------------------- L-mark layout

ASErr InOutTomboDlgInitProc(ADMDialogRef dialog) {
    const int32_t err = WithExceptionFrame([&] {
        // The line-width field takes its limits and its starting value from the fat-line settings
        // or the normal ones, depending on the model. The range text is replaced only for fat-line
        // models.
        MakeDialog(dialog, kInOutTomboDlgID);
        SetUpNumber(Item(dialog, kMarkSizeItem), kADMMillimeterUnits, kMarkSizeMin, kMarkSizeMax, g->tomboSize,
                    kMarkSizeStep);
        if (IsFatLineTomboModel()) {
            SetUpNumber(Item(dialog, kLineWidthItem), kADMMillimeterUnits, kFatLineMin, kFatLineMax,
                        g->tomboFatLineWidth, kLineStep);
            sADMItem->SetText(Item(dialog, kLineRangeText), "(0.5-2.0mm)");
        } else {
            SetUpNumber(Item(dialog, kLineWidthItem), kADMMillimeterUnits, kLineMin, kLineMax, g->tomboLineWidth,
                        kLineStep);
        }
        // Mid-correction count runs from 2 to 10.
        SetUpCount(Item(dialog, kMidCountItem), 2, 10, g->tomboMidSeparationCount);
        // The square shape (2) does not exist in this layout, so it becomes the outward L (1).
        // Shape 0 selects the inward radio.
        if (g->tomboShape == 2) g->tomboShape = 1;
        Set(dialog, kOutwardRadio, g->tomboShape == 1);
        Set(dialog, kInwardRadio, g->tomboShape == 0);
        Set(dialog, kMidWidthRadio, g->tomboMidSepDirection);
        Set(dialog, kMidHeightRadio, !g->tomboMidSepDirection);
        Set(dialog, kFrameCheck, g->tomboMakeFrame);
        Set(dialog, kTriangleCheck, g->tomboAddMarkInOut);
        Set(dialog, kRoundFillCheck, g->tomboRoundFill);
        // Pattern info and mid-correction are checked only when the model supports them and the
        // saved setting is on. On other models they are also disabled.
        Set(dialog, kPatternInfoCheck, IsIDAuthenticateTomboModel() && g->tomboPatternInfo);
        Enable(dialog, kPatternInfoCheck, IsIDAuthenticateTomboModel());
        Set(dialog, kMidReviseCheck, IsMidReviseTomboModel() && g->tomboMidRevise);
        Enable(dialog, kMidReviseCheck, IsMidReviseTomboModel());
        for (ADMInt32 id : {kOutwardRadio, kInwardRadio}) sADMItem->SetNotifyProc(Item(dialog, id), ShapeNotifyProc);
        for (ADMInt32 id : {kPreviewPicture, kTriangleCheck})
            sADMItem->SetNotifyProc(Item(dialog, id), PreviewNotifyProc);
        sADMItem->SetNotifyProc(Item(dialog, kMidReviseCheck), MidReviseNotifyProc);
        for (ADMInt32 id : {kMarkSizeItem, kLineWidthItem, kMidWidthRadio, kMidHeightRadio, kMidCountItem})
            sADMItem->SetNotifyProc(Item(dialog, id), TomboSizeNotifyProc);
        sADMItem->SetNotifyProc(Item(dialog, kSizeCautionIcon), TomboSizeCautionNotifyProc);
        sADMItem->SetNotifyProc(Item(dialog, kTomboOKItem), InOutTomboOKNotifyProc);
        sADMItem->SetCursorID(Item(dialog, kSizeCautionIcon), g->pluginRef, kSizeCautionCursor);
        TakeClicksFromKeys(Item(dialog, kSizeCautionIcon));
        // The mid-correction notify runs first, because it enables or disables the triangle check.
        // The preview notify reads that enabled state.
        Notify(dialog, kMidReviseCheck);
        Notify(dialog, kPreviewPicture);
        CheckTomboSize(dialog);
    });
    if (err != 0 && err != kUserCanceledErr) ErrorAlert(err);
    return kNoErr;
}

// Keeps the outward and inward radios exclusive and redraws the preview for the chosen direction.
void ShapeNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        const bool outward = sADMItem->GetID(item) == kOutwardRadio;
        Set(dialog, kOutwardRadio, outward);
        Set(dialog, kInwardRadio, !outward);
        Notify(dialog, kPreviewPicture);
    });
}

void PreviewNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        ADMItemRef triangleItem = Item(dialog, kTriangleCheck);
        // The triangle counts only when it is both checked and enabled. While mid-correction is
        // on, the triangle check is disabled, so the preview is drawn without a triangle.
        const bool triangle = sADMItem->GetBooleanValue(triangleItem) && sADMItem->IsEnabled(triangleItem);
        ADMInt32 picture;
        if (On(dialog, kOutwardRadio))
            picture = triangle ? 449 : 206;
        else
            picture = triangle ? 448 : 207;
        sADMItem->SetPictureID(Item(dialog, kPreviewPicture), picture);
    });
}

void MidReviseNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        const bool on = sADMItem->GetBooleanValue(item);
        // Items 29 to 33, the mid-correction group after the check, follow the check. The triangle
        // mark is offered only while mid-correction is off.
        for (ADMInt32 id : {29, 32, 33, 30, 31}) Enable(dialog, id, on);
        Enable(dialog, kTriangleCheck, !on);
        CheckTomboSize(dialog);
        Notify(dialog, kPreviewPicture);
        // The two direction radios are invalidated so they repaint in their new enabled state.
        sADMItem->Invalidate(Item(dialog, kMidWidthRadio));
        sADMItem->Invalidate(Item(dialog, kMidHeightRadio));
    });
}

// Saves the L-layout settings into g and the preferences. The shape is left unchanged if neither
// radio is on.
void InOutTomboOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        if (On(dialog, kOutwardRadio))
            g->tomboShape = 1;
        else if (On(dialog, kInwardRadio))
            g->tomboShape = 0;
        g->tomboMakeFrame = On(dialog, kFrameCheck);
        g->tomboAddMarkInOut = On(dialog, kTriangleCheck);
        g->tomboRoundFill = On(dialog, kRoundFillCheck);
        g->tomboPatternInfo = On(dialog, kPatternInfoCheck);
        g->tomboSize = sADMItem->GetFloatValue(Item(dialog, kMarkSizeItem));
        const float line = sADMItem->GetFloatValue(Item(dialog, kLineWidthItem));
        const bool fat = IsFatLineTomboModel();
        (fat ? g->tomboFatLineWidth : g->tomboLineWidth) = line;
        g->tomboMidRevise = On(dialog, kMidReviseCheck);
        g->tomboMidSepDirection = On(dialog, kMidWidthRadio);
        g->tomboMidSeparationCount = sADMItem->GetIntValue(Item(dialog, kMidCountItem));
        Exception(PutBytePreference("TomboShape", g->tomboShape));
        Exception(PutBooleanPreference("TomboMakeFrame", g->tomboMakeFrame));
        Exception(PutBooleanPreference("TomboAddMarkInOut", g->tomboAddMarkInOut));
        Exception(PutBooleanPreference("TomboRoundFill", g->tomboRoundFill));
        Exception(PutBooleanPreference("TomboPatternInfo", g->tomboPatternInfo));
        Exception(PutFloatPreference("TomboSize", g->tomboSize));
        Exception(PutFloatPreference(fat ? "TomboFatLineWidth" : "TomboLineWidth", line));
        Exception(PutBooleanPreference("TomboMidRevise", g->tomboMidRevise));
        Exception(PutBooleanPreference("TomboMidSepDirection", g->tomboMidSepDirection));
        Exception(PutIntegerPreference("TomboMidSeparationCount", g->tomboMidSeparationCount));
    });
}

// ------------------------------------------------------------------------------ both layouts

void TomboSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        switch (sADMItem->GetID(item)) {
            case kSepWidthRadio: Set(dialog, kSepHeightRadio, false); break;
            case kSepHeightRadio: Set(dialog, kSepWidthRadio, false); break;
            case kMidWidthRadio: Set(dialog, kMidHeightRadio, false); break;
            case kMidHeightRadio: Set(dialog, kMidWidthRadio, false); break;
            default: break;
        }
        CheckTomboSize(dialog);
    });
}

// Clicking the caution icon, or its key equivalent, opens the size caution. Notifications that are
// not user changes are ignored.
void TomboSizeCautionNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    RunHandler([&] { Caution3(kTomboSizeCaution); });
}
