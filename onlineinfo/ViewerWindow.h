// The viewer window: the entry list (tick, date, title), the entry's text and its link.
#pragma once

#include "InfoController.h"

#include <wx/frame.h>

#include <string>

class wxListCtrl;
class wxListEvent;
class wxTextCtrl;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxCloseEvent;
class wxKeyEvent;

namespace onlineinfo {

// Shows an alert with one OK button, titled as the window, and the text as it stands.
void ShowAlert(const std::string& text);

class ViewerWindow : public wxFrame {
public:
    // exitCode receives kExitStoreFailed when the entries cannot be stored at close.
    ViewerWindow(InfoController& controller, const OnlineSettings& settings, int& exitCode);

private:
    void ReloadTable();
    void ShowSelection();
    void OpenShownLink();
    void OnChecked(wxListEvent& event);
    void OnSelection(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnListKey(wxKeyEvent& event);
    void OnHyperlink(wxHyperlinkEvent& event);
    void OnClose(wxCloseEvent& event);

    InfoController& controller_;
    const OnlineSettings& settings_;
    wxListCtrl* list_ = nullptr;
    wxTextCtrl* contents_ = nullptr;
    wxHyperlinkCtrl* link_ = nullptr;  // an http: or https: link
    wxTextCtrl* plainLink_ = nullptr;  // any other link, shown but never opened
    std::string shownUrl_;
    int& exitCode_;
};

}  // namespace onlineinfo
