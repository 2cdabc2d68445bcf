// List objects over a list control, a combo box or a popup menu; the list box control; the List suite.
#include "WxADMList.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sysopt.h>

#include "WxADMControls.h"
#include "WxADMDrawer.h"
#include "WxADMEdge.h"
#include "WxADMItem.h"
#include "WxADMNotifier.h"
#include "WxADMTracker.h"
#include "WxSuiteRegistry.h"

namespace {

constexpr int kRowPictureHeight = 17;  // rows keep the control's own height around their pictures

// The entry under the mouse at the last press, held for the drag and release that follow.
WxADMEntry* s_entry = nullptr;

}  // namespace

// ---- MyListCtrl ----

wxBEGIN_EVENT_TABLE(MyListCtrl, wxListCtrl)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, MyListCtrl::ListNotifyCallBack)
    EVT_KEY_UP(MyListCtrl::KeyTrackCallBack)
    EVT_KEY_DOWN(MyListCtrl::KeySelectCallBack)
wxEND_EVENT_TABLE()

MyListCtrl::MyListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxListCtrl(parent, id, position, size, style, wxDefaultValidator, "listCtrl")
{
    wxSystemOptions::SetOption("mac.listctrl.always_use_generic", 1);
    wxSystemOptions::SetOption("mac.window-plain-transition", 1);
    InsertColumn(0, "Text", wxLIST_FORMAT_LEFT, 0);
    InsertColumn(1, "icon", wxLIST_FORMAT_LEFT, std::max(size.x, 1));
    // The generic control paints and takes the mouse in its inner window: those are taken there,
    // before the inner window acts on them (it hands the mouse to this control only afterwards).
    wxWindow* inner = InnerWindow();
    if (inner != nullptr && inner != this) {
        inner->Bind(wxEVT_PAINT, &MyListCtrl::DrawCallBack, this);
        for (wxEventType type :
             {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION})
            inner->Bind(wxEventTypeTag<wxMouseEvent>(type), &MyListCtrl::MouseTrackCallBack, this);
        // The current row's ring shows only while the list holds the focus: the rows are painted again as it comes
        // and goes.
        WxRefreshOnFocus(inner);
        for (wxWindow* holder : {static_cast<wxWindow*>(this), inner}) {
            holder->Bind(wxEVT_SET_FOCUS, &MyListCtrl::FocusCallBack, this);
            holder->Bind(wxEVT_KILL_FOCUS, &MyListCtrl::FocusCallBack, this);
        }
    }
}

void MyListCtrl::FocusCallBack(wxFocusEvent& event)
{
    // A list that takes the focus with no current row makes its first row current, not selected: the ring then
    // shows where its keys act (the first arrow key or Space selects that row).
    if (event.GetEventType() == wxEVT_SET_FOCUS && GetItemCount() > 0 &&
        GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED) < 0)
        SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    InnerWindow()->Refresh();
    event.Skip();
}

bool MyListCtrl::HoldsFocus() const
{
    const wxWindow* focus = wxWindow::FindFocus();
    return focus != nullptr && (focus == this || focus == InnerWindow());
}

wxWindow* MyListCtrl::InnerWindow() const
{
    // Without a header the generic control has one child: the window that shows the rows.
    const wxWindowList& children = GetChildren();
    return children.empty() ? const_cast<MyListCtrl*>(this) : children.front();
}

wxString MyListCtrl::OnGetItemText(long, long) const
{
    return "qqq";
}

void MyListCtrl::ListNotifyCallBack(wxListEvent& event)
{
    // A selection made by the dialog code itself is no user's change: no notification.
    if (admList == nullptr || admList->SelectingQuietly()) {
        event.Skip();
        return;
    }
    admList->NotifyCallBack(event);
    // Then the list box item's own notify proc, which dialogs bind to react to the new selection.
    if (WxADMItem* item = WxADMItem::FromWindow(this))
        item->ListSelectionNotify();
}

void MyListCtrl::DrawCallBack(wxPaintEvent& event)
{
    // A list with no rows, which the toolkit leaves blank, shows the focus round its inside while it holds it.
    if (GetItemCount() == 0) {
        wxWindow* inner = InnerWindow();
        wxPaintDC dc(inner);
        if (HoldsFocus())
            WxDrawFocusRing(dc, wxWindow::FindFocus(), wxRect(inner->GetClientSize()).Deflate(1));
        return;
    }
    if (admList == nullptr) {
        event.Skip();
        return;
    }
    admList->DrawCallBack(event);
}

void MyListCtrl::MouseTrackCallBack(wxMouseEvent& event)
{
    if (admList == nullptr) {
        event.Skip();
        return;
    }
    const ADMActionMask mask = admList->ADM_GetMask();
    bool passes = false;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
        passes = mask & kADMButtonDownMask;
    else if (type == wxEVT_LEFT_UP)
        passes = mask & kADMButtonUpMask;
    else if (type == wxEVT_RIGHT_DOWN)
        passes = mask & kADMRightButtonDownMask;
    else if (type == wxEVT_RIGHT_UP)
        passes = mask & kADMRightButtonUpMask;
    else if (type == wxEVT_MOTION)
        passes = event.Dragging() ? (mask & kADMMouseMovedDownMask) : (mask & kADMMouseMovedUpMask);
    if (!passes)
        return;  // consumed: no default handling, no selection change
    admList->MouseTrackCallBack(event);
}

void MyListCtrl::KeyTrackCallBack(wxKeyEvent& event)
{
    if (admList != nullptr && (admList->ADM_GetMask() & kADMKeyUpMask))
        admList->KeyTrackCallBack(event);
    else
        event.Skip();
}

void MyListCtrl::KeySelectCallBack(wxKeyEvent& event)
{
    // While no row is selected, the first arrow key or Space selects the row with the keyboard focus (the first row
    // at first), as a click on it does; the toolkit's list would move past it (a Down from the first row selects
    // the second), or select nothing at all (Space, or Down in a list of one row).
    const int key = event.GetKeyCode();
    const bool space = key == WXK_SPACE || key == WXK_NUMPAD_SPACE;
    const bool arrow = key == WXK_DOWN || key == WXK_UP || key == WXK_NUMPAD_DOWN || key == WXK_NUMPAD_UP;
    if ((!space && !arrow) || event.HasModifiers() || GetItemCount() == 0 || GetSelectedItemCount() != 0) {
        event.Skip();
        return;
    }
    long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (row < 0)
        row = 0;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
}

// ---- the list renderer ----

namespace {

class WxListRenderer : public wxDelegateRendererNative {
public:
    explicit WxListRenderer(wxRendererNative& toolkit) : wxDelegateRendererNative(toolkit) {}
    void DrawFocusRect(wxWindow* window, wxDC& dc, const wxRect& rect, int flags) override
    {
        // The rows of a list box are painted in its inner window: the current row is ringed whole, with the ring
        // of the other controls, and only while the list holds the focus.
        if (MyListCtrl* list = window != nullptr ? dynamic_cast<MyListCtrl*>(window->GetParent()) : nullptr) {
            if (list->HoldsFocus())
                WxDrawFocusRing(dc, wxWindow::FindFocus(), rect);
            return;
        }
        wxDelegateRendererNative::DrawFocusRect(window, dc, rect, flags);
    }
    void DrawItemSelectionRect(wxWindow* window, wxDC& dc, const wxRect& rect, int flags) override
    {
        // The toolkit marks the current row's selection with a focus line of its own, which the row's picture
        // mostly covers: the ring above shows the focus instead.
        if (window != nullptr && dynamic_cast<MyListCtrl*>(window->GetParent()) != nullptr)
            flags &= ~(wxCONTROL_FOCUSED | wxCONTROL_CURRENT);
        wxDelegateRendererNative::DrawItemSelectionRect(window, dc, rect, flags);
    }
};

WxListRenderer* sListRenderer = nullptr;
wxRendererNative* sRendererBefore = nullptr;

}  // namespace

void WxInstallListRenderer()
{
    if (sListRenderer != nullptr)
        return;
    sListRenderer = new WxListRenderer(wxRendererNative::Get());
    sRendererBefore = wxRendererNative::Set(sListRenderer);
}

void WxRemoveListRenderer()
{
    // Only while ours is the one in use: a renderer set after it stays (and keeps ours to delegate to).
    if (sListRenderer == nullptr || &wxRendererNative::Get() != sListRenderer)
        return;
    wxRendererNative::Set(sRendererBefore);
    delete sListRenderer;
    sListRenderer = nullptr;
    sRendererBefore = nullptr;
}

// ---- WxADMList ----

WxADMList::WxADMList(wxWindow* control) : window(control)
{
    listCtrl = dynamic_cast<MyListCtrl*>(control);
    // Popups: the owner-drawn combo of read-only popup lists, or the toolkit's combo of editable ones.
    combo = dynamic_cast<wxItemContainer*>(control);
    const int width = control != nullptr ? std::max(control->GetSize().x, 1) : 1;
    entryTextRect = wxRect(0, 0, width, 20);
    if (listCtrl != nullptr) {
        imageList = new wxImageList(width, kRowPictureHeight, false, 1);
        listCtrl->SetImageList(imageList, wxIMAGE_LIST_SMALL);
    }
}

WxADMList::WxADMList(wxMenu* popup) : menu(popup), entryTextRect(0, 0, 0, 0) {}

WxADMList::~WxADMList()
{
    if (s_entry != nullptr && s_entry->list == this)
        s_entry = nullptr;
    // The entries go with their list.
    if (listCtrl != nullptr) {
        listCtrl->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
        for (int i = 0; i < listCtrl->GetItemCount(); ++i)
            delete reinterpret_cast<WxADMEntry*>(listCtrl->GetItemData(i));
    } else if (combo != nullptr) {
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            delete static_cast<WxADMEntry*>(combo->GetClientData(i));
    }
    for (WxADMEntry* entry : entries)
        delete entry;
    delete imageList;
}

ADMItemRef WxADMList::ADM_GetItem() const
{
    WxADMItem* item = WxADMItem::FromWindow(window);
    return item != nullptr ? item->Handle() : nullptr;
}

int WxADMList::ADM_GetCount() const
{
    if (listCtrl != nullptr)
        return listCtrl->GetItemCount();
    if (combo != nullptr)
        return (int)combo->GetCount();
    if (menu != nullptr)
        return (int)menu->GetMenuItemCount();
    return 0;
}

WxADMEntry* WxADMList::ADM_GetEntry(int index) const
{
    if (index < 0 || index >= ADM_GetCount())
        return nullptr;
    if (listCtrl != nullptr)
        return reinterpret_cast<WxADMEntry*>(listCtrl->GetItemData(index));
    if (combo != nullptr)
        return static_cast<WxADMEntry*>(combo->GetClientData(index));
    return index < (int)entries.size() ? entries[index] : nullptr;
}

wxString WxADMList::ADM_GetString(int index) const
{
    if (index < 0 || index >= ADM_GetCount())
        return wxString();
    if (listCtrl != nullptr)
        return listCtrl->GetItemText(index, 0);
    if (combo != nullptr)
        return combo->GetString(index);
    wxMenuItem* item = menu->FindItem(index);
    return item != nullptr ? item->GetItemLabelText() : wxString();
}

int WxADMList::ADM_GetSelection() const
{
    if (listCtrl != nullptr)
        return (int)listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (combo != nullptr)
        return combo->GetSelection();
    return menuChoice == wxID_NONE ? -1 : menuChoice;
}

bool WxADMList::IsIndexSelected(int index) const
{
    if (listCtrl != nullptr)
        return listCtrl->GetItemState(index, wxLIST_STATE_SELECTED) != 0;
    if (combo != nullptr)
        return combo->GetSelection() == index;
    return menuChoice != wxID_NONE && menuChoice == index;
}

void WxADMList::ADM_SetSelection(int index)
{
    if (index < 0 || index >= ADM_GetCount())
        return;
    if (listCtrl != nullptr) {
        quiet = true;
        listCtrl->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        quiet = false;
    } else if (combo != nullptr) {
        combo->SetSelection(index);
    }
}

void WxADMList::ADM_ClearSelection()
{
    if (listCtrl != nullptr) {
        quiet = true;
        for (long row = listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = listCtrl->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            listCtrl->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        quiet = false;
    } else if (combo != nullptr) {
        combo->SetSelection(wxNOT_FOUND);
    }
}

// An entry is in its list once. It is looked for where it was last found and beside that place (one entry
// inserted or removed before it); only then is the list walked, from the end, where new entries are. Asking
// every entry of a long list for its index so costs one look each, not a walk each.
int WxADMList::ADM_GetIndex(const WxADMEntry* entry) const
{
    const int hint = entry->indexHint;
    for (int i : {hint, hint + 1, hint - 1}) {
        if (i >= 0 && ADM_GetEntry(i) == entry)
            return entry->indexHint = i;
    }
    for (int i = ADM_GetCount() - 1; i >= 0; --i) {
        if (ADM_GetEntry(i) == entry)
            return entry->indexHint = i;
    }
    return -1;
}

void WxADMList::AfterComboChange()
{
    if (fontCheckPending)
        return;
    fontCheckPending = true;
    // Pending calls of a handler go with it, so the check never runs on a list that is gone.
    CallAfter([this] {
        fontCheckPending = false;
        FitComboFont();
    });
}

void WxADMList::FitComboFont()
{
    // Entries longer than the popup is wide get a smaller font, so that they fit.
    if (combo != nullptr && window->GetSize().x < window->GetBestSize().x) {
        wxFont smaller = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        smaller.SetPointSize(std::max(smaller.GetPointSize() - 2, 7));
        window->SetFont(smaller);
    }
}

WxADMEntry* WxADMList::ADM_Append(const wxString& text)
{
    return ADM_Insert(ADM_GetCount(), text);
}

WxADMEntry* WxADMList::ADM_Insert(int index, const wxString& text)
{
    const int count = ADM_GetCount();
    index = std::clamp(index, 0, count);
    WxADMEntry* entry = new WxADMEntry(this);
    entry->indexHint = index;
    if (listCtrl != nullptr) {
        const long row = listCtrl->InsertItem(index, text, -1);
        listCtrl->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(entry));
        listCtrl->SetItem(row, 1, wxEmptyString, -1);
    } else if (combo != nullptr) {
        combo->Insert(text, index, entry);
        AfterComboChange();
    } else if (menu != nullptr) {
        // Menu item ids are positions: appended items carry their index.
        if (index == count)
            menu->AppendCheckItem(count, text, wxEmptyString);
        else
            menu->InsertCheckItem(index, index, text, wxEmptyString);
        entries.insert(entries.begin() + index, entry);
    }
    return entry;
}

void WxADMList::ADM_Remove(WxADMEntry* entry)
{
    const int index = ADM_GetIndex(entry);
    if (index >= 0) {
        if (listCtrl != nullptr) {
            listCtrl->DeleteItem(index);
        } else if (combo != nullptr) {
            combo->Delete(index);
        } else if (menu != nullptr) {
            if (wxMenuItem* item = menu->FindItem(index))
                menu->Destroy(item);
            else if (index < (int)menu->GetMenuItemCount())
                menu->Destroy(menu->FindItemByPosition(index));
            entries.erase(entries.begin() + index);
        }
    }
    if (s_entry == entry)
        s_entry = nullptr;
    delete entry;
}

void WxADMList::ADM_SetString(int index, const wxString& text)
{
    if (index < 0 || index >= ADM_GetCount())
        return;
    if (listCtrl != nullptr) {
        listCtrl->SetItem(index, 0, text);
    } else if (combo != nullptr) {
        // The field of the popup keeps the old text of its chosen entry until the choice moves: choose again.
        const bool chosen = combo->GetSelection() == index;
        combo->SetString(index, text);
        if (chosen) {
            combo->SetSelection(wxNOT_FOUND);
            combo->SetSelection(index);
        }
        AfterComboChange();
    } else if (wxMenuItem* item = menu->FindItem(index)) {
        item->SetItemLabel(text);
    }
}

bool WxADMList::ADM_SelectString(const wxString& text)
{
    const int count = ADM_GetCount();
    for (int i = 0; i < count; ++i) {
        if (ADM_GetString(i) == text) {
            ADM_SetSelection(i);
            return true;
        }
    }
    return false;
}

void WxADMList::ADM_SetNotifyProc(ADMEntryNotifyProc proc)
{
    notifyProc = proc;
    if (notifyBound)
        return;
    notifyBound = true;
    if (combo != nullptr)
        window->Bind(wxEVT_COMBOBOX, &WxADMList::NotifyCallBack, this);
    else if (menu != nullptr)
        menu->Bind(wxEVT_MENU, &WxADMList::NotifyCallBack, this);
}

void WxADMList::NotifyCallBack(wxCommandEvent& event)
{
    const int count = ADM_GetCount();
    int selected = -1;
    if (listCtrl != nullptr || combo != nullptr) {
        for (int i = 0; i < count; ++i) {
            if (IsIndexSelected(i)) {
                selected = i;
                break;
            }
        }
    }
    if (selected >= 0 && notifyProc != nullptr) {
        WxADMNotifier notifier(this, kADMUserChangedNotifier);
        WxADMEntry* entry = ADM_GetEntry(selected);
        CallAtEdge("list entry's notify procedure", [&] { notifyProc(entry->Handle(), notifier.Handle()); });
    }
    event.Skip();
}

void WxADMList::ADM_SetDrawProc(ADMEntryDrawProc proc)
{
    if (listCtrl == nullptr)
        return;
    drawProc = proc;
    listCtrl->Refresh();
}

bool WxADMList::RowRect(int index, wxRect* rect) const
{
    if (listCtrl == nullptr || index < 0 || index >= listCtrl->GetItemCount())
        return false;
    return listCtrl->GetItemRect(index, *rect, wxLIST_RECT_BOUNDS);
}

void WxADMList::InvalidateRow(int index)
{
    if (listCtrl == nullptr || index < 0 || index >= listCtrl->GetItemCount())
        return;
    // The generic control paints through its inner window: the row must be refreshed there.
    listCtrl->RefreshItem(index);
    listCtrl->InnerWindow()->Refresh();
}

void WxADMList::DrawCallBack(wxPaintEvent& event)
{
    if (drawProc == nullptr || drawing) {
        event.Skip();
        return;
    }
    // Each row in view is drawn into a picture shown in the picture column. The pictures all have the
    // image list's size, or the control would refuse them; the list follows the control's width. Only the
    // rows in view are drawn and kept as pictures, so a paint of a list of thousands of entries costs a
    // page of rows in time and memory.
    drawing = true;
    const int count = listCtrl->GetItemCount();
    const int first = std::clamp((int)listCtrl->GetTopItem(), 0, count);
    const int last = std::min(count, first + std::max(listCtrl->GetCountPerPage(), 0) + 2);
    const int rowWidth = std::max(listCtrl->GetClientSize().x, 1);
    const int rowHeight = kRowPictureHeight;
    int imageWidth = 0;
    int imageHeight = 0;
    if (imageList != nullptr && imageList->GetImageCount() > 0)
        imageList->GetSize(0, imageWidth, imageHeight);
    else if (imageList != nullptr)
        imageWidth = imageList->GetSize().x;
    if (imageList == nullptr || imageWidth != rowWidth) {
        listCtrl->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
        delete imageList;
        imageList = new wxImageList(rowWidth, rowHeight, false, std::max(last - first, 1));
        listCtrl->SetImageList(imageList, wxIMAGE_LIST_SMALL);
        if (listCtrl->GetColumnWidth(1) != rowWidth)
            listCtrl->SetColumnWidth(1, rowWidth);
    } else {
        imageList->RemoveAll();
    }
    // The rows that showed a picture and are out of view now lose it (its place in the list is reused).
    for (int i : picturedRows) {
        if (i < first || i >= last)
            SetRowPicture(i, -1);
    }
    picturedRows.clear();
    for (int i = first; i < last; ++i) {
        wxBitmap row(rowWidth, rowHeight, wxBITMAP_SCREEN_DEPTH);
        {
            wxMemoryDC dc(row);
            dc.SetBackground(wxBrush(listCtrl->GetBackgroundColour()));
            dc.Clear();
            dc.SetFont(*wxSMALL_FONT);
            WxADMDrawer drawer(&dc);
            WxADMEntry* entry = ADM_GetEntry(i);
            CallAtEdge("list entry's draw procedure", [&] { drawProc(entry->Handle(), drawer.Handle()); });
        }
        SetRowPicture(i, imageList->Add(row));
        picturedRows.push_back(i);
    }
    drawing = false;
    // The control itself then shows the rows with their new pictures.
    event.Skip();
}

void WxADMList::SetRowPicture(int index, int picture)
{
    if (index < 0 || index >= listCtrl->GetItemCount())
        return;
    wxListItem cell;
    cell.SetId(index);
    cell.SetColumn(1);
    cell.SetMask(wxLIST_MASK_IMAGE);
    listCtrl->GetItem(cell);
    if (cell.GetImage() != picture) {
        cell.SetImage(picture);
        listCtrl->SetItem(cell);
    }
}

void WxADMList::ADM_SetTrackProc(ADMEntryTrackProc proc)
{
    if (window == nullptr)
        return;
    trackProc = proc;
    if (combo != nullptr)
        BindComboTrackEvents();
}

void WxADMList::BindComboTrackEvents()
{
    if (maskBound)
        UnbindTrackEvents(window, boundMask, this);
    BindTrackEvents(window, mask, this);
    boundMask = mask;
    maskBound = true;
}

void WxADMList::ADM_SetMask(ADMActionMask newMask)
{
    mask = newMask;
    if (trackProc != nullptr)
        ADM_SetTrackProc(trackProc);
}

void WxADMList::ADM_SetEntryTextRect(const ADMRect& rect)
{
    entryTextRect = wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

ADMRect WxADMList::ADM_GetEntryTextRect() const
{
    return {entryTextRect.x, entryTextRect.y, entryTextRect.x + entryTextRect.width,
            entryTextRect.y + entryTextRect.height};
}

void WxADMList::MouseTrackCallBack(wxMouseEvent& event)
{
    if (trackProc == nullptr || listCtrl == nullptr) {
        event.Skip();
        return;
    }
    if (event.Moving() && !(mask & kADMMouseMovedUpMask)) {
        event.Skip();
        return;
    }
    // Positions of the inner window are those of the control's rows.
    const wxPoint position = event.GetPosition();
    const bool follows = event.Dragging() || event.LeftUp() || event.RightUp();
    WxADMEntry* entry = nullptr;
    int yOffset = 0;
    if (follows && s_entry != nullptr && s_entry->list == this) {
        entry = s_entry;
        wxRect row;
        if (RowRect(ADM_GetIndex(entry), &row))
            yOffset = row.y;
    } else {
        s_entry = nullptr;
        const int count = ADM_GetCount();
        for (int i = 0; i < count; ++i) {
            wxRect row;
            if (RowRect(i, &row) && row.Contains(position)) {
                entry = ADM_GetEntry(i);
                break;
            }
        }
        if (entry == nullptr)
            return;  // consumed: no row under the mouse
        s_entry = entry;
    }
    WxADMTracker tracker(this, event, yOffset);
    bool result = true;
    CallAtEdge("list entry's track procedure", [&] { result = trackProc(entry->Handle(), tracker.Handle()) != 0; });
    if (result)
        event.Skip();
}

void WxADMList::KeyTrackCallBack(wxKeyEvent& event)
{
    event.Skip();
    if (trackProc == nullptr)
        return;
    const int count = ADM_GetCount();
    for (int i = 0; i < count; ++i) {
        wxRect row;
        if (RowRect(i, &row) && row.Contains(event.GetPosition())) {
            WxADMTracker tracker(this, event, 0);
            WxADMEntry* entry = ADM_GetEntry(i);
            CallAtEdge("list entry's track procedure", [&] { trackProc(entry->Handle(), tracker.Handle()); });
            return;
        }
    }
}

// ---- popup menus ----

namespace {
// Tests answer popup menus through this; null shows the real menu.
std::function<int(wxMenu*)> sMenuChooser;
}  // namespace

void WxSetMenuChooser(std::function<int(wxMenu*)> chooser)
{
    sMenuChooser = std::move(chooser);
}

void WxADMList::ADM_DisplayMenu(wxWindow* dialog, const ADMPoint& point)
{
    if (menu == nullptr)
        return;
    menuChoice = wxID_NONE;
    if (sMenuChooser) {
        // The chooser may replace itself while it answers: call a copy.
        const std::function<int(wxMenu*)> chooser = sMenuChooser;
        const int chosen = chooser(menu);
        wxMenuItem* item = chosen >= 0 ? menu->FindItem(chosen) : nullptr;
        if (item != nullptr && item->IsEnabled() && !item->IsSeparator())
            menuChoice = chosen;
        return;
    }
    if (dialog == nullptr)
        return;
    const int chosen = dialog->GetPopupMenuSelectionFromUser(*menu, point.x, point.y);
    menuChoice = chosen == wxID_NONE ? wxID_NONE : chosen;
}

ASErr WxCreateMenu(ADMListRef* outMenu)
{
    if (outMenu == nullptr)
        return kNoErr;
    WxADMList* list = new WxADMList(new wxMenu());
    *outMenu = list->Handle();
    return kNoErr;
}

ASErr WxDisplayMenu(ADMListRef menu, ADMDialogRef dialog, const ADMPoint* where)
{
    WxADMList* list = WxADMList::FromHandle(menu);
    if (list == nullptr || !list->IsPopupMenu())
        return kNoErr;
    const ADMPoint point = where != nullptr ? *where : ADMPoint{0, 0};
    list->ADM_DisplayMenu(reinterpret_cast<wxWindow*>(dialog), point);
    return kNoErr;
}

ASErr WxDestroyMenu(ADMListRef menu)
{
    WxADMList* list = WxADMList::FromHandle(menu);
    if (list == nullptr || !list->IsPopupMenu())
        return kNoErr;
    wxMenu* popup = list->ADM_GetMenuRef();
    delete list;
    delete popup;
    return kNoErr;
}

// ---- the List suite ----

namespace {

WxADMList* L(ADMListRef list)
{
    return WxADMList::FromHandle(list);
}

ADMItemRef WxGetItem(ADMListRef list)
{
    return list != nullptr ? L(list)->ADM_GetItem() : nullptr;
}

void WxSetDrawProc(ADMListRef list, ADMEntryDrawProc proc)
{
    if (list != nullptr)
        L(list)->ADM_SetDrawProc(proc);
}

void WxSetTrackProc(ADMListRef list, ADMEntryTrackProc proc)
{
    if (list != nullptr)
        L(list)->ADM_SetTrackProc(proc);
}

void WxSetNotifyProc(ADMListRef list, ADMEntryNotifyProc proc)
{
    if (list != nullptr)
        L(list)->ADM_SetNotifyProc(proc);
}

void WxSetEntryHeight(ADMListRef, ADMInt32) {}

void WxSetEntryTextRect(ADMListRef list, const ADMRect* rect)
{
    if (list != nullptr && rect != nullptr)
        L(list)->ADM_SetEntryTextRect(*rect);
}

void WxGetEntryTextRect(ADMListRef list, ADMRect* rect)
{
    if (list != nullptr && rect != nullptr)
        *rect = L(list)->ADM_GetEntryTextRect();
}

ADMEntryRef WxInsertEntry(ADMListRef list, ADMInt32 index)
{
    if (list == nullptr)
        return nullptr;
    return L(list)->ADM_Insert(index, wxEmptyString)->Handle();
}

void WxRemoveEntry(ADMListRef list, ADMInt32 index)
{
    if (list == nullptr)
        return;
    if (WxADMEntry* entry = L(list)->ADM_GetEntry(index))
        L(list)->ADM_Remove(entry);
}

ADMEntryRef WxGetEntry(ADMListRef list, ADMInt32 entryID)
{
    if (list == nullptr)
        return nullptr;
    for (int i = L(list)->ADM_GetCount() - 1; i >= 0; --i) {
        WxADMEntry* entry = L(list)->ADM_GetEntry(i);
        if (entry != nullptr && entry->id == entryID)
            return entry->Handle();
    }
    return nullptr;
}

ADMEntryRef WxIndexEntry(ADMListRef list, ADMInt32 index)
{
    if (list == nullptr)
        return nullptr;
    WxADMEntry* entry = L(list)->ADM_GetEntry(index);
    return entry != nullptr ? entry->Handle() : nullptr;
}

ADMEntryRef WxGetActiveEntry(ADMListRef list)
{
    if (list == nullptr)
        return nullptr;
    WxADMEntry* entry = L(list)->ADM_GetEntry(L(list)->ADM_GetSelection());
    return entry != nullptr ? entry->Handle() : nullptr;
}

ADMInt32 WxNumberOfEntries(ADMListRef list)
{
    return list != nullptr ? L(list)->ADM_GetCount() : 0;
}

ADMInt32 WxNumberOfSelectedEntries(ADMListRef list)
{
    if (list == nullptr)
        return 0;
    if (L(list)->IsListBox())
        return L(list)->ListCtrl()->GetSelectedItemCount();
    if (L(list)->IsComboBox())
        return L(list)->ADM_GetSelection() >= 0 ? 1 : 0;
    return 0;
}

void WxSetMask(ADMListRef list, ADMActionMask mask)
{
    if (list != nullptr)
        L(list)->ADM_SetMask(mask);
}

}  // namespace

ADMListSuite1 wxADMListSuite1 = {};

void WxADMList1AcquireProc()
{
    ADMListSuite1& s = wxADMListSuite1;
    s.GetItem = WxGetItem;
    s.SetDrawProc = WxSetDrawProc;
    s.SetTrackProc = WxSetTrackProc;
    s.SetNotifyProc = WxSetNotifyProc;
    s.SetEntryHeight = WxSetEntryHeight;
    s.SetEntryTextRect = WxSetEntryTextRect;
    s.GetEntryTextRect = WxGetEntryTextRect;
    s.InsertEntry = WxInsertEntry;
    s.RemoveEntry = WxRemoveEntry;
    s.GetEntry = WxGetEntry;
    s.IndexEntry = WxIndexEntry;
    s.GetActiveEntry = WxGetActiveEntry;
    s.NumberOfEntries = WxNumberOfEntries;
    s.NumberOfSelectedEntries = WxNumberOfSelectedEntries;
    s.SetMask = WxSetMask;
}
