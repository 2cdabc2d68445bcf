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
    // An empty folder uses the host's default store. A folder path puts the store in a real file
    // there, which the restart test reads back.
    void Open(const std::string& folder = "") {
        InProcessPlugin::Options options;
        options.preferencesFolder = folder;
        fPlugin = std::make_unique<InProcessPlugin>(options);
        acquireSuites(HostBasicSuite());
        fRecord = std::make_unique<PluginGlobals>();
        memset(fRecord.get(), 0x5A, sizeof(PluginGlobals));  // anything InitGlobal misses shows
        g = fRecord.get();
    }
    // Undoes Open in reverse order. Tests may call it and then Open again to simulate a restart.
    void Close() {
        g = nullptr;
        releaseSuites(HostBasicSuite());
        fPlugin.reset();
    }
    void TearDown() override {
        // Only when a plugin is open, since a test may have closed it already.
        if (fPlugin) Close();
    }
    std::unique_ptr<InProcessPlugin> fPlugin;
    std::unique_ptr<PluginGlobals> fRecord;
};

bool SameColor(const ADMRGBColor& c, uint16_t r, uint16_t gr, uint16_t b) {
    return c.red == r && c.green == gr && c.blue == b;
}

// The value of a persisted field of a record, by its entry in the settings table.
const void* FieldIn(const PluginGlobals& s, const PrefKey& entry) {
    // The entry gives the field's byte offset in the record. Callers pick the type to read from
    // entry.kind.
    return reinterpret_cast<const char*>(&s) + entry.offset;
}

// Linear search of the settings table. Returns nullptr for an unknown key, which callers assert
// against.
const PrefKey* EntryOfKey(const char* key) {
    for (const PrefKey& entry : PreferenceKeys())
        if (std::strcmp(entry.key, key) == 0) return &entry;
    return nullptr;
}

// Every persisted field at the default that the settings table gives it, and the fields beside the table at
// theirs. The values themselves are pinned by DefaultsThatReachThePlottersBytes.
void ExpectDefaults(const PluginGlobals& s) {
    // Boolean fields are compared with number != 0 and byte fields with the number truncated to a
    // byte. Blocks and rects are compared over entry.size bytes against entry.block.
    for (const PrefKey& entry : PreferenceKeys()) {
        SCOPED_TRACE(entry.key);
        const void* field = FieldIn(s, entry);
        switch (entry.kind) {
            case PrefKind::Boolean: EXPECT_EQ(*static_cast<const bool*>(field), entry.number != 0.0); break;
            case PrefKind::Byte: EXPECT_EQ(*static_cast<const uint8_t*>(field), (uint8_t)entry.number); break;
            case PrefKind::Integer: EXPECT_EQ(*static_cast<const int32_t*>(field), (int32_t)entry.number); break;
            case PrefKind::Real: EXPECT_FLOAT_EQ(*static_cast<const float*>(field), (float)entry.number); break;
            case PrefKind::String: EXPECT_STREQ(static_cast<const char*>(field), entry.text); break;
            case PrefKind::Block:
            case PrefKind::Rect: EXPECT_EQ(std::memcmp(field, entry.block, entry.size), 0); break;
        }
    }
    // Beside the table: the default tools of each cut-condition kind and the hot-folder history.
    const char* const tools[kCutConditionKindCount] = {"CT1", "1",  "<kMediaBWToolMillngText>", "1", "CT1",
                                                       "CT1", "CT1"};
    for (int kind = 0; kind < kCutConditionKindCount; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_STREQ(s.defaultToolName[kind], tools[kind]);
        // The same speed 30, press 100 and offset 0.3 for every kind, matching the PlotSpeed,
        // PlotPress and PlotOffset defaults pinned in the next test.
        EXPECT_EQ(s.defaultToolSpeed[kind], 30);
        EXPECT_EQ(s.defaultToolPress[kind], 100);
        EXPECT_FLOAT_EQ(s.defaultToolOffset[kind], 0.3f);
    }
    for (int i = 0; i < kHotFolderHistoryCount; ++i) EXPECT_STREQ(s.cqOutputPathHistory[i], "");
    // Not stored, but set by the defaults.
    EXPECT_FLOAT_EQ(s.layoutOriginX, 0.0f);
    EXPECT_FLOAT_EQ(s.layoutOriginY, 0.0f);
    // The same numbers as the InitSheetWidth and InitSheetHeight defaults.
    EXPECT_FLOAT_EQ(s.tileWidth, 3685.0393f);
    EXPECT_FLOAT_EQ(s.tileHeight, 5669.2915f);
}

}  // namespace

TEST_F(PreferenceTest, AnEmptyStoreGivesEveryDefault) {
    Open();
    // Reading from an empty store must change nothing, so after both calls every field still holds
    // its default.
    InitGlobal();
    GetPreference();
    ExpectDefaults(*g);
}

// The defaults that decide what a first job sends, as values: a wrong default in the settings table shows here.
TEST_F(PreferenceTest, DefaultsThatReachThePlottersBytes) {
    Open();
    // Only InitGlobal is run, so these are the defaults themselves and nothing has been read from
    // a store.
    InitGlobal();
    struct Expected {
        const char* key;
        const char* text;  // a text field's default, else null
        double number;     // a number's or a switch's default
    } expected[] = {
        {"Plotter", "<kRZSeries>", 0},
        {"Command", "<TPL-IIc>", 0},
        {"StepSize", "0.025mm", 0},
        {"Approximation", "<kLineApproximation>", 0},
        {"USBPort", "RZ-MV-00", 0},
        {"Baudrate", "9600bps", 0},
        {"Baudrate384", "38400bps", 0},
        {"Datalength", "<k8bitsData>", 0},
        {"Parity", "<kNonParity>", 0},
        {"Handshake", "<kHardHandshake>", 0},
        {"PortType", nullptr, 0},
        {"USBTimeout", nullptr, 30},
        {"LANBroadcastAddress", kDefaultLanBroadcastAddress, 0},
        {"LANCommandPort", nullptr, 11110},
        {"LANDiscoveryPort", nullptr, 8002},
        {"LANConnectTimeout", nullptr, 5000},
        {"LANReplyTimeout", nullptr, 5000},
        {"LANDiscoveryWait", nullptr, 100},
        {"InitSheetWidth", nullptr, 3685.0393},
        {"InitSheetHeight", nullptr, 5669.2915},
        {"HeadMove", nullptr, 1},
        {"SheetFeed", nullptr, 1},
        {"SortFlg", nullptr, 1},
        {"SortType", nullptr, 0},
        {"Frame", nullptr, 0},
        {"CenterMark", nullptr, 0},
        {"CornerMark", nullptr, 0},
        {"Mirror", nullptr, 0},
        {"Separation", nullptr, 0},
        {"TomboIDAuthenticateMode", nullptr, 1},
        {"TomboRepeatType", nullptr, 0},
        {"TomboReverseMode", nullptr, 0},
        {"TomboReverseType", nullptr, 0},
        {"TomboSizeAdjust", nullptr, 1},
        {"AutoCut", nullptr, 0},
        {"FrameMarginWidth", nullptr, 28.346},
        {"FrameMarginHeight", nullptr, 28.346},
        {"MarkSize", nullptr, 28.346},
        {"HorizontalSpace", nullptr, 28.346},
        {"VerticalSpace", nullptr, 28.346},
        {"TilOverlap", nullptr, 28.346457},
        {"TilMarkSize", nullptr, 56.692913},
        {"TilMark", nullptr, 1},
        {"TilCutMargin", nullptr, 28.346457},
        {"TilBuildOrder", nullptr, 0},
        {"TomboWidthRepeat", nullptr, 1},
        {"TomboHeightRepeat", nullptr, 1},
        {"TomboHazaiRepeat", nullptr, 1},
        {"TomboFirstSearchType", nullptr, 5},
        {"TomboSecondSearchType", nullptr, 3},
        {"TomboBWSearchType", nullptr, 5},
        {"CutConditionType", nullptr, 0},
        {"CutConditionName", "", 0},
        {"PlotTool", "CT1", 0},
        {"PlotSpeed", nullptr, 30},
        {"PlotPress", nullptr, 100},
        {"PlotOffset", nullptr, 0.3},
        {"ClampPressPrint", "<kClampPressHighType>", 0},
        {"ClampPressCutEnds", "<kClampPressHighType>", 0},
        {"ClampPressCutInner", "<kClampPressOffType>", 0},
    };
    // A string entry must come with an expected text; the assert turns a null text into a failure
    // instead of a null comparison.
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        const PrefKey* entry = EntryOfKey(e.key);
        ASSERT_NE(entry, nullptr);
        const void* field = FieldIn(*g, *entry);
        switch (entry->kind) {
            case PrefKind::Boolean: EXPECT_EQ(*static_cast<const bool*>(field), e.number != 0.0); break;
            case PrefKind::Byte: EXPECT_EQ(*static_cast<const uint8_t*>(field), (uint8_t)e.number); break;
            case PrefKind::Integer: EXPECT_EQ(*static_cast<const int32_t*>(field), (int32_t)e.number); break;
            case PrefKind::Real: EXPECT_FLOAT_EQ(*static_cast<const float*>(field), (float)e.number); break;
            case PrefKind::String:
                ASSERT_NE(e.text, nullptr);
                EXPECT_STREQ(static_cast<const char*>(field), e.text);
                break;
            case PrefKind::Block:
            case PrefKind::Rect: ADD_FAILURE() << "no block field reaches the plotter"; break;
        }
    }
    EXPECT_FLOAT_EQ(g->tileWidth, 3685.0393f);
    EXPECT_FLOAT_EQ(g->tileHeight, 5669.2915f);
}

TEST_F(PreferenceTest, StoredValuesSurviveARestartThroughThePreferenceFile) {
    TempFolder folder;
    Open(folder.Path());
    // Written through the plain wrappers, closed, then read back by a new plugin on the same
    // folder.
    ASSERT_EQ(PutStringPreference("Plotter", "<kBW3Cut>"), 0);
    ASSERT_EQ(PutStringPreference("Command", "TPL-Ic"), 0);  // an older plain value
    ASSERT_EQ(PutIntegerPreference("PortType", 2), 0);
    ASSERT_EQ(PutFloatPreference("TilOverlap", 12.5f), 0);
    ASSERT_EQ(PutBooleanPreference("Setup", true), 0);
    ASSERT_EQ(PutBooleanPreference("DispLayerOnly", false), 0);
    // Written through the suite with the byte 2, since the plain wrapper takes a bool.
    ASSERT_EQ(sAIPreference->PutBooleanPreference(kPreferencePrefix, "Separation", 2), 0);  // the tile list
    ASSERT_EQ(sAIPreference->PutBooleanPreference(kPreferencePrefix, "TomboShape", 2), 0);  // square marks
    ASSERT_EQ(sAIPreference->PutBooleanPreference(kPreferencePrefix, "Mirror", 2), 0);      // any byte is true
    ADMRect bounds = {10, 20, 630, 470};
    ASSERT_EQ(PutRectPreference("DialogBounds", &bounds), 0);
    ADMRGBColor color = {1, 2, 3};
    ASSERT_EQ(PutBlockPreference("PVCWColor", &color, sizeof color), 0);
    int32_t ids[20] = {7, 6, 5};
    // The whole 20-entry array is stored as one block, and only the first three entries are
    // non-zero.
    ASSERT_EQ(PutBlockPreference("TomboPastPatternID", ids, sizeof ids), 0);
    // After the reload, RZDefaultTool fills defaultToolName slots 0 and 5 but leaves slot 6 at
    // "CT1". BWDefaultPress fills only defaultToolPress[1].
    ASSERT_EQ(PutStringPreference("RZDefaultTool", "CT2"), 0);
    ASSERT_EQ(PutIntegerPreference("BWDefaultPress", 77), 0);
    // The number at the end of the key is the history index, so this fills slot 3 and leaves slot
    // 2 empty.
    ASSERT_EQ(PutStringPreference("CQOutputPathHistory3", "/hot/folder"), 0);
    Close();

    struct stat info;
    Open(folder.Path());
    // The file has to exist on disk after Close, so the values below really come through the file
    // and not from memory.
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
    // A byte of 2 under a boolean key reads back as true.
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
    // With a 4-byte buffer the read keeps three characters and the terminator.
    ASSERT_EQ(GetStringPreference("Port", small, sizeof small), 0);
    EXPECT_STREQ(small, "aaa");
}

TEST_F(PreferenceTest, FailedReadsKeepTheValueAndBlocksAreReplacedWhole) {
    Open();
    float value = 1.25f;
    // A failed read of a missing key leaves value at 1.25.
    GetFloatPreference("NoSuchKey", &value);
    EXPECT_FLOAT_EQ(value, 1.25f);
    // A text under a number's key is another kind of value, and the float read fails the same way,
    // leaving the value as it was.
    ASSERT_EQ(PutStringPreference("TilOverlap", "not a number"), 0);  // another kind under the key
    GetFloatPreference("TilOverlap", &value);
    EXPECT_FLOAT_EQ(value, 1.25f);

    const char longBlock[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const char shortBlock[2] = {9, 9};
    ASSERT_EQ(PutBlockPreference("ShadowColor", longBlock, sizeof longBlock), 0);
    // The shorter block replaces the longer one outright. read starts zeroed, so a 0 at index 2
    // shows only two bytes came back.
    ASSERT_EQ(PutBlockPreference("ShadowColor", shortBlock, sizeof shortBlock), 0);
    char read[8] = {};
    ASSERT_EQ(GetBlockPreference("ShadowColor", read, sizeof read), 0);
    EXPECT_EQ(read[0], 9);
    EXPECT_EQ(read[1], 9);
    EXPECT_EQ(read[2], 0);  // nothing of the old, longer block is left
    // After removal, a read of any kind fails for the key.
    RemovePreference("ShadowColor");
    bool flag = true;
    EXPECT_NE(GetBooleanPreference("ShadowColor", &flag), 0);
}
