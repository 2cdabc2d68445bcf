// The vhost program run as a user runs it: options, scripts, and the plug-ins it loads.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "ChildProcesses.h"
#include "HostTestSupport.h"

namespace {
using testsupport::ShellQuoted;

// status is the program's exit code, or -1 if popen failed or the program did not exit normally.
// output holds stdout and stderr merged.
struct VhostRun {
    int status = -1;
    std::string output;
};

// environment is put before the command as it is, so it needs its own trailing space, as in
// "ASAN_OPTIONS=detect_leaks=0 ". Every run gets --batch, then each argument shell-quoted.
VhostRun RunVhost(const std::vector<std::string>& arguments, const std::string& environment = "") {
    std::string command = environment + ShellQuoted(VHOST_PROGRAM) + " --batch";
    for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
    // stderr is sent into the same pipe, so text written to either stream is searched.
    command += " 2>&1";
    VhostRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int status = pclose(pipe);
    // WEXITSTATUS is only meaningful when WIFEXITED is true. A program ended by a signal reads as
    // -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool Has(const VhostRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }
}  // namespace

class VhostTest : public ::testing::Test {
protected:
    // Each test gets its own folder, whose plugins folder holds only a link to the probe plug-in,
    // so vhost loads just the probe.
    void SetUp() override {
        fFolder = MakeTempFolder();
        std::filesystem::create_directories(fFolder + "/plugins");
        std::filesystem::create_directory_symlink(std::string(HOST_PROBE_PLUGINS) + "/Probe.plugin",
                                                  fFolder + "/plugins/Probe.plugin");
    }
    void TearDown() override { std::filesystem::remove_all(fFolder); }
    std::string fFolder;
};

TEST_F(VhostTest, WithoutCommandsItStartsListsTheMenusAndShutsDown) {
    // With no --menu or --script, the run starts, lists the menus and shuts down. It also writes
    // the preferences file into --prefs.
    VhostRun run = RunVhost({"--plugins", fFolder + "/plugins", "--prefs", fFolder + "/prefs"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Has(run, "started Probe")) << run.output;
    EXPECT_TRUE(Has(run, "start-up of Probe: ")) << run.output;
    EXPECT_TRUE(Has(run, "notifier added: \"Probe Started\" for \"AI Application Started Notifier\"")) << run.output;
    EXPECT_TRUE(Has(run, "\"Probe Report\": \"Report\" key R modifiers 2 (Probe)")) << run.output;
    // Listing opens the menus: an item that wants updates is asked first (the probe checks it then).
    EXPECT_TRUE(Has(run, "\"Probe Refresh\": \"Refresh\" checked (Probe)")) << run.output;
    EXPECT_TRUE(Has(run, "shut down Probe")) << run.output;
    EXPECT_TRUE(std::filesystem::exists(fFolder + "/prefs/vhost-preferences.txt"));
}

TEST_F(VhostTest, ScriptsAndOptionsRunInOrder) {
    std::string document = WriteEmptyDocument(fFolder, "first job.svg");
    // The script mixes a comment line, a trailing comment, a quoted path, an unload between two
    // runs of one item, and an unknown item.
    std::ofstream(fFolder + "/job.txt") << "# a comment line\n"
                                        << "open \"" << document << "\"\n"
                                        << "menu \"Probe Report\"   # trailing comment\n"
                                        << "unload Probe\n"
                                        << "menu \"Probe Report\"\n"
                                        << "menu \"No Such Item\"\n"
                                        << "draw-annotations\n";
    // Version and language are given as options, and --script comes before --menu, so the script's
    // commands run first.
    VhostRun run = RunVhost({"--plugins", fFolder + "/plugins", "--prefs", fFolder + "/prefs", "--language", "ja_JP",
                             "--version", "16", "--script", fFolder + "/job.txt", "--menu", "Probe Refresh"});
    EXPECT_EQ(run.status, 1) << run.output;  // the missing item fails; the rest still runs
    EXPECT_TRUE(Has(run, "host version 16, language ja_JP")) << run.output;
    size_t opened = run.output.find("document opened: " + document);
    // After "unload Probe", the next menu command loads the probe again. Reloads go from 0 to 1
    // and menu runs from 1 to 2, while startups stay at 1.
    size_t first = run.output.find("probe report: globals intact, startups 1, reloads 0, menu runs 1");
    size_t second = run.output.find("probe report: globals intact, startups 1, reloads 1, menu runs 2");
    size_t refresh = run.output.find("probe refresh:");
    ASSERT_NE(opened, std::string::npos) << run.output;
    ASSERT_NE(first, std::string::npos) << run.output;
    ASSERT_NE(second, std::string::npos) << run.output;
    ASSERT_NE(refresh, std::string::npos) << run.output;
    EXPECT_LT(opened, first);
    EXPECT_LT(first, second);
    // Options run in command-line order: the whole script ends before --menu "Probe Refresh" runs.
    EXPECT_LT(second, refresh);
    EXPECT_TRUE(Has(run, "no menu item \"No Such Item\"")) << run.output;
    // draw-annotations prints the probe annotator's drawing calls, here one ellipse fill.
    EXPECT_TRUE(Has(run, "fill ellipse (-5, -5, 4, 4) color 65535,0,0")) << run.output;
}

// File dialogs take the scripted answers in order; with none left they are a cancel. Each is printed.
TEST_F(VhostTest, FileDialogsTakeTheScriptedAnswersInOrder) {
    // There are two answers for three dialogs. The first dialog gets the path and the second gets
    // "cancel". The third finds none left and is a cancel too.
    VhostRun run = RunVhost({"--plugins", fFolder + "/plugins", "--prefs", fFolder + "/prefs", "--file-answer",
                             "/tmp/one file.txt", "--file-answer", "cancel", "--menu", "Probe Save", "--menu",
                             "Probe Save", "--menu", "Probe Save"});
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string shown = "file dialog (save): \"Save the probe file\", default name \"probe.txt\" -> ";
    size_t first = run.output.find(shown + "/tmp/one file.txt");
    size_t chosen = run.output.find("probe save: /tmp/one file.txt");
    // Each search starts at the previous find, so the three dialog lines must come in order. third
    // stays npos if second is npos.
    size_t second = run.output.find(shown + "cancelled", first);
    size_t third = second == std::string::npos ? second : run.output.find(shown + "cancelled", second + 1);
    ASSERT_NE(first, std::string::npos) << run.output;
    ASSERT_NE(chosen, std::string::npos) << run.output;
    ASSERT_NE(second, std::string::npos) << run.output;
    ASSERT_NE(third, std::string::npos) << run.output;
    EXPECT_LT(first, chosen);
    EXPECT_LT(chosen, second);
    // The third save reports a cancel, and that line comes after the third dialog.
    EXPECT_NE(run.output.find("probe save: cancelled", third), std::string::npos) << run.output;
    // An empty --file-answer makes the run end with status 1.
    EXPECT_EQ(RunVhost({"--plugins", fFolder + "/plugins", "--prefs", fFolder + "/prefs", "--file-answer", ""}).status,
              1);
}

// Each menu command is one undo step: a plug-in that takes back its own command's changes leaves
// what the command before it did.
TEST_F(VhostTest, UndoTakesBackOnlyTheCurrentMenuCommand) {
    std::string document = WriteEmptyDocument(fFolder, "undo.svg");
    VhostRun run = RunVhost({"--plugins", fFolder + "/plugins", "--prefs", fFolder + "/prefs", "--open", document,
                             "--menu", "Probe Add Path", "--menu", "Probe Add And Undo", "--menu", "Probe Add Path",
                             "--menu", "Probe Add And Undo"});
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> counts;
    // Each "probe art: " line is taken up to its newline; one is printed per menu command.
    for (size_t at = run.output.find("probe art: "); at != std::string::npos;
         at = run.output.find("probe art: ", at + 1))
        counts.push_back(run.output.substr(at, run.output.find('\n', at) - at));
    // Add Path makes 1. Add And Undo adds a path and undoes only that, so 1 stays. The next Add
    // Path makes 2, and the last undo again leaves 2.
    EXPECT_EQ(counts, (std::vector<std::string>{"probe art: 1", "probe art: 1", "probe art: 2", "probe art: 2"}))
        << run.output;
}

TEST_F(VhostTest, BadCommandLinesAreRefusedWithUsage) {
    // The cases are a non-number version, options missing their values, an unknown option and a
    // stray argument.
    const std::vector<std::vector<std::string>> cases = {
        {"--version", "fourteen"}, {"--version"}, {"--menu"}, {"--no-such-option"}, {"stray"},
    };
    for (const auto& arguments : cases) {
        VhostRun run = RunVhost(arguments);
        // Each is refused with status 2. arguments[0] names the failing case.
        EXPECT_EQ(run.status, 2) << arguments[0] << "\n" << run.output;
    }
    // --help ends with status 0, and its usage text lists --script.
    VhostRun help = RunVhost({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(Has(help, "--script FILE"));
}

// The product plug-in, when the build has made it.
TEST(VhostWithVelosta, StartsListsTheMenusAndShutsDown) {
    std::string plugins = std::string(VELOSTA_BUILD_DIR) + "/plugins";
    // The test is skipped unless the build made the plug-in's shared library.
    if (!std::filesystem::exists(plugins + "/Velosta.plugin/Contents/Velosta.so"))
        GTEST_SKIP() << "no Velosta plug-in built";
    std::string prefs = MakeTempFolder();
    // The plug-in starts the toolkit and, as designed, never tears it down: in a sanitizer build
    // that would read as leaks of the toolkit, so leak checking is off for these runs.
    const std::string environment = "ASAN_OPTIONS=detect_leaks=0 ";
    // A run with no commands must start the plug-in, list its menu items, including one with key F
    // and modifiers 2, and shut it down with status 0.
    VhostRun run = RunVhost({"--plugins", plugins, "--prefs", prefs}, environment);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Has(run, "started Velosta")) << run.output;
    EXPECT_TRUE(Has(run, "\"Velosta Plot\"")) << run.output;
    EXPECT_TRUE(Has(run, "key F modifiers 2")) << run.output;
    EXPECT_TRUE(Has(run, "shut down Velosta")) << run.output;

    // The launcher item shows the panel, and its check mark follows when the menus are opened.
    VhostRun launcher = RunVhost({"--plugins", plugins, "--prefs", prefs, "--menu", "Velosta Launcher", "--list-menus",
                                  "--menu", "Velosta Launcher", "--list-menus"},
                                 environment);
    size_t shown = launcher.output.find("panel shown: \"Velosta Launcher Dialog\"");
    size_t checked = launcher.output.find("\"Velosta Launcher\": \"Velosta Launcher\" checked");
    size_t hidden = launcher.output.find("panel hidden: \"Velosta Launcher Dialog\"");
    ASSERT_NE(shown, std::string::npos) << launcher.output;
    ASSERT_NE(checked, std::string::npos) << launcher.output;
    ASSERT_NE(hidden, std::string::npos) << launcher.output;
    EXPECT_LT(shown, checked);
    EXPECT_LT(checked, hidden);
    // Searching from the hide onward shows that the second listing has no check mark.
    EXPECT_EQ(launcher.output.find("\"Velosta Launcher\" checked", hidden), std::string::npos) << launcher.output;

    // Below version 14 the plug-in declines without a word and without menus.
    VhostRun old = RunVhost({"--plugins", plugins, "--prefs", prefs, "--version", "13"}, environment);
    EXPECT_FALSE(Has(old, "\"Velosta Plot\"")) << old.output;
    EXPECT_FALSE(Has(old, "alert")) << old.output;
    EXPECT_FALSE(Has(old, "shut down Velosta")) << old.output;
    // These tests do not use the fixture, so the preferences folder is removed here.
    std::filesystem::remove_all(prefs);
}

// With a display the plug-in starts its toolkit, and the launcher panel becomes a real floating
// window holding the launcher's view, shown and hidden by the launcher's menu item.
TEST(VhostWithVelosta, LauncherPanelIsARealFloatingWindow) {
    std::string plugins = std::string(VELOSTA_BUILD_DIR) + "/plugins";
    if (!std::filesystem::exists(plugins + "/Velosta.plugin/Contents/Velosta.so"))
        GTEST_SKIP() << "no Velosta plug-in built";
    // The test is skipped without DISPLAY, since the window needs a display.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string prefs = MakeTempFolder();
    // The launcher item is chosen twice: once to show the window and once to hide it.
    VhostRun run =
        RunVhost({"--plugins", plugins, "--prefs", prefs, "--menu", "Velosta Launcher", "--menu", "Velosta Launcher"},
                 "ASAN_OPTIONS=detect_leaks=0 ");
    EXPECT_EQ(run.status, 0) << run.output;
    size_t made = run.output.find("panel window made: \"Velosta Launcher\"");
    // Both the window and its view are 206 by 84, and the view is shown.
    size_t onScreen = run.output.find("panel window on screen: \"Velosta Launcher\" 206x84, view 206x84 shown");
    size_t hidden = run.output.find("panel window hidden: \"Velosta Launcher\"");
    size_t destroyed = run.output.find("panel destroyed: \"Velosta Launcher Dialog\"");
    ASSERT_NE(made, std::string::npos) << run.output;
    ASSERT_NE(onScreen, std::string::npos) << run.output;
    ASSERT_NE(hidden, std::string::npos) << run.output;
    ASSERT_NE(destroyed, std::string::npos) << run.output;
    EXPECT_LT(made, onScreen);
    EXPECT_LT(onScreen, hidden);
    // The panel is destroyed only after its window has been hidden.
    EXPECT_LT(hidden, destroyed);
    std::filesystem::remove_all(prefs);
}
