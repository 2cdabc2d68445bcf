// Cut-condition commands built from the settings and real condition lists.
#include <cstdio>
#include <cstring>
#include <string>

#include "ConditionLists.h"
#include "CutConditionCommands.h"
#include "ErrorCodes.h"
#include "Language.h"
#include "PlotTestSupport.h"
#include "TestSettings.h"

// Fixture for building cut-condition commands: each test starts with no condition marked as sent,
// and the condition trees of every type are deleted afterwards so that entries do not carry over
// into the next test.
class ConditionCommands : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        // MakeCutConditionCommand gives empty text for an immediate repeat of the condition it
        // last sent, so without this clear a test's first command could come back empty.
        ClearCurrentCutCondition();
    }
    void TearDown() override {
        for (int16_t t = 0; t < kCutConditionTypeCount; t++) DeleteDOMTree(t);
        PlotTest::TearDown();
    }
    // A list of one type with one entry; items are set by id.
    void MakeEntry(int16_t type, const char* name, std::initializer_list<std::pair<int16_t, const char*>> items) {
        SetCutConditionType(type);
        // The tree is created only on the first entry of a type, so a second call for the same
        // type appends rather than starting over.
        if (!g->domTree[type]) {
            ASSERT_EQ(DOMTreeInitialize(type), 0);
        }
        // The new entry's index is the current count: the first entry of a type is 0, which the
        // tests then pass as the entry argument.
        int64_t entry = GetCutConditionCount(type);
        ASSERT_EQ(AddConditionItemValue(type, entry, 0, name), 0);
        for (const auto& item : items) ASSERT_EQ(SetConditionItemValue(type, entry, 0, item.first, item.second), 0);
    }
    std::string Command(const char* name, long number, int32_t expectErr = 0) {
        char out[kConditionCommandSize];
        // The 'x' fill checks that the command writes its terminating zero even when it produces
        // no text or fails, since the failing cases expect "".
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(MakeCutConditionCommand(name, number, out), expectErr);
        return out;
    }
    void UseNamedCondition(const char* name) {
        // In these tests type 1 takes the condition from a named list entry, type 2 from the
        // g->plot values, and type 0 sends nothing.
        g->cutConditionType = 1;
        std::snprintf(g->cutConditionName, sizeof g->cutConditionName, "%s", name);
    }
};

// The worked examples.
TEST_F(ConditionCommands, RollCutterMediaCondition) {
    MakeEntry(0, "vinyl", {{0, "CT2"}, {1, "30"}, {2, "120"}, {3, "0.3"}});
    UseNamedCondition("vinyl");
    // Tool CT2 becomes SP3, and that tool number follows every value; the offset "0.3" is written
    // with two decimals as ZO0.30.
    EXPECT_TRUE(SameBytes(Command("vinyl", 0), "SP3;VS30,3;ZF120,3;ZO0.30;"));
}

TEST_F(ConditionCommands, CustomValuesWithOnlyThePressureEnabled) {
    g->cutConditionType = 2;
    std::snprintf(g->plotTool, sizeof g->plotTool, "CT2");
    g->plotSpeed = 30;
    g->plotPress = 120;
    g->plotOffset = 0.3f;
    g->plotPressEnable = true;
    EXPECT_TRUE(SameBytes(Command(nullptr, 0), "SP3;ZF120,3;"));
    // The clear keeps the second call, with more values enabled, from being taken as a repeat of
    // the first.
    ClearCurrentCutCondition();
    g->plotSpeedEnable = g->plotOffsetEnable = true;
    EXPECT_TRUE(SameBytes(Command(nullptr, 0), "SP3;VS30,3;ZF120,3;ZO0.30;"));
}

TEST_F(ConditionCommands, MillingCondition) {
    UsePlotter("<kBW3Milling>");
    MakeEntry(2, "wood", {{4, "3"}, {7, "1"}, {6, "30"}, {1, "3"}, {8, "10"}});
    UseNamedCondition("wood");
    // The milling type puts DF1 first and always uses tool 16; its speed "3" is written with one
    // decimal as VS3.0,16.
    EXPECT_TRUE(SameBytes(Command("wood", 0), "DF1;SP16;JW30;JZ20;JM30;VS3.0,16;JV10;"));
    // A depth that is not set sends the thickness but no depth.
    ASSERT_EQ(SetConditionItemValue(2, 0, 0, 7, "-1"), 0);
    ClearCurrentCutCondition();
    EXPECT_TRUE(SameBytes(Command("wood", 0), "DF1;SP16;JW30;JM30;VS3.0,16;JV10;"));
}

TEST_F(ConditionCommands, CuttingTableThetaCorrections) {
    MakeEntry(1, "board", {{0, "12"}, {1, "20"}, {2, "80"}, {3, "0.5"}});
    UseNamedCondition("board");
    EXPECT_TRUE(SameBytes(Command("board", 0), "SP12;VS20,12;ZF80,12;ZO0.50;"));
    // Each bracketed value after "Available=1," becomes a ZG command with its position from 1 to
    // 6, written after ZO.
    ASSERT_EQ(SetConditionItemValue(1, 0, 0, 10, "Available=1,[0.5][1.0][1.5][2.0][2.5][3.0]"), 0);
    ClearCurrentCutCondition();
    EXPECT_TRUE(
        SameBytes(Command("board", 0), "SP12;VS20,12;ZF80,12;ZO0.50;ZG0.5,1;ZG1.0,2;ZG1.5,3;ZG2.0,4;ZG2.5,5;ZG3.0,6;"));
}

TEST_F(ConditionCommands, ResetTypesBeginWithDF1) {
    UsePlotter("<kPXR1Series>");
    MakeEntry(4, "film", {{0, "HLF"}, {1, "20"}, {2, "90"}, {3, "0.25"}});
    UseNamedCondition("film");
    // HLF on this plotter is tool 6.
    EXPECT_TRUE(SameBytes(Command("film", 0), "DF1;SP6;VS20,6;ZF90,6;ZO0.25;"));
}

TEST_F(ConditionCommands, SameConditionTwiceSendsOnceUntilCleared) {
    MakeEntry(0, "vinyl", {{0, "CT1"}, {1, "30"}, {2, "100"}, {3, "0.3"}});
    ASSERT_EQ(CopyNodeInfo(0, 0, 0, 2), 0);  // a second pass of the same entry
    ASSERT_EQ(SetConditionItemValue(0, 0, 1, 2, "140"), 0);
    UseNamedCondition("vinyl");
    EXPECT_TRUE(SameBytes(Command("vinyl", 0), "SP1;VS30,1;ZF100,1;ZO0.30;"));
    // Only an immediate repeat is suppressed: pass 1 is sent, and then pass 0 is sent again
    // because pass 1 was the last one sent.
    EXPECT_TRUE(SameBytes(Command("vinyl", 0), ""));
    EXPECT_TRUE(SameBytes(Command("vinyl", 1), "SP1;VS30,1;ZF140,1;ZO0.30;")) << "another pass, another condition";
    EXPECT_TRUE(SameBytes(Command("vinyl", 0), "SP1;VS30,1;ZF100,1;ZO0.30;"));
    ClearCurrentCutCondition();
    EXPECT_TRUE(SameBytes(Command("vinyl", 0), "SP1;VS30,1;ZF100,1;ZO0.30;"));
}

TEST_F(ConditionCommands, OnlyTPL2cGetsConditions) {
    MakeEntry(0, "vinyl", {{0, "CT1"}});
    UseNamedCondition("vinyl");
    for (const char* language : {"<TPL-Ic>", "<HP-GL>"}) {
        UseCommandLanguage(language);
        // Other languages give empty text with no error.
        EXPECT_TRUE(SameBytes(Command("vinyl", 0), ""));
    }
}

TEST_F(ConditionCommands, NoSourceGivesEmptyTextAndAMissingEntryAnError) {
    g->cutConditionType = 0;
    // Type 0 has no source, so the result is empty text and not an error.
    EXPECT_TRUE(SameBytes(Command("anything", 0), ""));
    MakeEntry(0, "vinyl", {{0, "CT1"}});
    UseNamedCondition("absent");
    EXPECT_TRUE(SameBytes(Command("absent", 0, kUnknownErr), ""));
    // The key was not stored: the same request fails again instead of passing as "already sent".
    EXPECT_TRUE(SameBytes(Command("absent", 0, kUnknownErr), ""));
}

TEST_F(ConditionCommands, MediaListModeFallsBackToTheDefaultToolOnSomeTypes) {
    g->colorListColumn = 1;  // colour list, media column: media-selected list mode
    MakeEntry(0, "vinyl", {{0, "CT2"}, {1, "-1"}, {2, "-1"}, {3, "-1"}});
    ASSERT_EQ(SetDefaultToolSpeed(0, 25), 0);
    ASSERT_EQ(SetDefaultToolPress(0, 110), 0);
    ASSERT_EQ(SetDefaultToolOffset(0, 0.4f), 0);
    // Items set to -1 fall back to the default tool's speed, pressure and offset, while the tool
    // still comes from the entry.
    EXPECT_TRUE(SameBytes(Command("vinyl", 0), "SP3;VS25,3;ZF110,3;ZO0.40;"));
    // Without a name: the default tool.
    ASSERT_EQ(SetDefaultToolName(0, "PEN"), 0);
    // With no name, the default tool name is used as well: PEN is tool 2.
    EXPECT_TRUE(SameBytes(Command(nullptr, 0), "SP2;VS25,2;ZF110,2;ZO0.40;"));
    // Type 4 sends nothing for an item that is not set.
    UsePlotter("<kPXR1Series>");
    MakeEntry(4, "film", {{0, "CT1"}, {1, "-1"}, {2, "90"}, {3, "-1"}});
    // On type 4 an unset item is left out, not replaced by a default.
    EXPECT_TRUE(SameBytes(Command("film", 0), "DF1;SP1;ZF90,1;"));
}

TEST_F(ConditionCommands, ToolListModeSendsTheToolOnly) {
    g->colorListColumn = 2;
    SetCutConditionType(0);
    // In tool-list mode the name itself is the tool, so CT3 gives SP4 with no list entry.
    EXPECT_TRUE(SameBytes(Command("CT3", 0), "SP4;"));
    ASSERT_EQ(SetDefaultToolName(0, "CT2"), 0);
    EXPECT_TRUE(SameBytes(Command(nullptr, 0), "SP3;"));
    EXPECT_TRUE(IsValidCutConditionName("whatever")) << "any name is a tool in tool list mode";
    SetCutConditionType(4);
    // Type 4 keeps its DF1 prefix in tool-list mode as well.
    EXPECT_TRUE(SameBytes(Command("CT3", 1), "DF1;SP4;"));
}

TEST_F(ConditionCommands, ToolNumbers) {
    struct Case {
        const char* plotter;
        int16_t type;
        const char* tool;
        const char* expected;
    };
    // A one-entry language table lets "Roller" match the roller text under that tag, which the
    // BW3Cut case maps to tool 15.
    LanguageEntry entries[2] = {};
    std::snprintf(entries[0].section, sizeof entries[0].section, "[TOOL_SETUP_DIALOG]");
    std::snprintf(entries[0].tag, sizeof entries[0].tag, "<kMediaBWToolRollerText>");
    std::snprintf(entries[0].text, sizeof entries[0].text, "Roller");
    g->languageTable = entries;
    g->languageCount = 1;
    const Case cases[] = {
        {"<kRZSeries>", 0, "PIN", "SP5;"},         {"<kRZSeries>", 0, "CT5", "SP8;"},
        {"<kRZSeries>", 0, "CT6", "SP0;"},         {"<kRZGXIIISeries>", 5, "PIN", "SP0;"},
        {"<kRZGXIIISeries>", 5, "HLF", "SP0;"},    {"<kRZGXIIISeries>", 5, "CT7", "SP8;"},
        {"<kBWSeries>", 1, "14", "SP14;"},         {"<kBW3Cut>", 3, "12", "SP12;"},
        {"<kBW3Cut>", 3, "Roller", "SP15;"},       {"<kBW3Cut>", 3, "Knife", "SP0;"},
        {"<kBW3Milling>", 2, "anything", "SP16;"}, {"<kPXR1Series>", 4, "HLF", "SP6;"},
        {"<kPXR1Series>", 4, "PIN", "SP0;"},
    };
    g->colorListColumn = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plotter) + " " + c.tool);
        UsePlotter(c.plotter);
        SetCutConditionType(c.type);
        // Clearing for each case keeps a case that yields the same command as the case before it
        // from coming back empty.
        ClearCurrentCutCondition();
        std::string text = Command(c.tool, 0);
        // Reset types put DF1; in front.
        if (text.rfind("DF1;", 0) == 0) text.erase(0, 4);
        EXPECT_EQ(text, c.expected);
    }
    // The table points at a local array, so it is unhooked before the function returns.
    g->languageTable = nullptr;
    g->languageCount = 0;
}

// Values from an imported file can make the text longer than the spool takes: it is refused.
TEST_F(ConditionCommands, OverlongConditionIsRefused) {
    MakeEntry(1, "huge", {{0, "11"}, {3, "1e30"}, {10, "Available=1,[1e30][1e30][1e30][1e30][1e30][1e30]"}});
    UseNamedCondition("huge");
    // The values of 1e30 make the text too long, and the error is a file-format error rather than
    // kUnknownErr.
    EXPECT_TRUE(SameBytes(Command("huge", 0, kCutConditionFileFormatErr), ""));
}

TEST_F(ConditionCommands, ValidNamesAreThoseOfTheList) {
    MakeEntry(0, "vinyl", {});
    EXPECT_TRUE(IsValidCutConditionName("vinyl"));
    // Names are matched case-sensitively, and an empty name is never valid.
    EXPECT_FALSE(IsValidCutConditionName("Vinyl"));
    EXPECT_FALSE(IsValidCutConditionName(""));
}
