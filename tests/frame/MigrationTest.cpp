// Migration of the older generation's settings: when it runs, its tables, and the media lists.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AIPreference.h"
#include "ErrorCodes.h"
#include "FrameTestHost.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "PreferenceMigration.h"
#include "Preferences.h"

namespace {

// Prefix of the older generation's store: OldString, OldInteger and the direct sAIPreference calls
// write under it, while Current and the unprefixed Get*Preference calls read the plugin's own
// store, where ConvertPrefs writes.
constexpr const char* kOld = "Velosta20";

// Each test gets a fresh in-process plugin whose language folder holds only the small files
// written in SetUp, so exactly which texts have tags is under the test's control.
class MigrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        InProcessPlugin::Options options;
        // The installed English file is left out so the hand-written one below is the only English
        // text the migration can match against.
        options.installEnglish = false;
        fPlugin = std::make_unique<InProcessPlugin>(options);
        // Entries are separated by \r. Only three texts are mapped, so an old value missing here,
        // such as "Unknown parity", shows the keep-as-is path.
        WriteFile(fPlugin->LanguageFolder() + "/English.tfd",
                  "[SETUP_DIALOG]\r<kRZSeries>=RZ Series\r<kNonParity>=None\r"
                  "[DIALOG_COMMON]\r<kUnitMm>=mm\r");
        // The Japanese file maps <kRZSeries> to "RZ-J", a different text from the English file, so
        // a test can tell which file ConvertPrefs loaded by which text it turns into the tag.
        WriteFile(fPlugin->LanguageFolder() + "/Japanese.tfd", "[SETUP_DIALOG]\r<kRZSeries>=RZ-J\r");
        acquireSuites(HostBasicSuite());
        fRecord = std::make_unique<PluginGlobals>();
        // The code under test reads the global g. Pointing it at a record the fixture owns gives
        // each test its own state, and TearDown clears it before the record is destroyed.
        g = fRecord.get();
        g->pluginRef = fPlugin->Plugin();
    }
    void TearDown() override {
        // Runs while g still points at the record. ConvertPrefs can leave a table loaded (the
        // first test relies on this), so it has to be freed here.
        FreeLanguageTable();
        g = nullptr;
        releaseSuites(HostBasicSuite());
        fPlugin.reset();
    }
    // ASSERT inside a helper returns only from the helper, so a failed write here does not stop
    // the calling test by itself.
    void OldString(const char* key, const char* value) {
        ASSERT_EQ(sAIPreference->PutStringPreference(kOld, key, value), 0);
    }
    void OldInteger(const char* key, int32_t value) {
        ASSERT_EQ(sAIPreference->PutIntegerPreference(kOld, key, value), 0);
    }
    // A missing key or a failed read comes back as "(none)", so tests can compare absence as an
    // ordinary string.
    std::string Current(const char* key) {
        char text[1024] = "";
        return GetStringPreference(key, text, sizeof text) == 0 ? text : "(none)";
    }
    // Writes one complete old-generation record. Datalength is the parameter because the length of
    // its text picks the language the old texts are read in: five characters, as in "8-bit", means
    // English. PlotPress is left out on purpose so the skip of absent keys can be checked.
    void OldSettings(const char* datalength) {
        OldString("VersionNumber", "2.0");
        OldString("Datalength", datalength);
        OldString("Plotter", "RZ Series");
        OldString("Parity", "Unknown parity");
        OldString("Unit", "mm");
        OldString("Command", "TPL-IIc");
        OldString("PlotTool", "Cut2");
        OldString("RZDefaultTool", "Scalpel");
        OldInteger("PlotSpeed", 12);
        // Reals and booleans have no helper and are written straight through the suite.
        ASSERT_EQ(sAIPreference->PutRealPreference(kOld, "TrapSize", 7.5), 0);
        ASSERT_EQ(sAIPreference->PutBooleanPreference(kOld, "Mirror", 1), 0);
    }
    std::unique_ptr<InProcessPlugin> fPlugin;
    std::unique_ptr<PluginGlobals> fRecord;
};

}  // namespace

TEST_F(MigrationTest, OldTextsBecomeTagsAndToolTextsBecomeTokens) {
    OldSettings("8-bit");  // five characters: the old texts are English
    ASSERT_EQ(ConvertPrefs(), 0);
    EXPECT_EQ(Current("Plotter"), "<kRZSeries>");
    EXPECT_EQ(Current("Parity"), "Unknown parity");  // a text the language file lacks stays
    EXPECT_EQ(Current("Unit"), "<kUnitMm>");
    EXPECT_EQ(Current("Command"), "TPL-IIc");  // no section: stored as it is
    // "Cut2" goes through the tool-name table to the token "CT2"; see ToolNameTable for the full
    // mapping.
    EXPECT_EQ(Current("PlotTool"), "CT2");
    // "Scalpel" is not in the tool-name table and comes through unchanged.
    EXPECT_EQ(Current("RZDefaultTool"), "Scalpel");
    // The old version text is copied across as well, which is why a later migration overwrites a
    // version that start-up stamped.
    EXPECT_EQ(Current("VersionNumber"), "2.0");
    int32_t speed = 0;
    EXPECT_EQ(GetIntegerPreference("PlotSpeed", &speed), 0);
    EXPECT_EQ(speed, 12);
    int32_t press = 0;
    EXPECT_NE(GetIntegerPreference("PlotPress", &press), 0);  // absent in the old store: skipped
    float trap = 0;
    // The return value is not checked here. A failed read would leave trap at 0 rather than 7.5,
    // because failed reads keep the caller's value.
    GetFloatPreference("TrapSize", &trap);
    EXPECT_FLOAT_EQ(trap, 7.5f);
    bool mirror = false;
    EXPECT_EQ(GetBooleanPreference("Mirror", &mirror), 0);
    EXPECT_TRUE(mirror);
    int32_t first = 0;
    EXPECT_NE(GetIntegerPreference("TomboFirstSearchType", &first), 0);  // never migrated
    EXPECT_STREQ(g->languageTable[0].tag, "<kRZSeries>");                // the English table stays loaded
}

// Boolean keys carry their byte: "TomboShape" 2 (square marks) and "Separation" 2 (the tile list) stay 2.
TEST_F(MigrationTest, ChoicesKeptInABooleanByteAreMigratedWhole) {
    OldSettings("8-bit");
    // Stored as a boolean holding 2. Reading it back with GetBytePreference shows the whole byte
    // was carried over and not folded to 1.
    ASSERT_EQ(sAIPreference->PutBooleanPreference(kOld, "TomboShape", 2), 0);
    ASSERT_EQ(sAIPreference->PutBooleanPreference(kOld, "Separation", 2), 0);
    ASSERT_EQ(ConvertPrefs(), 0);
    for (const char* key : {"TomboShape", "Separation"}) {
        uint8_t byte = 0;
        EXPECT_EQ(GetBytePreference(key, &byte), 0) << key;
        EXPECT_EQ(byte, 2) << key;
    }
    // Defaults first, then the stored values over them. This is the same order every test that
    // loads settings uses.
    InitGlobal();
    GetPreference();
    EXPECT_EQ(g->tomboShape, 2);
    EXPECT_EQ(g->separation, 2);
}

// Without the old texts' language file nothing is taken over, the old keys stay, the reason goes to
// standard error, and the next start-up that finds the file migrates them (even after a version was stored).
TEST_F(MigrationTest, AMissingLanguageFileLeavesTheOldSettingsForALaterStart) {
    // The language file is removed before anything else, so ConvertPrefs has no English table to
    // match the old texts against.
    ASSERT_TRUE(std::filesystem::remove(fPlugin->LanguageFolder() + "/English.tfd"));
    OldSettings("8-bit");
    testing::internal::CaptureStderr();
    // A missing language file is reported on standard error only; the return code is still 0.
    ASSERT_EQ(ConvertPrefs(), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("ENGLISH language file is missing"), std::string::npos) << said;
    EXPECT_EQ(Current("Plotter"), "(none)");
    char old[64] = "";
    // The old store still holds the untouched value, ready for a later start.
    EXPECT_EQ(GetOldStringPreference("Plotter", old, sizeof old), 0);
    EXPECT_STREQ(old, "RZ Series");
    ASSERT_EQ(PutStringPreference("VersionNumber", "8.4.1"), 0);  // start-up stamps its own version

    // With the file back, migration runs even though a version is now stored, and the copied "2.0"
    // replaces the stamped version.
    WriteFile(fPlugin->LanguageFolder() + "/English.tfd", "[SETUP_DIALOG]\r<kRZSeries>=RZ Series\r");
    ASSERT_EQ(ConvertPrefs(), 0);
    EXPECT_EQ(Current("Plotter"), "<kRZSeries>");
    EXPECT_EQ(Current("VersionNumber"), "2.0");
    // Once taken over, the settings are not taken over again.
    OldString("Plotter", "RZ-J");
    // The version is stamped again, just as before the second run, yet this time nothing is
    // copied. So the skip here does not depend on VersionNumber: "RZ-J" would otherwise have
    // become a tag as well.
    ASSERT_EQ(PutStringPreference("VersionNumber", "8.4.1"), 0);
    ASSERT_EQ(ConvertPrefs(), 0);
    EXPECT_EQ(Current("Plotter"), "<kRZSeries>");
}

// Settings saved under our own English texts are told apart as English: both data lengths are 5 characters.
TEST_F(MigrationTest, OurEnglishDataLengthTextsAreToldAsEnglish) {
    // The shipped English file replaces the fixture's, so the data-length texts tested are the
    // real ones and not hand-written copies.
    std::filesystem::copy_file(SourceDir() + "/Resources/Language/English.tfd",
                               fPlugin->LanguageFolder() + "/English.tfd",
                               std::filesystem::copy_options::overwrite_existing);
    for (const char* tag : {"<k8bitsData>", "<k7bitsData>"}) {
        SCOPED_TRACE(tag);
        // The table is loaded only to learn the shown text of each tag. It is freed again so that
        // ConvertPrefs starts with no table loaded.
        ASSERT_TRUE(LoadLanguageFile("ENGLISH"));
        const std::string shown = Tag2Msg(tag);
        FreeLanguageTable();
        OldSettings(shown.c_str());
        // Clears the version the previous pass stored, so this pass migrates again, as the media
        // test does before its second run.
        RemovePreference("VersionNumber");
        ASSERT_EQ(ConvertPrefs(), 0);
        EXPECT_EQ(Current("Datalength"), tag);
        EXPECT_EQ(Current("Plotter"), "<kRZSeries>");
    }
}

TEST_F(MigrationTest, OtherDataLengthsMeanJapaneseTexts) {
    // "8 bits data" has 11 characters, not five, so the Japanese file is loaded and its "RZ-J" is
    // the text that maps back to <kRZSeries>.
    OldSettings("8 bits data");
    OldString("Plotter", "RZ-J");
    ASSERT_EQ(ConvertPrefs(), 0);
    EXPECT_EQ(Current("Plotter"), "<kRZSeries>");
}

TEST_F(MigrationTest, NothingHappensWithCurrentSettingsOrWithoutOldOnes) {
    // With no old settings there is nothing to copy and the call still succeeds.
    ASSERT_EQ(ConvertPrefs(), 0);  // no old settings
    EXPECT_EQ(Current("Plotter"), "(none)");
    OldSettings("8-bit");
    // With a version already stored, the old settings are left alone and, as the last check shows,
    // no language file is loaded.
    ASSERT_EQ(PutStringPreference("VersionNumber", "8.4.1"), 0);
    ASSERT_EQ(ConvertPrefs(), 0);
    EXPECT_EQ(Current("Plotter"), "(none)");
    EXPECT_EQ(g->languageTable, nullptr);  // not even the language file was read
}

// ConvertToolName rewrites its argument in place. English names and the byte-string entries map to
// three-letter tokens, while unknown names, a different letter case ("pen") and the empty string
// come back unchanged.
TEST_F(MigrationTest, ToolNameTable) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"Pen", "PEN"},
        {"\x83\x79\x83\x93", "PEN"},
        {"Cutter", "CT1"},
        {"Cut1", "CT1"},
        {"\x83\x4a\x83\x62\x83\x5e\x81\x5b", "CT1"},
        {"\x83\x4a\x83\x62\x83\x5e\x81\x5b\x31", "CT1"},
        {"Cut2", "CT2"},
        {"\x83\x4a\x83\x62\x83\x5e\x81\x5b\x33", "CT3"},
        {"Cut4", "CT4"},
        {"Cut5", "CT5"},
        {"Pin", "PIN"},
        {"\x83\x73\x83\x93", "PIN"},
        {"Half", "HLF"},
        {"\x83\x6e\x81\x5b\x83\x74", "HLF"},
        {"Cut6", "Cut6"},
        {"pen", "pen"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char text[32];
        // Copied into a writable buffer because the conversion edits the text in place and the
        // cases are string literals.
        snprintf(text, sizeof text, "%s", c.before);
        ConvertToolName(text);
        EXPECT_STREQ(text, c.after) << c.before;
    }
}

TEST_F(MigrationTest, WrongWeedTypesRemoveTheBadlyConvertedKeys) {
    struct Case {
        int32_t weedType;
        bool removed;
    };
    // WeedType 3 and -1 remove ShadowEdgeJoin and WeedType itself, while 0 and 2 keep both. In
    // every case Plotter is left as it is.
    for (const Case& c : {Case{2, false}, Case{3, true}, Case{-1, true}, Case{0, false}}) {
        ASSERT_EQ(PutIntegerPreference("WeedType", c.weedType), 0);
        // Written again on each pass because the previous pass may have removed these keys.
        ASSERT_EQ(PutStringPreference("ShadowEdgeJoin", "<kMiterJoinType>"), 0);
        ASSERT_EQ(PutFloatPreference("AutoCutPosition", 3.0f), 0);
        ASSERT_EQ(PutStringPreference("Plotter", "<kBWSeries>"), 0);  // not one of the 34
        RevisionConvertBug();
        EXPECT_EQ(Current("ShadowEdgeJoin") == "(none)", c.removed) << c.weedType;
        int32_t weed = 99;
        EXPECT_EQ(GetIntegerPreference("WeedType", &weed) != 0, c.removed) << c.weedType;
        EXPECT_EQ(Current("Plotter"), "<kBWSeries>");
    }
}

TEST_F(MigrationTest, MediaListsAreCopiedWithToolNamesConvertedAndBadCountsRefused) {
    OldSettings("8-bit");
    // Two 880-byte records filled with 'r'. Each gets a tool name at offset 256, so the test can
    // see the name converted and the bytes around it copied unchanged.
    std::vector<char> records(2 * 880, 'r');
    snprintf(records.data() + 256, 32, "%s", "Cutter");
    snprintf(records.data() + 880 + 256, 32, "%s", "Pen");
    // Each media list is written as a boolean flag, a count and a data block, all under the old
    // prefix.
    ASSERT_EQ(sAIPreference->PutBooleanPreference(kOld, "RZMediaList", 1), 0);
    OldInteger("RZMediaCount", 2);
    ASSERT_EQ(sAIPreference->PutBlockPreference(kOld, "RZMediaData", records.data(), records.size()), 0);
    ASSERT_EQ(sAIPreference->PutBooleanPreference(kOld, "BWMediaList", 1), 0);
    OldInteger("BWMediaCount", -5);  // must not size a read
    ASSERT_EQ(ConvertPrefs(), 0);

    int32_t count = 0;
    ASSERT_EQ(GetIntegerPreference("RZMediaCount", &count), 0);
    EXPECT_EQ(count, 2);
    std::vector<char> copied(2 * 880, 0);
    ASSERT_EQ(GetBlockPreference("RZMediaData", copied.data(), (int32_t)copied.size()), 0);
    // Names are converted inside each record: "Cutter" becomes "CT1" and "Pen" becomes "PEN".
    EXPECT_STREQ(copied.data() + 256, "CT1");
    EXPECT_STREQ(copied.data() + 880 + 256, "PEN");
    // Offset 0, and offset 300 of the second record, lie outside the name and keep their 'r'.
    EXPECT_EQ(copied[0], 'r');
    EXPECT_EQ(copied[880 + 300], 'r');
    // The BW list with its negative count is skipped without making ConvertPrefs fail.
    EXPECT_NE(GetIntegerPreference("BWMediaCount", &count), 0);  // the bad list is left behind

    RemovePreference("VersionNumber");  // migrate once more
    // Unlike the negative count, which was skipped with success, a count of 51 for this block
    // makes the whole migration return kUnknownErr.
    OldInteger("RZMediaCount", 51);
    EXPECT_EQ(ConvertPrefs(), kUnknownErr);
}

// Settings saved by the Japanese version hold our Japanese texts (Shift JIS): its data lengths are not five
// characters, so the shipped Japanese file is loaded and every list choice goes back to its tag.
TEST_F(MigrationTest, JapaneseSettingsAreReadBackWithTheShippedJapaneseTexts) {
    // Both built language files are copied, so the Japanese texts are the shipped Shift JIS ones.
    for (const char* file : {"English.tfd", "Japanese.tfd"}) {
        std::filesystem::copy_file(BuildDir() + "/plugins/Language/" + file, fPlugin->LanguageFolder() + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    struct Choice {
        const char* key;
        const char* tag;
    };
    const Choice kChoices[] = {
        {"Plotter", "<kRZMVSeries>"},
        {"Parity", "<kOddParity>"},
        {"Handshake", "<kXonXoffHandshake>"},
        {"InitDispType", "<kInitDispObjectSizeRadio>"},
        {"Unit", "<kUnitInch>"},
        {"HeadMoveWidthType", "<kHeadMoveWidthMaxType>"},
        {"ShadowEdgeJoin", "<kRoundJoinType>"},
    };
    for (const char* datalength : {"<k8bitsData>", "<k7bitsData>"}) {
        SCOPED_TRACE(datalength);
        // Loaded only to read the shown texts, then freed. These checks confirm the length is not
        // five characters and that every text differs from its tag, so the test really runs the
        // Japanese path.
        ASSERT_TRUE(LoadLanguageFile("JAPANESE"));
        const std::string shownLength = Tag2Msg(datalength);
        std::vector<std::string> shown;
        for (const Choice& choice : kChoices) shown.push_back(Tag2Msg(choice.tag));
        FreeLanguageTable();
        ASSERT_NE(shownLength.size(), 5u);
        ASSERT_NE(shownLength, datalength);

        OldSettings(shownLength.c_str());
        for (size_t i = 0; i < shown.size(); ++i) {
            ASSERT_NE(shown[i], kChoices[i].tag);
            OldString(kChoices[i].key, shown[i].c_str());
        }
        OldString("PlotTool", "\x83\x4a\x83\x62\x83\x5e\x81\x5b\x32");  // Japanese "cutter 2"
        // Each pass must migrate again, so the version stored by the last pass is removed.
        RemovePreference("VersionNumber");
        ASSERT_EQ(ConvertPrefs(), 0);
        EXPECT_EQ(Current("Datalength"), datalength);
        for (const Choice& choice : kChoices) EXPECT_EQ(Current(choice.key), choice.tag) << choice.key;
        EXPECT_EQ(Current("PlotTool"), "CT2");
        // Frees the table ConvertPrefs left loaded before the next pass loads JAPANESE itself.
        FreeLanguageTable();
    }
}
