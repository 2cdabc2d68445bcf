// vhost started as a newcomer starts it, on fresh preferences with a document, on a desktop with a window manager:
// the plug-in starts the online-information program at the document's opening, and on a machine where that
// program is not set up it ends at once without a window (its reason on the error output), so the first thing
// on the screen is the first-run intro. In English and in Japanese. A screenshot of each goes to <build>/screens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/image.h>
#include <wx/imagpng.h>

#include "DesktopInput.h"
#include "ScreenGrab.h"
#include "WindowTestHost.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// How long the start may take before the test gives up (a busy machine is slow, not stuck).
constexpr auto kPatience = std::chrono::seconds(90);
constexpr int kExitServiceFailure = 3;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string CommandOf(pid_t pid) {
    std::string name = ReadFile("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

class FreshStart : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(WindowManagerRuns()) << "the test runs under a window manager (openbox, scripts/install-deps)";
        // The online-information program leaves the plug-in's launcher at once; as the launcher's orphan it comes
        // to this process, which then learns how it ended.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);  // screenshots
        char t[] = "/tmp/vlfresh-XXXXXX";
        dir_ = mkdtemp(t);
    }
    void TearDown() override {
        if (vhost_ > 0) {
            kill(vhost_, SIGKILL);
            waitpid(vhost_, nullptr, 0);
        }
        while (waitpid(-1, nullptr, WNOHANG) > 0) {}
        fs::remove_all(dir_);
    }

    // Starts vhost with the document on a new preferences folder, its home in the test's folder (no settings of
    // the online information there), its error output into the file "stderr".
    void StartVhost(const std::string& language) {
        const std::string program = windowtest::BuildDir() + "/host/vhost";
        std::vector<std::string> args = {program,
                                         "--plugins",
                                         windowtest::BuildDir() + "/plugins",
                                         "--prefs",
                                         (dir_ / "preferences").string(),
                                         "--language",
                                         language,
                                         "--open",
                                         windowtest::SourceDir() + "/testing/documents/cut-job.svg"};
        fs::create_directories(dir_ / "preferences");
        std::vector<std::string> env = {"HOME=" + dir_.string(), "XDG_CONFIG_HOME=" + (dir_ / "config").string()};
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            for (const char* keep : {"DISPLAY=", "PATH=", "XAUTHORITY=", "ASAN_OPTIONS=", "LSAN_OPTIONS=",
                                     "UBSAN_OPTIONS=", "VELOSTA_LOOPBACK_ONLY="})
                if (v.rfind(keep, 0) == 0) env.push_back(v);
        }
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int spawned = posix_spawn(&vhost_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0) << program;
    }

    fs::path dir_;
    pid_t vhost_ = -1;
};

TEST_P(FreshStart, TheIntroComesFirstAndTheOnlineInformationEndsWithoutAWindow) {
    const std::string language = GetParam();
    StartVhost(language);
    int infoExit = -1;                                  // how the online-information program ended (-1: not yet)
    unsigned long intro = 0;                            // the intro's window
    std::map<unsigned long, std::string> otherWindows;  // with their titles
    const auto begin = std::chrono::steady_clock::now();
    while ((infoExit < 0 || intro == 0) && std::chrono::steady_clock::now() - begin < kPatience) {
        // Every window but vhost's is the online-information program's: none may come up.
        for (unsigned long w : desktop::WindowsNotOf(vhost_)) otherWindows[w] = desktop::TitleOf(w);
        for (unsigned long w : desktop::WindowsOf(vhost_))
            if (desktop::IsDialog(w)) intro = w;
        siginfo_t ended{};
        if (waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != 0) {
            ASSERT_NE(ended.si_pid, vhost_) << "vhost ended: " << ReadFile(dir_ / "stderr");
            const std::string command = CommandOf(ended.si_pid);
            int status = 0;
            waitpid(ended.si_pid, &status, 0);
            if (command == "VLOnlineInfo") infoExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(otherWindows.size(), 0u) << "windows of the online information came up, the first titled \""
                                       << (otherWindows.empty() ? "" : otherWindows.begin()->second) << "\"";
    ASSERT_NE(intro, 0u) << "no intro came";
    // The window manager gives the focus a moment after the intro comes up.
    while (desktop::ActiveWindow() != intro && std::chrono::steady_clock::now() - begin < kPatience)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string folder = windowtest::BuildDir() + "/screens";
    fs::create_directories(folder);
    EXPECT_TRUE(SaveScreenshot(folder + "/fresh-start-" + language + ".png"));
    EXPECT_EQ(desktop::ActiveWindow(), intro) << "the intro does not have the focus";
    EXPECT_EQ(infoExit, kExitServiceFailure) << "the online-information program did not end by itself";
    EXPECT_NE(ReadFile(dir_ / "stderr").find("VLOnlineInfo: the online information is not set up: its settings file "),
              std::string::npos)
        << ReadFile(dir_ / "stderr");
    if (language == "en_US") {
        EXPECT_EQ(desktop::TitleOf(intro), "Welcome to Velosta");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FreshStart, ::testing::Values("en_US", "ja_JP"));

}  // namespace
