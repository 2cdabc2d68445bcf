// The VLOnlineInfo program end to end under the virtual X server, against the test service: ticks kept
// across runs, "-N" hiding ticked entries, exit codes, alerts shown verbatim, and which links open.
#include "InfoService.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

using infoservice::Behaviour;
using infoservice::InfoService;
using infoservice::ServedEntry;
namespace fs = std::filesystem;

namespace {

constexpr int kExitNormal = 0, kExitIllegalParameters = 2, kExitServiceFailure = 3, kExitNothingToShow = 4;

onlineinfo::CipherKey TestKey() {
    onlineinfo::CipherKey key;
    onlineinfo::MakeCipherKey(infoservice::kTestKeyText, infoservice::kTestIVText, key);
    return key;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        char t[] = "/tmp/vlviewer-XXXXXX";
        dir_ = mkdtemp(t);
        program_ = std::string(std::getenv("VELOSTA_BUILD_DIR")) + "/plugins/VLOnlineInfo.app/Contents/VLOnlineInfo";
        ASSERT_TRUE(fs::exists(program_)) << program_;
        // The opener records the link it is given instead of starting a browser.
        opener_ = dir_ / "opener";
        std::ofstream(opener_) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir_ / "opened").string() << "'\n";
        fs::permissions(opener_, fs::perms::owner_all);
        std::string error;
        ASSERT_TRUE(service_.Start(error)) << error;
        std::vector<ServedEntry> entries = {
            {"20260301", "Version 8.5", "Version 8.5 is out.", "https://127.0.0.1/news/85"},
            {"20260215", "Weeding tip", "Weed in one go.", "file:///etc/passwd"},
            {"20260101", "Welcome", "Welcome to Velosta.", "http://127.0.0.1/welcome"},
        };
        service_.SetEntries(entries);
        std::ofstream(dir_ / "settings.conf") << infoservice::SettingsFor(
            service_, infoservice::kTestKeyText, infoservice::kTestIVText, 3000, "opener = " + opener_.string() + "\n");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program with the launch text and the script; its exit code, or -1 when it had to be killed.
    // Its standard error goes to the file "stderr"; extra sets or adds environment variables.
    int Run(bool newOnly, const std::string& script, const char* descriptorOverride = nullptr,
            const std::vector<std::string>& extra = {}) {
        std::string text = std::string(newOnly ? "-N\t" : "") + "-P:0003\t-S:Velosta:AI17:ENGLISH\t-V:8.4.1.0";
        std::string descriptor = std::string(1, static_cast<char>(text.size() + 1)) + text;
        if (descriptorOverride) descriptor = descriptorOverride;
        std::ofstream(dir_ / "script") << script;
        // The preloaded alert reader reads each alert off the screen into "alerts" and presses its OK.
        std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
        if (const char* options = std::getenv("ASAN_OPTIONS"); options && *options) asan += std::string(":") + options;
        std::vector<std::string> env = {
            "VLONLINEINFO_SETTINGS=" + (dir_ / "settings.conf").string(),
            "VLONLINEINFO_TEST_SCRIPT=" + (dir_ / "script").string(),
            "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            "LD_PRELOAD=" VELOSTA_ALERT_READER,
            "VELOSTA_ALERT_LOG=" + (dir_ / "alerts").string(),
            asan,
        };
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("PATH=", 0) == 0 || v.rfind("HOME=", 0) == 0 ||
                v.rfind("LSAN_OPTIONS=", 0) == 0 || v.rfind("XAUTHORITY=", 0) == 0 ||
                v.rfind("UBSAN_OPTIONS=", 0) == 0 || v.rfind("VELOSTA_LOOPBACK_ONLY=", 0) == 0)
                env.push_back(v);
        }
        for (const std::string& v : extra) {
            std::string name = v.substr(0, v.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            env.push_back(v);
        }
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        char* argv[] = {program_.data(), descriptor.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -2;
        auto begin = std::chrono::steady_clock::now();
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(120)) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Dump() { return ReadFile(dir_ / "dump"); }
    std::string Alerts() { return ReadFile(dir_ / "alerts"); }
    std::string Opened() { return ReadFile(dir_ / "opened"); }
    std::string Stderr() { return ReadFile(dir_ / "stderr"); }
    void ClearOutputs() {
        fs::remove(dir_ / "dump");
        fs::remove(dir_ / "alerts");
        fs::remove(dir_ / "opened");
    }
    std::string DumpStep() { return "dump " + (dir_ / "dump").string() + "\n"; }

    InfoService service_{TestKey()};
    fs::path dir_;
    fs::path opener_;
    std::string program_;
};

}  // namespace

TEST_F(ViewerTest, TickCloseThenNewOnlyHidesIt) {
    ASSERT_EQ(Run(false, DumpStep() + "tick 1\nclose\n"), kExitNormal);
    EXPECT_EQ(Dump(),
              "row [ ] 2026-03-01 | Version 8.5\nrow [ ] 2026-02-15 | Weeding tip\nrow [ ] 2026-01-01 | Welcome\n"
              "contents \nno-link\n");
    struct stat st {};
    ASSERT_EQ(stat((dir_ / "config/Velosta/VLOnlineInfo.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ClearOutputs();
    ASSERT_EQ(Run(false, DumpStep() + "close\n"), kExitNormal);
    EXPECT_NE(Dump().find("row [x] 2026-02-15 | Weeding tip"), std::string::npos) << Dump();

    ClearOutputs();
    ASSERT_EQ(Run(true, DumpStep() + "close\n"), kExitNormal);
    EXPECT_EQ(Dump(), "row [ ] 2026-03-01 | Version 8.5\nrow [ ] 2026-01-01 | Welcome\ncontents \nno-link\n");
    EXPECT_EQ(Alerts(), "");

    // Everything ticked: a start with "-N" ends at once, shows nothing and keeps the store.
    ClearOutputs();
    ASSERT_EQ(Run(false, "tick 0\ntick 2\nclose\n"), kExitNormal);
    std::string stored = ReadFile(dir_ / "config/Velosta/VLOnlineInfo.xml");
    ClearOutputs();
    EXPECT_EQ(Run(true, DumpStep() + "close\n"), kExitNothingToShow);
    EXPECT_EQ(Dump(), "");
    EXPECT_EQ(Alerts(), "");
    EXPECT_EQ(ReadFile(dir_ / "config/Velosta/VLOnlineInfo.xml"), stored);
    // Without "-N" all three show, ticked.
    ClearOutputs();
    ASSERT_EQ(Run(false, DumpStep() + "close\n"), kExitNormal);
    EXPECT_NE(Dump().find("row [x] 2026-01-01 | Welcome"), std::string::npos) << Dump();
}

TEST_F(ViewerTest, OnlyWebLinksOpen) {
    ASSERT_EQ(Run(false, "select 1\n" + DumpStep() + "activate 1\nclick-link\nselect 0\n" + DumpStep() +
                             "activate 0\nclick-link\ndeselect 0\n" + DumpStep() + "select 2\nactivate 2\nclose\n"),
              kExitNormal);
    EXPECT_EQ(Dump(),
              "row [ ] 2026-03-01 | Version 8.5\nrow [ ] 2026-02-15 | Weeding tip\nrow [ ] 2026-01-01 | Welcome\n"
              "contents Weed in one go.\nplain-link file:///etc/passwd\n"
              "row [ ] 2026-03-01 | Version 8.5\nrow [ ] 2026-02-15 | Weeding tip\nrow [ ] 2026-01-01 | Welcome\n"
              "contents Version 8.5 is out.\nlink https://127.0.0.1/news/85\n"
              "row [ ] 2026-03-01 | Version 8.5\nrow [ ] 2026-02-15 | Weeding tip\nrow [ ] 2026-01-01 | Welcome\n"
              "contents \nno-link\n");
    // Give the opener processes a moment to write.
    auto lines = [this] {
        std::string o = Opened();
        return std::count(o.begin(), o.end(), '\n');
    };
    for (int i = 0; i < 250 && lines() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string opened = Opened();
    EXPECT_EQ(opened.find("file:"), std::string::npos) << opened;
    // The openers run as processes of their own: their lines come in any order.
    size_t twice = opened.find("https://127.0.0.1/news/85\n");
    EXPECT_NE(twice, std::string::npos) << opened;
    EXPECT_NE(opened.find("https://127.0.0.1/news/85\n", twice + 1), std::string::npos) << opened;
    EXPECT_NE(opened.find("http://127.0.0.1/welcome\n"), std::string::npos) << opened;
}

TEST_F(ViewerTest, ExitCodesAndAlerts) {
    const char* message = "Closed for maintenance: %s%n%d 100%";
    service_.SetErrorMessage(message);
    const struct {
        const char* name;
        Behaviour behaviour;
        int code;
        std::string alert;  // without "-N"
        int codeNewOnly;
    } cases[] = {
        {"fault", Behaviour::Fault, kExitServiceFailure, "The online information could not be fetched.",
         kExitServiceFailure},
        {"error message", Behaviour::ErrorMessage, kExitServiceFailure, std::string(message) + "\n",
         kExitNothingToShow},
        {"nil titles", Behaviour::NilTitles, kExitNothingToShow, "There is no online information to show.\n",
         kExitNothingToShow},
        {"404", Behaviour::NotFound, kExitServiceFailure, "The online information could not be fetched.",
         kExitServiceFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service_.SetBehaviour(c.behaviour);
        ClearOutputs();
        EXPECT_EQ(Run(false, "close\n"), c.code);
        EXPECT_EQ(Alerts().substr(0, c.alert.size()), c.alert);
        ClearOutputs();
        EXPECT_EQ(Run(true, "close\n"), c.codeNewOnly);
        EXPECT_EQ(Alerts(), "");
    }
    ClearOutputs();
    EXPECT_EQ(Run(false, "close\n", "\x05-P:0003\t-V:8.4.1.0"), kExitIllegalParameters);
    EXPECT_NE(Alerts().find("without the product, version and save key"), std::string::npos) << Alerts();
    EXPECT_FALSE(fs::exists(dir_ / "config/Velosta/VLOnlineInfo.xml"));
}

// Started without a settings file (as the plug-in starts it on a machine where it is not set up), the program
// tells the person why, at a document's opening too, and ends with the service-failure code.
TEST_F(ViewerTest, WithoutSettingsThePersonIsToldWhatIsWrong) {
    const std::string missing = (dir_ / "missing.conf").string();
    const std::string beside = fs::path(program_).parent_path().string() + "/Resources/OnlineInfo.conf";
    const std::string broken = (dir_ / "broken.conf").string();
    std::ofstream(broken) << "key = k\nproxy = 127.0.0.1\n";
    const std::string partial = (dir_ / "partial.conf").string();
    std::ofstream(partial) << "key = k\niv = v\nnamespace = urn:x\n";
    ASSERT_FALSE(fs::exists(beside)) << "a settings file beside the program hides this case";
    const struct {
        const char* name;
        std::string settings;
        std::string reason;
    } cases[] = {
        {"named file missing", missing, "its settings file " + missing + " cannot be read (No such file or directory)"},
        {"none at all", "", "its settings file " + beside + " cannot be read (No such file or directory)"},
        {"unknown line", broken,
         "its settings file " + broken + " has an error: settings line 2: unknown setting \"proxy\""},
        {"no endpoint", partial, "its settings file " + partial + " does not set \"endpoint\""},
    };
    const std::string opening =
        " To stop this message, turn off \"Show online information when a document opens\" in the Velosta settings.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool newOnly : {false, true}) {
            ClearOutputs();
            EXPECT_EQ(Run(newOnly, "close\n", nullptr, {"VLONLINEINFO_SETTINGS=" + c.settings}), kExitServiceFailure);
            EXPECT_EQ(Alerts(), "The online information is not set up: " + c.reason + "." +
                                    (newOnly ? opening : std::string()) + "\n");
            EXPECT_NE(Stderr().find(c.reason), std::string::npos) << Stderr();
        }
    }
    EXPECT_FALSE(fs::exists(dir_ / "config/Velosta/VLOnlineInfo.xml"));
}

// With VELOSTA_LOOPBACK_ONLY=1 the program contacts nothing outside 127.0.0.0/8: not the service, not a name
// server, not a browser. The preloaded recorder writes down every address the program tries (and keeps it
// from reaching anything outside), so an empty record shows that no connection was even tried.
TEST_F(ViewerTest, LoopbackGuardRefusesOutsideAddressesBeforeAnyConnection) {
    const std::string log = (dir_ / "connects").string();
    const std::vector<std::string> guarded = {"VELOSTA_LOOPBACK_ONLY=1",
                                              "LD_PRELOAD=" VELOSTA_CONNECT_RECORDER ":" VELOSTA_ALERT_READER,
                                              "VELOSTA_CONNECT_LOG=" + log};
    const std::string settings = ReadFile(dir_ / "settings.conf");
    const std::string endpoint = service_.Endpoint();
    const struct {
        const char* endpoint;
        const char* refused;
    } cases[] = {
        {"http://0.0.0.0:9/InfoService", "0.0.0.0"},
        {"https://[::]/InfoService", "::"},
        {"http://info.velosta.example/InfoService", "info.velosta.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        std::string outside = settings;
        outside.replace(outside.find(endpoint), endpoint.size(), c.endpoint);
        std::ofstream(dir_ / "outside.conf") << outside;
        ClearOutputs();
        fs::remove(log);
        std::vector<std::string> env = guarded;
        env.push_back("VLONLINEINFO_SETTINGS=" + (dir_ / "outside.conf").string());
        EXPECT_EQ(Run(false, "close\n", nullptr, env), kExitServiceFailure);
        EXPECT_EQ(ReadFile(log), "") << "the program tried to reach these";
        EXPECT_NE(Stderr().find("not contacting " + std::string(c.refused) +
                                ": VELOSTA_LOOPBACK_ONLY=1 allows 127.0.0.0/8 only"),
                  std::string::npos)
            << Stderr();
        EXPECT_EQ(Alerts().rfind("The online information could not be fetched.", 0), 0u) << Alerts();
    }

    // The service on loopback is asked as ever (and the recorder sees it); a link outside is not opened.
    service_.SetEntries({{"20260301", "Version 8.5", "Version 8.5 is out.", "http://0.0.0.0/news/85"},
                         {"20260101", "Welcome", "Welcome to Velosta.", "http://127.0.0.1/welcome"}});
    ClearOutputs();
    fs::remove(log);
    ASSERT_EQ(Run(false, "select 0\nactivate 0\nselect 1\nactivate 1\nclose\n", nullptr, guarded), kExitNormal);
    const size_t port = endpoint.find("127.0.0.1:") + 10;
    EXPECT_NE(ReadFile(log).find("connect 127.0.0.1 " + endpoint.substr(port, endpoint.find('/', port) - port)),
              std::string::npos)
        << ReadFile(log);
    EXPECT_EQ(Alerts(), "The link could not be opened.\n");
    for (int i = 0; i < 250 && Opened().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Opened(), "http://127.0.0.1/welcome\n");
}
