// List objects (list boxes, popup lists, popup menus), their entries, and the list box control.
#pragma once

#include <functional>
#include <vector>

#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "ADMTypes.h"

class WxADMList;

// The list control of list boxes: report view, an invisible text column and a picture column in
// which the entry draw proc's rows are shown. While it holds the focus it rings its current row, or its inside
// when it holds no rows.
class MyListCtrl : public wxListCtrl {
public:
    MyListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);
    void SetWxADMList(WxADMList* list) { admList = list; }
    WxADMList* GetWxADMList() const { return admList; }
    wxString OnGetItemText(long item, long column) const override;
    // The inner window in which the generic control paints its rows and takes the mouse.
    wxWindow* InnerWindow() const;

    void ListNotifyCallBack(wxListEvent& event);
    void DrawCallBack(wxPaintEvent& event);
    void MouseTrackCallBack(wxMouseEvent& event);
    void KeyTrackCallBack(wxKeyEvent& event);
    void KeySelectCallBack(wxKeyEvent& event);
    void FocusCallBack(wxFocusEvent& event);
    // Whether the list (the control or the inner window of its rows) holds the keyboard focus.
    bool HoldsFocus() const;

private:
    WxADMList* admList = nullptr;
    wxDECLARE_EVENT_TABLE();
};

class WxADMEntry {
public:
    explicit WxADMEntry(WxADMList* owner) : list(owner) {}
    static WxADMEntry* FromHandle(ADMEntryRef entry) { return reinterpret_cast<WxADMEntry*>(entry); }
    ADMEntryRef Handle() { return reinterpret_cast<ADMEntryRef>(this); }

    WxADMList* list;
    ADMInt32 id = 0;
    ADMUserData userData = nullptr;
    ADMInt32 pictureID = 0;
    // Where the entry was last found: checked before the list is searched (insertions and removals move it).
    mutable int indexHint = -1;
};

class WxADMList : public wxEvtHandler {
public:
    explicit WxADMList(wxWindow* window);
    explicit WxADMList(wxMenu* menu);
    ~WxADMList() override;
    static WxADMList* FromHandle(ADMListRef list) { return reinterpret_cast<WxADMList*>(list); }
    ADMListRef Handle() { return reinterpret_cast<ADMListRef>(this); }

    bool IsListBox() const { return listCtrl != nullptr; }
    bool IsComboBox() const { return combo != nullptr; }
    bool IsPopupMenu() const { return menu != nullptr; }
    wxWindow* ADM_GetWindowRef() const { return window; }
    wxMenu* ADM_GetMenuRef() const { return menu; }
    MyListCtrl* ListCtrl() const { return listCtrl; }
    ADMItemRef ADM_GetItem() const;
    ADMActionMask ADM_GetMask() const { return mask & 0xFFFFFFFFu; }

    // Counting and addressing by index.
    int ADM_GetCount() const;
    WxADMEntry* ADM_GetEntry(int index) const;
    wxString ADM_GetString(int index) const;
    int ADM_GetSelection() const;
    void ADM_SetSelection(int index);
    void ADM_ClearSelection();
    bool IsIndexSelected(int index) const;
    bool SelectingQuietly() const { return quiet; }
    int ADM_GetIndex(const WxADMEntry* entry) const;

    WxADMEntry* ADM_Append(const wxString& text);
    WxADMEntry* ADM_Insert(int index, const wxString& text);
    void ADM_Remove(WxADMEntry* entry);
    void ADM_SetString(int index, const wxString& text);
    // Selects the first entry whose text equals the text; false when none does.
    bool ADM_SelectString(const wxString& text);

    void ADM_SetNotifyProc(ADMEntryNotifyProc proc);
    void ADM_SetDrawProc(ADMEntryDrawProc proc);
    void ADM_SetTrackProc(ADMEntryTrackProc proc);
    void ADM_SetMask(ADMActionMask newMask);
    void ADM_SetEntryTextRect(const ADMRect& rect);
    ADMRect ADM_GetEntryTextRect() const;
    wxRect EntryTextRect() const { return entryTextRect; }
    void ADM_DisplayMenu(wxWindow* dialog, const ADMPoint& point);
    int MenuChoice() const { return menuChoice; }
    // A row's rectangle in the list control; false when there is no such row.
    bool RowRect(int index, wxRect* rect) const;
    void InvalidateRow(int index);

    void NotifyCallBack(wxCommandEvent& event);
    void DrawCallBack(wxPaintEvent& event);
    void MouseTrackCallBack(wxMouseEvent& event);
    void KeyTrackCallBack(wxKeyEvent& event);

private:
    void BindComboTrackEvents();
    // The mask whose events are bound on the combo box now: a new mask or proc unbinds them first, as an item's do.
    ADMActionMask boundMask = 0;
    bool maskBound = false;
    // Entries were inserted or renamed: their widths are measured once the batch is done (measuring the
    // popup measures every entry, so doing it after each insert made filling n entries cost n squared).
    void AfterComboChange();
    void FitComboFont();
    // Shows the picture of that index in the row's picture column (-1: none).
    void SetRowPicture(int index, int picture);

    wxWindow* window = nullptr;
    MyListCtrl* listCtrl = nullptr;
    wxItemContainer* combo = nullptr;  // the items of a popup (a combo box of either kind)
    wxMenu* menu = nullptr;
    ADMActionMask mask = kADMListDefaultMask;
    wxRect entryTextRect;
    std::vector<WxADMEntry*> entries;  // popup menus only
    int menuChoice = wxID_NONE;
    wxImageList* imageList = nullptr;
    std::vector<int> picturedRows;  // the rows that show a picture of the last paint
    ADMEntryNotifyProc notifyProc = nullptr;
    ADMEntryDrawProc drawProc = nullptr;
    ADMEntryTrackProc trackProc = nullptr;
    bool comboTrackBound = false;
    bool notifyBound = false;
    bool quiet = false;  // the dialog code is changing the selection
    bool fontCheckPending = false;
    bool drawing = false;
};

// The generic list control rings its current row whether it holds the focus or not, so that a list box showed a
// second ring while another control had the focus. While the layer is up, the toolkit's renderer is wrapped in
// one that leaves that ring out of a list box without the focus; everything else it draws as before.
void WxInstallListRenderer();
void WxRemoveListRenderer();

// Tests answer popup menus through this: the chooser gets the menu and returns the id of the item
// to choose (its index), or -1 to dismiss it. An empty chooser shows the real menu.
void WxSetMenuChooser(std::function<int(wxMenu*)> chooser);

// Popup menus of the Basic suite.
ASErr WxCreateMenu(ADMListRef* outMenu);
ASErr WxDisplayMenu(ADMListRef menu, ADMDialogRef dialog, const ADMPoint* where);
ASErr WxDestroyMenu(ADMListRef menu);
