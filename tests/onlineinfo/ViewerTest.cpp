// The VLOnlineInfo program end to end under the virtual X server, against the test service: ticks kept
// across runs, "-N" hiding ticked entries, exit codes, alerts shown verbatim, and which links open.
#include "InfoService.h"

#include <gtest/gtest.h>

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
    int Run(bool newOnly, const std::string& script, const char* descriptorOverride = nullptr) {
        std::string text = std::string(newOnly ? "-N\t" : "") + "-P:0003\t-S:Velosta:AI17:ENGLISH\t-V:8.4.1.0";
        std::string descriptor = std::string(1, static_cast<char>(text.size() + 1)) + text;
        if (descriptorOverride) descriptor = descriptorOverride;
        std::ofstream(dir_ / "script") << script;
        std::vector<std::string> env = {
            "VLONLINEINFO_SETTINGS=" + (dir_ / "settings.conf").string(),
            "VLONLINEINFO_ALERT_LOG=" + (dir_ / "alerts").string(),
            "VLONLINEINFO_TEST_SCRIPT=" + (dir_ / "script").string(),
            "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
        };
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("PATH=", 0) == 0 || v.rfind("HOME=", 0) == 0 ||
                v.rfind("ASAN_OPTIONS=", 0) == 0 || v.rfind("LSAN_OPTIONS=", 0) == 0 ||
                v.rfind("XAUTHORITY=", 0) == 0 || v.rfind("UBSAN_OPTIONS=", 0) == 0)
                env.push_back(v);
        }
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        char* argv[] = {program_.data(), descriptor.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, program_.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -2;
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
