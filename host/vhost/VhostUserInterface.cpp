// The host's real dialogs in vhost's window: file and folder dialogs, alerts, the progress window (its
// Cancel answers the host's cancel query) and the browser, opened through posix_spawn; the mouse buttons and
// keys held down, which stop a long drawing when they change.
#include <iterator>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "HostServices.h"
#include "Launch.h"
#include "TextEncoding.h"
#include "VhostWindow.h"

namespace vhostwin {

namespace {

// The toolkit's progress window, whose elapsed time counts on at every update. The toolkit's own window counts it
// only with a value above nothing: while a plotter holds the job before taking a byte, the bar stands at nothing and
// only the text changes, and the time stood still.
class ProgressWindow : public wxProgressDialog {
public:
    ProgressWindow(const wxString& text, int range, wxWindow* parent, int style)
        : wxProgressDialog("vhost", text, range, parent, style) {
        // The time's text follows its label among the window's texts.
        const wxString label = GetElapsedLabel();
        bool next = false;
        for (wxWindow* child : GetChildren()) {
            auto* shown = dynamic_cast<wxStaticText*>(child);
            if (shown == nullptr) continue;
            if (next) {
                fElapsed = shown;
                break;
            }
            next = shown->GetLabel() == label;
        }
    }

    // The value and the text shown, and the time counted to now. False once Cancel was pressed.
    bool ShowProgress(int value, const wxString& text) {
        const bool going = Update(value, text);
        if (fElapsed != nullptr) {
            const wxString elapsed = GetFormattedTime(wxGetCurrentTime() - m_timeStart);
            if (fElapsed->GetLabel() != elapsed) fElapsed->SetLabel(elapsed);
        }
        return going;
    }

private:
    wxStaticText* fElapsed = nullptr;
};

// Weak: the dialog that a progress window belongs to takes the window with it when it closes first.
wxWeakRef<ProgressWindow> sProgress;
wxWeakRef<wxWindow> sProgressParent;
wxString sProgressText;
bool sProgressCancelled = false;
constexpr int kProgressRange = 1000;
// The event loop that ran the plug-in's code when its progress window opened (null: none ran), and the
// plug-in whose call that was.
wxEventLoopBase* sProgressLoop = nullptr;
std::string sProgressOwner;
bool sWatchingIdle = false;

// The window that a new window of the host belongs to: the topmost modal dialog that is open (a plug-in's
// dialog, or one of the host's), else the main window. A window manager keeps a window above the one it
// belongs to; parented to the main window, an alert opened from a plug-in's dialog went behind that dialog.
wxWindow* Parent() {
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
        auto* dialog = dynamic_cast<wxDialog*>(*it);
        if (dialog != nullptr && dialog->IsModal() && dialog->IsShown()) return dialog;
    }
    return TheMainWindow();
}

// Once a window of the host has closed, the window it belonged to comes back to the front with the focus
// (without a window manager nothing else would bring it back).
void BackTo(wxWindow* parent) {
    if (parent != nullptr && parent->IsShown()) {
        parent->Raise();
        parent->SetFocus();
    }
}

bool FileDialog(const char* kind, const char* title, const char* detail, std::string* path) {
    const std::string which = kind;
    const wxString caption = PluginText(title);
    wxWindow* parent = Parent();
    if (which == "folder") {
        wxDirDialog dialog(parent, caption, wxString::FromUTF8(detail), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        const bool chosen = dialog.ShowModal() == wxID_OK;
        if (chosen) *path = std::string(dialog.GetPath().utf8_str());
        BackTo(parent);
        return chosen;
    }
    const bool save = which == "save";
    wxFileDialog dialog(parent, caption, "", save ? wxString::FromUTF8(detail) : wxString(), "All files|*",
                        save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST));
    const bool chosen = dialog.ShowModal() == wxID_OK;
    if (chosen) *path = std::string(dialog.GetPath().utf8_str());
    BackTo(parent);
    return chosen;
}

// The buttons, and the keys that answer a dialog or move in it. A press is held down far longer than the
// drawing waits between two looks.
uint32_t InputState() {
    const wxMouseState mouse = wxGetMouseState();
    uint32_t held = (mouse.LeftIsDown() ? 1u : 0u) | (mouse.MiddleIsDown() ? 2u : 0u) | (mouse.RightIsDown() ? 4u : 0u);
    static const wxKeyCode kKeys[] = {WXK_ESCAPE, WXK_RETURN, WXK_NUMPAD_ENTER, WXK_SPACE, WXK_TAB};
    for (size_t k = 0; k < std::size(kKeys); ++k)
        if (wxGetKeyState(kKeys[k])) held |= 8u << k;
    return held;
}

void Alert(bool error, const char* text) {
    wxWindow* parent = Parent();
    wxMessageBox(PluginText(text), "vhost", wxOK | (error ? wxICON_ERROR : wxICON_INFORMATION), parent);
    BackTo(parent);
}

void EnsureProgress() {
    if (sProgress) return;
    sProgressCancelled = false;
    sProgressParent = Parent();
    sProgressLoop = wxEventLoopBase::GetActive();
    const SPPluginRef owner = HostCurrentPlugin();
    sProgressOwner = owner != nullptr ? owner->name : std::string();
    sProgress = new ProgressWindow(sProgressText.empty() ? wxString(" ") : sProgressText, kProgressRange,
                                   sProgressParent, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
}

void ProgressText(const char* text) {
    sProgressText = PluginText(text);
    EnsureProgress();
    if (!sProgress->ShowProgress(sProgress->GetValue(), sProgressText)) sProgressCancelled = true;
}

void ProgressUpdate(ASInt32 current, ASInt32 maximum) {
    EnsureProgress();
    int value = maximum > 0 ? (int)((double)current / maximum * kProgressRange) : 0;
    value = value < 0 ? 0 : value >= kProgressRange ? kProgressRange - 1 : value;
    if (!sProgress->ShowProgress(value, sProgressText)) sProgressCancelled = true;
}

bool ProgressCancelled() {
    if (sProgress && sProgress->WasCancelled()) sProgressCancelled = true;
    return sProgressCancelled;
}

void ProgressClose() {
    if (ProgressWindow* progress = sProgress.get()) {
        delete progress;
        BackTo(sProgressParent.get());
    }
    sProgress = nullptr;
    sProgressParent = nullptr;
    sProgressText.clear();
    sProgressCancelled = false;
    sProgressLoop = nullptr;
    sProgressOwner.clear();
}

// A dialog's event returns to the host: once the loop that ran the event's handler idles again, the handler
// has returned, and a progress window it left open closes, as the host closes it. An alert that the
// plug-in shows during its job runs a loop of its own inside the handler, and a yield inside the handler
// (the progress window's own) is no return: the window stays meanwhile.
void OnIdle(wxIdleEvent& event) {
    event.Skip();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!sProgress || sProgressLoop == nullptr || loop != sProgressLoop || loop->IsYielding()) return;
    HostCloseProgressLeftOpen(sProgressOwner);
    ProgressClose();
}

bool OpenURL(const char* url) { return PlatformOpenURL(url) == 0; }

}  // namespace

wxString PluginText(const std::string& text) {
    const char* encoding = PlatformEncodingForLanguage(PlatformLanguageForLocale(HostInterfaceLanguage().c_str()));
    return wxString::FromUTF8(PlatformConvertLossy(encoding, kPlatformEncodingUTF8, text));
}

void InstallUserInterfaceHooks() {
    HostUserInterfaceHooks hooks;
    hooks.fileDialog = FileDialog;
    hooks.alert = Alert;
    hooks.progressText = ProgressText;
    hooks.progressUpdate = ProgressUpdate;
    hooks.progressCancelled = ProgressCancelled;
    hooks.progressClose = ProgressClose;
    hooks.openURL = OpenURL;
    hooks.inputState = InputState;
    HostSetUserInterfaceHooks(hooks);
    if (wxTheApp != nullptr && !sWatchingIdle) {
        wxTheApp->Bind(wxEVT_IDLE, OnIdle);
        sWatchingIdle = true;
    }
}

void RemoveUserInterfaceHooks() {
    if (wxTheApp != nullptr && sWatchingIdle) wxTheApp->Unbind(wxEVT_IDLE, OnIdle);
    sWatchingIdle = false;
    ProgressClose();
    HostSetUserInterfaceHooks(HostUserInterfaceHooks());
}

}  // namespace vhostwin
