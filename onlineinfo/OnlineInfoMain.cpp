// VLOnlineInfo: shows the maker's online information for the installed product.
// Usage: VLOnlineInfo <launch text: a length byte, then "-P:..\t-S:..\t-V:.." with an optional "-N\t" first>
#include "InfoController.h"
#include "ViewerWindow.h"

#include <wx/app.h>
#include <wx/init.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

int sExitCode = onlineinfo::kExitNormal;
// The start-up, done before the toolkit starts: the toolkit (and with it the display) is started only when
// there is a window or an alert to show.
onlineinfo::OnlineSettings sSettings;
onlineinfo::InfoController sController;
onlineinfo::StartResult sStart;

std::string ProgramDir() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string p(path, static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

class OnlineInfoApp : public wxApp {
public:
    bool OnInit() override {
        if (sStart.outcome != onlineinfo::StartOutcome::Show) {
            onlineinfo::ShowAlert(sStart.alert);
            return false;
        }
        auto* window = new onlineinfo::ViewerWindow(sController, sSettings, sExitCode);
        window->Show();
        window->Raise();
        return true;
    }

    int OnExit() override {
        onlineinfo::ReapOpeners();
        return wxApp::OnExit();
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(OnlineInfoApp);

int main(int argc, char** argv) {
    std::string settingsError;
    const std::string settingsPath = onlineinfo::FindSettingsFile(ProgramDir());
    if (!onlineinfo::LoadOnlineSettings(settingsPath, sSettings, settingsError) && settingsError.empty())
        settingsError = "its settings could not be read";
    sStart =
        sController.CreateTable(argc > 1 ? argv[1] : nullptr, sSettings, settingsError, onlineinfo::DefaultStorePath());
    if (sStart.outcome != onlineinfo::StartOutcome::Show) {
        if (!sStart.detail.empty()) std::fprintf(stderr, "VLOnlineInfo: %s\n", sStart.detail.c_str());
        sExitCode = sStart.ExitCode();
        // Nothing to say on the screen (as at a document's opening): the program ends without the toolkit.
        if (sStart.alert.empty()) return sExitCode;
    }
    // Only the program's name goes to the toolkit: the launch text is not a toolkit option.
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    int rc = wxEntry(wxArgc, wxArgv);
    if (rc != 0 && sExitCode == onlineinfo::kExitNormal) return rc < 0 ? 1 : rc;
    return sExitCode;
}
