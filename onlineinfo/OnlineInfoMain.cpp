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

const char* sDescriptor = nullptr;  // the launch text as raw bytes
int sExitCode = onlineinfo::kExitNormal;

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
        std::string settingsError;
        std::string settingsPath = onlineinfo::FindSettingsFile(ProgramDir());
        if (!onlineinfo::LoadOnlineSettings(settingsPath, settings_, settingsError) && settingsError.empty())
            settingsError = "its settings could not be read";
        onlineinfo::StartResult start =
            controller_.CreateTable(sDescriptor, settings_, settingsError, onlineinfo::DefaultStorePath());
        if (start.outcome != onlineinfo::StartOutcome::Show) {
            if (!start.detail.empty()) std::fprintf(stderr, "VLOnlineInfo: %s\n", start.detail.c_str());
            if (!start.alert.empty()) onlineinfo::ShowAlert(start.alert);
            sExitCode = start.ExitCode();
            return false;
        }
        window_ = new onlineinfo::ViewerWindow(controller_, settings_, sExitCode);
        window_->Show();
        window_->Raise();
        return true;
    }

    int OnExit() override {
        onlineinfo::ReapOpeners();
        return wxApp::OnExit();
    }

private:
    onlineinfo::OnlineSettings settings_;
    onlineinfo::InfoController controller_;
    onlineinfo::ViewerWindow* window_ = nullptr;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(OnlineInfoApp);

int main(int argc, char** argv) {
    sDescriptor = argc > 1 ? argv[1] : nullptr;
    // Only the program's name goes to the toolkit: the launch text is not a toolkit option.
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    int rc = wxEntry(wxArgc, wxArgv);
    if (rc != 0 && sExitCode == onlineinfo::kExitNormal) return rc < 0 ? 1 : rc;
    return sExitCode;
}
