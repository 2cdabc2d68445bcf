// Launching programs and openers: nothing is left for the caller to reap, and the loopback guard holds for
// web addresses handed to the desktop's opener as for our own sockets.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "ChildProcesses.h"
#include "Launch.h"
#include "LoopbackGuard.h"

namespace fs = std::filesystem;

namespace {

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velosta-launch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        fFolder = pattern;
        const char* path = std::getenv("PATH");
        fSavedPath = path ? path : "";
        fSavedGuard = std::getenv("VELOSTA_LOOPBACK_ONLY") != nullptr;
    }
    void TearDown() override {
        setenv("PATH", fSavedPath.c_str(), 1);
        if (fSavedGuard)
            setenv("VELOSTA_LOOPBACK_ONLY", "1", 1);
        else
            unsetenv("VELOSTA_LOOPBACK_ONLY");
        std::error_code ec;
        fs::remove_all(fFolder, ec);
    }
    void WriteScript(const fs::path& path, const std::string& body) {
        std::ofstream(path) << "#!/bin/sh\n" << body;
        fs::permissions(path, fs::perms::owner_all);
    }
    // The file's text once a program has put it there (written aside and renamed, so never half).
    std::string WaitForFile(const fs::path& path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path fFolder;
    std::string fSavedPath;
    bool fSavedGuard = false;
};

}  // namespace

// A host runs for hours and launches the online information, the manual and web pages now and then; it
// never waits for them. Each program started must not stay behind as a defunct child of the host.
TEST_F(LaunchTest, ProgramsStartedAreNeverLeftForTheCallerToReap) {
    const fs::path program = fFolder / "program";
    WriteScript(program, "echo \"$$ $PPID $1\" > \"$1.part\" && mv \"$1.part\" \"$1\"\n");
    for (int run = 0; run < 3; ++run) {
        const fs::path record = fFolder / ("ran-" + std::to_string(run));
        ASSERT_EQ(PlatformLaunchApplication(program.c_str(), record.c_str()), 0);
        std::istringstream text(WaitForFile(record));
        pid_t pid = 0, parent = 0;
        std::string argument;
        ASSERT_TRUE(text >> pid >> parent >> argument) << "run " << run;
        EXPECT_EQ(argument, record.string());
        EXPECT_NE(parent, getpid()) << "run " << run << ": the program was started as the caller's child";
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), -1) << "run " << run;
        EXPECT_EQ(errno, ECHILD) << "run " << run;
    }
    // A program that is not there is still reported as such.
    EXPECT_EQ(PlatformLaunchApplication((fFolder / "missing").c_str(), nullptr), ENOENT);
}

TEST_F(LaunchTest, WebAddressesOutsideLoopbackAreNotHandedToTheOpener) {
    // The desktop's openers are stand-ins that record what they were given.
    const fs::path bin = fFolder / "bin";
    fs::create_directories(bin);
    const fs::path opened = fFolder / "opened";
    for (const char* opener : {"gio", "xdg-open"})
        WriteScript(bin / opener, "echo \"$*\" >> " + testsupport::ShellQuoted(opened.string()) + "\n");
    setenv("PATH", (bin.string() + ":" + fSavedPath).c_str(), 1);
    setenv("VELOSTA_LOOPBACK_ONLY", "1", 1);
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://0.0.0.0/manual", false},
        {"https://www.velosta.example/support/faq/", false},
        {"http://user@0.0.0.0:8080/", false},
        {"http://[::]/", false},
        {"http:///0.0.0.0/", false},
        {"HTTP:0.0.0.0", false},
        {"http://0.0.0.0\\@127.0.0.1/", false},
        {"http://127.0.0.1:9/news", true},
        {"http://localhost/", true},
        {"http://[::1]:9/", true},
        {"file:///tmp/Operation%20Manual.pdf", true},
    };
    std::multiset<std::string> expected{"open http://0.0.0.0/unguarded"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(PlatformOpenURL(c.url), c.allowed ? 0 : EACCES);
        if (c.allowed) expected.insert("open " + std::string(c.url));
    }
    // Without the guard every address goes to the opener, as for a user.
    unsetenv("VELOSTA_LOOPBACK_ONLY");
    EXPECT_EQ(PlatformOpenURL("http://0.0.0.0/unguarded"), 0);
    // The openers run on their own: wait until the allowed addresses have all been written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::multiset<std::string> lines;
    while (std::chrono::steady_clock::now() < deadline) {
        lines.clear();
        std::ifstream in(opened);
        for (std::string line; std::getline(in, line);) lines.insert(line);
        if (lines.size() >= expected.size()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(lines, expected);
}

// A desktop without a program for the file: the opener starts, says so on its error output and fails. The opening
// is a failure the caller hears of, after xdg-open too has had its turn where it is there.
TEST_F(LaunchTest, AnOpenerThatFailsIsAFailedOpening) {
    const fs::path bin = fFolder / "bin";
    fs::create_directories(bin);
    const fs::path document = fFolder / "guide.pdf";
    std::ofstream(document) << "%PDF-1.4\n";
    PlatformSetOpenerWait(60000);  // a busy machine may take its time to run the stand-ins
    const struct {
        const char* what;
        const char* gio;      // the stand-in's exit status, or null for none
        const char* xdgOpen;  // likewise
        int expected;
    } cases[] = {
        {"gio fails, no xdg-open", "2", nullptr, kPlatformOpenerFailed},
        {"gio fails, xdg-open fails", "2", "3", kPlatformOpenerFailed},
        {"gio fails, xdg-open opens", "2", "0", 0},
        {"no gio, xdg-open fails", nullptr, "3", kPlatformOpenerFailed},
        {"gio opens", "0", nullptr, 0},
        {"no opener at all", nullptr, nullptr, ENOENT},
    };
    setenv("PATH", bin.c_str(), 1);  // the stand-ins alone: the system's own openers stay out
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* opener : {"gio", "xdg-open"}) fs::remove(bin / opener);
        if (c.gio)
            WriteScript(bin / "gio", "echo \"gio: no application for $2\" >&2\nexit " + std::string(c.gio) + "\n");
        if (c.xdgOpen) WriteScript(bin / "xdg-open", "exit " + std::string(c.xdgOpen) + "\n");
        EXPECT_EQ(PlatformOpenDocument(document.c_str()), c.expected);
    }
    PlatformSetOpenerWait(0);
}

TEST(LoopbackGuard, SocketAddressesOfEachFamily) {
    setenv("VELOSTA_LOOPBACK_ONLY", "1", 1);
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"127.0.0.1", true}, {"127.255.255.255", true},  {"0.0.0.0", false},        {"0.0.0.1", false},
        {"::1", true},       {"::ffff:127.0.0.2", true}, {"::ffff:0.0.0.0", false}, {"::", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        std::string refusal;
        bool allowed;
        if (inet_pton(AF_INET, c.address, &v4.sin_addr) == 1)
            allowed = PlatformSocketAddressAllowed((sockaddr*)&v4, sizeof v4, &refusal);
        else if (inet_pton(AF_INET6, c.address, &v6.sin6_addr) == 1)
            allowed = PlatformSocketAddressAllowed((sockaddr*)&v6, sizeof v6, &refusal);
        else
            FAIL() << "not an address";
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(refusal, c.allowed ? ""
                                     : "not contacting " + std::string(c.address) +
                                           ": VELOSTA_LOOPBACK_ONLY=1 allows 127.0.0.0/8 only");
    }
    sockaddr_un local{};
    local.sun_family = AF_UNIX;
    EXPECT_TRUE(PlatformSocketAddressAllowed((sockaddr*)&local, sizeof local));
    // A short address of a known family is refused, never read beyond its end.
    EXPECT_FALSE(PlatformSocketAddressAllowed((sockaddr*)&v4, sizeof(sa_family_t)));
}
