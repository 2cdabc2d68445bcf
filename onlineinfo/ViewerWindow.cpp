// The viewer window over wxWidgets.
#include "ViewerWindow.h"

#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>

namespace onlineinfo {

namespace {

enum Column { kTickColumn, kDateColumn, kTitleColumn };

wxString FromUtf8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }

}  // namespace

void ShowAlert(const std::string& text) {
    wxMessageDialog dialog(nullptr, FromUtf8(text), kWindowTitle, wxOK);
    dialog.ShowModal();
}

ViewerWindow::ViewerWindow(InfoController& controller, const OnlineSettings& settings, int& exitCode)
    : wxFrame(nullptr, wxID_ANY, kWindowTitle, wxDefaultPosition, wxSize(680, 520)),
      controller_(controller),
      settings_(settings),
      exitCode_(exitCode) {
    auto* panel = new wxPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    list_ = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    list_->EnableCheckBoxes(true);
    list_->AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT, 32);
    list_->AppendColumn("Date", wxLIST_FORMAT_LEFT, 110);
    list_->AppendColumn("Title", wxLIST_FORMAT_LEFT, 480);
    contents_ = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 140),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    link_ = new wxHyperlinkCtrl(panel, wxID_ANY, " ", "http://127.0.0.1/");
    plainLink_ = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    link_->Hide();
    plainLink_->Hide();
    sizer->Add(list_, 1, wxEXPAND | wxALL, 8);
    sizer->Add(contents_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(link_, 0, wxEXPAND | wxALL, 8);
    sizer->Add(plainLink_, 0, wxEXPAND | wxALL, 8);
    panel->SetSizer(sizer);

    list_->Bind(wxEVT_LIST_ITEM_CHECKED, &ViewerWindow::OnChecked, this);
    list_->Bind(wxEVT_LIST_ITEM_UNCHECKED, &ViewerWindow::OnChecked, this);
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, &ViewerWindow::OnSelection, this);
    list_->Bind(wxEVT_LIST_ITEM_DESELECTED, &ViewerWindow::OnSelection, this);
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, &ViewerWindow::OnActivated, this);
    list_->Bind(wxEVT_KEY_DOWN, &ViewerWindow::OnListKey, this);
    link_->Bind(wxEVT_HYPERLINK, &ViewerWindow::OnHyperlink, this);
    Bind(wxEVT_CLOSE_WINDOW, &ViewerWindow::OnClose, this);
    ReloadTable();
}

void ViewerWindow::ReloadTable() {
    list_->DeleteAllItems();
    int count = controller_.GetDisplayedInfoCount();
    for (int row = 0; row < count; ++row) {
        const InfoEntry* e = controller_.GetDisplayedInfoAtIndex(row);
        long at = list_->InsertItem(row, wxEmptyString);
        list_->SetItem(at, kDateColumn, FromUtf8(e->date));
        list_->SetItem(at, kTitleColumn, FromUtf8(e->title));
        list_->CheckItem(at, e->checked);
    }
    ShowSelection();
}

void ViewerWindow::ShowSelection() {
    long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const InfoEntry* e = controller_.GetDisplayedInfoAtIndex(static_cast<int>(row));
    shownUrl_ = e ? e->url : std::string();
    contents_->ChangeValue(e ? FromUtf8(e->contents) : wxString());
    bool openable = IsOpenableLink(shownUrl_);
    if (openable) {
        link_->SetLabel(FromUtf8(shownUrl_));
        link_->SetURL(FromUtf8(shownUrl_));
    }
    plainLink_->ChangeValue(openable ? wxString() : FromUtf8(shownUrl_));
    link_->Show(openable);
    plainLink_->Show(!openable && !shownUrl_.empty());
    link_->GetParent()->Layout();
}

void ViewerWindow::OpenShownLink() {
    if (shownUrl_.empty()) return;
    if (!IsOpenableLink(shownUrl_)) {
        std::fprintf(stderr, "VLOnlineInfo: a link that is not http: or https: is not opened\n");
        return;
    }
    std::string error;
    if (!OpenLink(settings_.opener, shownUrl_, error)) {
        std::fprintf(stderr, "VLOnlineInfo: %s\n", error.c_str());
        ShowAlert(kLinkErrorText);
    }
}

void ViewerWindow::OnChecked(wxListEvent& event) {
    long row = event.GetIndex();
    if (InfoEntry* e = controller_.GetDisplayedInfoAtIndex(static_cast<int>(row)))
        e->checked = list_->IsItemChecked(row);
}

void ViewerWindow::OnSelection(wxListEvent& event) {
    event.Skip();
    ShowSelection();
}

void ViewerWindow::OnActivated(wxListEvent&) {
    ShowSelection();
    OpenShownLink();
}

// The list's own keys, as in any list with tick boxes: Space ticks or unticks the focused entry (the toolkit's
// single-selection list would open its link, as Return does), and the first arrow key selects the focused entry
// rather than moving past it. Every other key goes on to the list.
void ViewerWindow::OnListKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool space = (key == WXK_SPACE || key == WXK_NUMPAD_SPACE) && !event.HasModifiers();
    const bool arrow = key == WXK_DOWN || key == WXK_UP || key == WXK_NUMPAD_DOWN || key == WXK_NUMPAD_UP;
    if (list_->GetItemCount() == 0 || (!space && !arrow)) {
        event.Skip();
        return;
    }
    const bool noneSelected = list_->GetSelectedItemCount() == 0;
    if (arrow && !noneSelected) {
        event.Skip();
        return;
    }
    long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (row < 0) row = 0;
    if (noneSelected) {
        list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list_->EnsureVisible(row);
        ShowSelection();
    }
    // The tick goes through the list's checked event, as a click on the box does.
    if (space) list_->CheckItem(row, !list_->IsItemChecked(row));
}

void ViewerWindow::OnHyperlink(wxHyperlinkEvent&) {
    // Not skipped: the link opens only through our opener, and only when it is http: or https:.
    OpenShownLink();
}

void ViewerWindow::OnClose(wxCloseEvent&) {
    // The list is the truth for the ticks the user set.
    for (long row = 0; row < list_->GetItemCount(); ++row)
        if (InfoEntry* e = controller_.GetDisplayedInfoAtIndex(static_cast<int>(row)))
            e->checked = list_->IsItemChecked(row);
    std::string error, notice;
    if (!controller_.SaveInfo(error, &notice)) {
        std::fprintf(stderr, "VLOnlineInfo: %s\n", error.c_str());
        exitCode_ = kExitStoreFailed;
    }
    if (!notice.empty()) std::fprintf(stderr, "VLOnlineInfo: %s\n", notice.c_str());
    Destroy();
}

}  // namespace onlineinfo
