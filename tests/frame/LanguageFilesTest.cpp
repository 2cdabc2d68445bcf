// Language files: line ends, sections, tags, escapes, the byte mapping and the English fallback.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "FrameTestHost.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"

namespace {

// The host, the suites held, and a record `g` whose plug-in is the test's bundle.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        InProcessPlugin::Options options;
        options.installEnglish = false;
        fPlugin = std::make_unique<InProcessPlugin>(options);
        acquireSuites(HostBasicSuite());
        fRecord = std::make_unique<PluginGlobals>();
        g = fRecord.get();
        g->pluginRef = fPlugin->Plugin();
    }
    void TearDown() override {
        FreeLanguageTable();
        g = nullptr;
        releaseSuites(HostBasicSuite());
        fPlugin.reset();
    }
    void Install(const char* file, const std::string& bytes) {
        WriteFile(fPlugin->LanguageFolder() + "/" + file, bytes);
    }
    std::unique_ptr<InProcessPlugin> fPlugin;
    std::unique_ptr<PluginGlobals> fRecord;
};

}  // namespace

TEST_F(LanguageTest, LinesSectionsTagsAndEscapes) {
    Install("English.tfd",
            "<!-- comment=not a tag\r"
            "<kBefore>=no section yet\r"
            "[SETUP_DIALOG] trailing words\r"
            "<kUnit>=Millimetre\r"
            "<kTwoLines>=first\\nsecond\\tcolumn\\x\r"
            "<kEqualsInside>=a=b\r"
            "<kEmpty>=\r"
            "<kLineFeed>=ends with LF\n\r"
            "\n<kAfterCR>=starts with LF\r"
            "plain words are ignored\r"
            "[DIALOG_COMMON]\r"
            "<kUnit>=Second entry\r"
            "<kSame>=Millimetre\r"
            "<kLast>=no CR at the end");
    ASSERT_TRUE(LoadLanguageFile("ENGLISH"));

    struct Case {
        const char* tag;
        const char* text;
    };
    const Case cases[] = {
        {"<kBefore>", "no section yet"},
        {"<kUnit>", "Millimetre"},                    // the first of a duplicated tag wins
        {"<kTwoLines>", "first\rsecond\tcolumn\\x"},  // only \n and \t are escapes
        {"<kEqualsInside>", "a=b"},                   // split at the first "="
        {"<kEmpty>", "<kEmpty>"},                     // empty text adds nothing
        {"<kLineFeed>", "ends with LF"},              // a line feed before the CR is dropped
        {"<kAfterCR>", "<kAfterCR>"},                 // a line feed after a CR spoils the next line
        {"<kLast>", "<kLast>"},                       // a last line without CR is lost
        {"<kNotThere>", "<kNotThere>"},
        {"plain text", "plain text"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Tag2Msg(c.tag), c.text) << c.tag;
    }
    EXPECT_EQ(g->languageCount, 7);
    EXPECT_STREQ(g->languageTable[0].section, "");
    EXPECT_STREQ(g->languageTable[1].section, "[SETUP_DIALOG]");

    EXPECT_STREQ(Msg2Tag("[SETUP_DIALOG]", "Millimetre"), "<kUnit>");
    EXPECT_STREQ(Msg2Tag("[DIALOG_COMMON]", "Millimetre"), "<kSame>");
    EXPECT_STREQ(Msg2Tag("[HEAD_MOVE_DIALOG]", "Millimetre"), "Millimetre");
    EXPECT_EQ(CnvStrCmp("<kUnit>", "<kSame>"), 0);
    char copy[6];
    CnvStrCpy(copy, sizeof copy, "<kUnit>");
    EXPECT_STREQ(copy, "Milli");
}

TEST_F(LanguageTest, LongLinesAreCutAndContinueAsTheNextLine) {
    std::string longText(600, 'x');
    Install("English.tfd", "<kLong>=" + longText + "\r<kNext>=after\r");
    ASSERT_TRUE(LoadLanguageFile("ENGLISH"));
    // 576 characters make the first line: the tag, "=" and 568 x; the text is cut to 511.
    EXPECT_EQ(strlen(Tag2Msg("<kLong>")), 511u);
    EXPECT_STREQ(Tag2Msg("<kNext>"), "after");
    EXPECT_EQ(g->languageCount, 2);  // the rest of the long line is a line of x, ignored
}

TEST_F(LanguageTest, WesternFilesAreMappedToMacRomanAndOthersKeptByteForByte) {
    Install("French.tfd", "<kAccent>=caf\xE9 \xB0\r");
    Install("Japanese.tfd", "<kAccent>=caf\xE9 \xB0\r");
    ASSERT_TRUE(LoadLanguageFile("FRENCH"));
    EXPECT_STREQ(Tag2Msg("<kAccent>"), "caf\x8E \xA1");
    ASSERT_TRUE(LoadLanguageFile("JAPANESE"));
    EXPECT_STREQ(Tag2Msg("<kAccent>"), "caf\xE9 \xB0");
    // The mapping's fixed points and a few published pairs.
    EXPECT_EQ(win2MacRoman[0x41], 0x41);
    EXPECT_EQ(win2MacRoman[0x9F], 0x9F);
    EXPECT_EQ(win2MacRoman[0xA4], 0xA4);
    EXPECT_EQ(win2MacRoman[0xA5], 0xA5);
    EXPECT_EQ(win2MacRoman[0xE0], 0x88);
    EXPECT_EQ(win2MacRoman[0xFF], 0xD8);
}

TEST_F(LanguageTest, MalformedOrMissingFilesFailAndLeaveNoTable) {
    Install("German.tfd", "<kGood>=gut\r<kBroken>\r");
    EXPECT_FALSE(LoadLanguageFile("GERMAN"));
    EXPECT_EQ(g->languageTable, nullptr);
    EXPECT_EQ(g->languageCount, 0);
    EXPECT_FALSE(LoadLanguageFile("SPANISH"));    // no file
    EXPECT_FALSE(LoadLanguageFile("KLINGON"));    // not a known language
    EXPECT_STREQ(Tag2Msg("<kGood>"), "<kGood>");  // no table: tags pass through
}

TEST_F(LanguageTest, TableGrowsFiveEntriesAtATime) {
    std::string file;
    for (int i = 0; i < 7; ++i) {
        file += "<kT" + std::to_string(i) + ">=t\r";
    }
    Install("English.tfd", file);
    ASSERT_TRUE(LoadLanguageFile("ENGLISH"));
    size_t size = 0;
    ASSERT_EQ(HostBlockSize(g->languageTable, &size), 0);
    EXPECT_EQ(size, 10 * sizeof(LanguageEntry));
}

TEST_F(LanguageTest, LocaleCodesAndFileNames) {
    struct Case {
        const char* locale;
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"en_US", "ENGLISH", "English.tfd"},
        {"fr_FR", "FRENCH", "French.tfd"},
        {"de_DE", "GERMAN", "German.tfd"},
        {"it_IT", "ITALIAN", "Italian.tfd"},
        {"es_ES", "SPANISH", "Spanish.tfd"},
        {"ru_RU", "RUSSIAN", "RussianMac.tfd"},
        {"pt_PT", "PORTUGUESE", "Portuguese.tfd"},
        {"ja_JP", "JAPANESE", "Japanese.tfd"},
        {"ko_KR", "KOREAN", "Korean.tfd"},
        {"zh_CN", "SIMPLIFIEDCHINESE", "SimplifiedChineseMac.tfd"},
        {"zh_TW", "TRADITIONALCHINESE", "TraditionalChineseMac.tfd"},
        {"de_CH", "ENGLISH", "English.tfd"},
        {"", "ENGLISH", "English.tfd"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(LanguageNameForLocale(c.locale), c.name) << c.locale;
        EXPECT_STREQ(LanguageFileName(c.name), c.file) << c.name;
    }
    char path[1024];
    ASSERT_EQ(GetLanguagePath("RUSSIAN", path, sizeof path), 0);
    EXPECT_EQ(std::string(path), fPlugin->LanguageFolder() + "/RussianMac.tfd");
    char tiny[8];
    EXPECT_NE(GetLanguagePath("ENGLISH", tiny, sizeof tiny), 0);  // never a cut path
}

TEST_F(LanguageTest, LocaleNeutralNumbers) {
    // Whatever numeric locale was set before the call is set again after it.
    ASSERT_NE(setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    char text[32];
    EXPECT_EQ(sprintf_loc(text, sizeof text, "%d:%.1f", 3, 0.5), 5);
    EXPECT_STREQ(text, "3:0.5");
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C.UTF-8");
    setlocale(LC_NUMERIC, "C");

    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (setlocale(LC_NUMERIC, name) != nullptr) {
            comma = name;
            break;
        }
    }
    if (comma == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(sprintf_loc(text, sizeof text, "%.2f", 1.5), 4);
    EXPECT_STREQ(text, "1.50");
    double value = 0;
    EXPECT_EQ(sscanf_loc("2.25", "%lf", &value), 1);
    EXPECT_DOUBLE_EQ(value, 2.25);
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), comma);  // restored
    setlocale(LC_NUMERIC, "C");
}
