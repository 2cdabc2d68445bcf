// Every dialog as a person meets it: opened through its real set-up on a document of the stand-in host, in
// English, French, German, Russian, Japanese and Simplified Chinese (the longest texts and both script families),
// in each tab or mode that shows other items. On every screen each visible picture item shows a picture of the
// bundle and draws it, no text or value (edits, spins and popups included) is cut, and the toolkit printed no
// warning. Screenshots go to <build>/screens.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AboutBox.h"
#include "ChromadeckOutput.h"
#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "CutPreview.h"
#include "DialogRunner.h"
#include "DialogServices.h"
#include "ErrorAlerts.h"
#include "ExtractFrame.h"
#include "FirmwareUpdate.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "JoinPath.h"
#include "Language.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "MediaFiles.h"
#include "OptionDialogs.h"
#include "OutputDialog.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "PlotParamDialog.h"
#include "Ports.h"
#include "Predicates.h"
#include "RipOutputState.h"
#include "ScreenCheck.h"
#include "SerialDevices.h"
#include "SettingDialog.h"
#include "Shadow.h"
#include "SharedItemProcs.h"
#include "SimulatedPlotter.h"
#include "TestSettings.h"
#include "TomboArtwork.h"
#include "TomboTestSupport.h"
#include "ToolDialog.h"
#include "Trapping.h"
#include "Units.h"
#include "Weed.h"
#include "core/HostServices.h"
#include "document/DocumentSuites.h"
#include "layout/CautionDialogs.h"
#include "layout/DialogLayout.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;

namespace {

// Milliseconds given to each scripted run as its watchdog limit.
constexpr int kWatchdogMs = 20000;

// Parameterised by a locale code; each test opens dialogs through their real entry points and
// checks every screen they show.
class Screens : public TomboTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // Installed before the base set-up so whatever starting the toolkit prints is caught too,
        // then thrown away further down together with the assert failures.
        screens::CatchToolkitWarnings();
        TomboTest::SetUp();
        // Kept so that TearDown, and PlotParameterDialog after each library, can put the build's
        // bundle back once UseConditionLibrary has moved to a plug-ins folder of its own.
        plugin = g->pluginRef;
        HostSetLanguageCode(GetParam());
        // The code is set first so LoadLanguage reads that language's texts; a failed load ends
        // the test.
        ASSERT_EQ(LoadLanguage(), 0) << GetParam();
        // A chained assignment: all three flags become false.
        g->openPath = g->lineWidth = g->otherCheck = false;
        std::strcpy(g->unit, "<kUnitMm>");
        UseModel("<kBW2Series>");  // three option tabs in the plot dialog: layout, tiling, register marks
        InstallDialogServices();
        // Hooks the output dialog needs to draw its tab pictures and open its set-up dialogs;
        // TearDown resets them to empty.
        gCQOutputDialogServices.drawTabImage = DrawTabImage;
        gCQOutputDialogServices.autoCutSetupInit = AutoCutSetupDlgInitProc;
        gCQOutputDialogServices.clampPressSetupInit = ClampPressSetupDlgInitProc;
        gCQOutputDialogServices.toolSetupInit = ToolDlgInitProc;
        HostClearRecords();
        screens::TakeToolkitWarnings();  // what starting the toolkit printed is not a dialog's
        (void)dialogrunner::TakeAssertFailures();
    }
    void TearDown() override {
        gCQOutputDialogServices = CQOutputDialogServices{};
        DisposePathHandle();
        // root is set only by UseConditionLibrary; every type's condition tree is deleted before
        // the folder holding its files is removed.
        if (!root.empty()) {
            for (int16_t type = 0; type < kCutConditionTypeCount; ++type) DeleteDOMTree(type);
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
        g->pluginRef = plugin;
        HostSetLanguageCode("en_US");
        TomboTest::TearDown();
    }

    // The name of a screen: dialog, state and language.
    std::string Name(const std::string& screen) const { return screen + "-" + GetParam(); }

    // A step that checks the dialog open at that moment.
    dialogrunner::Step Check(const std::string& screen) {
        // screen is captured by value because the step runs later, while the dialog is open; it
        // collects the screen's faults and the warnings printed since the last take, and records
        // the screen for Open's count.
        return [this, screen](ADMDialogRef dialog) {
            for (const std::string& fault : screens::CheckScreen(dialog, Name(screen))) faults.push_back(fault);
            for (const std::string& warning : screens::TakeToolkitWarnings())
                faults.push_back(Name(screen) + ": toolkit warning: " + warning);
            checked.push_back(screen);
        };
    }

    // Runs the opener with the script; every screen checked, and nothing else went wrong.
    void Open(const std::function<void()>& opener, const Script& script, size_t screens) {
        // The opener runs inside RunWithScript, whose script drives the dialog it opens, with the
        // watchdog limit as the bound on the whole run.
        const RunResult run = RunWithScript(
            [&] {
                opener();
                return 0;
            },
            script, kWatchdogMs);
        EXPECT_TRUE(run.ok()) << dialogrunner::Failures(run);
        // Fewer checked screens than expected means the dialog closed, or the script stopped,
        // before a Check step ran.
        EXPECT_EQ(checked.size(), screens) << "a screen was not reached";
        // Warnings printed after the last check, while the dialog closed, are reported under the
        // name "closing".
        for (const std::string& warning : screens::TakeToolkitWarnings())
            faults.push_back(Name("closing") + ": toolkit warning: " + warning);
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
        // Cleared so the next Open in the same test starts with nothing.
        faults.clear();
        checked.clear();
    }
    void OpenModal(const char* name, ADMInt32 hostID, ADMDialogInitProc init, void* userData, const Script& script,
                   size_t screens) {
        Open([&] { sADMDialog->Modal(g->pluginRef, name, hostID, kADMModalDialogStyle, init, userData); }, script,
             screens);
    }

    // A plug-ins folder of this test with the bundle's pictures, and the condition library of one type.
    void UseConditionLibrary(int16_t type) {
        // mkdtemp replaces the six Xs in place and returns null on failure.
        char pattern[] = "/tmp/velosta-screens-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        ASSERT_TRUE(UseOwnPluginsFolder((root / "plugins").string()));
        for (int16_t t = 0; t < kCutConditionTypeCount; ++t) {
            // Types 1, 2 and 3 default to a tool named "1" and the others to "CT1", all at speed
            // 30, pressure 100 and offset 0.3.
            SetDefaultToolName(t, t == 1 || t == 2 || t == 3 ? "1" : "CT1");
            SetDefaultToolSpeed(t, 30);
            SetDefaultToolPress(t, 100);
            SetDefaultToolOffset(t, 0.3f);
        }
        ResetMediaFileGuards();
        // The chosen type decides which condition library the dialogs open.
        SetCutConditionType(type);
        ASSERT_EQ(DOMTreeInitialize(type), 0);
        // The current count is the index one past the last condition, so "Vinyl" is appended at
        // the end.
        const int64_t index = GetCutConditionCount(type);
        ASSERT_EQ(AddConditionItemValue(type, index, 0, "Vinyl"), 0);
        ASSERT_EQ(WriteMediaFile(type), 0);
    }

    // A document of one 120 x 80 mm rectangle, selected.
    void OneRectangle() {
        const double mm = kPointsPerMillimetre;
        AddRectangle(100, 100, 100 + 120 * mm, 100 + 80 * mm);
    }

    std::vector<std::string> faults;
    std::vector<std::string> checked;
    std::filesystem::path root;
    SPPluginRef plugin = nullptr;  // the build's bundle, which the language files sit beside
};

// The plot dialog with register marks on, on a plotter that measures the marks itself: the mark size, the rows of
// what the plotter measured, what the art measures and the correction between them.
TEST_P(Screens, PlotDialogWithRegisterMarksOn) {
    UseModel("<kRZLQSeries>");
    std::strcpy(g->stepSize, "0.025mm");
    SimulatedPlotter plotter;
    // The simulated plotter answers on a pseudo-terminal, listed as the serial device "sim" and
    // chosen as the port below.
    ASSERT_TRUE(plotter.StartPty());
    ASSERT_TRUE(plotter.Run());
    PlatformSetSerialDevices({{"sim", plotter.PtyPath()}});
    // The port and the plotter go whatever the test's end.
    struct Unplug {
        SimulatedPlotter& plotter;
        ~Unplug() {
            PortClose(PortEnd::kDrop);
            PlatformClearSerialDevices();
            plotter.Stop();
        }
    } unplug{plotter};
    g->portType = 0;
    std::strcpy(g->port, "sim");
    // L marks of 10 mm around 300 x 200 mm, a 100 mm square inside; the plotter measures the area 0.4 % short.
    const double mm = kPointsPerMillimetre;
    // The marks are made around this area, which is then removed so only the marks and the 100 mm
    // square stay in the document.
    AIArtHandle area = AddRectangle(100, 100, 100 + 300 * mm, 100 + 200 * mm, false);
    g->tomboShape = 1;
    g->tomboSize = (float)(10 * mm);
    ASSERT_EQ(MakeTombo(area), kNoErr);
    ASSERT_EQ(sAIArt->DisposeArt(area), kNoErr);
    AddRectangle(100 + 50 * mm, 100 + 50 * mm, 100 + 150 * mm, 100 + 150 * mm);
    // The plotter's reply in steps of 0.025 mm: 298.8 / 0.025 = 11952 and 199.2 / 0.025 = 7968,
    // each 0.4 % short of 300 and 200 mm.
    const long width = std::lround(298.8 / 0.025), height = std::lround(199.2 / 0.025);
    SimPlotterReplies replies;
    // Width and height swap places when the origin is at the right bottom; the reply ends with a
    // carriage return.
    replies.registerMarks = IsRightBottomOrigin() ? std::to_string(height) + "," + std::to_string(width) + "\r"
                                                  : std::to_string(width) + "," + std::to_string(height) + "\r";
    plotter.SetReplies(replies);
    // The dialog opens at (40, 40) at its base size.
    g->dialogBounds = ADMRect{40, 40, 40 + kPlotDialogBaseWidth, 40 + kPlotDialogBaseHeight};
    bool on = false;
    Script script;
    script.Do([](ADMDialogRef) {
        // Tabs change as a click would: the global is set, then the tab item is notified.
        g->optionTab = 2;
        NotifyPlotItem(kPlotOptionTab);
    });
    // Marks go on, their state is recorded for the check at the end, the screen is checked, and
    // marks go off again before the dialog ends.
    script.Click(kTomboOnOffButton);
    script.Do([&](ADMDialogRef) { on = IsTomboMode(); });
    script.Do(Check("plot-marks-on"));
    script.Click(kTomboOnOffButton);
    script.Click(kPlotEndButton);
    Open([] { PlotDlg(false); }, script, 1);
    EXPECT_TRUE(on) << "register marks did not go on";
}

TEST_P(Screens, PlotDialog) {
    OneRectangle();
    // The sheet is 300 x 200 and the dialog opens on the sheet-size display.
    g->sheetRead = false;
    g->initSheetWidth = 300;
    g->initSheetHeight = 200;
    std::strcpy(g->initDispType, "<kInitDispSheetSizeRadio>");
    g->dialogBounds = ADMRect{40, 40, 40 + kPlotDialogBaseWidth, 40 + kPlotDialogBaseHeight};
    Script script;
    script.Do(Check("plot-layout"));
    script.Do([](ADMDialogRef) {
        g->dispTab = 1;
        NotifyPlotItem(kPlotDisplayTab);
    });
    script.Do(Check("plot-cutline"));
    script.Do([](ADMDialogRef) {
        g->dispTab = 0;
        NotifyPlotItem(kPlotDisplayTab);
        g->optionTab = 1;
        NotifyPlotItem(kPlotOptionTab);
    });
    script.Do(Check("plot-tiling"));
    script.Click(84);  // makes the tiles: the tile list
    script.Do(Check("plot-tiles"));
    script.Click(84);
    script.Do([](ADMDialogRef) {
        g->optionTab = 2;
        NotifyPlotItem(kPlotOptionTab);
    });
    script.Do(Check("plot-marks"));
    script.Do([](ADMDialogRef) {
        g->optionTab = 0;
        NotifyPlotItem(kPlotOptionTab);
        g->separation = 1;
        NotifyPlotItem(kPlotSeparationTab);
    });
    script.Do(Check("plot-layers"));
    script.Click(kPlotEndButton);
    // Six Check steps, so six screens must be reached.
    Open([] { PlotDlg(false); }, script, 6);
}

TEST_P(Screens, PlotParameterDialog) {
    for (const char* model : {"<kRZSeries>", "<kBW2Series>"}) {
        UseModel(model);
        // The RZ model uses condition library type 0 and the other model type 1, so both condition
        // layouts are shown.
        UseConditionLibrary(std::strcmp(model, "<kRZSeries>") == 0 ? 0 : 1);
        g->cutConditionType = GetCutConditionType();
        std::snprintf(g->plotTool, sizeof g->plotTool, "CT1");
        g->plotSpeed = 30;
        g->plotPress = 100;
        g->plotOffset = 0.3f;
        const std::string screen = std::string("plotparam-") + (model[3] == 'R' ? "rz" : "bw");
        // Then with the plotter's own condition, where the condition's items cannot be changed.
        OpenModal(kPlotParamDialogName, kPlotParamDialogHostID, PlotParamDlgInitProc, nullptr,
                  Script().Do(Check(screen)).Click(kPPPlotterRadio).Do(Check(screen + "-plotter")).Click(2), 2);
        // The fixture tears down once per test, so each model's trees and folder are removed here;
        // clearing root keeps TearDown from removing them again, and the bundle is put back.
        for (int16_t type = 0; type < kCutConditionTypeCount; ++type) DeleteDOMTree(type);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        root.clear();
        g->pluginRef = plugin;
    }
}

TEST_P(Screens, CutPreview) {
    OneRectangle();
    InitializeGlobalForPlotDlg();
    ASSERT_EQ(MakePathSet(), 0);
    // A 1000 x 1500 sheet and the object size computed from the path set give the preview
    // something to show.
    g->sheetWidth = 1000;
    g->sheetHeight = 1500;
    CalcObjectSize(0);
    Open([] { CutPreview(); }, Script().Do(Check("cutpreview")).Click(3), 1);
}

TEST_P(Screens, SettingsDialog) {
    UseConditionLibrary(0);
    UsePlotter("<kRZSeries>");
    // A loopback broadcast address keeps any discovery on the local machine.
    std::snprintf(g->lanBroadcastAddress, sizeof g->lanBroadcastAddress, "127.255.255.255");
    g->lanDiscoveryWait = 20;
    std::snprintf(g->port, sizeof g->port, "sim");
    std::snprintf(g->handshake, sizeof g->handshake, "<kHardHandshake>");
    g->setupTab = 0;
    // The plotter tab, tab 0, with every tab present in the dialog.
    OpenModal(kSettingDialogName, kSettingDialogHostID, SettingDlgInitProc,
              reinterpret_cast<ADMUserData>(kSettingTabAll), Script().Do(Check("settings-plotter")).Click(2), 1);
    // The plot dialog's, the alerts' and the other settings' tabs, as the dialog opens on the tab last shown.
    const char* const tabs[] = {"plotdialog", "alerts", "others"};
    // Tabs 2 to 4 take their names from tabs[tab - 2]; tab 1, communication, is checked per port
    // kind below.
    for (int16_t tab = 2; tab <= 4; ++tab) {
        g->setupTab = tab;
        OpenModal(kSettingDialogName, kSettingDialogHostID, SettingDlgInitProc,
                  reinterpret_cast<ADMUserData>(kSettingTabAll),
                  Script().Do(Check(std::string("settings-") + tabs[tab - 2])).Click(2), 1);
    }
    const char* const kinds[] = {"serial", "usb", "network"};
    UsePlotter("<kRZGXIIISeries>");  // a model of all three port kinds
    // Port types 0, 1 and 2 are serial, USB and network, each opened on the communication tab
    // alone.
    for (int16_t type = 0; type < 3; ++type) {
        g->portType = type;
        g->setupTab = 1;
        OpenModal(kSettingDialogName, kSettingDialogHostID, SettingDlgInitProc,
                  reinterpret_cast<ADMUserData>(kSettingTabCommunication),
                  Script().Do(Check(std::string("settings-") + kinds[type])).Click(2), 1);
    }
}

TEST_P(Screens, IntroDialog) {
    OpenModal("Velosta Intro Dialog", 0, IntroDlgInitProc, nullptr, Script().Do(Check("intro")).Click(2), 1);
}

TEST_P(Screens, ToolAndMediaDialogs) {
    UseConditionLibrary(0);
    int16_t index = 0;
    OpenModal(kToolDialogName, kToolDialogHostID, ToolDlgInitProc, &index,
              Script().Do(Check("tool")).Click(kToolCancel), 1);
    // The media-name dialog is left with Escape instead of a button.
    Open([] { RunMediaMakeDialog(0); }, Script().Do(Check("media-name")).PressEscape(), 1);
}

TEST_P(Screens, OptionDialogs) {
    UsePlotter("<kRZSeries>");
    std::snprintf(g->headMoveWidthType, 64, "<kHeadMoveWidthOriginType>");
    std::snprintf(g->headMoveHeightType, 64, "<kHeadMoveHeightOriginType>");
    g->autoCutPosition = 100.0f;
    OpenModal(kHeadMoveDialogName, kHeadMoveDialogHostID, HeadMoveDlgInitProc, nullptr,
              Script().Do(Check("headmove")).Click(2), 1);
    char unit[32] = "<kUnitMm>";
    // The unit buffer is the auto-cut dialog's user data.
    OpenModal(kAutoCutDialogName, kAutoCutDialogHostID, AutoCutSetupDlgInitProc, unit,
              Script().Do(Check("autocut")).Click(2), 1);
    OpenModal(kClampPressDialogName, kClampPressDialogHostID, ClampPressSetupDlgInitProc, nullptr,
              Script().Do(Check("clamppress")).Click(2), 1);
}

TEST_P(Screens, AboutDialog) {
    OpenModal("About Dialog", kAboutDialogHostID, AboutPluginInitProc, nullptr, Script().Do(Check("about")).Click(1),
              1);
}

TEST_P(Screens, TrappingDialog) {
    ASSERT_NO_FATAL_FAILURE(ArtworkTest::Open("trap-colours.svg"));
    for (const char* name : {"blue", "red", "blue2", "nothing"}) Select(name);
    g->trapSize = 2;
    doc->BeginCommand("trap");
    Open([] { Trapping(); }, Script().Do(Check("trapping")).Click(2), 1);
}

TEST_P(Screens, ShadowDialog) {
    ASSERT_NO_FATAL_FAILURE(ArtworkTest::Open("frame-art.svg"));
    Select("left");
    const char* const screens[] = {"shadow-drop", "shadow-edge"};
    // Shadow functions 0 and 4 give the drop and the edge screen; the command is begun anew for
    // each run.
    for (int32_t function : {0, 4}) {
        doc->BeginCommand("shadow");
        g->shadowFunction = function;
        g->shadowWidthOffset = 10;
        g->shadowHeightOffset = -5;
        g->shadowScale = 80;
        Open([] { Shadow(); }, Script().Do(Check(screens[function == 0 ? 0 : 1])).Click(4), 1);
    }
}

TEST_P(Screens, WeedDialog) {
    ASSERT_NO_FATAL_FAILURE(ArtworkTest::Open("weed-art.svg"));
    Select("a");
    Select("b");
    doc->BeginCommand("weed");
    // Both weed types, 0 framing and 1 dividing, are shown with the same offsets and divisions.
    for (int16_t type : {0, 1}) {
        g->weedType = type;
        g->weedWidthOffset = 10;
        g->weedHeightOffset = 10;
        g->weedHorizontalDivide = 2;
        g->weedVerticalDivide = 2;
        g->weedWidthDistance = 50;
        g->weedHeightDistance = 30;
        Open([] { WeedTool(); }, Script().Do(Check(type == 0 ? "weed-frame" : "weed-divide")).Click(4), 1);
    }
}

TEST_P(Screens, JoinPathDialog) {
    const hostdoc::ArtId layer = doc->LayerAt(doc->NthLayer(0))->group;
    // Two open paths whose ends lie 0.5 apart, at (10, 0) and (10.5, 0), both selected for the
    // join command.
    const hostdoc::ArtId a = AddPath(*doc, layer, Corners({{0, 0}, {10, 0}}), false, false, true);
    const hostdoc::ArtId b = AddPath(*doc, layer, Corners({{10.5, 0}, {20, 5}}), false, false, true);
    doc->SetSelectedDeep(a, true);
    doc->SetSelectedDeep(b, true);
    doc->BeginCommand("join");
    Open([] { JoinPath(); }, Script().Do(Check("joinpath")).Click(2), 1);
}

TEST_P(Screens, ExtractFrameDialog) {
    ASSERT_NO_FATAL_FAILURE(ArtworkTest::Open("frame-art.svg"));
    for (const char* name : {"left", "right", "ring"}) Select(name);
    doc->BeginCommand("frame");
    Open([] { ExtractFrameMain(); }, Script().Do(Check("extractframe")).Click(2), 1);
}

TEST_P(Screens, RegisterMarkDialogs) {
    OneRectangle();
    doc->BeginCommand("tombo");
    UseModel("<kBW2Series>");  // square marks of the cutting tables
    Open([] { WriteTombo(nullptr); }, Script().Do(Check("marks-square")).Click(2), 1);
    // An L-shaped mark of 10 mm for the second screen, set after the model change.
    UseModel("<kRZMVSeries>");
    g->tomboShape = 1;
    g->tomboSize = (float)(10 * kPointsPerMillimetre);
    Open([] { WriteTombo(nullptr); }, Script().Do(Check("marks-l")).Click(2), 1);
}

TEST_P(Screens, PrintAndCutOutput) {
    char pattern[] = "/tmp/velosta-screens-hot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string hot = pattern;
    // The output dialog points at a temporary hot folder, removed after the run; the dialog is
    // cancelled, so no job is written.
    std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "%s", hot.c_str());
    UseModel("<kPXR1Series>");
    // The output state starts fresh for the dialog.
    gCQOutput = CQOutputState{};
    ASSERT_NO_FATAL_FAILURE(ArtworkTest::Open("rip-job.svg"));
    // The first layer's group is selected in full.
    doc->SetSelectedDeep(doc->LayerAt(doc->NthLayer(0))->group, true);
    hostdoc::BeginHostCommand("Velosta Chromadeck Output");
    Open([] { ChromadeckOutput(); }, Script().Do(Check("printandcut")).Click(kCQCancelButton), 1);
    hostdoc::EndHostCommand();
    std::error_code ignored;
    std::filesystem::remove_all(hot, ignored);
}

TEST_P(Screens, CautionsAndHelp) {
    // Each caution and help dialog is its own run, closed by its first button.
    Open([] { Caution(kOffscaleCaution); }, Script().Do(Check("caution")).Click(1), 1);
    Open(
        [] {
            bool again = true;
            Caution2(kOffscale2Caution, &again, true);
        },
        Script().Do(Check("caution2")).Click(1), 1);
    Open([] { Caution3(kTrapNoDataCaution); }, Script().Do(Check("caution3")).Click(1), 1);
    Open([] { HelpDialog(kLimitLengthHelpDlgID); }, Script().Do(Check("help-length")).Click(1), 1);
    Open([] { HelpDialog(kLimitAngleHelpDlgID); }, Script().Do(Check("help-angle")).Click(1), 1);
}

// Test names end in the locale code itself rather than an index.
INSTANTIATE_TEST_SUITE_P(Languages, Screens, ::testing::Values("en_US", "fr_FR", "de_DE", "ru_RU", "ja_JP", "zh_CN"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

// The messages of the design tools in all eleven languages: each shown whole in its dialog.
using EveryLanguage = Screens;

// Design tool messages are checked in eleven languages, more than the six of the other screens.
TEST_P(EveryLanguage, DesignToolMessages) {
    Open([] { Caution3(kShadowColorCaution); }, Script().Do(Check("caution-shadow-colour")).Click(1), 1);
    Open([] { Message(kShadowRemoveCaution); }, Script().Do(Check("message-no-shadows")).Click(1), 1);
    Open([] { Message(kWeedRemoveCaution); }, Script().Do(Check("message-no-weeding-lines")).Click(1), 1);
    Open([] { Message(kTomboAreaCaution); }, Script().Do(Check("message-mark-area")).Click(1), 1);
}

// The eleven languages of the design tool messages.
INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage,
                         ::testing::Values("en_US", "fr_FR", "de_DE", "es_ES", "it_IT", "pt_PT", "ru_RU", "ja_JP",
                                           "ko_KR", "zh_CN", "zh_TW"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

}  // namespace
