// Settings: every default, the stored values read back over them, and a restart through the real file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "AIPreference.h"
#include "FrameTestHost.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Preferences.h"

namespace {

class PreferenceTest : public ::testing::Test {
protected:
    void Open(const std::string& folder = "") {
        InProcessPlugin::Options options;
        options.preferencesFolder = folder;
        fPlugin = std::make_unique<InProcessPlugin>(options);
        acquireSuites(HostBasicSuite());
        fRecord = std::make_unique<PluginGlobals>();
        memset(fRecord.get(), 0x5A, sizeof(PluginGlobals));  // anything InitGlobal misses shows
        g = fRecord.get();
    }
    void Close() {
        g = nullptr;
        releaseSuites(HostBasicSuite());
        fPlugin.reset();
    }
    void TearDown() override {
        if (fPlugin) Close();
    }
    std::unique_ptr<InProcessPlugin> fPlugin;
    std::unique_ptr<PluginGlobals> fRecord;
};

bool SameColor(const ADMRGBColor& c, uint16_t r, uint16_t gr, uint16_t b) {
    return c.red == r && c.green == gr && c.blue == b;
}

// Every persisted field against its default, written out from the settings table.
void ExpectDefaults(const PluginGlobals& s) {
    EXPECT_STREQ(s.plotter, "<kRZSeries>");
    EXPECT_STREQ(s.command, "<TPL-IIc>");
    EXPECT_STREQ(s.stepSize, "0.025mm");
    EXPECT_STREQ(s.approximation, "<kLineApproximation>");
    EXPECT_STREQ(s.port, "");
    EXPECT_STREQ(s.usbPort, "RZ-MV-00");
    EXPECT_STREQ(s.lanPort, "");
    EXPECT_STREQ(s.ipAddress, "");
    EXPECT_STREQ(s.baudrate, "9600bps");
    EXPECT_STREQ(s.baudrate384, "38400bps");
    EXPECT_STREQ(s.datalength, "<k8bitsData>");
    EXPECT_STREQ(s.parity, "<kNonParity>");
    EXPECT_STREQ(s.handshake, "<kHardHandshake>");
    EXPECT_EQ(s.portType, 0);
    EXPECT_EQ(s.usbTimeout, 30);
    EXPECT_STREQ(s.lanBroadcastAddress, kDefaultLanBroadcastAddress);
    EXPECT_EQ(s.lanCommandPort, 11110);
    EXPECT_EQ(s.lanDiscoveryPort, 8002);
    EXPECT_EQ(s.lanConnectTimeout, 5000);
    EXPECT_EQ(s.lanWriteTimeout, 1000);
    EXPECT_EQ(s.lanReplyTimeout, 5000);
    EXPECT_EQ(s.lanDiscoveryWait, 100);
    EXPECT_FLOAT_EQ(s.initSheetWidth, 3685.0393f);
    EXPECT_FLOAT_EQ(s.initSheetHeight, 5669.2915f);
    EXPECT_FALSE(s.ipAddressCheck);
    EXPECT_TRUE(s.dispLayerOnly);
    EXPECT_TRUE(s.openPath);
    EXPECT_TRUE(s.lineWidth);
    EXPECT_TRUE(s.otherCheck);
    EXPECT_TRUE(s.tomboRecog);
    EXPECT_TRUE(s.cutConditionCheck);
    EXPECT_TRUE(s.sheetRead);
    EXPECT_STREQ(s.initDispType, "<kInitDispSheetWidthRadio>");
    EXPECT_TRUE(s.onlineInfoCheck);
    EXPECT_FALSE(s.setup);
    EXPECT_TRUE(s.moveToCutLayerCaution);
    EXPECT_TRUE(s.headMove);
    EXPECT_TRUE(s.sheetFeed);
    EXPECT_TRUE(s.sortFlg);
    EXPECT_EQ(s.sortType, 0);
    EXPECT_FALSE(s.frame);
    EXPECT_FALSE(s.centerMark);
    EXPECT_FALSE(s.cornerMark);
    EXPECT_FALSE(s.mirror);
    EXPECT_FALSE(s.originLock);
    EXPECT_EQ(s.separation, 0);
    EXPECT_TRUE(s.tomboIDAuthenticateMode);
    EXPECT_FALSE(s.tomboRepeatType);
    EXPECT_FALSE(s.tomboReverseMode);
    EXPECT_FALSE(s.tomboReverseType);
    EXPECT_TRUE(s.tomboSizeAdjust);
    EXPECT_FALSE(s.autoCut);
    EXPECT_STREQ(s.unit, "<kUnitMm>");
    EXPECT_FLOAT_EQ(s.frameMarginWidth, 28.346f);
    EXPECT_FLOAT_EQ(s.frameMarginHeight, 28.346f);
    EXPECT_FLOAT_EQ(s.markSize, 28.346f);
    EXPECT_FLOAT_EQ(s.horizontalSpace, 28.346f);
    EXPECT_FLOAT_EQ(s.verticalSpace, 28.346f);
    EXPECT_EQ(s.dialogBounds.left | s.dialogBounds.top | s.dialogBounds.right | s.dialogBounds.bottom, 0);
    EXPECT_FALSE(s.tilShowSize);
    EXPECT_FLOAT_EQ(s.tilOverlap, 28.346457f);
    EXPECT_FLOAT_EQ(s.tilMarkSize, 56.692913f);
    EXPECT_TRUE(s.tilMark);
    EXPECT_FLOAT_EQ(s.tilCutMargin, 28.346457f);
    EXPECT_EQ(s.tilBuildOrder, 0);
    EXPECT_EQ(s.tomboWidthRepeat, 1);
    EXPECT_EQ(s.tomboHeightRepeat, 1);
    EXPECT_EQ(s.tomboHazaiRepeat, 1);
    EXPECT_EQ(s.tomboFirstSearchType, 5);
    EXPECT_EQ(s.tomboSecondSearchType, 3);
    EXPECT_EQ(s.tomboBWSearchType, 5);
    EXPECT_EQ(s.cutConditionType, 0);
    EXPECT_STREQ(s.cutConditionName, "");
    EXPECT_STREQ(s.plotTool, "CT1");
    EXPECT_EQ(s.plotSpeed, 30);
    EXPECT_EQ(s.plotPress, 100);
    EXPECT_FLOAT_EQ(s.plotOffset, 0.3f);
    EXPECT_TRUE(s.plotSpeedEnable);
    EXPECT_TRUE(s.plotPressEnable);
    EXPECT_TRUE(s.plotOffsetEnable);
    EXPECT_FALSE(s.optimizeStart);
    EXPECT_TRUE(s.offsetJointLength);
    EXPECT_FALSE(s.reverseInOutSide);
    EXPECT_FALSE(s.reverseOffset);
    EXPECT_TRUE(s.microJoint);
    EXPECT_EQ(s.microJointNumber, 1);
    EXPECT_FLOAT_EQ(s.microJointLength, 3.0f);
    EXPECT_FLOAT_EQ(s.microJointHeight, 1.0f);
    EXPECT_FALSE(s.microJointSuspend);
    EXPECT_TRUE(s.autoCutLineCut);
    EXPECT_FLOAT_EQ(s.autoCutPosition, 28.346457f);
    EXPECT_FALSE(s.headMoveOriginRenewal);
    EXPECT_STREQ(s.headMoveWidthType, "<kHeadMoveWidthOriginType>");
    EXPECT_STREQ(s.headMoveHeightType, "<kHeadMoveHeightMaxType>");
    EXPECT_FLOAT_EQ(s.headMoveWidthAdder, 0.0f);
    EXPECT_FLOAT_EQ(s.headMoveHeightAdder, 28.346f);
    EXPECT_FLOAT_EQ(s.trapSize, 14.173228f);
    EXPECT_EQ(s.tomboShape, 1);  // outward L marks
    EXPECT_FALSE(s.tomboMakeFrame);
    EXPECT_FALSE(s.tomboRoundFill);
    EXPECT_FALSE(s.tomboAddMarkInOut);
    EXPECT_FALSE(s.tomboAddMarkSquare);
    EXPECT_FLOAT_EQ(s.tomboSize, 28.346457f);
    EXPECT_FLOAT_EQ(s.tomboSquareSize, 28.346457f);
    EXPECT_FLOAT_EQ(s.tomboLineWidth, 1.1338583f);
    EXPECT_FLOAT_EQ(s.tomboFatLineWidth, 1.7007874f);
    EXPECT_FALSE(s.tomboPatternInfo);
    for (int32_t id : s.tomboPastPatternID) EXPECT_EQ(id, 0);
    EXPECT_FALSE(s.tomboSeparation);
    EXPECT_TRUE(s.tomboSepDirection);
    EXPECT_EQ(s.tomboSeparationCount, 2);
    EXPECT_FALSE(s.tomboMidRevise);
    EXPECT_TRUE(s.tomboMidSepDirection);
    EXPECT_EQ(s.tomboMidSeparationCount, 2);
    EXPECT_FLOAT_EQ(s.weedWidthOffset, 14.173228f);
    EXPECT_FLOAT_EQ(s.weedHeightOffset, 14.173228f);
    EXPECT_EQ(s.weedType, 0);
    EXPECT_EQ(s.weedHorizontalDivide, 2);
    EXPECT_EQ(s.weedVerticalDivide, 2);
    EXPECT_FLOAT_EQ(s.weedWidthDistance, 141.73228f);
    EXPECT_FLOAT_EQ(s.weedHeightDistance, 141.73228f);
    EXPECT_FALSE(s.weedDirection);
    EXPECT_EQ(s.shadowFunction, 0);
    EXPECT_TRUE(SameColor(s.shadowColor, 0x8000, 0x8000, 0x8000));
    EXPECT_FLOAT_EQ(s.shadowWidthOffset, 14.173228f);
    EXPECT_FLOAT_EQ(s.shadowHeightOffset, 14.173228f);
    EXPECT_FLOAT_EQ(s.shadowScale, 80.0f);
    EXPECT_FLOAT_EQ(s.shadowEdgeOffset, 14.173228f);
    EXPECT_FLOAT_EQ(s.shadowEdgeMiterLimit, 4.0f);
    EXPECT_STREQ(s.shadowEdgeJoin, "<kMiterJoinType>");
    const char* tools[] = {"CT1", "1", "<kMediaBWToolMillngText>", "1", "CT1", "CT1", "CT1"};
    for (int kind = 0; kind < 7; ++kind) {
        EXPECT_STREQ(s.defaultToolName[kind], tools[kind]) << kind;
        EXPECT_EQ(s.defaultToolSpeed[kind], 30);
        EXPECT_EQ(s.defaultToolPress[kind], 100);
        EXPECT_FLOAT_EQ(s.defaultToolOffset[kind], 0.3f);
    }
    EXPECT_TRUE(s.pvCutDirection);
    EXPECT_TRUE(SameColor(s.pvCCWColor, 0, 0, 0));
    EXPECT_TRUE(SameColor(s.pvCWColor, 0xFFFF, 0, 0));
    EXPECT_FALSE(s.pvArrow);
    EXPECT_TRUE(SameColor(s.pvArrowColor, 0, 0, 0xFFFF));
    EXPECT_TRUE(s.pvStartPosition);
    EXPECT_TRUE(SameColor(s.pvStartPositionColor, 0, 0, 0xFFFF));
    EXPECT_TRUE(s.pvEndPosition);
    EXPECT_TRUE(SameColor(s.pvEndPositionColor, 0xFFFF, 0x8000, 0));
    EXPECT_FALSE(s.pvToolUp);
    EXPECT_TRUE(SameColor(s.pvToolUpColor, 0xFFFF, 0xFFFF, 0));
    EXPECT_FALSE(s.pvCutOrder);
    EXPECT_TRUE(SameColor(s.pvCutOrderColor, 0, 0, 0));
    EXPECT_TRUE(s.pvToolPosition);
    EXPECT_TRUE(SameColor(s.pvToolPositionColor, 0, 0xFFFF, 0));
    EXPECT_TRUE(s.pvOriginal);
    EXPECT_TRUE(SameColor(s.pvOriginalColor, 0xC000, 0xC000, 0xC000));
    EXPECT_EQ(s.pvRate, 4);
    EXPECT_STREQ(s.cqOutputPath, "");
    for (const auto& entry : s.cqOutputPathHistory) EXPECT_STREQ(entry, "");
    EXPECT_FLOAT_EQ(s.cqOutputSheetWidth, 3685.0393f);
    EXPECT_FLOAT_EQ(s.cqOutputSheetHeight, 5669.2915f);
    EXPECT_FLOAT_EQ(s.cqOutputWidthMargin, 28.346f);
    EXPECT_FLOAT_EQ(s.cqOutputHeightMargin, 28.346f);
    EXPECT_TRUE(s.cqOutputSheetFeed);
    EXPECT_TRUE(s.cqOutputAutoCut);
    EXPECT_FALSE(s.cqOutputClampPress);
    EXPECT_EQ(s.cqOutputWaitTime, 0);
    EXPECT_STREQ(s.cqOutputUnit, "<kUnitMm>");
    EXPECT_EQ(s.cqOutputDialogBounds.left | s.cqOutputDialogBounds.top | s.cqOutputDialogBounds.right |
                  s.cqOutputDialogBounds.bottom,
              0);
    EXPECT_STREQ(s.clampPressPrint, "<kClampPressHighType>");
    EXPECT_STREQ(s.clampPressCutEnds, "<kClampPressHighType>");
    EXPECT_STREQ(s.clampPressCutInner, "<kClampPressOffType>");
    EXPECT_FLOAT_EQ(s.joinPathErrRange, 0.14173229f);
    EXPECT_FLOAT_EQ(s.extractFrameOffset, 2.8346457f);
    EXPECT_FLOAT_EQ(s.extractFrameMiterLimit, 4.0f);
    EXPECT_STREQ(s.extractFrameJoin, "<kRoundJoinType>");
    // Not stored, but set by the defaults.
    EXPECT_FLOAT_EQ(s.layoutOriginX, 0.0f);
    EXPECT_FLOAT_EQ(s.layoutOriginY, 0.0f);
    EXPECT_FLOAT_EQ(s.tileWidth, 3685.0393f);
    EXPECT_FLOAT_EQ(s.tileHeight, 5669.2915f);
}

}  // namespace

TEST_F(PreferenceTest, AnEmptyStoreGivesEveryDefault) {
    Open();
    InitGlobal();
    GetPreference();
    ExpectDefaults(*g);
}

TEST_F(PreferenceTest, StoredValuesSurviveARestartThroughThePreferenceFile) {
    TempFolder folder;
    Open(folder.Path());
    ASSERT_EQ(PutStringPreference("Plotter", "<kBW3Cut>"), 0);
    ASSERT_EQ(PutStringPreference("Command", "TPL-Ic"), 0);  // an older plain value
    ASSERT_EQ(PutIntegerPreference("PortType", 2), 0);
    ASSERT_EQ(PutFloatPreference("TilOverlap", 12.5f), 0);
    ASSERT_EQ(PutBooleanPreference("Setup", true), 0);
    ASSERT_EQ(PutBooleanPreference("DispLayerOnly", false), 0);
    ASSERT_EQ(sAIPreference->PutBooleanPreference(kPreferencePrefix, "Separation", 2), 0);  // the tile list
    ASSERT_EQ(sAIPreference->PutBooleanPreference(kPreferencePrefix, "TomboShape", 2), 0);  // square marks
    ASSERT_EQ(sAIPreference->PutBooleanPreference(kPreferencePrefix, "Mirror", 2), 0);      // any byte is true
    ADMRect bounds = {10, 20, 630, 470};
    ASSERT_EQ(PutRectPreference("DialogBounds", &bounds), 0);
    ADMRGBColor color = {1, 2, 3};
    ASSERT_EQ(PutBlockPreference("PVCWColor", &color, sizeof color), 0);
    int32_t ids[20] = {7, 6, 5};
    ASSERT_EQ(PutBlockPreference("TomboPastPatternID", ids, sizeof ids), 0);
    ASSERT_EQ(PutStringPreference("RZDefaultTool", "CT2"), 0);
    ASSERT_EQ(PutIntegerPreference("BWDefaultPress", 77), 0);
    ASSERT_EQ(PutStringPreference("CQOutputPathHistory3", "/hot/folder"), 0);
    Close();

    struct stat info;
    Open(folder.Path());
    ASSERT_EQ(stat(HostPreferenceFile().c_str(), &info), 0);
    InitGlobal();
    GetPreference();
    EXPECT_STREQ(g->plotter, "<kBW3Cut>");
    EXPECT_STREQ(g->command, "<TPL-Ic>");  // the plain value becomes its tag in memory
    char stored[64] = "";
    GetStringPreference("Command", stored, sizeof stored);
    EXPECT_STREQ(stored, "TPL-Ic");  // and stays plain in the store
    EXPECT_EQ(g->portType, 2);
    EXPECT_FLOAT_EQ(g->tilOverlap, 12.5f);
    EXPECT_TRUE(g->setup);
    EXPECT_FALSE(g->dispLayerOnly);
    EXPECT_EQ(g->separation, 2);
    EXPECT_EQ(g->tomboShape, 2);
    EXPECT_EQ(g->mirror, true);
    EXPECT_EQ(g->dialogBounds.right, 630);
    EXPECT_EQ(g->dialogBounds.bottom, 470);
    EXPECT_TRUE(SameColor(g->pvCWColor, 1, 2, 3));
    EXPECT_EQ(g->tomboPastPatternID[0], 7);
    EXPECT_EQ(g->tomboPastPatternID[2], 5);
    EXPECT_STREQ(g->defaultToolName[0], "CT2");
    EXPECT_STREQ(g->defaultToolName[5], "CT2");
    EXPECT_STREQ(g->defaultToolName[6], "CT1");
    EXPECT_EQ(g->defaultToolPress[1], 77);
    EXPECT_EQ(g->defaultToolPress[0], 100);
    EXPECT_STREQ(g->cqOutputPathHistory[3], "/hot/folder");
    EXPECT_STREQ(g->cqOutputPathHistory[2], "");
}

TEST_F(PreferenceTest, TextsLongerThanTheirFieldAreCutAtACharacterBoundary) {
    Open();
    // 62 ASCII bytes, then a three-byte character that would straddle the 63-byte limit.
    std::string text(62, 'a');
    text += "\xE2\x82\xAC";  // the euro sign
    text += "tail";
    ASSERT_EQ(PutStringPreference("Port", text.c_str()), 0);
    InitGlobal();
    GetPreference();
    EXPECT_EQ(std::string(g->port), std::string(62, 'a'));
    char small[4];
    ASSERT_EQ(GetStringPreference("Port", small, sizeof small), 0);
    EXPECT_STREQ(small, "aaa");
}

TEST_F(PreferenceTest, FailedReadsKeepTheValueAndBlocksAreReplacedWhole) {
    Open();
    float value = 1.25f;
    GetFloatPreference("NoSuchKey", &value);
    EXPECT_FLOAT_EQ(value, 1.25f);
    ASSERT_EQ(PutStringPreference("TilOverlap", "not a number"), 0);  // another kind under the key
    GetFloatPreference("TilOverlap", &value);
    EXPECT_FLOAT_EQ(value, 1.25f);

    const char longBlock[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const char shortBlock[2] = {9, 9};
    ASSERT_EQ(PutBlockPreference("ShadowColor", longBlock, sizeof longBlock), 0);
    ASSERT_EQ(PutBlockPreference("ShadowColor", shortBlock, sizeof shortBlock), 0);
    char read[8] = {};
    ASSERT_EQ(GetBlockPreference("ShadowColor", read, sizeof read), 0);
    EXPECT_EQ(read[0], 9);
    EXPECT_EQ(read[1], 9);
    EXPECT_EQ(read[2], 0);  // nothing of the old, longer block is left
    RemovePreference("ShadowColor");
    bool flag = true;
    EXPECT_NE(GetBooleanPreference("ShadowColor", &flag), 0);
}
