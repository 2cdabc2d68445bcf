// The sheet cut-off, head-move and clamp-pressure dialogs.
#include "OptionDialogs.h"

#include <algorithm>

#include "ADMEntry.h"
#include "ADMList.h"
#include "DialogHandlers.h"
#include "DialogLayout.h"
#include "DisplayUnits.h"
#include "FieldLimits.h"
#include "Globals.h"
#include "Language.h"
#include "PopupTables.h"
#include "Predicates.h"
#include "Preferences.h"
#include "SharedItemProcs.h"
#include "Units.h"

namespace {

// The tag of a popup's active entry, found back from its text in a language section; a text that no entry
// of the section has is kept as it is. Stored into a fixed field of 64 bytes.
void ReadPopupTag(ADMDialogRef dialog, int32_t itemID, const char* section, char* field, size_t size) {
    // With no list or no active entry, the text stays empty and is passed on as it is.
    ADMListRef list = sADMItem->GetList(DialogItem(dialog, itemID));
    ADMEntryRef entry = list != nullptr ? sADMList->GetActiveEntry(list) : nullptr;
    char text[64] = "";
    if (entry != nullptr) sADMEntry->GetText(entry, text, sizeof text);
    CopyField(field, size, Msg2Tag(section, text));
}

// A stored distance as its field shows it, within 0 and the largest distance: the job reads g, and a Cancel
// keeps g, so g takes what the field shows.
float DistanceAsShown(float points) { return ClampToLimits(points, 0, kOptionDistanceLimit); }

}  // namespace

// The field's range, 0 to kOptionDistanceLimit, is the same one DistanceAsShown clamps g to, so
// field and g agree. The arrows step by one display unit and, for large increments, by ten.
void SetDistanceField(ADMItemRef item, const char* unitTag) {
    const DisplayUnit& unit = DisplayUnitOf(unitTag);
    sADMItem->SetUnits(item, unit.units);
    sADMItem->SetMinFloatValue(item, 0.0f);
    sADMItem->SetMaxFloatValue(item, kOptionDistanceLimit);
    sADMItem->SetSmallIncrement(item, unit.UnitStep());
    sADMItem->SetLargeIncrement(item, unit.TenUnitsStep());
}

// The items the option dialogs address.
enum AutoCutItem : int32_t { kAutoCutOK = 1, kAutoCutPosition = 4, kAutoCutLineCut = 5 };
// Every id from kHeadMoveFirstPicture to kHeadMoveRenewalPicture is looked up in the init proc.
// DialogItem raises kUnknownErr for any of them that is missing.
enum HeadMoveItem : int32_t {
    kHeadMoveOK = 1,
    kHeadMoveWidthType = 3,
    kHeadMoveWidthAdder = 4,
    kHeadMoveHeightType = 5,
    kHeadMoveHeightAdder = 6,
    kHeadMoveRenewal = 7,
    kHeadMoveFirstPicture = 8,
    kHeadMoveRenewalPicture = 12,
};
// The clamp-pressure items the procedures below address.
enum ClampPressItem : int32_t {
    kClampPressOK = 1,
    kClampPressPrint = 5,
    kClampPressCutEnds = 8,
    kClampPressCutInner = 10
};

// ---- Sheet cut-off

ASErr AutoCutSetupDlgInitProc(ADMDialogRef dialog) {
    // The user data is taken as the unit tag for the position field.
    return RunHandler([&] {
        MakeDialog(dialog, kAutoCutDlgID);
        ADMItemRef position = DialogItem(dialog, kAutoCutPosition);
        ADMItemRef lineCut = DialogItem(dialog, kAutoCutLineCut);
        SetDistanceField(position, static_cast<const char*>(sADMDialog->GetUserData(dialog)));
        // The large print-and-cut models cut no line; the box still shows and keeps its value.
        if (g->cutConditionKind == 6) sADMItem->Enable(lineCut, false);
        // g is clamped before it is shown, so a Cancel still leaves g equal to the field.
        g->autoCutPosition = DistanceAsShown(g->autoCutPosition);
        sADMItem->SetFloatValue(position, g->autoCutPosition);
        sADMItem->SetBooleanValue(lineCut, g->autoCutLineCut);
        sADMItem->SetNotifyProc(DialogItem(dialog, kAutoCutOK), AutoCutOKButtonNotifyProc);
    });
}

// The default action runs first. Only when IsUserChanged holds are g and the preferences written.
void AutoCutOKButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        g->autoCutPosition = sADMItem->GetFloatValue(DialogItem(dialog, kAutoCutPosition));
        g->autoCutLineCut = sADMItem->GetBooleanValue(DialogItem(dialog, kAutoCutLineCut));
        // A failed position store raises at once, so the line-cut preference is then not stored.
        Exception(PutFloatPreference("AutoCutPosition", g->autoCutPosition));
        Exception(PutBooleanPreference("AutoCutLineCut", g->autoCutLineCut));
    });
}

// ---- Head move

ASErr HeadMoveDlgInitProc(ADMDialogRef dialog) {
    return RunHandler([&] {
        MakeDialog(dialog, kHeadMoveDlgID);
        ADMItemRef widthAdder = DialogItem(dialog, kHeadMoveWidthAdder);
        ADMItemRef heightAdder = DialogItem(dialog, kHeadMoveHeightAdder);
        SetDistanceField(widthAdder, g->unit);
        SetDistanceField(heightAdder, g->unit);

        // Origin renewal is offered only on RZ models whose command language feeds sheets. The
        // print-and-cut models that IsCut6Cut7Model accepts also lose the width items.
        const bool renewable = IsRZModel() && CurrentCommandLanguage().sheetFeed;
        if (!renewable) {
            sADMItem->Enable(DialogItem(dialog, kHeadMoveRenewal), false);
            sADMItem->Enable(DialogItem(dialog, kHeadMoveRenewalPicture), false);
        } else if (IsPrintCutModel() && IsCut6Cut7Model()) {
            for (int32_t id : {kHeadMoveRenewal, kHeadMoveRenewalPicture, kHeadMoveWidthType, kHeadMoveWidthAdder})
                sADMItem->Enable(DialogItem(dialog, id), false);
        }

        Exception(PopupInit(dialog, kHeadMoveWidthType, g->headMoveWidthType, kHeadMoveWidthTypePopup, 1));
        Exception(PopupInit(dialog, kHeadMoveHeightType, g->headMoveHeightType, kHeadMoveHeightTypePopup, 1));
        g->headMoveWidthAdder = DistanceAsShown(g->headMoveWidthAdder);
        g->headMoveHeightAdder = DistanceAsShown(g->headMoveHeightAdder);
        sADMItem->SetFloatValue(widthAdder, g->headMoveWidthAdder);
        sADMItem->SetFloatValue(heightAdder, g->headMoveHeightAdder);
        ADMItemRef renewal = DialogItem(dialog, kHeadMoveRenewal);
        sADMItem->SetBooleanValue(renewal, g->headMoveOriginRenewal);

        sADMItem->SetNotifyProc(DialogItem(dialog, kHeadMoveOK), HeadMoveOKButtonNotifyProc);
        sADMItem->SetNotifyProc(renewal, HeadMoveRenewalCheckBoxNotifyProc);
        for (int32_t id = kHeadMoveFirstPicture; id <= kHeadMoveRenewalPicture; ++id)
            sADMItem->SetNotifyProc(DialogItem(dialog, id), DummyNotifyProc);
        // Called last, so the width items follow the check box's state. When the box is disabled,
        // it returns at once and the width items keep their enabling from above.
        HeadMoveRenewalCheckBoxBehavior(renewal);
    });
}

// Does nothing for a disabled box. Otherwise a checked box disables the width type and adder, and
// an unchecked one enables them.
void HeadMoveRenewalCheckBoxBehavior(ADMItemRef item) {
    if (!sADMItem->IsEnabled(item)) return;
    ADMDialogRef dialog = sADMItem->GetDialog(item);
    // A renewed origin lies at the head: the position across is then the origin itself.
    const bool across = !sADMItem->GetBooleanValue(item);
    sADMItem->Enable(DialogItem(dialog, kHeadMoveWidthType), across);
    sADMItem->Enable(DialogItem(dialog, kHeadMoveWidthAdder), across);
}

// The box's new value is applied to the width items right after its default action.
void HeadMoveRenewalCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] { HeadMoveRenewalCheckBoxBehavior(item); });
}

// The popups are read back as tags. Each store raises on failure, so the stores after a failed one
// are skipped.
void HeadMoveOKButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        ReadPopupTag(dialog, kHeadMoveWidthType, "[HEAD_MOVE_DIALOG]", g->headMoveWidthType,
                     sizeof g->headMoveWidthType);
        ReadPopupTag(dialog, kHeadMoveHeightType, "[HEAD_MOVE_DIALOG]", g->headMoveHeightType,
                     sizeof g->headMoveHeightType);
        g->headMoveWidthAdder = sADMItem->GetFloatValue(DialogItem(dialog, kHeadMoveWidthAdder));
        g->headMoveHeightAdder = sADMItem->GetFloatValue(DialogItem(dialog, kHeadMoveHeightAdder));
        g->headMoveOriginRenewal = sADMItem->GetBooleanValue(DialogItem(dialog, kHeadMoveRenewal));
        Exception(PutStringPreference("HeadMoveWidthType", g->headMoveWidthType));
        Exception(PutStringPreference("HeadMoveHeightType", g->headMoveHeightType));
        Exception(PutFloatPreference("HeadMoveWidthAdder", g->headMoveWidthAdder));
        Exception(PutFloatPreference("HeadMoveHeightAdder", g->headMoveHeightAdder));
        Exception(PutBooleanPreference("HeadMoveOriginRenewal", g->headMoveOriginRenewal));
    });
}

// ---- Clamp pressure

ASErr ClampPressSetupDlgInitProc(ADMDialogRef dialog) {
    // The inner-cut popup uses kClampPressHMLOffPopup, while print and cut-ends use
    // kClampPressHMLPopup.
    return RunHandler([&] {
        MakeDialog(dialog, kClampPressDlgID);
        Exception(PopupInit(dialog, kClampPressPrint, g->clampPressPrint, kClampPressHMLPopup, 1));
        Exception(PopupInit(dialog, kClampPressCutEnds, g->clampPressCutEnds, kClampPressHMLPopup, 1));
        Exception(PopupInit(dialog, kClampPressCutInner, g->clampPressCutInner, kClampPressHMLOffPopup, 1));
        sADMItem->SetNotifyProc(DialogItem(dialog, kClampPressOK), ClampPressOKButtonNotifyProc);
    });
}

void ClampPressOKButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        ReadPopupTag(dialog, kClampPressPrint, "[CLAMP_PRESS_DIALOG]", g->clampPressPrint, sizeof g->clampPressPrint);
        ReadPopupTag(dialog, kClampPressCutEnds, "[CLAMP_PRESS_DIALOG]", g->clampPressCutEnds,
                     sizeof g->clampPressCutEnds);
        ReadPopupTag(dialog, kClampPressCutInner, "[CLAMP_PRESS_DIALOG]", g->clampPressCutInner,
                     sizeof g->clampPressCutInner);
        // Every store is tried; the first failure is shown.
        int32_t first = PutStringPreference("ClampPressPrint", g->clampPressPrint);
        int32_t next = PutStringPreference("ClampPressCutEnds", g->clampPressCutEnds);
        // next replaces first only while first is still 0, so a later failure never hides an
        // earlier one.
        if (first == 0) first = next;
        next = PutStringPreference("ClampPressCutInner", g->clampPressCutInner);
        if (first == 0) first = next;
        Exception(first);
    });
}
