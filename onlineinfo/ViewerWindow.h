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

namespace onlineinfo {

// Shows an alert with one OK button and the text as it stands.
void ShowAlert(const std::string& text);

class ViewerWindow : public wxFrame {
public:
    // exitCode receives kExitStoreFailed when the entries cannot be stored at close.
    ViewerWindow(InfoController& controller, const OnlineSettings& settings, int& exitCode);

    // Runs the steps of a test script file, one after the other, once the window is shown.
    void RunScript(const std::string& path);

private:
    void ReloadTable();
    void ShowSelection();
    void SetTick(long row, bool checked);
    void OpenShownLink();
    void OnChecked(wxListEvent& event);
    void OnSelection(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnHyperlink(wxHyperlinkEvent& event);
    void OnClose(wxCloseEvent& event);
    void RunNextStep();
    void Dump(const std::string& path);

    InfoController& controller_;
    const OnlineSettings& settings_;
    wxListCtrl* list_ = nullptr;
    wxTextCtrl* contents_ = nullptr;
    wxHyperlinkCtrl* link_ = nullptr;  // an http: or https: link
    wxTextCtrl* plainLink_ = nullptr;  // any other link, shown but never opened
    std::string shownUrl_;
    std::vector<std::string> script_;
    size_t nextStep_ = 0;
    int& exitCode_;
};

}  // namespace onlineinfo
