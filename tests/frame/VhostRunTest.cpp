// The real bundle in the real vhost program: start-up, the menus listed, a command, shut-down; and a
// start-up without a display that must end cleanly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ChildProcesses.h"
#include "FrameTestHost.h"

namespace {

using testsupport::ShellQuoted;

// Result of one host run: the exit status, or -1 when popen failed or the child did not exit
// normally, and everything it wrote to standard output and standard error.
struct VhostRun {
    int status;
    std::string output;
};

// Builds one shell command from the environment prefix (an empty one leaves a leading space the
// shell ignores), the built host binary, the built plug-ins folder, batch mode and the given
// preference folder. The caller's arguments are pasted in unquoted, so callers quote names with
// spaces themselves. "2>&1" merges errors into the captured text, so Has searches both streams.
VhostRun RunVhostWith(const TempFolder& preferences, const std::string& environment, const std::string& arguments) {
    std::string command = environment + " " + ShellQuoted(BuildDir() + "/host/vhost") + " --plugins " +
                          ShellQuoted(BuildDir() + "/plugins") + " --batch --prefs " + ShellQuoted(preferences.Path()) +
                          " " + arguments + " 2>&1";
    // Status starts at -1, so a pipe that could not be opened reads as a failed run with empty
    // output.
    VhostRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, count);
    // pclose hands back the wait status of the shell; a run ended by a signal maps to -1, so a
    // test expecting status 0 fails in that case.
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Each call makes a fresh, empty preference folder, so no run sees settings from an earlier one;
// tests that need two runs to share settings call RunVhostWith with one folder.
VhostRun RunVhost(const std::string& environment, const std::string& arguments) {
    TempFolder preferences;
    return RunVhostWith(preferences, environment, arguments);
}

// Plain substring search over the whole output; neither line boundaries nor the order of messages
// is checked.
bool Has(const VhostRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }

}  // namespace

TEST(Vhost, StartsListsTheMenusRunsACommandAndShutsDown) {
    // --menu runs the named item after start-up; no document is open, so the command is expected
    // to answer with the error alert checked below.
    VhostRun run = RunVhost("", "--list-menus --menu \"Velosta Plot\"");
    // Puts the whole output into every failure message of this test.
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
    // The plug-in refuses a host reporting version 13, so the menu listing must not show its item
    // and no alert of any kind may appear.
    VhostRun run = RunVhost("", "--version 13 --list-menus");
    SCOPED_TRACE(run.output);
    EXPECT_TRUE(Has(run, "start-up of Velosta failed"));
    EXPECT_FALSE(Has(run, "\"Velosta Plot\""));
    EXPECT_FALSE(Has(run, "alert"));
}

TEST(Vhost, WithoutADisplayStartUpIsReportedAndThePluginStaysOut) {
    // env -u drops both display variables for the child only; the test process keeps its own
    // environment.
    VhostRun run = RunVhost("env -u DISPLAY -u WAYLAND_DISPLAY", "--list-menus --menu \"Velosta Plot\"");
    SCOPED_TRACE(run.output);
    EXPECT_TRUE(Has(run, "alert (error): Velosta could not start its user interface"));
    EXPECT_TRUE(Has(run, "start-up of Velosta failed"));
    EXPECT_FALSE(Has(run, "\"Velosta Plot\":"));
    EXPECT_TRUE(Has(run, "no menu item \"Velosta Plot\""));
    EXPECT_FALSE(Has(run, "let an exception out"));
    EXPECT_NE(run.status, 139);
}

// Both runs share one preference folder: the first answers the welcome and settings dialogs from a
// script, and the second, with no script, must show neither, so whatever the first run stored must
// survive in that folder.
TEST(Vhost, TheIntroLeadsToTheSettingsDialogAndAfterOKItDoesNotComeBack) {
    TempFolder preferences;
    const std::string script = preferences.Path() + "/answers.txt";
    {
        // One "click 1" line per dialog expected; the ASSERT ends the test early if the script
        // file cannot be created.
        std::FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("click 1\nclick 1\n", file);
        std::fclose(file);
    }
    // Discovery stays on loopback; no online information at the first document.
    const std::string common = "--pref LANBroadcastAddress=127.255.255.255 --pref OnlineInfoCheck=b:0 --open " +
                               ShellQuoted(SourceDir() + "/testing/documents/cut-job.svg");
    // The loopback variable and the two --pref settings keep both runs off the network.
    VhostRun first =
        RunVhostWith(preferences, "VELOSTA_LOOPBACK_ONLY=1", "--dialog-script " + ShellQuoted(script) + " " + common);
    SCOPED_TRACE(first.output);
    EXPECT_TRUE(Has(first, "dialog \"Welcome to Velosta\": click 1"));
    EXPECT_TRUE(Has(first, "dialog \"Velosta Settings\": click 1"));
    EXPECT_FALSE(Has(first, "not supported"));

    // Same folder and options, but no dialog script.
    VhostRun second = RunVhostWith(preferences, "VELOSTA_LOOPBACK_ONLY=1", common);
    SCOPED_TRACE(second.output);
    EXPECT_FALSE(Has(second, "Welcome to Velosta"));
    EXPECT_FALSE(Has(second, "Velosta Settings"));
    EXPECT_TRUE(Has(second, "shut down Velosta"));
}

// The host's interface language picks the plug-in's language file; the menu texts are the loaded language's
// 8-bit texts (Mac OS Roman for French and German, Mac Cyrillic for Russian, Shift JIS for Japanese), as the host
// gets them. An alert is printed for a person to read, in UTF-8.
TEST(Vhost, TheLanguageOptionStartsThePlugInInThatLanguage) {
    // plotItem must appear in the menu listing; a null alert means the menu command is not run for
    // that language and no alert is checked.
    const struct {
        const char* code;
        const char* plotItem;
        const char* alert;
    } cases[] = {
        {"fr_FR",
         "\"Velosta Plot\": \"D\x8e"
         "couper...\"",
         "alert (error): Aucun document n'est ouvert."},
        {"de_DE", "\"Velosta Plot\": \"Schneiden...\"", nullptr},
        {"ru_RU", "\"Velosta Plot\": \"\x90\xe5\xe7\xea\xe0...\"",
         "alert (error): \xd0\x9d\xd0\xb5\xd1\x82 "
         "\xd0\xbe\xd1\x82\xd0\xba\xd1\x80\xd1\x8b\xd1\x82\xd0\xbe\xd0\xb3\xd0\xbe "
         "\xd0\xb4\xd0\xbe\xd0\xba\xd1\x83\xd0\xbc\xd0\xb5\xd0\xbd\xd1\x82\xd0\xb0."},
        {"ja_JP",
         "\"Velosta Plot\": \"\x83J\x83"
         "b\x83g...\"",
         "alert (error): "
         "\xe3\x83\x89\xe3\x82\xad\xe3\x83\xa5\xe3\x83\xa1\xe3\x83\xb3\xe3\x83\x88\xe3\x81\x8c\xe9\x96\x8b"
         "\xe3\x81\x8b\xe3\x82\x8c\xe3\x81\xa6\xe3\x81\x84\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93\xe3\x80\x82"},
        {"de_CH", "\"Velosta Plot\": \"Plot...\"", nullptr},  // not one of the eleven: English
    };
    for (const auto& c : cases) {
        VhostRun run = RunVhost(
            "", "--language " + ShellQuoted(c.code) + " --list-menus" + (c.alert ? " --menu \"Velosta Plot\"" : ""));
        SCOPED_TRACE(std::string(c.code) + "\n" + run.output);
        // Every case, including the language with no file of its own, must exit with status 0.
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(Has(run, c.plotItem));
        if (c.alert) {
            EXPECT_TRUE(Has(run, c.alert));
        }
    }
}
