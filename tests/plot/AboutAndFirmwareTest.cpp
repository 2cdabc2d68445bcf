// The about box with the online-information launch, the firmware wizard and the file plot: real
// dialogs under Xvfb, the launch through the platform (recorded, or a stand-in program really started),
// and the simulated plotter on a pseudo-terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "AIFilePath.h"
#include "AboutBox.h"
#include "ChildProcesses.h"
#include "DialogRunner.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "FileLaunch.h"
#include "FirmwareUpdate.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "Language.h"
#include "Launch.h"
#include "LayoutHarness.h"
#include "OSVersion.h"
#include "PlotTestSupport.h"
#include "PlotterQueries.h"
#include "SerialDevices.h"
#include "SimulatedPlotter.h"
#include "TextConversion.h"

namespace {

using dialogrunner::RunModal;
using dialogrunner::RunResult;
using dialogrunner::Script;

// One call that reached the launch hook: its kind, target path and argument bytes. A null target
// or argument is stored as "", and hasArgument tells a null argument from an empty one.
struct LaunchCall {
    LaunchKind kind;
    std::string target;
    std::string argument;
    bool hasArgument;
};
// Shared by every test in this file. PluginFolderTest::SetUp clears it, and tests that launch
// several times clear it again before each launch.
std::vector<LaunchCall> sLaunches;

// Installed through PlatformSetLaunchHook, so launches are recorded rather than started. Returning
// 0 makes every recorded launch a success for its caller. Nulls become "" because a std::string
// cannot be built from a null pointer.
int RecordLaunch(LaunchKind kind, const char* target, const char* argument) {
    sLaunches.push_back({kind, target ? target : "", argument ? argument : "", argument != nullptr});
    return 0;
}

// The item is looked up by its number in the open dialog, and the toolkit's nonzero answer becomes
// true.
bool Shown(ADMDialogRef dialog, int id) { return sADMItem->IsVisible(sADMDialog->GetItem(dialog, id)) != 0; }
bool Enabled(ADMDialogRef dialog, int id) { return sADMItem->IsEnabled(sADMDialog->GetItem(dialog, id)) != 0; }

// Keeps the host records from index first onward whose text begins with "alert (". rfind at
// position 0 is a prefix test. Callers take HostRecords().size() before acting, so alerts from
// earlier steps and tests are left out.
std::vector<std::string> AlertsSince(size_t first) {
    std::vector<std::string> alerts;
    const auto& records = HostRecords();
    for (size_t i = first; i < records.size(); ++i)
        if (records[i].rfind("alert (", 0) == 0) alerts.push_back(records[i]);
    return alerts;
}

// The plug-in lives in a folder of the test's own, with or without the stand-in application beside it.
class PluginFolderTest : public ::testing::Test {
protected:
    // The toolkit starts once for the whole suite. Each SetUp checks sReady, so a failed start
    // fails every test with the message below instead of failing inside a dialog call.
    static void SetUpTestSuite() { sReady = StartLayoutHarness(); }
    void SetUp() override {
        ASSERT_TRUE(sReady) << "the toolkit did not start (tests run under Xvfb)";
        char pattern[] = "/tmp/velosta-about-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        fFolder = pattern;
        // The plug-in's bundle sits inside the test's folder. Files looked for beside the bundle,
        // such as the guides and the online-information application, are therefore looked for in
        // fFolder.
        std::filesystem::create_directories(fFolder + "/Velosta.plugin/Contents");
        SPPlugin record;
        // The name carries the folder, so each test adds a plug-in record whose name differs from
        // those added by earlier tests.
        record.name = "Velosta " + fFolder;
        record.bundlePath = fFolder + "/Velosta.plugin";
        // The plug-in in use before the test is kept here and put back in TearDown. The guide test
        // below also reads it to look in the build's plug-ins folder.
        fSavedPlugin = g->pluginRef;
        g->pluginRef = HostAddPlugin(record);
        std::snprintf(g->language, sizeof g->language, "ENGLISH");
        // 17.0 appears in the launch parameter as "AI17". With osEnvironment 2, LaunchTheFile
        // opens documents; with 1 it opens nothing, as the LaunchTheFile test shows.
        g->aiVersion = 17.0f;
        g->osEnvironment = 2;
        sLaunches.clear();
        // From here on every launch is only recorded; tests that need a real program clear the
        // hook again.
        PlatformSetLaunchHook(RecordLaunch);
    }
    void TearDown() override {
        // The hook and the version override are undone before the folder goes, so a later test
        // neither records into sLaunches nor sees an old version code.
        PlatformSetLaunchHook(nullptr);
        PlatformOverrideOSVersionCode(0);
        g->pluginRef = fSavedPlugin;
        std::snprintf(g->language, sizeof g->language, "ENGLISH");
        std::error_code ec;
        std::filesystem::remove_all(fFolder, ec);
    }
    // Puts the stand-in program where the online-information application belongs.
    void InstallStandIn() {
        std::string contents = fFolder + "/VLOnlineInfo.app/Contents";
        std::filesystem::create_directories(contents);
        // copy_file fails when the target exists; the folder is new from mkdtemp, so this is the
        // first copy. Mode 0755 lets the copy be executed.
        std::filesystem::copy_file(VELOSTA_LAUNCH_RECORDER, contents + "/VLOnlineInfo");
        chmod((contents + "/VLOnlineInfo").c_str(), 0755);
    }
    static bool sReady;
    std::string fFolder;
    SPPluginRef fSavedPlugin = nullptr;
};
bool PluginFolderTest::sReady = false;

using OnlineInfoLaunch = PluginFolderTest;

// "-P:0003" has 7 characters, so its parameter is the byte 8 followed by the text. 126 characters
// give the byte 127 and 127 bytes in all, the largest length a signed byte can hold.
TEST(LaunchParameter, LengthByteCountsTheTextPlusOneAndRefusesWhatItCannotSay) {
    std::string parameter;
    ASSERT_EQ(MakeLaunchParameter("-P:0003", &parameter), 0);
    EXPECT_EQ(parameter, std::string("\x08-P:0003"));
    ASSERT_EQ(MakeLaunchParameter(std::string(126, 'x').c_str(), &parameter), 0);
    EXPECT_EQ((unsigned char)parameter[0], 127);
    EXPECT_EQ(parameter.size(), 127u);
    // A byte read as signed cannot tell 128 or more: the launch is refused, nothing is cut.
    EXPECT_EQ(MakeLaunchParameter(std::string(127, 'x').c_str(), &parameter), kFixedOverflowErr);
    // 300 characters are refused in the same way rather than cut to fit.
    EXPECT_EQ(MakeLaunchParameter(std::string(300, 'x').c_str(), &parameter), kFixedOverflowErr);
}

TEST_F(OnlineInfoLaunch, LaunchBytesByLanguageAndOccasion) {
    InstallStandIn();
    struct Case {
        const char* language;
        int mode;
        const char* text;
    } cases[] = {
        {"ENGLISH", 0, "-P:0003\t-S:Velosta:AI17:ENGLISH\t-V:8.4.1.0"},
        {"ENGLISH", 1, "-N\t-P:0003\t-S:Velosta:AI17:ENGLISH\t-V:8.4.1.0"},
        {"JAPANESE", 0, "-P:0002\t-S:Velosta:AI17:JAPANESE\t-V:8.4.1.0"},
        {"JAPANESE", 1, "-N\t-P:0002\t-S:Velosta:AI17:JAPANESE\t-V:8.4.1.0"},
        {"TRADITIONALCHINESE", 1, "-N\t-P:0003\t-S:Velosta:AI17:TRADITIONALCHINESE\t-V:8.4.1.0"},
    };
    for (const Case& c : cases) {
        sLaunches.clear();
        // CallOnlineInfo reads g->language. Mode 1 puts "-N" first, and only JAPANESE gets
        // "-P:0002"; the other languages, TRADITIONALCHINESE among them, get "-P:0003".
        std::snprintf(g->language, sizeof g->language, "%s", c.language);
        ASSERT_EQ(CallOnlineInfo(c.mode), 0) << c.language;
        ASSERT_EQ(sLaunches.size(), 1u) << c.language;
        EXPECT_EQ(sLaunches[0].kind, LaunchKind::kLaunchApplication);
        // canonical resolves any links in the temporary folder's path, because the launched target
        // arrives as a resolved absolute path.
        EXPECT_EQ(sLaunches[0].target, std::filesystem::canonical(fFolder).string() + "/VLOnlineInfo.app");
        const std::string text = c.text;
        // The argument is MakeLaunchParameter's length byte followed by the text. The first
        // English text has 42 characters, so its argument begins with the byte 43.
        EXPECT_EQ(sLaunches[0].argument, std::string(1, (char)(text.size() + 1)) + text) << c.language << c.mode;
    }
    // The host's version is cut to its whole part.
    g->aiVersion = 18.9f;
    sLaunches.clear();
    std::snprintf(g->language, sizeof g->language, "GERMAN");
    ASSERT_EQ(CallOnlineInfo(0), 0);
    ASSERT_EQ(sLaunches.size(), 1u);
    // substr(1) skips the length byte. GERMAN gets "-P:0003", as ENGLISH does.
    EXPECT_EQ(sLaunches[0].argument.substr(1), "-P:0003\t-S:Velosta:AI18:GERMAN\t-V:8.4.1.0");
}

TEST_F(OnlineInfoLaunch, StandInProgramReceivesTheParameterAsItsOneArgument) {
    InstallStandIn();
    // With the hook cleared, CallOnlineInfo really starts the program copied by InstallStandIn,
    // which writes into the file named by VELOSTA_LAUNCH_RECORD.
    PlatformSetLaunchHook(nullptr);
    const std::string record = fFolder + "/argument";
    setenv("VELOSTA_LAUNCH_RECORD", record.c_str(), 1);
    ASSERT_EQ(CallOnlineInfo(1), 0);
    // The program runs apart from the test, so the file is polled for up to five seconds. The
    // variable is removed afterwards, so later launches record nothing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    unsetenv("VELOSTA_LAUNCH_RECORD");
    const std::string text = "-N\t-P:0003\t-S:Velosta:AI17:ENGLISH\t-V:8.4.1.0";
    // The file holds "1" on its own line, the count of arguments, followed by the one argument:
    // the length byte, then the text that begins with "-N".
    EXPECT_EQ(ReadWholeFile(record), "1\n" + std::string(1, (char)(text.size() + 1)) + text);
}

TEST_F(OnlineInfoLaunch, OldSystemSkipsTheLaunchAndAMissingApplicationIsAFilePathError) {
    InstallStandIn();
    // Under this overridden version code, CallOnlineInfo returns 0 and reaches no launch.
    PlatformOverrideOSVersionCode(0x103F);
    EXPECT_EQ(CallOnlineInfo(1), 0);
    EXPECT_TRUE(sLaunches.empty());
    PlatformOverrideOSVersionCode(-1);  // a system whose version cannot be read still launches
    EXPECT_EQ(CallOnlineInfo(1), 0);
    EXPECT_EQ(sLaunches.size(), 1u);
    // 0 ends the override. With the application folder removed, the call fails with
    // kAIFilePathNotFoundErr before the hook is reached.
    PlatformOverrideOSVersionCode(0);
    std::filesystem::remove_all(fFolder + "/VLOnlineInfo.app");
    sLaunches.clear();
    EXPECT_EQ(CallOnlineInfo(0), kAIFilePathNotFoundErr);
    EXPECT_TRUE(sLaunches.empty());
}

TEST_F(OnlineInfoLaunch, LaunchTheFileOpensAddressesDocumentsAndApplications) {
    // Only "http:" goes to the browser; any other scheme is taken for a file and not found.
    EXPECT_EQ(LaunchTheFile("http://www.velosta.example/", nullptr), 0);
    // A web address goes to the host, whose last record names it; the launch hook records nothing
    // for it.
    const auto& records = HostRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), "web address opened: http://www.velosta.example/");
    EXPECT_EQ(LaunchTheFile("www.velosta.example", nullptr), kAIFilePathNotFoundErr);
    // With no browser the call fails with kInternetConnectErr. The browser is made available again
    // for the steps after.
    HostSetBrowserAvailable(false);
    EXPECT_EQ(LaunchTheFile("http://www.velosta.example/", nullptr), kInternetConnectErr);
    HostSetBrowserAvailable(true);
    const std::string document = fFolder + "/Operation Manual(E).pdf";
    WriteWholeFile(document, "%PDF-1.4\n");
    // The document's name holds a space and parentheses. It reaches the hook as kOpenDocument, and
    // the null argument stays null.
    ASSERT_EQ(LaunchTheFile(document.c_str(), nullptr), 0);
    ASSERT_EQ(sLaunches.size(), 1u);
    EXPECT_EQ(sLaunches[0].kind, LaunchKind::kOpenDocument);
    EXPECT_FALSE(sLaunches[0].hasArgument);
    // Too long an argument text is refused before anything starts.
    EXPECT_EQ(LaunchTheFile(document.c_str(), std::string(127, 'a').c_str()), kFixedOverflowErr);
    // Still one launch: the refused call recorded nothing.
    EXPECT_EQ(sLaunches.size(), 1u);
    // Without Launch Services nothing is opened.
    g->osEnvironment = 1;
    // The call still returns 0, and the count shows that nothing was launched.
    EXPECT_EQ(LaunchTheFile(document.c_str(), nullptr), 0);
    EXPECT_EQ(sLaunches.size(), 1u);
}

using AboutDialog = PluginFolderTest;

TEST_F(AboutDialog, ItemsByLanguage) {
    for (const char* language : {"ENGLISH", "FRENCH", "JAPANESE"}) {
        std::snprintf(g->language, sizeof g->language, "%s", language);
        std::string version, link;
        bool faq = false, firmware = false, manual = false, online = false;
        Script script;
        // Item 3 holds the version and item 11 the link. Items 6 and 7 are the manual and online
        // information, and items 8 and 9 are the FAQ and firmware.
        script.ReadText(3, &version)
            .ReadText(11, &link)
            .Do([&](ADMDialogRef d) {
                faq = Shown(d, 8);
                firmware = Shown(d, 9);
                manual = Shown(d, 6);
                online = Enabled(d, 7);
            })
            .EndModal(1);
        const RunResult result = RunModal(AboutPluginInitProc, nullptr, script, kAboutDialogHostID);
        EXPECT_TRUE(result.ok()) << Failures(result);
        EXPECT_EQ(version, "8.4.1");
        // In every language, only the link's start is checked.
        EXPECT_EQ(link.rfind("http://", 0), 0u) << link;
        EXPECT_TRUE(manual);
        EXPECT_TRUE(online);
        const bool japanese = std::strcmp(language, "JAPANESE") == 0;
        // The FAQ and firmware items are shown for JAPANESE alone; the manual and
        // online-information items are checked in all three languages.
        EXPECT_EQ(faq, japanese) << language;
        EXPECT_EQ(firmware, japanese) << language;
    }
}

TEST_F(AboutDialog, ButtonsOpenTheManualTheFAQAndTheLink) {
    std::snprintf(g->language, sizeof g->language, "JAPANESE");
    // The Japanese manual must exist beside the bundle for item 6 to open it without an alert.
    WriteWholeFile(fFolder + "/取扱説明書.pdf", "%PDF-1.4\n");
    const size_t recordsBefore = HostRecords().size();
    Script script;
    // Item 6 opens the manual through the launch hook, while items 8 and 11 go to the host as web
    // addresses, recorded in the order clicked.
    script.Click(6).Click(8).Click(11).EndModal(1);
    const RunResult result = RunModal(AboutPluginInitProc, nullptr, script, kAboutDialogHostID);
    EXPECT_TRUE(result.ok()) << Failures(result);
    ASSERT_EQ(sLaunches.size(), 1u);
    EXPECT_EQ(sLaunches[0].kind, LaunchKind::kOpenDocument);
    EXPECT_EQ(sLaunches[0].target, std::filesystem::canonical(fFolder).string() + "/取扱説明書.pdf");
    std::vector<std::string> opened;
    for (size_t i = recordsBefore; i < HostRecords().size(); ++i)
        if (HostRecords()[i].rfind("web address opened: ", 0) == 0) opened.push_back(HostRecords()[i].substr(20));
    EXPECT_EQ(opened, (std::vector<std::string>{kVelostaFAQAddress, Tag2Msg("<kAboutTolvarURL>")}));
    EXPECT_TRUE(AlertsSince(recordsBefore).empty());
}

// The text of a PDF file as ghostscript reads it, page after page; empty when it cannot be read.
std::string PdfText(const std::string& path) {
    // txtwrite with -sOutputFile=- prints the text to standard output, and 2>&1 sends gs's own
    // messages into the same pipe.
    const std::string command =
        "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- " + testsupport::ShellQuoted(path) + " 2>&1";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        // A nonzero exit, for example when gs is missing or cannot read the file, empties the
        // text, so every topic check after it fails.
        if (pclose(pipe) != 0) text.clear();
    }
    return text;
}

// Drops spaces, tabs, carriage returns, line feeds and form feeds, so a phrase split over lines in
// the PDF's text still matches.
std::string WithoutBlanks(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') kept += c;
    return kept;
}

// The guides ship beside the built plug-in under the names the box opens: its User's Guide opens the English
// one in every language but Japanese, and the Japanese one in Japanese, without an alert. Each is a PDF of several
// pages that covers the dialogs, plotting, register marks, tiling, the design tools and the settings.
TEST_F(AboutDialog, UsersGuideOpensTheGuideShippedBesideThePlugin) {
    g->pluginRef = fSavedPlugin;  // the build's plug-ins folder
    const std::vector<std::string> english = {"Plotting",     "The plot dialog",  "Plot Options",  "Register marks",
                                              "Tiling",       "The design tools", "Weeding Lines", "Shadow",
                                              "The settings", "Tools and Media"};
    const std::vector<std::string> japanese = {"カットダイアログ", "プロットオプション", "トンボ",
                                               "タイリング",       "デザインツール",     "カス取り線",
                                               "シャドウ",         "環境設定",           "ツールとメディア"};
    // The setting that leaves hidden art out, the list's Sort, when too small a mark area is refused, and what a
    // Cancel leaves on the plotter.
    const std::vector<std::string> englishSayings = {
        "Cut only visible layers and objects (on at first) leaves hidden layers and hidden objects out of every job",
        "Sort orders the list by the media names",
        "for the RZ NK Series with Add pattern ID bars ticked",
        "With every other model and option the marks are made around a rectangle of any size",
        "Cancel stops the job: Velosta sends no more of its paths",
        "it should be reset at its panel before the next job"};
    const std::vector<std::string> japaneseSayings = {
        "「表示中のレイヤーとオブジェクトだけをカットする」（最初はオン）は、非表示のレイヤーとオブジェクトをすべてのジ"
        "ョブから除きます",
        "「並べ替え」はメディアを名前の文字順",
        "「パターン ID バーを付ける」をオンにした RZ NK シリーズ",
        "そのほかの機種とオプションでは、どの大きさの長方形にもトンボを作ります",
        "プロッタがすでに受け取ったデータはカットされ",
        "次のジョブの前に操作パネルでリセットするよう"};
    struct Case {
        const char* language;
        const char* file;
        const std::vector<std::string>* topics;
        const std::vector<std::string>* sayings;
    } cases[] = {
        {"ENGLISH", "Operation Manual(E).pdf", &english, &englishSayings},
        {"GERMAN", "Operation Manual(E).pdf", &english, &englishSayings},
        {"JAPANESE", "取扱説明書.pdf", &japanese, &japaneseSayings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        std::snprintf(g->language, sizeof g->language, "%s", c.language);
        sLaunches.clear();
        const size_t recordsBefore = HostRecords().size();
        const RunResult result =
            RunModal(AboutPluginInitProc, nullptr, Script().Click(6).EndModal(1), kAboutDialogHostID);
        EXPECT_TRUE(result.ok()) << Failures(result);
        EXPECT_TRUE(AlertsSince(recordsBefore).empty());
        ASSERT_EQ(sLaunches.size(), 1u);
        EXPECT_EQ(sLaunches[0].kind, LaunchKind::kOpenDocument);
        // The guides sit in the build's plug-ins folder. GERMAN opens the English file, and the
        // path is canonical for the same reason as the launch target.
        const std::string guide = std::filesystem::canonical(HarnessPluginsFolder()).string() + "/" + c.file;
        EXPECT_EQ(sLaunches[0].target, guide);
        // "%PDF-" is the 5-byte start of every PDF file.
        EXPECT_EQ(ReadWholeFile(guide).substr(0, 5), "%PDF-");
        const std::string text = PdfText(guide);
        for (const std::string& topic : *c.topics) EXPECT_NE(text.find(topic), std::string::npos) << topic;
        // What the guide says of a box, a button or a check may run over a line's end: read without blanks.
        const std::string run = WithoutBlanks(text);
        // The phrase loses its blanks the same way as the text, so the two can be compared.
        for (const std::string& said : *c.sayings) EXPECT_NE(run.find(WithoutBlanks(said)), std::string::npos) << said;
        // The pages are numbered at their foot, a line of its own: a guide of at least five pages.
        bool fifthPage = false;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // Trims spaces and carriage returns at both ends; a line of blanks alone gives npos
            // and is skipped. A line whose trimmed text is exactly "5" counts as the number of a
            // fifth page.
            const size_t first = line.find_first_not_of(" \r"), last = line.find_last_not_of(" \r");
            if (first != std::string::npos && line.substr(first, last - first + 1) == "5") fifthPage = true;
        }
        // On failure, the first 2000 characters of the text are shown.
        EXPECT_TRUE(fifthPage) << text.substr(0, 2000);
    }
}

// A desktop with no program for PDF files: the opener (a stand-in in PATH) fails, and User's Guide says so and names
// the guide's file, so that the person can open it another way. A guide that is not there keeps its own message.
TEST_F(AboutDialog, UsersGuideSaysWhenNoProgramShowsIt) {
    // The real platform opener runs now. With PATH holding only bin, gio is the failing script
    // below and no xdg-open is found, so the opening fails and the dialog shows its alert.
    PlatformSetLaunchHook(nullptr);
    const std::string bin = fFolder + "/bin";
    std::filesystem::create_directories(bin);
    WriteWholeFile(bin + "/gio", "#!/bin/sh\necho \"gio: $2: No application is registered\" >&2\nexit 2\n");
    chmod((bin + "/gio").c_str(), 0755);
    const char* path = std::getenv("PATH");
    const std::string savedPath = path != nullptr ? path : "";
    setenv("PATH", bin.c_str(), 1);
    PlatformSetOpenerWait(60000);  // a busy machine may take its time to run the stand-in
    struct Case {
        const char* language;
        const char* file;
        bool present;
        const char* tag;
    } cases[] = {
        {"ENGLISH", "Operation Manual(E).pdf", true, "<kNoPDFViewerMsg>"},
        {"JAPANESE", "取扱説明書.pdf", true, "<kNoPDFViewerMsg>"},
        {"ENGLISH", "Operation Manual(E).pdf", false, "<kManualNotFoundMsg>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.present ? "" : ", no guide"));
        std::snprintf(g->language, sizeof g->language, "%s", c.language);
        // The host's language code follows the plug-in's language in each case.
        HostSetLanguageCode(std::strcmp(c.language, "JAPANESE") == 0 ? "ja_JP" : "en_US");
        const std::string guide = fFolder + "/" + c.file;
        // The English guide written by the first case is removed, so the third case finds no
        // guide.
        std::filesystem::remove(guide);
        if (c.present) WriteWholeFile(guide, "%PDF-1.4\n");
        const size_t recordsBefore = HostRecords().size();
        const RunResult result =
            RunModal(AboutPluginInitProc, nullptr, Script().Click(6).EndModal(1), kAboutDialogHostID);
        EXPECT_TRUE(result.ok()) << Failures(result);
        // The alert's text is in the language's 8-bit encoding: read as the person sees it.
        std::vector<std::string> alerts = AlertsSince(recordsBefore);
        // Alerts and the expected text go through the same lossy conversion, so any character that
        // cannot be shown becomes '?' on both sides.
        for (std::string& alert : alerts) alert = EightBitToUTF8Lossy(alert);
        std::string expected = "alert (error): " + EightBitToUTF8Lossy(Tag2Msg(c.tag));
        // When the guide exists, the alert's second line is its resolved full path. The message
        // for a missing guide stands alone.
        if (c.present) expected += "\n" + std::filesystem::canonical(fFolder).string() + "/" + c.file;
        EXPECT_EQ(alerts, (std::vector<std::string>{expected}));
    }
    // The language code, the opener wait and PATH are put back for later tests.
    HostSetLanguageCode("en_US");
    PlatformSetOpenerWait(0);
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(AboutDialog, OldSystemDisablesOnlineInformationAndAMissingApplicationGivesItsAlert) {
    // Under this overridden code, the online-information item 7 is disabled when the box opens.
    PlatformOverrideOSVersionCode(0x1039);
    bool online = true;
    Script script;
    script.Do([&](ADMDialogRef d) { online = Enabled(d, 7); }).EndModal(1);
    RunResult result = RunModal(AboutPluginInitProc, nullptr, script, kAboutDialogHostID);
    EXPECT_TRUE(result.ok()) << Failures(result);
    EXPECT_FALSE(online);

    // With the override gone, item 7 is enabled. InstallStandIn was not called, so the click gives
    // the alert for kAIFilePathNotFoundErr and launches nothing.
    PlatformOverrideOSVersionCode(0);
    const size_t recordsBefore = HostRecords().size();
    Script click;
    click.Click(7).EndModal(1);
    result = RunModal(AboutPluginInitProc, nullptr, click, kAboutDialogHostID);
    EXPECT_TRUE(result.ok()) << Failures(result);
    char expected[512];
    ErrorAlertText(kAIFilePathNotFoundErr, expected, sizeof expected);
    EXPECT_EQ(AlertsSince(recordsBefore), (std::vector<std::string>{std::string("alert (error): ") + expected}));
    EXPECT_TRUE(sLaunches.empty());
}

TEST_F(AboutDialog, DecliningTheFirmwareCautionOpensNoWizard) {
    std::snprintf(g->language, sizeof g->language, "JAPANESE");
    // Answer 2 declines the caution. Answer 1 accepts it and opens the wizard, which item 2 then
    // closes.
    for (int answer : {2, 1}) {
        int wizardPage = 0;
        Script script;
        script.Click(9).Click(answer);
        if (answer == 1) script.Do([&](ADMDialogRef) { wizardPage = FWUpdateCurrentPage(); }).Click(2);
        script.EndModal(1);
        const RunResult result = RunModal(AboutPluginInitProc, nullptr, script, kAboutDialogHostID);
        EXPECT_TRUE(result.ok()) << Failures(result);
        // Accepting runs five steps (Click 9, Click 1, Do, Click 2, EndModal); declining runs
        // three.
        EXPECT_EQ(result.stepsRun, answer == 1 ? 5 : 3) << "every step ran in a dialog that was open";
        // wizardPage stays 0 when no wizard opened. When the wizard opened, it shows page 1.
        EXPECT_EQ(wizardPage, answer == 1 ? 1 : 0);
    }
}

// The wizard and the file plot against the simulated plotter.
class FirmwareWizard : public PluginFolderTest {
protected:
    // The plotter runs on a pseudo-terminal, and the serial device list names only that terminal,
    // so the plug-in's serial port is the plotter.
    void SetUp() override {
        PluginFolderTest::SetUp();
        SetSerialPlotter();
        ASSERT_TRUE(fPlotter.StartPty());
        ASSERT_TRUE(fPlotter.Run());
        PlatformSetSerialDevices({{"sim", fPlotter.PtyPath()}});
        HostResetUser();
    }
    void TearDown() override {
        // Undone in reverse order of SetUp: user, device list, plotter, then the folder.
        HostResetUser();
        PlatformClearSerialDevices();
        fPlotter.Stop();
        PluginFolderTest::TearDown();
    }
    // Byte i is (i*13+5)&0xFF, giving 5, 18, 31 and so on. 13 is odd, so every 256 consecutive
    // bytes hold each value from 0 to 255 once, and a changed or lost byte shows. fBytes keeps the
    // last file made.
    std::string MakeFile(const std::string& name, size_t size) {
        std::string bytes;
        for (size_t i = 0; i < size; i++) bytes += (char)((i * 13 + 5) & 0xFF);
        const std::string path = fFolder + "/" + name;
        WriteWholeFile(path, bytes);
        fBytes = bytes;
        return path;
    }
    SimulatedPlotter fPlotter;
    std::string fBytes;
};

TEST_F(FirmwareWizard, PagesShowTheirItemsAndNextFollowsThePathField) {
    struct Seen {
        int page;
        bool back, next, ok, link, select, path, setup, execute, nextEnabled;
    };
    std::vector<Seen> seen;
    auto look = [&](ADMDialogRef d) {
        // Back, Next, OK, link, Select, path, Setup and Execute are items 3, 4, 1, 8, 9, 10, 11
        // and 12. nextEnabled reads item 4.
        seen.push_back({FWUpdateCurrentPage(), Shown(d, 3), Shown(d, 4), Shown(d, 1), Shown(d, 8), Shown(d, 9),
                        Shown(d, 10), Shown(d, 11), Shown(d, 12), Enabled(d, 4)});
    };
    std::string message1, message3, typed;
    // Each flag starts opposite to its expected value, so a step that never ran fails its check.
    bool nextAfterTyping = false, nextAfterClearing = true;
    Script script;
    script.Do(look).ReadText(6, &message1);
    // Each Click(4) is Next, so the three looks see pages 1, 2 and 3; message3 is read on page 3.
    script.Click(4).Do(look).Click(4).Do(look).ReadText(6, &message3);
    // Typing into the path field enables Next, clearing it disables it again.
    script.SetText(10, "r").Type(10, 'r').Do([&](ADMDialogRef d) { nextAfterTyping = Enabled(d, 4); });
    // Text is set first and a key is then typed into the field, so Next is read after a keystroke;
    // WXK_BACK is the backspace key.
    script.SetText(10, "").Type(10, WXK_BACK).Do([&](ADMDialogRef d) { nextAfterClearing = Enabled(d, 4); });
    // Back to page 2 and on again keeps the path.
    script.SetText(10, "/tmp/rom.bin").Type(10, 'n').Click(3).Click(4).ReadText(10, &typed);
    // Four more Next steps, each with a look, reach page 7, giving seven looks in all.
    script.Click(4).Do(look).Click(4).Do(look).Click(4).Do(look).Click(4).Do(look).EndModal(1);
    const RunResult result = RunModal(FWUpdateDlgInitProc, nullptr, script, kFWUpdateDialogHostID, 8000);
    EXPECT_TRUE(result.ok()) << Failures(result);
    EXPECT_EQ(message1, Tag2Msg("<kFWUDStartWizardMsg>"));
    EXPECT_EQ(message3, Tag2Msg("<kFWUDGetRomFileMsg>"));
    EXPECT_TRUE(nextAfterTyping);
    EXPECT_FALSE(nextAfterClearing);
    EXPECT_EQ(typed, "/tmp/rom.bin");
    ASSERT_EQ(seen.size(), 7u);
    // Next is disabled only on page 3, where the path field is still empty. Page 7 shows OK (item
    // 1) in place of Next.
    const Seen expected[] = {
        {1, false, true, false, false, false, false, false, false, true},
        {2, true, true, false, true, false, false, false, false, true},
        {3, true, true, false, false, true, true, false, false, false},
        {4, true, true, false, false, false, false, false, false, true},
        {5, true, true, false, false, false, false, true, false, true},
        {6, true, true, false, false, false, false, false, true, true},
        {7, true, false, true, false, false, false, false, false, true},
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        const Seen& e = expected[i];
        EXPECT_EQ(s.page, e.page);
        // The shown flags are compared as one vector, so a failure prints all of them for the
        // page.
        EXPECT_EQ(std::vector<bool>({s.back, s.next, s.ok, s.link, s.select, s.path, s.setup, s.execute}),
                  std::vector<bool>({e.back, e.next, e.ok, e.link, e.select, e.path, e.setup, e.execute}))
            << "page " << e.page;
        EXPECT_EQ(s.nextEnabled, e.nextEnabled) << "page " << e.page;
    }
    EXPECT_EQ(result.modalResult, 1);
}

TEST_F(FirmwareWizard, SelectFillsThePathFromTheAnswerAndACancelLeavesIt) {
    const std::string rom = MakeFile("plotter.rom", 10);
    // File dialogs take the queued answers in order: the first Select gets rom and the second is
    // cancelled.
    HostQueueFileAnswer(rom);
    HostQueueFileCancel();
    std::string afterAnswer, afterCancel;
    bool nextAfterAnswer = false, nextAfterCancel = false;
    Script script;
    script.Click(4).Click(4).Click(9).ReadText(10, &afterAnswer).Do([&](ADMDialogRef d) {
        nextAfterAnswer = Enabled(d, 4);
    });
    script.Click(9).ReadText(10, &afterCancel).Do([&](ADMDialogRef d) { nextAfterCancel = Enabled(d, 4); });
    // Item 2 closes the wizard, so modalResult is 2.
    script.Click(2);
    const size_t before = HostRecords().size();
    const RunResult result = RunModal(FWUpdateDlgInitProc, nullptr, script, kFWUpdateDialogHostID);
    EXPECT_TRUE(result.ok()) << Failures(result);
    EXPECT_EQ(afterAnswer, rom);
    EXPECT_TRUE(nextAfterAnswer);
    EXPECT_EQ(afterCancel, rom);
    EXPECT_TRUE(nextAfterCancel);
    EXPECT_EQ(result.modalResult, 2);
    std::vector<std::string> dialogs;
    for (size_t i = before; i < HostRecords().size(); ++i)
        if (HostRecords()[i].rfind("file dialog", 0) == 0) dialogs.push_back(HostRecords()[i]);
    // Both file dialogs are recorded; only the first names a chosen file.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0], "file dialog (open): \"" + std::string(Tag2Msg("<kSelectROMFile>")) + "\" -> " + rom);
    EXPECT_EQ(fPlotter.ReceivedText(), "") << "nothing is sent before Execute";
}

TEST_F(FirmwareWizard, ExecuteSendsTheRomFileExactlyAndStaysOnItsPage) {
    const std::string rom = MakeFile("plotter.rom", 3000);
    HostQueueFileAnswer(rom);
    int pageAfterExecute = 0;
    Script script;
    // Two Next steps reach page 3, Select takes the queued file, three Next steps reach page 6,
    // and item 12 executes.
    script.Click(4).Click(4).Click(9).Click(4).Click(4).Click(4).Click(12);
    // After the page check, Next goes to page 7 and OK closes with 1.
    script.Do([&](ADMDialogRef) { pageAfterExecute = FWUpdateCurrentPage(); }).Click(4).Click(1);
    const size_t before = HostRecords().size();
    const RunResult result = RunModal(FWUpdateDlgInitProc, nullptr, script, kFWUpdateDialogHostID, 10000);
    EXPECT_TRUE(result.ok()) << Failures(result);
    EXPECT_EQ(pageAfterExecute, 6);
    EXPECT_EQ(result.modalResult, 1);
    // The 6 bytes are "OI;ZI;", which the plotter receives ahead of the file.
    ASSERT_TRUE(fPlotter.WaitForBytes(6 + 3000, 3000));
    EXPECT_TRUE(SameBytes(fPlotter.ReceivedText(), "OI;ZI;" + fBytes));
    EXPECT_TRUE(AlertsSince(before).empty());
}

int32_t JapaneseSystem(char* name, size_t size) {
    std::snprintf(name, size, "JAPANESE");
    return 0;
}

// A firmware file in a folder named in Japanese, on a Japanese system: the path item shows the path in the
// system's text (Shift JIS), and Execute sends the very file the dialog chose; a path typed into the item in
// that text is converted once and is sent too.
TEST_F(FirmwareWizard, ExecuteSendsAFileUnderAJapaneseFolderChosenOrTyped) {
    // The hook reports a Japanese system until it is cleared at the end.
    gFrameHooks.osLanguage = JapaneseSystem;
    std::filesystem::create_directories(fFolder + "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");  // 日本語
    const std::string rom = MakeFile("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/plotter.rom", 1500);
    // The path as the item shows it, with the folder's name in the system's encoding rather than
    // UTF-8.
    const std::string shown = fFolder + "/\x93\xFA\x96\x7B\x8C\xEA/plotter.rom";
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "chosen");
        if (typed) {  // a plotter that has taken a firmware file starts again
            fPlotter.Stop();
            // Received bytes are cleared, so the second check sees only the second transfer.
            fPlotter.ClearReceived();
            ASSERT_TRUE(fPlotter.StartPty());
            ASSERT_TRUE(fPlotter.Run());
            PlatformSetSerialDevices({{"sim", fPlotter.PtyPath()}});
        }
        // A typed path opens no file dialog, so an answer is queued only for the chosen case.
        if (!typed) HostQueueFileAnswer(rom);
        std::string text;
        Script script;
        script.Click(4).Click(4);
        if (typed)
            script.SetText(10, shown).Type(10, 'm');
        else
            script.Click(9);
        // The pause comes before the screenshot, which is taken only for the chosen path.
        script.ReadText(10, &text).Pause(100).Do([&](ADMDialogRef d) {
            if (!typed) SaveDialogScreenshot(d, ::testing::TempDir() + "firmware-path-japanese.png");
        });
        // From page 3, three Next steps reach page 6; then Execute, Next to page 7, and OK.
        script.Click(4).Click(4).Click(4).Click(12).Click(4).Click(1);
        const size_t before = HostRecords().size();
        const RunResult result = RunModal(FWUpdateDlgInitProc, nullptr, script, kFWUpdateDialogHostID, 10000);
        EXPECT_TRUE(result.ok()) << Failures(result);
        EXPECT_EQ(text, shown);
        // gtest builds the message after << only when the check fails, so front() is called only
        // on a non-empty list.
        EXPECT_TRUE(AlertsSince(before).empty()) << AlertsSince(before).front();
        ASSERT_TRUE(fPlotter.WaitForBytes(6 + 1500, 3000));
        EXPECT_TRUE(SameBytes(fPlotter.ReceivedText(), "OI;ZI;" + fBytes));
    }
    gFrameHooks.osLanguage = nullptr;
}

TEST_F(FirmwareWizard, ExecuteWithoutAPathShowsTheSendError) {
    const size_t before = HostRecords().size();
    Script script;
    // Five Next steps go from page 1 to page 6 with the path empty, then Execute and Cancel.
    script.Click(4).Click(4).Click(4).Click(4).Click(4).Click(12).Click(2);
    const RunResult result = RunModal(FWUpdateDlgInitProc, nullptr, script, kFWUpdateDialogHostID);
    EXPECT_TRUE(result.ok()) << Failures(result);
    // No file at all: the alert says that the file could not be read, with the system's reason.
    const std::string expected = std::string(Tag2Msg("<kPlotFileReadErrMsg>")) + " (" + std::strerror(ENOENT) + ")";
    EXPECT_EQ(AlertsSince(before), (std::vector<std::string>{"alert (error): " + expected}));
}

TEST_F(FirmwareWizard, FilePlotSendsTheChosenFileByteForByteAndNothingWhenCancelled) {
    const std::string job = MakeFile("job.plt", 2051);
    // The first FilePlot meets a cancelled file dialog.
    HostQueueFileCancel();
    FilePlot();
    // The 100 ms wait gives a job sent after the cancel time to arrive before the plotter is
    // checked for nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(fPlotter.ReceivedText(), "");
    HostQueueFileAnswer(job);
    const size_t before = HostRecords().size();
    FilePlot();
    ASSERT_TRUE(fPlotter.WaitForBytes(6 + 2051, 3000));
    EXPECT_TRUE(SameBytes(fPlotter.ReceivedText(), "OI;ZI;" + fBytes));
    EXPECT_TRUE(AlertsSince(before).empty());
    bool titled = false;
    // The file dialog for the second plot must carry the plot-file title and the chosen job.
    for (size_t i = before; i < HostRecords().size(); ++i)
        titled |=
            HostRecords()[i] == "file dialog (open): \"" + std::string(Tag2Msg("<kSelectPlotFile>")) + "\" -> " + job;
    EXPECT_TRUE(titled);
}

}  // namespace
