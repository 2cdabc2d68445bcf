// The tool and media dialog: the media list, the default tool and the buttons that edit the library.
#include "ToolDialog.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "ADMDrawer.h"
#include "ADMEntry.h"
#include "ADMList.h"
#include "ADMTracker.h"
#include "CautionDialogs.h"
#include "ConditionFields.h"
#include "ConditionFiles.h"
#include "ConditionGrid.h"
#include "ConditionLists.h"
#include "ConditionValues.h"
#include "DialogHandlers.h"
#include "DialogLayout.h"
#include "FileIO.h"
#include "Globals.h"
#include "Language.h"
#include "MediaFiles.h"
#include "PopupTables.h"
#include "Predicates.h"
#include "Preferences.h"
#include "SharedItemProcs.h"
#include "TabStripKeys.h"

// Dialog-wide state shared by the procedures below. repeatNumber holds one condition count per
// media entry. shownMedia is the entry whose conditions are shown, or -1. indexAddr points at the
// caller's selected index. itemClickAction passes the click kind from the track proc to the list
// notify proc.
ToolDialogState gToolDialog;
// Edit and Add fill this buffer before RunMediaMakeDialog, and both read the name back from it
// after the dialog returns true.
char mediaName[kMediaNameBufferSize];

namespace {

// Size of the buffer each list row's name is fetched into when drawn.
constexpr size_t kNameSize = 256;

// Every list, file and default-tool call in this file uses this condition type.
int16_t CurrentType() { return GetCutConditionType(); }

ADMListRef MediaList(ADMDialogRef dialog) { return sADMItem->GetList(DialogItem(dialog, kToolMediaList)); }

int64_t RowCountOfType() {
    const ConditionItem* rows = eachCondition[GetModelType()];
    int count = 0;
    while (count < kGridRows && rows[count].key != nullptr && rows[count].key[0] != '\0') ++count;
    return count;
}

// Selects the entry at index (none when out of range) and shows it.
void SelectAndShow(ADMDialogRef dialog, int64_t index) {
    ADMListRef list = MediaList(dialog);
    ADMEntryRef entry = nullptr;
    // An index at or past the entry count selects nothing, and the condition panel is shown for no
    // entry. Deleting the last entry relies on this.
    if (index >= 0 && index < sADMList->NumberOfEntries(list)) {
        entry = sADMList->IndexEntry(list, (ADMInt32)index);
        sADMEntry->Select(entry, true);
    }
    ShowToolCondition(dialog, entry);
}

// The text with n in place of its first integer conversion ("%d" or "%ld", with flags or a width); a text
// without one gets " n" appended; "%%" stays a percent sign. The text itself is never used as a format.
std::string FillCounter(const char* text, int n) {
    std::string out;
    bool filled = false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            ++p;
            continue;
        }
        const char* q = p + 1;
        while (*q != '\0' && strchr("-+ #0123456789l", *q) != nullptr) ++q;
        if (!filled && (*q == 'd' || *q == 'i' || *q == 'u')) {
            out += std::to_string(n);
            filled = true;
            // p moves onto the conversion letter, and the loop's ++p moves past it.
            p = q;
        } else {
            // Only the percent sign is copied here. The characters after it are copied on the
            // following passes.
            out += *p;
        }
    }
    if (!filled) out += " " + std::to_string(n);
    return out;
}

}  // namespace

// ---- Flat condition index

int64_t countsIndexPlace(int64_t entryIndex) {
    // Negative indices such as -1 for "none" pass through unchanged.
    if (entryIndex < 0) return entryIndex;
    int64_t flat = 0;
    // Sums the counts of the entries before this one. With counts {2, 3, 1}, entry 2 starts at
    // flat index 5. Indices past the list give the total.
    for (int64_t i = 0; i < entryIndex && i < (int64_t)gToolDialog.repeatNumber.size(); ++i)
        flat += gToolDialog.repeatNumber[i];
    return flat;
}

void GetIndexRepeatCount(int64_t flatIndex, int64_t* media, int64_t* condition) {
    int64_t rest = flatIndex;
    int64_t index = 0;
    // The inverse of countsIndexPlace. With {2, 3, 1}, flat 4 gives media 1 and condition 2.
    // Entries with a count of 0 are skipped: with {2, 0, 3}, flat 2 gives media 2 and condition 0.
    // A flat index at or past the total gives media equal to the entry count.
    while (index < (int64_t)gToolDialog.repeatNumber.size() && rest >= gToolDialog.repeatNumber[index]) {
        rest -= gToolDialog.repeatNumber[index];
        ++index;
    }
    *media = index;
    *condition = rest;
}

ADMEntryRef SelectedMediaEntry(ADMDialogRef dialog) {
    ADMItemRef item = sADMDialog->GetItem(dialog, kToolMediaList);
    // Null when the list item is missing or no entry is active.
    if (item == nullptr) return nullptr;
    ADMListRef list = sADMItem->GetList(item);
    return list != nullptr ? sADMList->GetActiveEntry(list) : nullptr;
}

int64_t SelectedMediaIndex(ADMDialogRef dialog) {
    ADMEntryRef entry = SelectedMediaEntry(dialog);
    // -1 means nothing is selected.
    return entry != nullptr ? sADMEntry->GetIndex(entry) : -1;
}

void WriteBackShownMedia(ADMDialogRef dialog) {
    const int64_t index = SelectedMediaIndex(dialog);
    // Stores the edits shown in the panel into the selected entry's conditions. Every procedure
    // that rebuilds the list, saves or exports calls this first.
    if (index >= 0) UpdateChangedValue(dialog, countsIndexPlace(index));
}

// ---- The media list

void UpdateRepeatInfo(ADMDialogRef dialog) {
    ADMListRef list = MediaList(dialog);
    const ADMInt32 count = sADMList->NumberOfEntries(list);
    for (ADMInt32 i = 0; i < count; ++i) {
        char text[32];
        // Each entry's text becomes "0,<count>", for example "0,3". Entries beyond repeatNumber
        // get 0.
        snprintf(text, sizeof text, "%d,%d", 0,
                 i < (ADMInt32)gToolDialog.repeatNumber.size() ? gToolDialog.repeatNumber[i] : 0);
        sADMEntry->SetText(sADMList->IndexEntry(list, i), text);
    }
}

void UpdateMediaList(ADMDialogRef dialog) {
    ADMListRef list = MediaList(dialog);
    while (sADMList->NumberOfEntries(list) > 0) sADMList->RemoveEntry(list, sADMList->NumberOfEntries(list) - 1);
    std::vector<int64_t> repeats;
    GetRepeatCounts(CurrentType(), &repeats);  // every entry's count in one pass over the list
    const int64_t count = (int64_t)repeats.size();
    gToolDialog.repeatNumber.assign((size_t)count, 0);
    for (int64_t i = 0; i < count; ++i) {
        // Counts are narrowed to int16_t.
        gToolDialog.repeatNumber[i] = (int16_t)repeats[(size_t)i];
        ADMEntryRef entry = sADMEntry->Create(list);
        // Entry IDs start at 1. Names are not set here: the draw proc fetches them by index.
        sADMEntry->SetID(entry, (ADMInt32)(i + 1));
    }
    UpdateRepeatInfo(dialog);
}

void ChangeButtonEnable(ADMDialogRef dialog) {
    const bool selected = SelectedMediaEntry(dialog) != nullptr;
    for (int32_t id : {kToolEdit, kToolDelete, kToolCopy}) sADMItem->Enable(DialogItem(dialog, id), selected);
    // With an entry selected, only the buttons change.
    if (selected) return;
    auto hide = [&](int32_t id) { sADMItem->Show(DialogItem(dialog, id), false); };
    hide(kToolScrollbar);
    for (int32_t id = 75; id <= 78; ++id) hide(id);
    for (int32_t id = 99; id <= 106; ++id) hide(id);
    for (int32_t id = 127; id <= 134; ++id) hide(id);
    for (int32_t id = 155; id <= 158; ++id) hide(id);
    for (int32_t id = kToolFirstDividePicture; id <= kToolLastDividePicture; ++id) hide(id);
    const ConditionItem* rows = eachCondition[GetModelType()];
    const int64_t count = RowCountOfType();
    // Grid cells are hidden only where the row's showCheck or showValue is 1.
    for (int k = 0; k < count; ++k) {
        for (int c = 1; c <= kGridColumns; ++c) {
            if (rows[k].showCheck == 1) hide(GridCheck(k, c));
            if (rows[k].showValue == 1) hide(GridValue(k, c));
        }
    }
}

// ---- Opening

ASErr ToolDlgInitProc(ADMDialogRef dialog) {
    // Returns the code of the first error raised during set-up.
    return RunHandler([&] {
        const int16_t type = CurrentType();
        MakeDialog(dialog, kBWToolSetupDlgID);
        sADMItem->Show(DialogItem(dialog, 1), false);
        sADMItem->Show(DialogItem(dialog, 2), false);
        sADMItem->SetNotifyProc(DialogItem(dialog, 1), MediaDummyNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, 2), MediaDummyNotifyProc);

        // The list shows whole entries.
        ADMItemRef listItem = DialogItem(dialog, kToolMediaList);
        ADMRect local;
        sADMItem->GetLocalRect(listItem, &local);
        // Worked example: bottom 200 gives 200 - 10 + 6 = 196, a multiple of 19 plus 6.
        local.bottom = local.bottom - (local.bottom % 19) + 6;
        sADMItem->SetLocalRect(listItem, &local);
        ADMRect bounds;
        sADMItem->GetBoundsRect(listItem, &bounds);
        bounds.bottom -= 2;
        sADMItem->SetBoundsRect(listItem, &bounds);

        // The list is filled before its draw proc is set and before the selection index below is
        // checked against the entry count.
        UpdateMediaList(dialog);
        ADMListRef list = MediaList(dialog);
        sADMList->SetDrawProc(list, BWMediaListDrawProc);

        // The default tool.
        short popup = kPXRToolPopup;
        const char* initial = "CT1";
        // The model check comes first, so it overrides type 0. Types 1 to 3 use the other popup
        // with initial "1". Any other type keeps "CT1".
        if (IsCut6Cut7Model() || type == 5 || type == 6) {
            popup = kRZGXIIIToolPopup;
        } else if (type == 0) {
            popup = kRZToolPopup;
        } else if (type == 1 || type == 2 || type == 3) {
            popup = kBWToolPopup;
            initial = "1";
        }
        Exception(PopupInit(dialog, kToolDefaultTool, initial, popup, 1));
        ADMItemRef speed = DialogItem(dialog, kToolDefaultSpeed);
        ADMItemRef press = DialogItem(dialog, kToolDefaultPress);
        ADMItemRef offset = DialogItem(dialog, kToolDefaultOffset);
        for (ADMItemRef field : {speed, press, offset}) sADMItem->SetUnits(field, kADMNoUnits);
        // Guards the index into g->defaultToolName.
        if (type >= 0 && type < kCutConditionTypeCount)
            sADMItem->SetText(DialogItem(dialog, kToolDefaultTool), g->defaultToolName[type]);
        // The default tool's fields take the limits of the type's fields.
        const ConditionFieldRange speedRange = ConditionFieldRangeOrCuttingTable(type, kFieldSpeed);
        const ConditionFieldRange pressRange = ConditionFieldRangeOrCuttingTable(type, kFieldPress);
        const ConditionFieldRange offsetRange = ConditionFieldRangeOrCuttingTable(type, kFieldOffset);
        // Speed and pressure are whole numbers, while the offset keeps its fractional limits.
        sADMItem->SetPrecision(speed, 0);
        sADMItem->SetMinIntValue(speed, (ADMInt32)speedRange.low);
        sADMItem->SetMaxIntValue(speed, (ADMInt32)speedRange.high);
        sADMItem->SetPrecision(press, 0);
        sADMItem->SetMinIntValue(press, (ADMInt32)pressRange.low);
        sADMItem->SetMaxIntValue(press, (ADMInt32)pressRange.high);
        sADMItem->SetMinFloatValue(offset, (float)offsetRange.low);
        sADMItem->SetMaxFloatValue(offset, (float)offsetRange.high);
        sADMItem->SetIntValue(speed, (ADMInt32)GetDefaultToolSpeed());
        sADMItem->SetIntValue(press, (ADMInt32)GetDefaultToolPress());
        sADMItem->SetFloatValue(offset, GetDefaultToolOffset());

        // The scroll bar starts with range 0 to 0, and shownMedia -1 marks that no entry's
        // conditions are shown yet.
        gToolDialog.showNextPreBottom = 0;
        gToolDialog.shownMedia = -1;
        ADMItemRef bar = DialogItem(dialog, kToolScrollbar);
        sADMItem->SetMinFloatValue(bar, 0.0f);
        sADMItem->SetMaxFloatValue(bar, 0.0f);
        sADMItem->SetSmallIncrement(bar, 1);
        sADMItem->SetLargeIncrement(bar, 1);

        MakeListItem(dialog);
        MakeDialog(dialog, kToolSetupListDlgID);
        MakeDialog(dialog, kToolSetupButtomDlgID);

        for (int32_t id : {kToolLimitHelp, kToolAngleHelp}) {
            ADMItemRef help = DialogItem(dialog, id);
            sADMItem->SetPictureID(help, 468);
            sADMItem->SetSelectedPictureID(help, 469);
            sADMItem->SetDrawProc(help, IconDrawProc);
        }
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolOK), MediaOKButtonNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolCancel), MediaCancelButtonNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolEdit), EditButtonNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolAdd), AddButtonNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolDelete), DeleteButtonNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolCopy), CopyButtonNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolSort), SortButtonNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolImport), ImportButtonNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolExport), ExportButtonNotifyProc);
        sADMItem->SetNotifyProc(listItem, ListBoxNotifyProc);
        sADMList->SetNotifyProc(list, MediaListNotifyProc);
        sADMList->SetTrackProc(list, MediaListTrackProc);
        for (int32_t id : {77, 78, 105, 106, 133, 134})
            sADMItem->SetNotifyProc(DialogItem(dialog, id), ClickPlusMinusNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolScrollbar), MediaScrollbarNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolLimitHelp), MinimumLineLengthHelpNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kToolAngleHelp), MinimumLineAngleHelpNotifyProc);
        for (int32_t id : {kToolLimitHelp, kToolAngleHelp}) TakeClicksFromKeys(DialogItem(dialog, id));

        // The grid's procedures, on the rows that exist.
        const ConditionItem* rows = eachCondition[GetModelType()];
        const int64_t count = RowCountOfType();
        for (int k = 0; k < count; ++k) {
            // Every column of each counted row gets the check-box procedure.
            for (int c = 1; c <= kGridColumns; ++c)
                sADMItem->SetNotifyProc(DialogItem(dialog, GridCheck(k, c)), MediaMakeCheckBoxNotifyProc);
        }
        for (int32_t id : {75, 103, 131}) sADMItem->SetDrawProc(DialogItem(dialog, id), SetTextColorDrawProc);
        for (int k = 0; k < count; ++k) {
            // Only rows with ownValue 0 get the first-change procedure, and only in column 1.
            if (rows[k].ownValue != 0) continue;
            ADMItemRef value = DialogItem(dialog, GridValue(k, 1));
            sADMItem->SetNotifyProc(value, FirstChangeOperationNotifyProc);
            FirstChangeOperationBehavior(value);
        }
        // k + 4 < count keeps both rows k + 1 and k + 4 within the counted rows.
        for (int k = 0; k + 4 < count; ++k) {
            if (rows[k].kind != kKindDivideCut) continue;
            sADMItem->SetNotifyProc(DialogItem(dialog, GridValue(k + 1, 1)), PopupListNotifyProc);
            sADMItem->SetNotifyProc(DialogItem(dialog, GridValue(k + 4, 1)), PopupListNotifyProc);
        }

        // These are the same three types whose defaults MediaOKButtonNotifyProc saves.
        const bool defaultTool = type == 0 || type == 1 || type == 5;
        for (int32_t id = 11; id <= 22; ++id) sADMItem->Show(DialogItem(dialog, id), defaultTool);
        sADMItem->Show(DialogItem(dialog, kToolMillingPicture), type == 2);
        for (int32_t id = kToolFirstDividePicture; id <= kToolLastDividePicture; ++id)
            sADMItem->Show(DialogItem(dialog, id), false);
        sADMItem->Show(DialogItem(dialog, kToolLimitHelp), type == 1 || type == 3);
        sADMItem->Show(DialogItem(dialog, kToolAngleHelp), type == 1 || type == 3);

        // The caller's int16_t holds the entry to select first, and it receives the selection at
        // OK. Null means neither happens.
        gToolDialog.indexAddr = static_cast<int16_t*>(sADMDialog->GetUserData(dialog));
        gToolDialog.itemClickAction = 0;
        const int64_t first = gToolDialog.indexAddr != nullptr ? *gToolDialog.indexAddr : -1;
        if (first >= 0 && first < sADMList->NumberOfEntries(list)) {
            SelectAndShow(dialog, first);
        } else {
            ShowToolCondition(dialog, nullptr);
        }
        ChangeButtonEnable(dialog);
    });
}

// ---- List procedures

void BWMediaListDrawProc(ADMEntryRef entry, ADMDrawerRef drawer) {
    ADMRect bounds;
    sADMDrawer->GetBoundsRect(drawer, &bounds);
    const bool active = sADMEntry->IsActive(entry) != 0;
    sADMDrawer->SetADMColor(drawer, active ? kADMHiliteColor : kADMWhiteColor);
    sADMDrawer->FillRect(drawer, &bounds);
    char name[kNameSize] = "";
    GetCutConditionName(CurrentType(), sADMEntry->GetIndex(entry), name, sizeof name);
    sADMDrawer->SetADMColor(drawer, active ? kADMHiliteTextColor : kADMBlackColor);
    // Names are drawn in a fixed 320 by 18 rectangle at the drawer's origin.
    const ADMRect text{0, 0, 320, 18};
    sADMDrawer->DrawTextLeft(drawer, name, &text);
}

ASBoolean MediaListTrackProc(ADMEntryRef entry, ADMTrackerRef tracker) {
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(sADMList->GetItem(sADMEntry->GetList(entry)));
        if (sADMTracker->GetAction(tracker) != kADMButtonDownAction &&
            (sADMTracker->GetModifiers(tracker) & kADMDoubleClickModifier) == 0)
            return;  // moves and releases go on to the list as they are
        // A double click sets action 2 for MediaListNotifyProc to send Edit after the selection
        // moves. On the entry already active no selection change follows, so Edit is sent here and
        // the action is cleared.
        if ((sADMTracker->GetModifiers(tracker) & kADMDoubleClickModifier) != 0) {
            gToolDialog.itemClickAction = 2;
            // A double click renames the entry at once.
            if (sADMEntry->IsActive(entry)) {
                gToolDialog.itemClickAction = 0;
                sADMItem->SendNotify(DialogItem(dialog, kToolEdit), kADMUserChangedNotifier);
            }
            return;
        }
        // On a single press the write-back uses the active entry as it is at button-down.
        gToolDialog.itemClickAction = 1;
        WriteBackShownMedia(dialog);
    });
    return true;
}

void MediaListNotifyProc(ADMEntryRef entry, ADMNotifierRef notifier) {
    sADMEntry->DefaultNotify(entry, notifier);
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(sADMList->GetItem(sADMEntry->GetList(entry)));
        const int16_t action = gToolDialog.itemClickAction;
        // The action is consumed on every notify, so a stale click kind never affects a later
        // keyboard change.
        gToolDialog.itemClickAction = 0;
        if (action == 2) {
            sADMItem->SendNotify(DialogItem(dialog, kToolEdit), kADMUserChangedNotifier);
        } else {
            // A medium chosen with the keyboard: what was typed into the conditions shown goes back into their
            // medium first, as a click's track proc does.
            const int64_t shown = gToolDialog.shownMedia;
            // Only keyboard changes (action 0) write back here. The entry shown must differ from
            // the new one and lie within repeatNumber.
            if (action == 0 && shown >= 0 && shown != sADMEntry->GetIndex(entry) &&
                shown < (int64_t)gToolDialog.repeatNumber.size())
                UpdateChangedValue(dialog, countsIndexPlace(shown));
            gToolDialog.showNextPreBottom = 0;
            // The condition panel scrolls back to the top for the newly shown entry.
            sADMItem->SetFloatValue(DialogItem(dialog, kToolScrollbar), 0.0f);
            ShowToolCondition(dialog, entry);
        }
        ChangeButtonEnable(dialog);
    });
}

void ListBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    // Runs after every list item notify, including clicks that leave no entry selected.
    RunHandler([&] { ChangeButtonEnable(sADMItem->GetDialog(item)); });
}

// ---- Buttons

void MediaDummyNotifyProc(ADMItemRef, ADMNotifierRef) {}

// The item's default handling, then, when the user changed it, the body with the item's dialog in a handler frame.
template <class Body>
void OnUserChange(ADMItemRef item, ADMNotifierRef notifier, Body body) {
    // The default handling always runs. The body runs only on a user change, inside a handler
    // frame whose raised errors stop it.
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] { body(sADMItem->GetDialog(item)); });
}

void EditButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    OnUserChange(item, notifier, [&](ADMDialogRef dialog) {
        const int64_t index = SelectedMediaIndex(dialog);
        if (index < 0) return;
        const int16_t type = CurrentType();
        // A missing name is raised as kUnknownErr before the name dialog opens.
        if (GetCutConditionName(type, index, mediaName, sizeof mediaName) == nullptr) Exception(kUnknownErr);
        // A cancelled name dialog changes nothing.
        if (!RunMediaMakeDialog(0)) return;
        Exception(SetCutConditionName(type, index, mediaName));
        // A redraw is enough, because the draw proc fetches names from the library.
        sADMItem->Invalidate(DialogItem(dialog, kToolMediaList));
    });
}

void MakeDefaultMediaName(char* name, size_t size) {
    const char* text = Tag2Msg("<kDefaultMedia>");
    std::vector<std::string> names;
    GetCutConditionNames(CurrentType(), &names);
    const std::unordered_set<std::string> taken(names.begin(), names.end());
    std::string candidate;
    // Bounded: a library holds far fewer names than this.
    for (int n = 1; n <= kMaxConditionsPerMedia * 100; ++n) {
        candidate = FillCounter(text, n);
        // Cut to the name length first, so the uniqueness test compares names as they will be
        // stored. With "Media 1" and "Media 2" taken, n 3 gives "Media 3".
        const size_t fits = EightBitPrefixLength(candidate, kMediaNameLength);
        candidate.resize(fits);
        if (taken.count(candidate) == 0) break;
    }
    CopyField(name, size, candidate.c_str());
}

void AddButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    OnUserChange(item, notifier, [&](ADMDialogRef dialog) {
        // The shown edits are saved before the list is rebuilt.
        WriteBackShownMedia(dialog);
        MakeDefaultMediaName(mediaName, sizeof mediaName);
        if (!RunMediaMakeDialog(0)) return;
        const int16_t type = CurrentType();
        const int64_t count = GetCutConditionCount(type);
        // The new medium is added at the current count, so it lands last, and the last entry is
        // selected.
        Exception(AddConditionItemValue(type, count, 0, mediaName));
        UpdateMediaList(dialog);
        gToolDialog.showNextPreBottom = 0;
        SelectAndShow(dialog, GetCutConditionCount(type) - 1);
        ChangeButtonEnable(dialog);
    });
}

void DeleteButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    OnUserChange(item, notifier, [&](ADMDialogRef dialog) {
        const int64_t index = SelectedMediaIndex(dialog);
        if (index < 0) return;
        ADMItemRef bar = sADMItem->GetChildItem(DialogItem(dialog, kToolMediaList), kADMListScrollBarChildID);
        // The list's scroll position is captured before deleting. It is put back only if it was
        // below its maximum.
        const ADMInt32 position = bar != nullptr ? sADMItem->GetIntValue(bar) : 0;
        const ADMInt32 maximum = bar != nullptr ? sADMItem->GetMaxIntValue(bar) : 0;
        Exception(DeleteCondition(CurrentType(), index, 0));
        UpdateMediaList(dialog);
        gToolDialog.showNextPreBottom = 0;
        // The entry that moved into the deleted index is selected. After deleting the last entry,
        // nothing is selected.
        SelectAndShow(dialog, index);
        if (bar != nullptr && position < maximum) sADMItem->SetIntValue(bar, position);
        ChangeButtonEnable(dialog);
    });
}

void CopyButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    OnUserChange(item, notifier, [&](ADMDialogRef dialog) {
        const int64_t index = SelectedMediaIndex(dialog);
        if (index < 0) return;
        WriteBackShownMedia(dialog);
        // The copy lands right after its source, and SelectAndShow selects it at index + 1.
        Exception(CopyNodeInfo(CurrentType(), index, 0, 1));
        UpdateMediaList(dialog);
        gToolDialog.showNextPreBottom = 0;
        SelectAndShow(dialog, index + 1);
        ChangeButtonEnable(dialog);
    });
}

void SortButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    OnUserChange(item, notifier, [&](ADMDialogRef dialog) {
        WriteBackShownMedia(dialog);
        Exception(SortCondition(CurrentType()));
        UpdateMediaList(dialog);
        gToolDialog.showNextPreBottom = 0;
        // Sorting changes the indices, so the first entry is selected.
        SelectAndShow(dialog, 0);
        ChangeButtonEnable(dialog);
    });
}

void MediaOKButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    OnUserChange(item, notifier, [&](ADMDialogRef dialog) {
        WriteBackShownMedia(dialog);
        const int16_t type = CurrentType();
        if (type == 0 || type == 1 || type == 5) {
            char tool[32] = "";
            sADMItem->GetText(DialogItem(dialog, kToolDefaultTool), tool, sizeof tool);
            const int64_t speed = sADMItem->GetIntValue(DialogItem(dialog, kToolDefaultSpeed));
            const int64_t press = sADMItem->GetIntValue(DialogItem(dialog, kToolDefaultPress));
            const float offset = sADMItem->GetFloatValue(DialogItem(dialog, kToolDefaultOffset));
            Exception(SetDefaultToolName(type, tool));
            Exception(SetDefaultToolSpeed(type, speed));
            Exception(SetDefaultToolPress(type, press));
            Exception(SetDefaultToolOffset(type, offset));
            // Type 1 uses the BW keys, while types 0 and 5 share the RZ keys.
            const bool rollCutter = type != 1;
            Exception(PutStringPreference(rollCutter ? "RZDefaultTool" : "BWDefaultTool", tool));
            Exception(PutIntegerPreference(rollCutter ? "RZDefaultSpeed" : "BWDefaultSpeed", (int32_t)speed));
            Exception(PutIntegerPreference(rollCutter ? "RZDefaultPress" : "BWDefaultPress", (int32_t)press));
            Exception(PutFloatPreference(rollCutter ? "RZDefaultOffset" : "BWDefaultOffset", offset));
        }
        Exception(WriteMediaFile(type));
        // With no selection, -1 is stored.
        if (gToolDialog.indexAddr != nullptr) *gToolDialog.indexAddr = (int16_t)SelectedMediaIndex(dialog);
        // Reached only when every save above succeeded. A raised error leaves the dialog open.
        sADMDialog->EndModal(dialog, kToolOK, false);
    });
}

void MediaCancelButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    // Not in a handler frame, and the result of the read is not checked.
    ADMDialogRef dialog = sADMItem->GetDialog(item);
    // Every edit goes: the library is read again from its files (a failure leaves it empty).
    ReadMediaFile(CurrentType());
    ShowConditionNotices();
    sADMDialog->EndModal(dialog, kToolCancel, true);
}

void MinimumLineLengthHelpNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] { HelpDialog(kLimitLengthHelpDlgID); });
}

void MinimumLineAngleHelpNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] { HelpDialog(kLimitAngleHelpDlgID); });
}

// ---- Export and import

void ExportButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    OnUserChange(item, notifier, [&](ADMDialogRef dialog) {
        WriteBackShownMedia(dialog);
        const int16_t type = CurrentType();
        char path[kPathBufferSize] = "";
        // The type indexes the default export file name. Cancelling the file dialog exports
        // nothing.
        if (!PutFileDialog(Tag2Msg("<kSelectExportFile>"), kExportConditionFile[type], path)) return;
        Exception(WriteDOMTree2XMLFile(type, path));
    });
}

void ImportButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    OnUserChange(item, notifier, [&](ADMDialogRef dialog) {
        WriteBackShownMedia(dialog);
        // The index is taken before the import, and the same position is selected again
        // afterwards.
        const int64_t selected = SelectedMediaIndex(dialog);
        char path[kPathBufferSize] = "";
        if (!GetFileDialog(Tag2Msg("<kSelectImportFile>"), path)) return;
        const int32_t error = ImportDOMTree(CurrentType(), path);
        // Whatever was added before a failure is listed.
        UpdateMediaList(dialog);
        gToolDialog.showNextPreBottom = 0;
        SelectAndShow(dialog, selected);
        ChangeButtonEnable(dialog);
        if (error != 0) TakeStoreNotices();  // the error says what happened
        ShowConditionNotices();
        // Raised only after the list and notices are shown.
        Exception(error);
    });
}
