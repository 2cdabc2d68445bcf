// The shipped language files: each one parses with the plug-in's own reader, holds exactly English's tags in
// English's sections, keeps the reader's line rules and its language's byte rules, and reads back as the
// translators' UTF-8 text; the paths its messages name are its own menu and tab texts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FrameTestHost.h"
#include "Language.h"
#include "TextEncoding.h"

namespace {

struct Language {
    const char* name;   // the language name the plug-in knows
    const char* title;  // the name of its UTF-8 translation
};

const Language kTranslated[] = {
    {"FRENCH", "French"},
    {"GERMAN", "German"},
    {"SPANISH", "Spanish"},
    {"ITALIAN", "Italian"},
    {"PORTUGUESE", "Portuguese"},
    {"RUSSIAN", "Russian"},
    {"JAPANESE", "Japanese"},
    {"KOREAN", "Korean"},
    {"SIMPLIFIEDCHINESE", "SimplifiedChinese"},
    {"TRADITIONALCHINESE", "TraditionalChinese"},
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.title; }

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string ShippedPath(const char* name) { return BuildDir() + "/plugins/Language/" + LanguageFileName(name); }

std::string TranslationPath(const char* title) {
    return SourceDir() + "/Resources/Language/translations/" + title + ".txt";
}

// The entries of a language file as the plug-in reads them.
std::vector<LanguageEntry> Entries(const std::string& path, bool convert, int32_t* result) {
    std::vector<LanguageEntry> entries;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *result = -1;
        return entries;
    }
    *result = ReadLanguageEntries(file, convert, [&](const LanguageEntry& entry) {
        entries.push_back(entry);
        return 0;
    });
    std::fclose(file);
    return entries;
}

std::string ToUTF8(const char* encoding, const std::string& text, bool* ok) {
    std::vector<char> out(text.size() * 4 + 8);
    size_t written = 0;
    *ok = PlatformConvertEncoding(encoding, kPlatformEncodingUTF8, text.data(), text.size(), out.data(), out.size(),
                                  &written) == 0;
    return std::string(out.data(), *ok ? written : 0);
}

// The translators' texts by tag.
std::map<std::string, std::string> Translation(const char* title) {
    std::map<std::string, std::string> texts;
    std::istringstream lines(ReadBytes(TranslationPath(title)));
    std::string line;
    while (std::getline(lines, line)) {
        size_t equals = line.find('=');
        if (!line.empty() && line[0] == '<' && equals != std::string::npos)
            texts[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return texts;
}

std::vector<std::string> Placeholders(const std::string& text) {
    static const std::regex kPlaceholder("%(%|[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z])");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// The texts a translation may keep as English writes them (names, units, codes and the words a language
// shares with English), by language; "*" stands for every language.
std::set<std::pair<std::string, std::string>> SameAsEnglish() {
    std::set<std::pair<std::string, std::string>> allowed;
    std::istringstream lines(ReadBytes(SourceDir() + "/Resources/Language/SameAsEnglish.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        size_t equals = line.find('=');
        if (line.empty() || line[0] == '#') continue;
        EXPECT_NE(equals, std::string::npos) << "not a \"LANGUAGE=text\" line: " << line;
        if (equals != std::string::npos) allowed.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    return allowed;
}

// A text without the ":", "..." or "…" that ends a label or a menu command, and the space before it.
std::string WithoutEnding(std::string text) {
    for (const char* ending : {"...", "…", ":"}) {
        const size_t length = std::strlen(ending);
        if (text.size() > length && text.compare(text.size() - length, length, ending) == 0) {
            text.erase(text.size() - length);
            break;
        }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The menu commands a message may name as the start of a path ("Settings > Plotter"), each with the tabs of
// the dialog it opens, one of which comes next in the path, and the section of that dialog's texts, any of
// which may follow the tab ("Settings > Others > \"Show online information when a document opens\"").
struct MenuPlaces {
    const char* menu;
    std::vector<std::string> tabs;
    const char* section;
};

const MenuPlaces kMenuPlaces[] = {
    {"<kSettingMenuText>",
     {"<kPlotterTabText>", "<kCommunicationTabText>", "<kPlotDialogTabText>", "<kAlertTabText>", "<kOthersTabText>"},
     "[SETUP_DIALOG]"},
};

// What parts the steps of a path, and the spaces and quotation marks that may stand around a step.
const std::vector<std::string> kPathSeparators = {">", "\uFF1E"};
const std::vector<std::string> kAroundStep = {" ",      "\u00A0", "\u202F", "\u3000", "\"",     "'",      "\u201C",
                                              "\u201D", "\u201E", "\u00AB", "\u00BB", "\u2039", "\u203A", "\u300C",
                                              "\u300D", "\u300E", "\u300F", "\u2018", "\u2019"};

// A text of a language, by English's section and tag, and as a path names it (without its ending).
struct Text {
    std::string section, tag, text, name;
};

std::vector<Text> Texts(const Language& language, const std::vector<LanguageEntry>& english) {
    const bool isEnglish = std::strcmp(language.title, "English") == 0;
    const std::map<std::string, std::string> translation =
        isEnglish ? std::map<std::string, std::string>() : Translation(language.title);
    std::vector<Text> texts;
    for (const LanguageEntry& entry : english) {
        auto found = translation.find(entry.tag);
        const std::string text = isEnglish ? entry.text : found != translation.end() ? found->second : "";
        texts.push_back({entry.section, entry.tag, text, WithoutEnding(text)});
    }
    return texts;
}

// The length of the one of `marks` that `text` holds at `at`, or 0.
size_t MarkAt(const std::string& text, size_t at, const std::vector<std::string>& marks) {
    for (const std::string& mark : marks) {
        if (text.compare(at, mark.size(), mark) == 0) return mark.size();
    }
    return 0;
}

size_t SkipForward(const std::string& text, size_t at) {
    while (size_t length = MarkAt(text, at, kAroundStep)) at += length;
    return at;
}

size_t SkipBackward(const std::string& text, size_t end) {
    for (bool skipped = true; skipped;) {
        skipped = false;
        for (const std::string& mark : kAroundStep) {
            if (mark.size() <= end && text.compare(end - mark.size(), mark.size(), mark) == 0) {
                end -= mark.size();
                skipped = true;
            }
        }
    }
    return end;
}

char32_t CodePointAt(const std::string& text, size_t at) {
    const unsigned char lead = (unsigned char)text[at];
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t code = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 1; i <= more && at + i < text.size(); ++i) code = code << 6 | (text[at + i] & 0x3F);
    return code;
}

// A letter or digit of the scripts that put spaces between words (Latin, Greek, Cyrillic).
bool WordLetter(char32_t code) {
    return code < 0x80 ? std::isalnum((int)code) != 0 : code >= 0xC0 && code < 0x530 && code != 0xD7 && code != 0xF7;
}

// Whether the characters either side of `at` are of one word, so that a text that starts or ends there is only
// part of a word. Words of the other scripts run on without a space, so any character ends them.
bool InsideWord(const std::string& text, size_t at) {
    if (at == 0 || at >= text.size()) return false;
    size_t previous = at - 1;
    while (previous > 0 && ((unsigned char)text[previous] & 0xC0) == 0x80) --previous;
    return WordLetter(CodePointAt(text, previous)) && WordLetter(CodePointAt(text, at));
}

// The longest of `candidates` that `text` holds as whole words ending at `end`, or starting at `at`.
const Text* NameEndingAt(const std::string& text, size_t end, const std::vector<const Text*>& candidates) {
    const Text* found = nullptr;
    for (const Text* candidate : candidates) {
        const std::string& name = candidate->name;
        if (name.empty() || name.size() > end || text.compare(end - name.size(), name.size(), name) != 0 ||
            InsideWord(text, end - name.size()) || InsideWord(text, end))
            continue;
        if (found == nullptr || name.size() > found->name.size()) found = candidate;
    }
    return found;
}

const Text* NameStartingAt(const std::string& text, size_t at, const std::vector<const Text*>& candidates) {
    const Text* found = nullptr;
    for (const Text* candidate : candidates) {
        const std::string& name = candidate->name;
        if (name.empty() || text.compare(at, name.size(), name) != 0 || InsideWord(text, at) ||
            InsideWord(text, at + name.size()))
            continue;
        if (found == nullptr || name.size() > found->name.size()) found = candidate;
    }
    return found;
}

std::string Names(const std::vector<const Text*>& texts) {
    std::string names;
    for (const Text* text : texts) names += (names.empty() ? "\"" : ", \"") + text->name + "\"";
    return names;
}

class LanguageCompletenessTest : public ::testing::TestWithParam<Language> {
protected:
    static void SetUpTestSuite() {
        int32_t result = 0;
        sEnglish = Entries(SourceDir() + "/Resources/Language/English.tfd", true, &result);
        ASSERT_EQ(result, 0);
        ASSERT_GT(sEnglish.size(), 500u);
    }
    static std::vector<LanguageEntry> sEnglish;
};

std::vector<LanguageEntry> LanguageCompletenessTest::sEnglish;

class MenuPathsTest : public ::testing::TestWithParam<Language> {};

std::vector<Language> EveryLanguage() {
    std::vector<Language> every = {{"ENGLISH", "English"}};
    every.insert(every.end(), std::begin(kTranslated), std::end(kTranslated));
    return every;
}

}  // namespace

// The shipped English file is the product's file as it stands.
TEST(LanguageFiles, EnglishIsShippedAsItStands) {
    EXPECT_EQ(ReadBytes(ShippedPath("ENGLISH")), ReadBytes(SourceDir() + "/Resources/Language/English.tfd"));
}

// Every language the plug-in knows has its translation and its shipped file, and no other translation exists.
TEST(LanguageFiles, EveryLanguageIsShipped) {
    std::set<std::string> sources;
    for (const auto& entry : std::filesystem::directory_iterator(SourceDir() + "/Resources/Language/translations"))
        sources.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const Language& language : kTranslated) {
        expected.insert(std::string(language.title) + ".txt");
        EXPECT_TRUE(std::filesystem::exists(ShippedPath(language.name))) << language.name;
    }
    EXPECT_EQ(sources, expected);
}

// A translation that holds English's own text leaves its user reading English: every text is translated
// but those listed as written alike in that language, and the list holds no entry that none needs.
TEST(LanguageFiles, EveryTextIsTranslated) {
    int32_t result = 0;
    const std::vector<LanguageEntry> english = Entries(SourceDir() + "/Resources/Language/English.tfd", true, &result);
    ASSERT_EQ(result, 0);
    const std::set<std::pair<std::string, std::string>> allowed = SameAsEnglish();
    ASSERT_FALSE(allowed.empty());
    std::set<std::string> titles = {"*"};
    for (const Language& language : kTranslated) titles.insert(language.title);
    std::set<std::pair<std::string, std::string>> needed;
    for (const auto& entry : allowed) EXPECT_EQ(titles.count(entry.first), 1u) << "no such language: " << entry.first;
    for (const Language& language : kTranslated) {
        const std::map<std::string, std::string> translation = Translation(language.title);
        for (const LanguageEntry& entry : english) {
            auto found = translation.find(entry.tag);
            if (found == translation.end() || found->second != entry.text) continue;
            const std::string text = WithoutEnding(entry.text);
            for (const std::string& title : {std::string(language.title), std::string("*")}) {
                if (allowed.count({title, text}) != 0) needed.emplace(title, text);
            }
            EXPECT_TRUE(allowed.count({language.title, text}) != 0 || allowed.count({"*", text}) != 0)
                << entry.tag << " in " << language.title << " is English's text \"" << entry.text
                << "\": translate it, or list it in Resources/Language/SameAsEnglish.txt if " << language.title
                << " writes it so too";
        }
    }
    for (const auto& entry : allowed) {
        EXPECT_EQ(needed.count(entry), 1u)
            << entry.first << "=" << entry.second << " is listed as written alike, but no translation keeps it";
    }
}

TEST_P(LanguageCompletenessTest, LinesParseAndHoldEnglishsTagsInItsSections) {
    const Language language = GetParam();
    const std::string bytes = ReadBytes(ShippedPath(language.name));
    ASSERT_FALSE(bytes.empty());

    // CR line ends only, the last line ended too, no line the reader would cut.
    EXPECT_EQ(bytes.back(), '\r');
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    size_t start = 0, lineNumber = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\r', start);
        ++lineNumber;
        EXPECT_LE(end - start, 576u) << "line " << lineNumber;
        start = end + 1;
    }

    const bool western = std::strcmp(PlatformEncodingForLanguage(language.name), kPlatformEncodingMacRoman) == 0;
    int32_t result = 0;
    const std::vector<LanguageEntry> entries = Entries(ShippedPath(language.name), western, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(entries.size(), sEnglish.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_STREQ(entries[i].tag, sEnglish[i].tag);
        EXPECT_STREQ(entries[i].section, sEnglish[i].section) << entries[i].tag;
    }
}

// Western files are Latin-1 without the bytes 0x80-0x9F and with no character that Mac OS Roman lacks, so
// that the reader's byte map gives the same character; the other five are valid in their running encoding.
// Either way the table reads back as the translators' text.
TEST_P(LanguageCompletenessTest, BytesFollowTheLanguagesEncodingAndReadBackAsTheTranslation) {
    const Language language = GetParam();
    const char* encoding = PlatformEncodingForLanguage(language.name);
    const bool western = std::strcmp(encoding, kPlatformEncodingMacRoman) == 0;
    const std::string bytes = ReadBytes(ShippedPath(language.name));
    if (western) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            unsigned char c = (unsigned char)bytes[i];
            EXPECT_FALSE(c >= 0x80 && c <= 0x9F) << "byte " << std::hex << (int)c << " at " << std::dec << i;
        }
    }
    int32_t result = 0;
    const std::vector<LanguageEntry> raw = Entries(ShippedPath(language.name), false, &result);
    ASSERT_EQ(result, 0);
    const std::vector<LanguageEntry> loaded = Entries(ShippedPath(language.name), western, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(raw.size(), loaded.size());
    const std::map<std::string, std::string> translation = Translation(language.title);
    for (size_t i = 0; i < loaded.size(); ++i) {
        bool ok = false;
        const std::string shown = ToUTF8(encoding, loaded[i].text, &ok);
        ASSERT_TRUE(ok) << loaded[i].tag << " is not valid " << encoding;
        if (western) {
            const std::string written = ToUTF8("ISO-8859-1", raw[i].text, &ok);
            EXPECT_EQ(shown, written) << loaded[i].tag << ": the byte map changes a character";
        }
        auto found = translation.find(loaded[i].tag);
        ASSERT_NE(found, translation.end()) << loaded[i].tag;
        EXPECT_EQ(shown, found->second) << loaded[i].tag;
    }
}

// The code fills the number placeholders of a text and appends a number to the layer names; and a choice
// shown in a list is turned back into its tag by its text within its section, so texts that English tells
// apart stay apart.
TEST_P(LanguageCompletenessTest, TextsKeepPlaceholdersAndStayDistinctWithinASection) {
    const Language language = GetParam();
    const bool western = std::strcmp(PlatformEncodingForLanguage(language.name), kPlatformEncodingMacRoman) == 0;
    int32_t result = 0;
    const std::vector<LanguageEntry> entries = Entries(ShippedPath(language.name), western, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(entries.size(), sEnglish.size());
    std::map<std::pair<std::string, std::string>, size_t> seen;  // (section, text) to entry index
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string english = sEnglish[i].text;
        const std::string text = entries[i].text;
        EXPECT_EQ(Placeholders(text), Placeholders(english)) << entries[i].tag;
        if (english.back() == ' ') {
            EXPECT_EQ(text.back(), ' ') << entries[i].tag;
        }
        auto [at, added] = seen.emplace(std::make_pair(std::string(entries[i].section), text), i);
        if (!added) {
            EXPECT_STREQ(sEnglish[at->second].text, sEnglish[i].text)
                << entries[i].tag << " and " << entries[at->second].tag << " read the same in " << entries[i].section;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageCompletenessTest, ::testing::ValuesIn(kTranslated),
                         [](const ::testing::TestParamInfo<Language>& param) {
                             return std::string(param.param.title);
                         });

// A message that sends its reader along a path of the program ("Settings > Plotter") names the language's own
// texts of that menu command and that tab, and of any item after it; every language writes some such path.
TEST_P(MenuPathsTest, NameTheLanguagesOwnMenuCommandsAndTabs) {
    const Language language = GetParam();
    int32_t result = 0;
    const std::vector<LanguageEntry> english = Entries(SourceDir() + "/Resources/Language/English.tfd", true, &result);
    ASSERT_EQ(result, 0);
    const std::vector<Text> texts = Texts(language, english);
    std::map<std::string, const Text*> byTag;
    for (const Text& text : texts) byTag[text.tag] = &text;
    std::vector<const Text*> menus;
    for (const MenuPlaces& places : kMenuPlaces) menus.push_back(byTag.at(places.menu));

    size_t paths = 0;
    for (const Text& message : texts) {
        const std::string& text = message.text;
        const MenuPlaces* places = nullptr;  // the menu command of the path read so far
        std::vector<const Text*> next;       // what the path's next step may name
        size_t stepEnd = std::string::npos;  // where its last step ends
        for (size_t at = 0; at < text.size(); ++at) {
            const size_t separator = MarkAt(text, at, kPathSeparators);
            if (separator == 0) continue;
            const std::string where = message.tag + " in " + language.title + " (\"" + text + "\")";
            const bool startsPath = stepEnd == std::string::npos || SkipForward(text, stepEnd) != at;
            if (startsPath) {
                ++paths;
                const Text* menu = NameEndingAt(text, SkipBackward(text, at), menus);
                places = nullptr;
                for (const MenuPlaces& candidate : kMenuPlaces) {
                    if (menu != nullptr && menu->tag == candidate.menu) places = &candidate;
                }
                if (places == nullptr) {
                    ADD_FAILURE() << where << ": a path starts from none of " << Names(menus)
                                  << ", the menu commands kMenuPlaces knows";
                    stepEnd = std::string::npos;
                    continue;
                }
                next.clear();
                for (const std::string& tab : places->tabs) next.push_back(byTag.at(tab));
            }
            const size_t from = SkipForward(text, at + separator);
            const Text* step = NameStartingAt(text, from, next);
            EXPECT_NE(step, nullptr) << where << ": after \"" << text.substr(0, at) << "\" the path names none of "
                                     << (startsPath ? Names(next) : std::string("the texts of ") + places->section);
            stepEnd = step == nullptr ? std::string::npos : from + step->name.size();
            next.clear();
            for (const Text& item : texts) {
                if (item.section == places->section) next.push_back(&item);
            }
        }
    }
    EXPECT_GT(paths, 0u) << "no message of " << language.title << " names a path";
}

INSTANTIATE_TEST_SUITE_P(Shipped, MenuPathsTest, ::testing::ValuesIn(EveryLanguage()),
                         [](const ::testing::TestParamInfo<Language>& param) {
                             return std::string(param.param.title);
                         });
