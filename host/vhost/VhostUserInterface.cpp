// The host's real dialogs in vhost's window: file and folder dialogs, alerts, the progress window (its
// Cancel answers the host's cancel query) and the browser, opened through posix_spawn; the mouse buttons and
// keys held down, which stop a long drawing when they change.
#include <iterator>
#include <memory>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include "HostServices.h"
#include "Launch.h"
#include "TextEncoding.h"
#include "VhostWindow.h"

namespace vhostwin {

namespace {

std::unique_ptr<wxProgressDialog> sProgress;
wxString sProgressText;
bool sProgressCancelled = false;
constexpr int kProgressRange = 1000;

wxWindow* Parent() { return TheMainWindow(); }

bool FileDialog(const char* kind, const char* title, const char* detail, std::string* path) {
    const std::string which = kind;
    const wxString caption = PluginText(title);
    if (which == "folder") {
        wxDirDialog dialog(Parent(), caption, wxString::FromUTF8(detail), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return false;
        *path = std::string(dialog.GetPath().utf8_str());
        return true;
    }
    const bool save = which == "save";
    wxFileDialog dialog(Parent(), caption, "", save ? wxString::FromUTF8(detail) : wxString(), "All files|*",
                        save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST));
    if (dialog.ShowModal() != wxID_OK) return false;
    *path = std::string(dialog.GetPath().utf8_str());
    return true;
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
    wxMessageBox(PluginText(text), "vhost", wxOK | (error ? wxICON_ERROR : wxICON_INFORMATION), Parent());
}

void EnsureProgress() {
    if (sProgress) return;
    sProgressCancelled = false;
    sProgress = std::make_unique<wxProgressDialog>("vhost", sProgressText.empty() ? wxString(" ") : sProgressText,
                                                   kProgressRange, Parent(),
                                                   wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
}

void ProgressText(const char* text) {
    sProgressText = PluginText(text);
    EnsureProgress();
    if (!sProgress->Update(sProgress->GetValue(), sProgressText)) sProgressCancelled = true;
}

void ProgressUpdate(ASInt32 current, ASInt32 maximum) {
    EnsureProgress();
    int value = maximum > 0 ? (int)((double)current / maximum * kProgressRange) : 0;
    value = value < 0 ? 0 : value >= kProgressRange ? kProgressRange - 1 : value;
    if (!sProgress->Update(value, sProgressText)) sProgressCancelled = true;
}

bool ProgressCancelled() {
    if (sProgress && sProgress->WasCancelled()) sProgressCancelled = true;
    return sProgressCancelled;
}

void ProgressClose() {
    sProgress.reset();
    sProgressText.clear();
    sProgressCancelled = false;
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
}

void RemoveUserInterfaceHooks() {
    ProgressClose();
    HostSetUserInterfaceHooks(HostUserInterfaceHooks());
}

}  // namespace vhostwin
