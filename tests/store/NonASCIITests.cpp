// Non-ASCII paths and names in the store: a platform path is UTF-8 and stands as it is; a media name is an
// 8-bit text of the running language, written to the file as UTF-8 and read back to the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ADMHost.h"
#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "MediaFiles.h"
#include "StoreFixture.h"
#include "TextConversion.h"

using storetest::ReadBytes;
using storetest::SourceDir;
using storetest::StoreTest;

namespace {

struct LanguageCase {
    const char* code;      // the host's language code
    const char* folder;    // a folder name, UTF-8
    const char* file;      // a file name, UTF-8
    const char* name;      // a media name in the language's 8-bit encoding
    const char* nameUTF8;  // the same name as the file holds it
};

const LanguageCase kCases[] = {
    {"en_US", "R\xC3\xA9sum\xC3\xA9", "caf\xC3\xA9.xml", "Caf\x8E", "Caf\xC3\xA9"},
    {"ja_JP", "\xE3\x82\xAB\xE3\x83\x83\xE3\x82\xBF\xE3\x83\xBC",
     "\xE3\x83\xA1\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xA2.xml", "\x83\x4A\x83\x62\x83\x5E\x81\x5B",
     "\xE3\x82\xAB\xE3\x83\x83\xE3\x82\xBF\xE3\x83\xBC"},
};

const char* sLanguageCode = "en_US";
void LanguageCode(char* code) { std::snprintf(code, kADMLanguageCodeSize, "%s", sLanguageCode); }

class NonASCIIStore : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        host.GetADMLanguageCode = LanguageCode;
        sADMHost = &host;
    }
    void TearDown() override {
        sADMHost = nullptr;
        sLanguageCode = "en_US";
        StoreTest::TearDown();
    }
    // Moves the plug-in into a folder of that name, with the seven default files beside it.
    std::filesystem::path PluginFolderNamed(const char* name) {
        std::filesystem::path folder = tempRoot / std::filesystem::u8path(name);
        std::filesystem::create_directories(folder / "Velosta.plugin");
        for (int16_t type = 0; type < kCutConditionTypeCount; ++type) {
            std::filesystem::copy_file(SourceDir() / "Resources" / kDefaultConditionFile[type],
                                       folder / kDefaultConditionFile[type]);
        }
        SPPlugin plugin;
        plugin.name = "Velosta";
        plugin.bundlePath = (folder / "Velosta.plugin").string();
        g->pluginRef = HostAddPlugin(plugin);
        return folder;
    }
    ADMHostSuite host{};
};

TEST_F(NonASCIIStore, PathsStandAsUTF8AndNamesRoundTripInTheLanguagesEncoding) {
    for (const LanguageCase& c : kCases) {
        SCOPED_TRACE(c.code);
        sLanguageCode = c.code;
        std::filesystem::path folder = PluginFolderNamed(c.folder);

        // Every library is found beside a plug-in whose folder has a non-ASCII name, and its current file
        // is written there under its own name.
        for (int16_t type = 0; type < kCutConditionTypeCount; ++type) {
            ASSERT_EQ(ReadMediaFile(type), 0) << type;
            EXPECT_GT(GetCutConditionCount(type), 0) << type;
        }
        ASSERT_EQ(AddConditionItemValue(0, GetCutConditionCount(0), 0, c.name), 0);
        ASSERT_EQ(WriteMediaFile(0), 0);
        EXPECT_TRUE(std::filesystem::exists(folder / kCurrentConditionFile[0]));

        // A library saved to a non-ASCII file in a non-ASCII folder: the very name on disk, the name in UTF-8.
        std::filesystem::path sub = folder / std::filesystem::u8path(c.folder);
        std::filesystem::create_directories(sub);
        const std::string path = (sub / std::filesystem::u8path(c.file)).string();
        ASSERT_EQ(WriteDOMTree2XMLFile(0, path.c_str()), 0);
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::u8path(path)));
        EXPECT_NE(ReadBytes(path).find(std::string("<Name>") + c.nameUTF8 + "</Name>"), std::string::npos);
        size_t count = 0;
        for (auto& entry : std::filesystem::directory_iterator(sub)) {
            (void)entry;
            ++count;
        }
        EXPECT_EQ(count, 1u) << "no second file under a garbled name";

        // Imported again: the name comes back as the same 8-bit bytes, renamed as a duplicate.
        const int64_t before = GetCutConditionCount(0);
        ASSERT_EQ(ImportDOMTree(0, path.c_str()), 0);
        char name[128];
        EXPECT_EQ(std::string(GetCutConditionName(0, before - 1, name, sizeof name)), c.name);
        EXPECT_EQ(std::string(GetCutConditionName(0, GetCutConditionCount(0) - 1, name, sizeof name)),
                  std::string(c.name) + "-1");
        for (int16_t type = 0; type < kCutConditionTypeCount; ++type) DeleteDOMTree(type);
    }
}

// A folder whose name is not UTF-8 (legal on Linux: "caf" and the byte E9) holds an exported library under
// those very bytes, and the import reads it from there; the bytes are not read again as the language's text.
TEST_F(NonASCIIStore, ALibraryIsExportedToAndImportedFromAFolderNamedByOtherBytesThanUTF8) {
    PluginFolderNamed("plugin");
    for (int16_t type = 0; type < kCutConditionTypeCount; ++type) ASSERT_EQ(ReadMediaFile(type), 0) << type;
    for (const char* code : {"en_US", "fr_FR", "ja_JP"}) {
        SCOPED_TRACE(code);
        sLanguageCode = code;
        const std::filesystem::path folder = tempRoot / code / "caf\xE9";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "library.xml").string();
        ASSERT_EQ(WriteDOMTree2XMLFile(0, path.c_str()), 0);
        EXPECT_NE(ReadBytes(path).find("<Name>"), std::string::npos);
        size_t entries = 0;
        for (auto& entry : std::filesystem::directory_iterator(tempRoot / code)) entries += entry.exists();
        EXPECT_EQ(entries, 1u) << "no second folder under the name read as the language's text";
        const int64_t before = GetCutConditionCount(0);
        ASSERT_EQ(ImportDOMTree(0, path.c_str()), 0);
        EXPECT_GT(GetCutConditionCount(0), before);
    }
    for (int16_t type = 0; type < kCutConditionTypeCount; ++type) DeleteDOMTree(type);
}

// A name made unique (a copy, an import) is cut to its 64 bytes between characters of the running language,
// never after the first byte of a double-byte one: a name that ends in half a character cannot be saved, and
// the whole library with it. Each name is an ASCII letter and 31 double-byte characters (63 bytes), so that
// the 62 bytes left before "-1" end inside a character.
TEST_F(NonASCIIStore, LongNamesMadeUniqueAreCutBetweenCharactersAndTheLibrarySavesAndReloads) {
    const struct {
        const char* code;
        const char* character;  // one double-byte character of the language's encoding, UTF-8
    } cases[] = {
        {"ja_JP", "\xE3\x82\xAB"},  // katakana KA, Shift JIS 83 4A
        {"ko_KR", "\xEA\xB0\x80"},  // hangul GA, EUC-KR B0 A1
        {"zh_TW", "\xE4\xB8\xAD"},  // zhong, Big5 A4 A4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        sLanguageCode = c.code;
        PluginFolderNamed(c.code);
        std::string character;
        ASSERT_EQ(UTF8ToEightBit(c.character, character), 0);
        ASSERT_EQ(character.size(), 2u);
        std::string name = "A", cut = "A";
        for (int i = 0; i < 31; ++i) name += character;
        for (int i = 0; i < 30; ++i) cut += character;
        ASSERT_EQ(ReadMediaFile(0), 0);

        // Copy: the copy's name is the name cut to a whole character, then "-1".
        const int64_t entry = GetCutConditionCount(0);
        ASSERT_EQ(AddConditionItemValue(0, entry, 0, name.c_str()), 0);
        ASSERT_EQ(CopyNodeInfo(0, entry, 0, 1), 0);
        char read[kConditionTextSize];
        EXPECT_EQ(GetCutConditionName(0, entry + 1, read, sizeof read), cut + "-1");
        ASSERT_EQ(WriteMediaFile(0), 0) << "the library with the copy is saved";

        // Import: the file's own name comes in as a duplicate, cut the same way.
        const std::string exported = (tempRoot / c.code / "export.xml").string();
        ASSERT_EQ(WriteDOMTree2XMLFile(0, exported.c_str()), 0);
        const int64_t before = GetCutConditionCount(0);
        ASSERT_EQ(ImportDOMTree(0, exported.c_str()), 0);
        std::vector<std::string> names;
        ASSERT_EQ(GetCutConditionNames(0, &names), 0);
        ASSERT_EQ((int64_t)names.size(), 2 * before);
        EXPECT_EQ(names[(size_t)(before + entry)].substr(0, cut.size()), cut);
        EXPECT_LE(names[(size_t)(before + entry)].size(), kMediaNameLength);
        ASSERT_EQ(WriteMediaFile(0), 0) << "the library with the imported entries is saved";

        // Read again from its file, every name comes back as it was.
        DeleteDOMTree(0);
        ASSERT_EQ(ReadMediaFile(0), 0);
        std::vector<std::string> reloaded;
        ASSERT_EQ(GetCutConditionNames(0, &reloaded), 0);
        EXPECT_EQ(reloaded, names);
        for (int16_t type = 0; type < kCutConditionTypeCount; ++type) DeleteDOMTree(type);
    }
}

}  // namespace
