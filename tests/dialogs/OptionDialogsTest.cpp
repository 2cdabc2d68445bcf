// The sheet cut-off, head-move and clamp-pressure dialogs through their real modal loops.
#include <cmath>

#include "DialogTestSupport.h"
#include "OptionDialogs.h"
#include "Preferences.h"
#include "TestSettings.h"

namespace {

using dialogtest::ActiveEntryText;
using dialogtest::AlertsSince;
using dialogtest::ChoosePopup;
using dialogtest::DialogTest;
using dialogtest::FailingPreferenceWrites;
using dialogtest::ItemOf;
using dialogtest::RecordMark;
using dialogtest::S;
using dialogtest::Script;

// Runs one option dialog modally under the script and expects the run to finish without script
// failures, printing the first one if not. When out is given it receives the whole result. The
// modal result, the item that ended the dialog, is returned.
ADMInt32 RunOption(const char* name, ADMInt32 hostID, ADMDialogInitProc init, void* userData, const Script& script,
                   dialogrunner::RunResult* out = nullptr) {
    dialogrunner::RunResult result = dialogrunner::RunWithScript(
        [&] { return sADMDialog->Modal(g->pluginRef, name, hostID, kADMModalDialogStyle, init, userData); }, script);
    EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
    if (out != nullptr) *out = result;
    return result.modalResult;
}

class OptionDialogTest : public DialogTest {
protected:
    // Every test starts from no stored option preferences and from known values in g. These are a
    // roll cutter with TPL-IIc, millimetres, a sheet cut-off of 100 points without line cut,
    // head-move origins with adders 10 and 20, and clamp pressures High, Middle and Off.
    void SetUp() override {
        DialogTest::SetUp();
        // When the base setup skipped the test, nothing more is prepared.
        if (IsSkipped()) return;
        // Removing the keys lets tests check that Cancel stores nothing: reading a missing key
        // leaves its output as it was set before the call.
        for (const char* key : {"AutoCutPosition", "AutoCutLineCut", "HeadMoveWidthType", "HeadMoveHeightType",
                                "HeadMoveWidthAdder", "HeadMoveHeightAdder", "HeadMoveOriginRenewal", "ClampPressPrint",
                                "ClampPressCutEnds", "ClampPressCutInner"})
            RemovePreference(key);
        UsePlotter("<kRZSeries>");
        UseCommandLanguage("<TPL-IIc>");
        snprintf(g->unit, sizeof g->unit, "<kUnitMm>");
        g->cutConditionKind = 0;
        g->autoCutPosition = 100.0f;
        g->autoCutLineCut = false;
        snprintf(g->headMoveWidthType, 64, "<kHeadMoveWidthOriginType>");
        snprintf(g->headMoveHeightType, 64, "<kHeadMoveHeightOriginType>");
        g->headMoveWidthAdder = 10.0f;
        g->headMoveHeightAdder = 20.0f;
        g->headMoveOriginRenewal = false;
        snprintf(g->clampPressPrint, 64, "<kClampPressHighType>");
        snprintf(g->clampPressCutEnds, 64, "<kClampPressMiddleType>");
        snprintf(g->clampPressCutInner, 64, "<kClampPressOffType>");
    }
};

// The unit tag passed as user data picks the field's units, while the steps stay in points. One cm
// is 28.346457 points, one mm 2.8346457 and an inch 72, with a large step of ten small ones. An
// unknown tag falls back to points.
TEST_F(OptionDialogTest, DistanceFieldTakesTheUnitOfItsTagWithItsSteps) {
    struct Case {
        const char* tag;
        ADMUnits units;
        float small, large;
    } cases[] = {
        {"<kUnitCm>", kADMCentimeterUnits, 28.346457f, 283.46457f},
        {"<kUnitMm>", kADMMillimeterUnits, 2.8346457f, 28.346457f},
        {"<kUnitInch>", kADMInchUnits, 72.0f, 720.0f},
        {"<kUnitPt>", kADMPointUnits, 1.0f, 10.0f},
        {"<kSomethingElse>", kADMPointUnits, 1.0f, 10.0f},
    };
    for (const Case& c : cases) {
        ADMUnits units = -1;
        float small = 0, large = 0, low = -1, high = -1, shown = -1;
        Script script;
        script.Do([&](ADMDialogRef d) {
            ADMItemRef field = ItemOf(d, 4);
            units = S().item->GetUnits(field);
            small = S().item->GetSmallIncrement(field);
            large = S().item->GetLargeIncrement(field);
            low = S().item->GetMinFloatValue(field);
            high = S().item->GetMaxFloatValue(field);
            shown = S().item->GetFloatValue(field);
        });
        script.Click(2);
        // The tag is copied into a writable buffer because it goes in as the dialog's user data.
        char tag[64];
        snprintf(tag, sizeof tag, "%s", c.tag);
        EXPECT_EQ(RunOption(kAutoCutDialogName, kAutoCutDialogHostID, AutoCutSetupDlgInitProc, tag, script), 2);
        EXPECT_EQ(units, c.units) << c.tag;
        EXPECT_NEAR(small, c.small, 1e-3) << c.tag;
        EXPECT_NEAR(large, c.large, 1e-2) << c.tag;
        EXPECT_EQ(low, 0.0f);
        // The upper limit of 144566.92 points is 51 m: 51000 mm times 2.8346457.
        EXPECT_NEAR(high, 144566.921875f, 0.5f);
        EXPECT_NEAR(shown, 100.0f, 0.1f) << "the field holds points, to the precision it shows";
    }
}

TEST_F(OptionDialogTest, AutoCutOKStoresAndCancelKeepsEverything) {
    char unit[] = "<kUnitPt>";
    Script cancel;
    // Item 4 is the distance, item 5 the line cut and item 2 Cancel.
    cancel.SetFloat(4, 500.0f).SetBool(5, true).Click(2);
    EXPECT_EQ(RunOption(kAutoCutDialogName, kAutoCutDialogHostID, AutoCutSetupDlgInitProc, unit, cancel), 2);
    // Cancel leaves g as the fixture set it, and with the preference removed, stored stays at -1.
    EXPECT_EQ(g->autoCutPosition, 100.0f);
    EXPECT_FALSE(g->autoCutLineCut);
    float stored = -1.0f;
    GetFloatPreference("AutoCutPosition", &stored);
    EXPECT_EQ(stored, -1.0f) << "Cancel stores nothing";

    Script ok;
    // Item 1 is OK, so the same entries reach both g and the preferences.
    ok.SetFloat(4, 500.0f).SetBool(5, true).Click(1);
    EXPECT_EQ(RunOption(kAutoCutDialogName, kAutoCutDialogHostID, AutoCutSetupDlgInitProc, unit, ok), 1);
    EXPECT_NEAR(g->autoCutPosition, 500.0f, 1e-3);
    EXPECT_TRUE(g->autoCutLineCut);
    GetFloatPreference("AutoCutPosition", &stored);
    EXPECT_NEAR(stored, 500.0f, 1e-3);
    bool lineCut = false;
    EXPECT_EQ(GetBooleanPreference("AutoCutLineCut", &lineCut), 0);
    EXPECT_TRUE(lineCut);
}

// A distance stored outside its field's 0 to 51 m shows as the nearer limit, and g keeps what the field shows
// even after Cancel: the job that follows reads g.
TEST_F(OptionDialogTest, StoredDistancesBeyondTheFieldsAreKeptAsShown) {
    struct Case {
        const char* what;
        const char* name;
        ADMInt32 hostID;
        ADMDialogInitProc init;
        int32_t item;
        float PluginGlobals::*field;
        float stored, shown;
    } cases[] = {
        {"a sheet cut-off before the job's end", kAutoCutDialogName, kAutoCutDialogHostID, AutoCutSetupDlgInitProc, 4,
         &PluginGlobals::autoCutPosition, -28.35f, 0},
        {"a head move across before the origin", kHeadMoveDialogName, kHeadMoveDialogHostID, HeadMoveDlgInitProc, 4,
         &PluginGlobals::headMoveWidthAdder, -14.17f, 0},
        {"a head move down past 51 m", kHeadMoveDialogName, kHeadMoveDialogHostID, HeadMoveDlgInitProc, 6,
         &PluginGlobals::headMoveHeightAdder, 200000.0f, kOptionDistanceLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table reaches each field of g through a pointer to member, so one loop covers two
        // dialogs and three distances.
        g->*c.field = c.stored;
        char unit[] = "<kUnitPt>";
        float shown = -1;
        Script script;
        // Each case reads what the field shows and then cancels.
        script.ReadFloat(c.item, &shown).Click(2);
        EXPECT_EQ(RunOption(c.name, c.hostID, c.init, unit, script), 2);
        EXPECT_FLOAT_EQ(shown, c.shown);
        // g holds the clamped value too: -28.35 and -14.17 become 0, and 200000 becomes
        // kOptionDistanceLimit.
        EXPECT_FLOAT_EQ(g->*c.field, c.shown);
    }
}

TEST_F(OptionDialogTest, LargePrintAndCutModelsDisableTheLineCutButKeepItsValue) {
    // With condition kind 6, item 5 is disabled, yet its true value is still shown and stored on
    // OK.
    g->cutConditionKind = 6;
    g->autoCutLineCut = true;
    char unit[] = "<kUnitMm>";
    bool enabled = true, value = false;
    Script script;
    script.ReadEnabled(5, &enabled).ReadBool(5, &value).Click(1);
    EXPECT_EQ(RunOption(kAutoCutDialogName, kAutoCutDialogHostID, AutoCutSetupDlgInitProc, unit, script), 1);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(value);
    bool stored = false;
    EXPECT_EQ(GetBooleanPreference("AutoCutLineCut", &stored), 0);
    EXPECT_TRUE(stored);
}

TEST_F(OptionDialogTest, HeadMoveEnablesRenewalAndAcrossByModel) {
    struct Case {
        const char* name;
        const char* plotter;
        const char* command;
        bool renewal;         // the stored flag
        bool renewalEnabled;  // items 7 and 12
        bool acrossEnabled;   // items 3 and 4
    } cases[] = {
        {"roll cutter, TPL-IIc, renewal off", "<kRZSeries>", "<TPL-IIc>", false, true, true},
        {"roll cutter, TPL-IIc, renewal on", "<kRZSeries>", "<TPL-IIc>", true, true, false},
        {"roll cutter, HP-GL: no renewal, flag ignored", "<kRZSeries>", "<HP-GL>", true, false, true},
        {"cutting table: no renewal, flag ignored", "<kBWSeries>", "<TPL-IIc>", true, false, true},
        {"large print and cut: nothing across", "<kPXR3Series>", "<TPL-IIc>", false, false, false},
    };
    for (const Case& c : cases) {
        // Enablement depends on the plotter, the command language and the stored renewal flag.
        // Renewal (items 7 and 12) is open only to the roll cutter with TPL-IIc, and a set renewal
        // there closes the across items 3 and 4. The large print-and-cut series has no across at
        // all, and item 5 is enabled in every case.
        UsePlotter(c.plotter);
        snprintf(g->command, 64, "%s", c.command);
        g->headMoveOriginRenewal = c.renewal;
        bool e7 = false, e12 = false, e3 = false, e4 = false, e5 = false;
        Script script;
        script.ReadEnabled(7, &e7).ReadEnabled(12, &e12).ReadEnabled(3, &e3).ReadEnabled(4, &e4).ReadEnabled(5, &e5);
        script.Click(2);
        EXPECT_EQ(RunOption(kHeadMoveDialogName, kHeadMoveDialogHostID, HeadMoveDlgInitProc, nullptr, script), 2);
        EXPECT_EQ(e7, c.renewalEnabled) << c.name;
        EXPECT_EQ(e12, c.renewalEnabled) << c.name;
        EXPECT_EQ(e3, c.acrossEnabled) << c.name;
        EXPECT_EQ(e4, c.acrossEnabled) << c.name;
        EXPECT_TRUE(e5) << c.name;
    }
}

TEST_F(OptionDialogTest, HeadMoveRenewalBoxTogglesTheAcrossItems) {
    bool before = false, after = true, back = false;
    Script script;
    // Clicking item 7 twice turns renewal on and then off. Item 3 is disabled after the first
    // click, and item 4 is enabled again after the second.
    script.ReadEnabled(3, &before).Click(7).ReadEnabled(3, &after).Click(7).ReadEnabled(4, &back).Click(2);
    EXPECT_EQ(RunOption(kHeadMoveDialogName, kHeadMoveDialogHostID, HeadMoveDlgInitProc, nullptr, script), 2);
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_TRUE(back);
    EXPECT_FALSE(g->headMoveOriginRenewal) << "Cancel changes nothing";
}

TEST_F(OptionDialogTest, HeadMoveOKStoresTagsAndDistancesInPoints) {
    float step = 0;
    std::string shownWidth;
    Script script;
    script.Do([&](ADMDialogRef d) {
        // The step of item 6 follows g.unit, which is millimetres here.
        step = S().item->GetSmallIncrement(ItemOf(d, 6));
        shownWidth = ActiveEntryText(d, 3);
    });
    // Entry 1 of both popups is the Max type, as the stored tags show after OK.
    ChoosePopup(script, 3, 1);
    ChoosePopup(script, 5, 1);
    // 28.346457 and 56.692914 points are 10 mm and 20 mm, and both g and the preferences keep them
    // in points.
    script.SetFloat(4, 28.346457f).SetFloat(6, 56.692914f).SetBool(7, true).Click(1);
    EXPECT_EQ(RunOption(kHeadMoveDialogName, kHeadMoveDialogHostID, HeadMoveDlgInitProc, nullptr, script), 1);
    EXPECT_NEAR(step, 2.8346457f, 1e-4) << "g.unit is millimetres";
    // Before the choice, the across popup showed its origin entry, matching the stored origin tag.
    EXPECT_EQ(shownWidth, "Across: from the origin");
    EXPECT_STREQ(g->headMoveWidthType, "<kHeadMoveWidthMaxType>");
    EXPECT_STREQ(g->headMoveHeightType, "<kHeadMoveHeightMaxType>");
    EXPECT_NEAR(g->headMoveWidthAdder, 28.346457f, 1e-3);
    EXPECT_NEAR(g->headMoveHeightAdder, 56.692914f, 1e-3);
    EXPECT_TRUE(g->headMoveOriginRenewal);
    char text[64] = "";
    EXPECT_EQ(GetStringPreference("HeadMoveWidthType", text, sizeof text), 0);
    EXPECT_STREQ(text, "<kHeadMoveWidthMaxType>");
    EXPECT_EQ(GetStringPreference("HeadMoveHeightType", text, sizeof text), 0);
    EXPECT_STREQ(text, "<kHeadMoveHeightMaxType>");
    float adder = 0;
    GetFloatPreference("HeadMoveHeightAdder", &adder);
    EXPECT_NEAR(adder, 56.692914f, 1e-3);
    bool renewal = false;
    EXPECT_EQ(GetBooleanPreference("HeadMoveOriginRenewal", &renewal), 0);
    EXPECT_TRUE(renewal);
}

TEST_F(OptionDialogTest, ClampPressureShowsStoredChoicesAndStoresTheTags) {
    std::string print, ends, inner;
    Script script;
    // The popups start at the stored tags: High, Middle and Off.
    script.Do([&](ADMDialogRef d) {
        print = ActiveEntryText(d, 5);
        ends = ActiveEntryText(d, 8);
        inner = ActiveEntryText(d, 10);
    });
    // Entry 2 of a popup is Low and entry 0 is High, as the stored tags show after OK.
    ChoosePopup(script, 5, 2);
    ChoosePopup(script, 10, 0);
    script.Click(1);
    EXPECT_EQ(RunOption(kClampPressDialogName, kClampPressDialogHostID, ClampPressSetupDlgInitProc, nullptr, script),
              1);
    EXPECT_EQ(print, "High");
    EXPECT_EQ(ends, "Middle");
    EXPECT_EQ(inner, "Off");
    EXPECT_STREQ(g->clampPressPrint, "<kClampPressLowType>");
    // The cut-ends popup was not touched and keeps Middle.
    EXPECT_STREQ(g->clampPressCutEnds, "<kClampPressMiddleType>");
    EXPECT_STREQ(g->clampPressCutInner, "<kClampPressHighType>");
    char text[64] = "";
    EXPECT_EQ(GetStringPreference("ClampPressCutInner", text, sizeof text), 0);
    EXPECT_STREQ(text, "<kClampPressHighType>");

    Script cancel;
    // Cancel after choosing High for print leaves both g and the stored tag at Low.
    ChoosePopup(cancel, 5, 0);
    cancel.Click(2);
    EXPECT_EQ(RunOption(kClampPressDialogName, kClampPressDialogHostID, ClampPressSetupDlgInitProc, nullptr, cancel),
              2);
    EXPECT_STREQ(g->clampPressPrint, "<kClampPressLowType>");
    EXPECT_EQ(GetStringPreference("ClampPressPrint", text, sizeof text), 0);
    EXPECT_STREQ(text, "<kClampPressLowType>");
}

// A preference that cannot be written is shown once the dialog has ended; the settings copied stay.
TEST_F(OptionDialogTest, FailingPreferenceWriteIsShownByEveryOption) {
    struct Case {
        const char* name;
        ADMInt32 hostID;
        ADMDialogInitProc init;
    } cases[] = {
        {kAutoCutDialogName, kAutoCutDialogHostID, AutoCutSetupDlgInitProc},
        {kHeadMoveDialogName, kHeadMoveDialogHostID, HeadMoveDlgInitProc},
        {kClampPressDialogName, kClampPressDialogHostID, ClampPressSetupDlgInitProc},
    };
    for (const Case& c : cases) {
        char unit[] = "<kUnitPt>";
        Script script;
        script.Click(1);
        const size_t mark = RecordMark();
        {
            // The scope limits the failing writes to the dialog run, so the alert check and later
            // cases see normal writes.
            FailingPreferenceWrites failing;
            // The dialog still ends with OK though its writes fail; the alert comes afterwards.
            EXPECT_EQ(RunOption(c.name, c.hostID, c.init, unit, script), 1) << c.name << ": the dialog ends";
        }
        const std::vector<std::string> alerts = AlertsSince(mark);
        ASSERT_EQ(alerts.size(), 1u) << c.name;
        // Exactly one alert per dialog, marked as an error.
        EXPECT_NE(alerts[0].find("error"), std::string::npos) << alerts[0];
    }
    float stored = -1.0f;
    GetFloatPreference("AutoCutPosition", &stored);
    // The failed write left no AutoCutPosition stored.
    EXPECT_EQ(stored, -1.0f);
}

}  // namespace
