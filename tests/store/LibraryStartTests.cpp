// The real bundle started by vhost from a plug-ins folder of the test's own, in two languages, over the
// user's libraries: a library the running language cannot show, or one of a newer version, stays where it is,
// unchanged, and the person is told; the next start in a language that can show it reads it again. A library
// that an earlier start set aside comes back once it can be read.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ChildProcesses.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ShellQuoted;

fs::path BuildDir() {
    const char* dir = std::getenv("VELOSTA_BUILD_DIR");
    return dir != nullptr ? dir : STORE_TEST_BUILD_DIR;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

const std::string kHead = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r";

std::string Library(const char* root, const char* version, const std::string& name) {
    return kHead + "<" + root + " version=\"" + version + "\">\r\t<CutCondition>\r\t\t<Name>" + name +
           "</Name>\r\t\t<Condition>\r\t\t\t<Tool>CT2</Tool>\r\t\t\t<Speed>40</Speed>\r\t\t\t<Press>90</Press>\r"
           "\t\t\t<Offset>0.25</Offset>\r\t\t</Condition>\r\t</CutCondition>\r</" +
           root + ">\r";
}

// "Katta" in katakana, and a name with an emoji that no language's encoding holds.
const std::string kJapaneseName = "\xE3\x82\xAB\xE3\x83\x83\xE3\x82\xBF";
const std::string kEmojiName = "Vinyl \xF0\x9F\x98\x80";

class LibraryStart : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velosta-librarystart-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        plugins = root / "plugins";
        fs::create_directories(plugins);
        fs::create_directories(root / "prefs");
        const fs::path built = BuildDir() / "plugins";
        ASSERT_TRUE(fs::exists(built / "Velosta.plugin")) << built;
        fs::create_directory_symlink(built / "Velosta.plugin", plugins / "Velosta.plugin");
        fs::copy(built / "Language", plugins / "Language", fs::copy_options::recursive);
        for (const auto& file : fs::directory_iterator(built))
            if (file.path().filename().string().rfind("Default", 0) == 0)
                fs::copy_file(file.path(), plugins / file.path().filename());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // One start of the plug-in in that language; its output holds the alerts it showed.
    std::string Start(const char* language) {
        const std::string command = ShellQuoted((BuildDir() / "host" / "vhost").string()) + " --plugins " +
                                    ShellQuoted(plugins.string()) + " --batch --prefs " +
                                    ShellQuoted((root / "prefs").string()) + " --language " + ShellQuoted(language) +
                                    " --list-menus 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return output;
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        EXPECT_EQ(pclose(pipe), 0) << output;
        return output;
    }

    bool SetAside(const char* name) const {
        for (const auto& file : fs::directory_iterator(plugins))
            if (file.path().filename().string().rfind(std::string(name) + ".unreadable", 0) == 0) return true;
        return false;
    }

    fs::path root, plugins;
};

// The Japanese-named libraries of the roll cutters (types 0 and 5) through an English start and back.
TEST_F(LibraryStart, ALibraryInAnotherLanguageIsKeptAndReadAgainInItsOwn) {
    const std::string rz = Library("RZCutConditionList", "1.00", kJapaneseName);
    const std::string rz2 = Library("RZ2CutConditionList", "1.00", kJapaneseName);
    WriteBytes(plugins / "CurrentRZCondition.xml", rz);
    WriteBytes(plugins / "CurrentRZ2Condition.xml", rz2);

    const std::string english = Start("en_US");
    EXPECT_NE(english.find("alert (error): This cut condition file holds names that cannot be shown in the current "
                           "language. It is kept unchanged"),
              std::string::npos)
        << english;
    EXPECT_NE(english.find("CurrentRZCondition.xml"), std::string::npos) << english;
    EXPECT_NE(english.find("CurrentRZ2Condition.xml"), std::string::npos) << english;
    EXPECT_EQ(ReadBytes(plugins / "CurrentRZCondition.xml"), rz);
    EXPECT_EQ(ReadBytes(plugins / "CurrentRZ2Condition.xml"), rz2);
    EXPECT_FALSE(SetAside("CurrentRZCondition.xml"));
    EXPECT_FALSE(SetAside("CurrentRZ2Condition.xml"));

    // In Japanese both read: nothing to tell, and nothing moved.
    const std::string japanese = Start("ja_JP");
    EXPECT_EQ(japanese.find("alert"), std::string::npos) << japanese;
    EXPECT_EQ(ReadBytes(plugins / "CurrentRZCondition.xml"), rz);
    EXPECT_EQ(ReadBytes(plugins / "CurrentRZ2Condition.xml"), rz2);
}

// An emoji no language holds, and a list of a newer version that this one cannot read, are kept in place too.
TEST_F(LibraryStart, AnEmojiNameAndANewerVersionsLibraryAreKeptAndTold) {
    const std::string emoji = Library("BWCutConditionList", "2.00", kEmojiName);
    const std::string newer = Library("PXRCutConditionList", "3.00", "Film") + "<Extra>\r";
    WriteBytes(plugins / "CurrentBWCondition.xml", emoji);
    WriteBytes(plugins / "CurrentPXRCondition.xml", newer);
    for (const char* language : {"ja_JP", "en_US"}) {
        SCOPED_TRACE(language);
        const std::string output = Start(language);
        EXPECT_NE(output.find("CurrentBWCondition.xml"), std::string::npos) << output;
        EXPECT_NE(output.find("CurrentPXRCondition.xml"), std::string::npos) << output;
        EXPECT_EQ(ReadBytes(plugins / "CurrentBWCondition.xml"), emoji);
        EXPECT_EQ(ReadBytes(plugins / "CurrentPXRCondition.xml"), newer);
        EXPECT_FALSE(SetAside("CurrentBWCondition.xml"));
        EXPECT_FALSE(SetAside("CurrentPXRCondition.xml"));
    }
    EXPECT_NE(Start("en_US").find("This cut condition file was written by a newer version of Velosta"),
              std::string::npos);
}

// A library that an earlier version set aside while the plug-in ran in English comes back at the first
// Japanese start, and the person is told; an English start leaves it aside.
TEST_F(LibraryStart, ALibrarySetAsideEarlierIsPutBackWhenItCanBeRead) {
    const std::string rz = Library("RZCutConditionList", "1.00", kJapaneseName);
    WriteBytes(plugins / "CurrentRZCondition.xml.unreadable-1", rz);
    const std::string english = Start("en_US");
    EXPECT_FALSE(fs::exists(plugins / "CurrentRZCondition.xml")) << english;
    EXPECT_EQ(ReadBytes(plugins / "CurrentRZCondition.xml.unreadable-1"), rz);

    const std::string japanese = Start("ja_JP");
    EXPECT_EQ(ReadBytes(plugins / "CurrentRZCondition.xml"), rz) << japanese;
    EXPECT_FALSE(fs::exists(plugins / "CurrentRZCondition.xml.unreadable-1"));
    // The Japanese text of "was put back", printed in UTF-8 (the language file holds it in Shift JIS).
    EXPECT_NE(japanese.find("alert (error): \xe4\xbb\xa5\xe5\x89\x8d\xe8\xaa\xad\xe3\x81\xbf\xe8\xbe\xbc\xe3\x82\x81"
                            "\xe3\x81\xaa\xe3\x81\x8b\xe3\x81\xa3\xe3\x81\x9f\xe3\x82\xab\xe3\x83\x83\xe3\x83\x88"
                            "\xe6\x9d\xa1\xe4\xbb\xb6\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab"),
              std::string::npos)
        << japanese;
    EXPECT_NE(japanese.find("CurrentRZCondition.xml.unreadable-1 -> CurrentRZCondition.xml"), std::string::npos);
}

}  // namespace
