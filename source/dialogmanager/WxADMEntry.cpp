// Entries of lists and the Entry suite.
#include "WxADMDrawer.h"
#include "WxADMItem.h"
#include "WxADMList.h"
#include "WxSuiteRegistry.h"

namespace {

WxADMEntry* E(ADMEntryRef entry)
{
    return WxADMEntry::FromHandle(entry);
}

int IndexOf(ADMEntryRef entry)
{
    // An entry's index is not stored. It is asked of its list each time, so it follows inserts and
    // removals made before it.
    return E(entry)->list->ADM_GetIndex(E(entry));
}

ADMEntryRef WxCreate(ADMListRef list)
{
    if (list == nullptr)
        return nullptr;
    // A null list gives a null entry. Otherwise the new entry goes at the end with the text
    // "dummy" until SetText replaces it.
    return WxADMList::FromHandle(list)->ADM_Append("dummy")->Handle();
}

void WxDestroy(ADMEntryRef entry)
{
    if (entry != nullptr)
        E(entry)->list->ADM_Remove(E(entry));
}

void WxDefaultDraw(ADMEntryRef entry, ADMDrawerRef drawer)
{
    // Only list boxes get the default drawing. For other lists, or for a null entry or drawer,
    // nothing is drawn.
    if (entry == nullptr || drawer == nullptr || !E(entry)->list->IsListBox())
        return;
    WxADMList* list = E(entry)->list;
    wxDC* dc = WxADMDrawer::FromHandle(drawer)->ADM_GetContext();
    dc->SetTextForeground(WxADMDrawer::FromHandle(drawer)->ADM_GetWxColour());
    // The text is drawn at the list's entry text origin, in the drawer's colour.
    dc->DrawText(list->ADM_GetString(IndexOf(entry)), list->EntryTextRect().x, list->EntryTextRect().y);
}

ASBoolean WxDefaultTrack(ADMEntryRef, ADMTrackerRef)
{
    return true;
}

void WxDefaultNotify(ADMEntryRef, ADMNotifierRef) {}

ADMInt32 WxGetIndex(ADMEntryRef entry)
{
    return entry != nullptr ? IndexOf(entry) : -1;
}

ADMListRef WxGetList(ADMEntryRef entry)
{
    return entry != nullptr ? E(entry)->list->Handle() : nullptr;
}

void WxSetID(ADMEntryRef entry, ADMInt32 id)
{
    if (entry != nullptr)
        E(entry)->id = id;
}

ADMInt32 WxGetID(ADMEntryRef entry)
{
    return entry != nullptr ? E(entry)->id : -1;
}

void WxSetUserData(ADMEntryRef entry, ADMUserData data)
{
    if (entry != nullptr)
        E(entry)->userData = data;
}

ADMUserData WxGetUserData(ADMEntryRef entry)
{
    return entry != nullptr ? E(entry)->userData : nullptr;
}

void WxSelect(ADMEntryRef entry, ASBoolean select)
{
    if (entry == nullptr)
        return;
    // Deselecting clears the list's whole selection, not only this entry's.
    if (select)
        E(entry)->list->ADM_SetSelection(IndexOf(entry));
    else
        E(entry)->list->ADM_ClearSelection();
}

ASBoolean WxIsSelected(ADMEntryRef entry)
{
    if (entry == nullptr)
        return false;
    const int index = IndexOf(entry);
    // The index test keeps an entry not found in its list from counting as selected, whatever the
    // selection reads.
    return index >= 0 && index == E(entry)->list->ADM_GetSelection();
}

void WxEnable(ADMEntryRef, ASBoolean) {}

ASBoolean WxIsEnabled(ADMEntryRef)
{
    return true;
}

ASBoolean WxIsActive(ADMEntryRef entry)
{
    if (entry == nullptr)
        return false;
    const int index = IndexOf(entry);
    // Unlike IsSelected, this asks whether the row is among the selected rows rather than whether
    // it equals the single selection.
    return index >= 0 && E(entry)->list->IsIndexSelected(index);
}

void WxCheck(ADMEntryRef entry, ASBoolean check)
{
    if (entry == nullptr || !E(entry)->list->IsPopupMenu())
        return;
    wxMenu* menu = E(entry)->list->ADM_GetMenuRef();
    // Menu items are looked up by an id equal to the entry's index, so entry 3 is the item with id
    // 3. A missing or uncheckable item is left alone.
    wxMenuItem* item = menu->FindItem(IndexOf(entry));
    if (item != nullptr && item->IsCheckable())
        item->Check(check != 0);
}

// The menu item becomes a separator line; the entry stays in the list.
void WxMakeSeparator(ADMEntryRef entry, ASBoolean)
{
    if (entry == nullptr || !E(entry)->list->IsPopupMenu())
        return;
    wxMenu* menu = E(entry)->list->ADM_GetMenuRef();
    const int index = IndexOf(entry);
    wxMenuItem* item = menu->FindItem(index);
    if (item == nullptr)
        return;
    // The item's position is counted from the menu's top, so the separator takes the item's place
    // once the item is destroyed.
    size_t position = 0;
    for (wxMenuItem* each : menu->GetMenuItems()) {
        if (each == item)
            break;
        ++position;
    }
    menu->Destroy(item);
    menu->InsertSeparator(position);
}

void WxGetLocalRect(ADMEntryRef entry, ADMRect* rect)
{
    wxRect row;
    // When the row has no rectangle, the caller's rect is left as it was.
    if (entry == nullptr || rect == nullptr || !E(entry)->list->RowRect(IndexOf(entry), &row))
        return;
    *rect = {0, 0, row.width, row.height};
}

void WxGetBoundsRect(ADMEntryRef entry, ADMRect* rect)
{
    wxRect row;
    if (entry == nullptr || rect == nullptr || !E(entry)->list->RowRect(IndexOf(entry), &row))
        return;
    *rect = {row.x, row.y, row.x + row.width - 1, row.y + row.height - 1};
}

void WxInvalidate(ADMEntryRef entry)
{
    if (entry != nullptr)
        E(entry)->list->InvalidateRow(IndexOf(entry));
}

void WxSetPictureID(ADMEntryRef entry, ADMInt32 id)
{
    if (entry == nullptr)
        return;
    E(entry)->pictureID = id;
    // The row is invalidated so that the new picture id shows at the next paint.
    WxInvalidate(entry);
}

ADMInt32 WxGetPictureID(ADMEntryRef entry)
{
    return entry != nullptr ? E(entry)->pictureID : -1;
}

void WxSetText(ADMEntryRef entry, const char* text)
{
    if (entry != nullptr)
        E(entry)->list->ADM_SetString(IndexOf(entry), WxTextFromC(text));
}

void WxGetText(ADMEntryRef entry, char* buffer, ADMInt32 length)
{
    if (entry == nullptr)
        return;
    const int index = IndexOf(entry);
    // An entry its list no longer holds leaves the buffer untouched.
    if (index < 0)
        return;
    WxCopyTextOut(E(entry)->list->ADM_GetString(index), buffer, length);
}

}  // namespace

ADMEntrySuite2 wxADMEntrySuite2 = {};

// Fills the suite table in place. Its members stay null until this runs.
void WxADMEntry2AcquireProc()
{
    ADMEntrySuite2& s = wxADMEntrySuite2;
    s.Create = WxCreate;
    s.Destroy = WxDestroy;
    s.DefaultDraw = WxDefaultDraw;
    s.DefaultTrack = WxDefaultTrack;
    s.DefaultNotify = WxDefaultNotify;
    s.GetIndex = WxGetIndex;
    s.GetList = WxGetList;
    s.SetID = WxSetID;
    s.GetID = WxGetID;
    s.SetUserData = WxSetUserData;
    s.GetUserData = WxGetUserData;
    s.Select = WxSelect;
    s.IsSelected = WxIsSelected;
    s.Enable = WxEnable;
    s.IsEnabled = WxIsEnabled;
    s.IsActive = WxIsActive;
    s.Check = WxCheck;
    s.MakeSeparator = WxMakeSeparator;
    s.GetLocalRect = WxGetLocalRect;
    s.GetBoundsRect = WxGetBoundsRect;
    s.Invalidate = WxInvalidate;
    s.SetPictureID = WxSetPictureID;
    s.GetPictureID = WxGetPictureID;
    s.SetText = WxSetText;
    s.GetText = WxGetText;
}
