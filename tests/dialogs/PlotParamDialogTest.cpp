// The plot-parameter dialog through its real modal loop: its state per model and language, named conditions
// with values that are not available, the enable rules of the options, and the buttons that store the keys.
#include <fstream>
#include <map>
#include <sstream>

#include "ConditionFields.h"
#include "ErrorCodes.h"
#include "HostServices.h"
#include "Language.h"
#include "PlotParamDialog.h"
#include "Preferences.h"
#include "TestSettings.h"
#include "ToolDialogFixture.h"

namespace {

using dialogtest::ActiveEntryText;
using dialogtest::AlertsSince;
using dialogtest::ChoosePopup;
using dialogtest::EntryTexts;
using dialogtest::ItemOf;
using dialogtest::RecordMark;
using dialogtest::S;
using dialogtest::Script;
using dialogtest::ToolDialogTest;

// Counts the lines of the preference file that contain the tab-bounded marker, so each stored key
// adds one; a file that cannot be opened fails the first getline and gives 0.
size_t StoredKeyCount(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    size_t count = 0;
    while (std::getline(in, line)) count += line.find("\tVelosta51\t") != std::string::npos;
    return count;
}

// Runs the real plot-parameter dialog against a fresh preference store under the test root, with
// every global the dialog reads set to a known value, so each test starts from the same state
// whatever ran before.
class PlotParamDialogTest : public ToolDialogTest {
protected:
    void SetUp() override {
        ToolDialogTest::SetUp();
        // A skipped test never opens the preference store, and TearDown checks the same flag so it
        // resets only a store that was opened.
        if (IsSkipped()) return;
        std::filesystem::create_directories(root / "prefs");
        ASSERT_EQ(HostOpenPreferences((root / "prefs").string()), 0);
        // The baseline is a roll-cutter model of type 0 with the default command language; tests
        // that need another model call Use again before running the dialog.
        Use("<kRZSeries>", 0);
        std::snprintf(g->language, sizeof g->language, "ENGLISH");
        std::snprintf(g->plotTool, sizeof g->plotTool, "CT1");
        g->cutConditionName[0] = '\0';
        std::snprintf(g->unit, sizeof g->unit, "<kUnitMm>");
        g->cutConditionType = 2;
        g->plotSpeed = 30;
        g->plotPress = 100;
        g->plotOffset = 0.3f;
        // All three value boxes start checked, so a box that reads unchecked after a run was
        // turned off by the dialog itself.
        g->plotSpeedEnable = g->plotPressEnable = g->plotOffsetEnable = true;
        g->colorListColumn = g->layerListColumn = 0;
        g->separation = 0;
        g->plotDlgMode = 0;
        g->sortFlg = true;
        g->sortType = 1;
        g->autoCut = false;
        g->headMove = true;
        g->optimizeStart = false;
        g->microJoint = true;
        g->microJointNumber = 2;
        g->microJointLength = 1.0f;
        g->microJointHeight = 0.5f;
        g->outputToFile = false;
    }
    void TearDown() override {
        if (!IsSkipped()) HostResetPreferences();
        ToolDialogTest::TearDown();
    }
    // Sets the model type and plotter name, then the command language, which defaults to the same
    // one SetUp uses.
    void Use(const char* plotter, int16_t type, const char* command = "<TPL-IIc>") {
        UseType(type, plotter);
        UseCommandLanguage(command);
    }
    // Runs the modal loop with the init procedure and the given script, under a limit of 8000 in
    // the runner's own units. A failed run is reported with its first failure message, and the
    // result is still returned so the caller can check which item closed the dialog.
    dialogrunner::RunResult RunParams(const Script& script) {
        dialogrunner::RunResult result = dialogrunner::RunWithScript(
            [&] {
                return sADMDialog->Modal(g->pluginRef, kPlotParamDialogName, kPlotParamDialogHostID,
                                         kADMModalDialogStyle, PlotParamDlgInitProc, nullptr);
            },
            script, 8000);
        EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
        return result;
    }
};

TEST_F(PlotParamDialogTest, InitialStateFollowsModelLanguageAndCommand) {
    // One row per model and language: the stored tool to start from, then what the dialog should
    // show and leave behind. Tool lists, ranges and the shown tool are checked only where the
    // plotter block is enabled and its radios are shown.
    struct Case {
        const char* what;
        const char* language;
        const char* plotter;
        int16_t type;
        const char* command;
        const char* storedTool;
        bool blockEnabled, radiosShown;
        std::vector<std::string> tools;
        std::string shownTool;
        float speedMax, pressMin, pressMax;
        bool microJointShown, sheetFeedShown;
        int32_t conditionType;
    };
    const std::vector<std::string> rz = {"PEN", "CT1", "CT2", "CT3", "CT4", "CT5", "PIN", "HLF"};
    const std::vector<std::string> gx3 = {"PEN", "CT1", "CT2", "CT3", "CT4", "CT5", "CT6", "CT7"};
    const std::vector<std::string> bw = {"1", "2", "3", "4", "5", "6"};
    const Case cases[] = {
        {"roll cutter", "ENGLISH", "<kRZSeries>", 0, "<TPL-IIc>", "CT1", true, true, rz, "CT1", 120, 1, 500, false,
         true, 2},
        {"HP-GL", "ENGLISH", "<kRZSeries>", 0, "<HP-GL>", "CT1", false, true, {}, "", 0, 0, 0, false, true, 0},
        {"TPL-Ic in Japanese",
         "JAPANESE",
         "<kRZMVSeries>",
         0,
         "<TPL-Ic>",
         "CT1",
         false,
         true,
         {},
         "",
         0,
         0,
         0,
         false,
         true,
         0},
        {"large print and cut, tool gone", "ENGLISH", "<kPXR3Series>", 6, "<TPL-IIc>", "CT9", true, true, gx3, "PEN",
         30, 10, 450, false, true, 2},
        {"print and cut",
         "ENGLISH",
         "<kPXR1Series>",
         4,
         "<TPL-IIc>",
         "HLF",
         true,
         true,
         {"PEN", "CT1", "CT2", "CT3", "HLF"},
         "HLF",
         30,
         10,
         350,
         false,
         true,
         2},
        {"cutting table", "ENGLISH", "<kBWSeries>", 1, "<TPL-IIc>", "3", true, true, bw, "3", 50, 1, 5000, false, false,
         2},
        {"milling", "ENGLISH", "<kBW3Milling>", 2, "<TPL-IIc>", "1", true, false, {}, "", 0, 0, 0, true, false, 1},
    };
    // Each case also rewrites the language, the model and the stored tool. An earlier case may
    // have changed them, as milling leaves the condition type at 1 and the sort type at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::snprintf(g->language, sizeof g->language, "%s", c.language);
        Use(c.plotter, c.type, c.command);
        std::snprintf(g->plotTool, sizeof g->plotTool, "%s", c.storedTool);
        // Both are reset to 2 and 1 before every case because the dialog writes them back, and the
        // milling case lowers both.
        g->cutConditionType = 2;
        g->sortType = 1;
        bool blockEnabled = false, radioShown = false, microShown = false, feedShown = false, eachSortEnabled = false;
        std::vector<std::string> tools;
        std::string shownTool;
        float speedMax = 0, pressMin = 0, pressMax = 0;
        Script script;
        script.ReadEnabled(kPPPlotterRadio, &blockEnabled)
            .ReadVisible(kPPPlotterRadio, &radioShown)
            .ReadVisible(kPPMicroJoint, &microShown)
            .ReadVisible(kPPSheetFeed, &feedShown)
            .ReadEnabled(kPPSortEach, &eachSortEnabled)
            .Do([&](ADMDialogRef d) {
                // Where the block is disabled or its radios are hidden, the popup and ranges are
                // not read, and the vectors and limits keep their zero values.
                if (!c.blockEnabled || !c.radiosShown) return;
                tools = EntryTexts(d, kPPToolPopup);
                shownTool = ActiveEntryText(d, kPPToolPopup);
                speedMax = S().item->GetMaxFloatValue(ItemOf(d, kPPSpeed));
                pressMin = S().item->GetMinFloatValue(ItemOf(d, kPPPress));
                pressMax = S().item->GetMaxFloatValue(ItemOf(d, kPPPress));
            })
            .Click(kPPCancel);
        EXPECT_EQ(RunParams(script).modalResult, kPPCancel);
        EXPECT_EQ(blockEnabled, c.blockEnabled);
        EXPECT_EQ(radioShown, c.radiosShown);
        EXPECT_EQ(microShown, c.microJointShown);
        EXPECT_EQ(feedShown, c.sheetFeedShown);
        EXPECT_EQ(g->cutConditionType, c.conditionType);
        if (c.blockEnabled && c.radiosShown) {
            EXPECT_EQ(tools, c.tools);
            EXPECT_EQ(shownTool, c.shownTool);
            // A stored tool the model lacks is replaced. In the "tool gone" case the stored CT9 is
            // not among the eight entries, so the popup shows PEN and PEN is written back into the
            // global.
            EXPECT_EQ(std::string(g->plotTool), c.shownTool);
            EXPECT_EQ(speedMax, c.speedMax);
            EXPECT_EQ(pressMin, c.pressMin);
            EXPECT_EQ(pressMax, c.pressMax);
        }
        if (c.type == 2) {
            EXPECT_EQ(g->sortType, 0) << "milling without a media list sorts the whole job";
            EXPECT_FALSE(eachSortEnabled);
        }
    }
}

TEST_F(PlotParamDialogTest, NamedConditionLoadsItsValuesAndAMissingValueTurnsItsBoxOff) {
    // Two named conditions. The values set next give one of them a tool, a speed, an offset and a
    // press of -1, which the dialog treats as a value that is not available.
    MakeLibrary({{"Vinyl", 1}, {"Card", 1}});
    ASSERT_EQ(SetConditionItemValue(0, 1, 0, kFieldTool, "CT2"), 0);
    ASSERT_EQ(SetConditionItemValue(0, 1, 0, kFieldSpeed, "20"), 0);
    ASSERT_EQ(SetConditionItemValue(0, 1, 0, kFieldPress, "-1"), 0);
    ASSERT_EQ(SetConditionItemValue(0, 1, 0, kFieldOffset, "0.25"), 0);
    // Type 1 together with a stored name makes the dialog load that condition's values at open.
    std::snprintf(g->cutConditionName, sizeof g->cutConditionName, "Card");
    g->cutConditionType = 1;
    std::string tool, name;
    bool pressBox = true, pressEnabled = true, nameEnabled = false;
    int32_t speed = 0, press = 0;
    int32_t typeAfterToolChange = -1;
    Script script;
    script.Do([&](ADMDialogRef d) {
        tool = ActiveEntryText(d, kPPToolPopup);
        name = ActiveEntryText(d, kPPNamePopup);
    });
    script.ReadInt(kPPSpeed, &speed)
        .ReadInt(kPPPress, &press)
        .ReadBool(kPPPressCheck, &pressBox)
        .ReadEnabled(kPPPress, &pressEnabled)
        .ReadEnabled(kPPNamePopup, &nameEnabled);
    // Entry 0 of the tool popup is PEN, which differs from the condition's CT2. The type is read
    // right after this change and again once the dialog closes.
    ChoosePopup(script, kPPToolPopup, 0);
    script.Do([&](ADMDialogRef) { typeAfterToolChange = g->cutConditionType; }).Click(kPPCancel);
    RunParams(script);
    EXPECT_EQ(name, "Card");
    EXPECT_EQ(tool, "CT2");
    EXPECT_EQ(speed, 20);
    EXPECT_FALSE(pressBox);
    EXPECT_FALSE(pressEnabled);
    // An unavailable press only unchecks and disables its box: the field and the global keep the
    // 100 set in SetUp, while the offset takes the condition's 0.25.
    EXPECT_EQ(press, 100) << "the value before stays in the field";
    EXPECT_TRUE(nameEnabled);
    EXPECT_FALSE(g->plotPressEnable);
    EXPECT_EQ(g->plotPress, 100);
    EXPECT_FLOAT_EQ(g->plotOffset, 0.25f);
    EXPECT_EQ(typeAfterToolChange, 2) << "a changed tool makes the condition custom";
    EXPECT_STREQ(g->plotTool, "PEN");

    // A stored name that is gone takes the first condition.
    std::snprintf(g->cutConditionName, sizeof g->cutConditionName, "Gone");
    // Still type 1, but no condition carries this name, so the dialog falls back to the first
    // entry in the popup and stores that name.
    g->cutConditionType = 1;
    Script again;
    again.Do([&](ADMDialogRef d) { name = ActiveEntryText(d, kPPNamePopup); }).Click(kPPCancel);
    RunParams(again);
    EXPECT_EQ(name, "Vinyl");
    EXPECT_STREQ(g->cutConditionName, "Vinyl");
}

TEST_F(PlotParamDialogTest, OptionEnableRulesFollowAutoCutSortAndRegisterMarks) {
    // Sort starts on and auto-cut off, so the first reads give the head-move items enabled and the
    // auto-cut setting disabled; clicking Auto Cut swaps which group is enabled.
    Use("<kRZMVSeries>", 0);
    bool headMove = false, headMoveSet = false, autoCutSet = true, sortEach = true, sortAll = true;
    bool headMoveAfter = true, headMoveSetAfter = true, autoCutSetAfter = false;
    Script script;
    script.ReadEnabled(kPPHeadMove, &headMove)
        .ReadEnabled(kPPHeadMoveSet, &headMoveSet)
        .ReadEnabled(kPPAutoCutSet, &autoCutSet)
        .Click(kPPAutoCut)
        .ReadEnabled(kPPHeadMove, &headMoveAfter)
        .ReadEnabled(kPPHeadMoveSet, &headMoveSetAfter)
        .ReadEnabled(kPPAutoCutSet, &autoCutSetAfter)
        .Click(kPPSort)
        .ReadEnabled(kPPSortAll, &sortAll)
        .ReadEnabled(kPPSortEach, &sortEach)
        .Click(kPPCancel);
    RunParams(script);
    EXPECT_TRUE(headMove);
    EXPECT_TRUE(headMoveSet);
    EXPECT_FALSE(autoCutSet);
    EXPECT_FALSE(headMoveAfter) << "the sheet cut-off takes the head's place";
    EXPECT_FALSE(headMoveSetAfter);
    EXPECT_TRUE(autoCutSetAfter);
    EXPECT_TRUE(g->autoCut);
    EXPECT_FALSE(sortAll);
    EXPECT_FALSE(sortEach);
    EXPECT_FALSE(g->sortFlg);

    // Register-mark mode never moves the head; the sort radio is named after the list.
    g->plotDlgMode = 1;
    g->autoCut = false;
    struct ListCase {
        uint8_t separation;
        const char* tag;
    };
    // The separation value picks the list the sort is named after: 0 colours, 1 layers, 2 tiles.
    // The radio's text must match that list's message exactly.
    for (const ListCase& list : {ListCase{0, "<kPPEachColorSortRadio>"}, ListCase{1, "<kPPEachLayerSortRadio>"},
                                 ListCase{2, "<kPPEachTileSortRadio>"}}) {
        g->separation = list.separation;
        std::string text;
        Script marks;
        marks.ReadEnabled(kPPHeadMove, &headMove).ReadText(kPPSortEach, &text).Click(kPPCancel);
        RunParams(marks);
        EXPECT_FALSE(headMove);
        EXPECT_EQ(text, Tag2Msg(list.tag));
    }
}

TEST_F(PlotParamDialogTest, EveryButtonStoresTheKeysAndFileAsksForAFile) {
    EXPECT_EQ(RunParams(Script().Click(kPPCancel)).modalResult, kPPCancel);
    // Even Cancel writes the keys, and exactly 23 marked lines are expected. Cancel leaves the
    // file output off.
    EXPECT_EQ(StoredKeyCount(HostPreferenceFile()), 23u) << "Cancel stores them too";
    EXPECT_FALSE(g->outputToFile);

    // A value changed before the run must be in the store after File is pressed, which shows the
    // keys are written from the globals as they are at close.
    g->plotSpeed = 77;
    EXPECT_EQ(RunParams(Script().Click(kPPFile)).modalResult, kPPFile);
    EXPECT_TRUE(g->outputToFile);
    int32_t speed = 0;
    ASSERT_EQ(GetIntegerPreference("PlotSpeed", &speed), 0);
    EXPECT_EQ(speed, 77);

    g->outputToFile = false;
    // The mark splits alerts raised by this run from earlier ones, so the count below covers only
    // the preview.
    const size_t mark = RecordMark();
    bool stillOpen = false;
    Script preview;
    // Preview does not close the dialog, so Plot is still visible afterwards and a second click
    // can end the run with Plot.
    preview.Click(kPPPreview).ReadVisible(kPPPlot, &stillOpen).Click(kPPPlot);
    EXPECT_EQ(RunParams(preview).modalResult, kPPPlot);
    EXPECT_TRUE(stillOpen);
    // Preview runs the cut preview: with no job to plot here it says why once, and the dialog stays open.
    ASSERT_EQ(AlertsSince(mark).size(), 1u);
    // The single alert must not be the "function not supported" message, so the preview did run
    // and stopped for another reason.
    EXPECT_EQ(AlertsSince(mark)[0].find(Tag2Msg("<kFunctionNotSupportMsg>")), std::string::npos)
        << AlertsSince(mark)[0];
    EXPECT_FALSE(g->outputToFile);
    // A plain Plot after a preview turns on none of the file-output or preview-output flags.
    EXPECT_FALSE(g->useOutputFileName || g->previewOutput);
}

TEST_F(PlotParamDialogTest, ConditionNameIsCopiedBoundedIntoItsField) {
    // A name of the full 64 bytes fills the field with its terminating zero.
    const std::string longest(64, 'n');
    // The long name is the second entry, so index 1 of the name popup selects it.
    MakeLibrary({{"Short", 1}, {longest, 1}});
    std::snprintf(g->cutConditionName, sizeof g->cutConditionName, "Short");
    g->cutConditionType = 1;
    Script script;
    ChoosePopup(script, kPPNamePopup, 1);
    script.Click(kPPCancel);
    RunParams(script);
    EXPECT_EQ(std::string(g->cutConditionName), longest);
    // Byte 64 must hold the terminating zero, which requires the field to hold at least 65 bytes
    // and shows the copy stopped after the 64 name bytes.
    EXPECT_EQ(g->cutConditionName[64], '\0');
}

}  // namespace
