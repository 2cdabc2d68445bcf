// The real bundle in the real vhost program: start-up, the menus listed, a command, shut-down; and a
// start-up without a display that must end cleanly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FrameTestHost.h"

namespace {

struct VhostRun {
    int status;
    std::string output;
};

VhostRun RunVhost(const std::string& environment, const std::string& arguments) {
    TempFolder preferences;
    std::string command = environment + " \"" + BuildDir() + "/host/vhost\" --plugins \"" + BuildDir() +
                          "/plugins\" --batch --prefs \"" + preferences.Path() + "\" " + arguments + " 2>&1";
    VhostRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, count);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool Has(const VhostRun& run, const std::string& text) {
    return run.output.find(text) != std::string::npos;
}

}  // namespace

TEST(Vhost, StartsListsTheMenusRunsACommandAndShutsDown) {
    VhostRun run = RunVhost("", "--list-menus --menu \"Velosta Plot\"");
    SCOPED_TRACE(run.output);
    EXPECT_TRUE(Has(run, "started Velosta"));
    EXPECT_TRUE(Has(run, "start-up of Velosta: "));
    EXPECT_TRUE(Has(run, "\"Velosta Plot\": \"Plot...\" key F modifiers 2 (Velosta)"));
    EXPECT_TRUE(Has(run, "\"Velosta Launcher\": \"Velosta Launcher\""));
    EXPECT_TRUE(Has(run, "panel created: \"Velosta Launcher Dialog\""));
    EXPECT_TRUE(Has(run, "alert (error): No document is open."));
    EXPECT_TRUE(Has(run, "shut down Velosta"));
    EXPECT_FALSE(Has(run, "let an exception out"));
}

TEST(Vhost, AHostBelowVersion14GetsNoMenusAndNoMessage) {
    VhostRun run = RunVhost("", "--version 13 --list-menus");
    SCOPED_TRACE(run.output);
    EXPECT_TRUE(Has(run, "start-up of Velosta failed"));
    EXPECT_FALSE(Has(run, "\"Velosta Plot\""));
    EXPECT_FALSE(Has(run, "alert"));
}

TEST(Vhost, WithoutADisplayStartUpIsReportedAndThePluginStaysOut) {
    VhostRun run = RunVhost("env -u DISPLAY -u WAYLAND_DISPLAY", "--list-menus --menu \"Velosta Plot\"");
    SCOPED_TRACE(run.output);
    EXPECT_TRUE(Has(run, "alert (error): Velosta could not start its user interface"));
    EXPECT_TRUE(Has(run, "start-up of Velosta failed"));
    EXPECT_FALSE(Has(run, "\"Velosta Plot\":"));
    EXPECT_TRUE(Has(run, "no menu item \"Velosta Plot\""));
    EXPECT_FALSE(Has(run, "let an exception out"));
    EXPECT_NE(run.status, 139);
}
