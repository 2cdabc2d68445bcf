// Cut-condition files: paths beside the plug-in, upgrades on reading, import, the roll-cutter conversion and
// the conversion of the older media records kept in the host preferences.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ConditionFields.h"
#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "DOMTree.h"
#include "ErrorCodes.h"
#include "FileReplacement.h"
#include "Preferences.h"
#include "StoreFixture.h"

using storetest::ReadBytes;
using storetest::StoreTest;
using storetest::Visible;
using storetest::WriteBytes;

namespace {

const std::string kConditionFileHead = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r";

// A cutting-table file as version 1 wrote it: conditions without DivideCut.
std::string OldBWFile(const char* root = "BWCutConditionList", const char* version = "1.00") {
    return kConditionFileHead + "<" + root + " version=\"" + version + "\">\r" +
           "\t<CutCondition>\r\t\t<Name>Card</Name>\r"
           "\t\t<Condition>\r\t\t\t<Tool>1</Tool>\r\t\t\t<Speed>20</Speed>\r\t\t</Condition>\r"
           "\t\t<Condition>\r\t\t\t<Tool>2</Tool>\r\t\t\t<Speed>10</Speed>\r\t\t</Condition>\r"
           "\t</CutCondition>\r</" +
           root + ">\r";
}

// A roll-cutter file with one entry per tool.
std::string RollCutterFile() {
    std::string bytes = kConditionFileHead + "<RZCutConditionList version=\"1.00\">\r";
    for (const char* tool : {"CT4", "CT5", "PIN", "HLF", "CT1"}) {
        bytes += std::string("\t<CutCondition>\r\t\t<Name>") + tool + "</Name>\r" + "\t\t<Condition>\r\t\t\t<Tool>" +
                 tool + "</Tool>\r\t\t</Condition>\r" + "\t\t<Condition>\r\t\t\t<Tool>" + tool +
                 "</Tool>\r\t\t</Condition>\r\t</CutCondition>\r";
    }
    return bytes + "</RZCutConditionList>\r";
}

class ConditionFiles : public StoreTest {
protected:
    std::string Path(const char* name) { return Plugin(name).string(); }
    int64_t DivideCuts(int16_t type, int64_t entry, int64_t condition) {
        DOMTree* doc = g->domTree[type];
        pre_order_iterator root, e, c;
        EXPECT_EQ(doc->GetDocumentElement(root), 0);
        EXPECT_EQ(doc->GetNthElement(root, "CutCondition", entry, e), 0);
        EXPECT_EQ(doc->GetNthElement(e, "Condition", condition, c), 0);
        int64_t count = 0;
        EXPECT_EQ(doc->GetElementCount(c, "DivideCut", count), 0);
        return count;
    }
    std::string Tool(int16_t type, int64_t entry, int64_t condition) {
        char tool[32];
        return GetToolName(type, entry, condition, tool, sizeof tool);
    }
};

TEST_F(ConditionFiles, PathBesideThePlugin) {
    char path[kConditionPathSize];
    ASSERT_EQ(GetFullPathFromPluginFolderAndName("x.xml", path), 0);
    EXPECT_EQ(std::string(path), (plugins / "x.xml").string());
    // A path that would not fit is refused rather than cut.
    EXPECT_EQ(GetFullPathFromPluginFolderAndName(std::string(300, 'n').c_str(), path), kUnknownErr);
}

TEST_F(ConditionFiles, OldCuttingTableFileGainsDivideCutAndIsWrittenAsVersion2) {
    WriteBytes(Path("old.xml"), OldBWFile());
    ASSERT_EQ(ReadDOMTreeFromXMLFile(1, Path("old.xml").c_str()), 0);
    char text[256];
    for (int64_t condition : {0, 1}) {
        ASSERT_EQ(GetCharConditionItemValue(1, 0, condition, kFieldDivideCut, text), 0);
        EXPECT_STREQ(text, "Available=0,[0][30.0][30.0][0][10.0]");
    }
    ASSERT_EQ(WriteDOMTree2XMLFile(1, Path("new.xml").c_str()), 0);
    std::string written = ReadBytes(Path("new.xml"));
    EXPECT_NE(written.find("<BWCutConditionList version=\"2.00\">\r"), std::string::npos) << Visible(written);
    // Reading the version-2 file again adds nothing.
    ASSERT_EQ(ReadDOMTreeFromXMLFile(1, Path("new.xml").c_str()), 0);
    EXPECT_EQ(DivideCuts(1, 0, 1), 1);
    // A failed read deletes the type's document.
    EXPECT_EQ(ReadDOMTreeFromXMLFile(1, Path("missing.xml").c_str()), kXMLFileReadingErr);
    EXPECT_EQ(g->domTree[1], nullptr);
    EXPECT_EQ(WriteDOMTree2XMLFile(1, Path("none.xml").c_str()), kUnknownErr);
}

TEST_F(ConditionFiles, RollCutterFileReadForTheCT7FamilyIsConvertedAndRewritten) {
    std::string current = Path("CurrentRZ2Condition.xml");
    WriteBytes(current, RollCutterFile());
    ASSERT_EQ(ReadDOMTreeFromXMLFile(5, current.c_str()), 0);
    const char* expected[] = {"CT6", "CT7", "CT4", "CT5", "CT1"};
    for (int64_t entry = 0; entry < 5; ++entry) {
        EXPECT_EQ(Tool(5, entry, 0), expected[entry]) << entry;
    }
    EXPECT_EQ(Tool(5, 0, 1), "CT4");  // only the first condition's tool is renamed
    std::string rewritten = ReadBytes(current);
    EXPECT_NE(rewritten.find("<RZ2CutConditionList version=\"1.00\">"), std::string::npos);
    EXPECT_EQ(rewritten.find("RZCutConditionList"), std::string::npos);
    EXPECT_NE(rewritten.find("<Tool>CT6</Tool>"), std::string::npos);
}

TEST_F(ConditionFiles, ImportAppendsUnderUniqueNamesAndChecksTheFamily) {
    ASSERT_EQ(DOMTreeInitialize(0), 0);
    ASSERT_EQ(AddConditionItemValue(0, 0, 0, "Vinyl"), 0);
    ASSERT_EQ(AddConditionItemValue(0, 1, 0, "Flex"), 0);
    ASSERT_EQ(WriteDOMTree2XMLFile(0, Path("export.xml").c_str()), 0);
    ASSERT_EQ(ImportDOMTree(0, Path("export.xml").c_str()), 0);
    char name[256];
    std::string names;
    for (int64_t i = 0; i < GetCutConditionCount(0); ++i)
        names += std::string(GetCutConditionName(0, i, name, 256)) + ",";
    EXPECT_EQ(names, "Vinyl,Flex,Vinyl-1,Flex-1,");

    WriteBytes(Path("bw.xml"), OldBWFile("BWCutConditionList", "2.00"));
    struct Case {
        int16_t type;
        int32_t error;
    } cases[] = {{0, kCutConditionFileFormatErr}, {1, 0},
                 {2, kCutConditionFileFormatErr}, {3, 0},
                 {4, kCutConditionFileFormatErr}, {5, kCutConditionFileFormatErr},
                 {6, kCutConditionFileFormatErr}};
    for (const Case& c : cases) {
        if (c.type != 0) {
            ASSERT_EQ(DOMTreeInitialize(c.type), 0);
        }
        int64_t before = GetCutConditionCount(c.type);
        EXPECT_EQ(ImportDOMTree(c.type, Path("bw.xml").c_str()), c.error) << c.type;
        EXPECT_EQ(GetCutConditionCount(c.type), before + (c.error == 0 ? 1 : 0)) << c.type;
    }
    EXPECT_EQ(ImportDOMTree(0, Path("missing.xml").c_str()), kXMLFileReadingErr);
    DeleteDOMTree(4);
    EXPECT_EQ(ImportDOMTree(4, Path("export.xml").c_str()), kUnknownErr);
}

TEST_F(ConditionFiles, EveryImportedCuttingTableConditionHasExactlyOneDivideCut) {
    // Version 2 files of both cutting-table families carry DivideCut; version 1 files lack it. Importing
    // either into either family gives one per condition.
    ASSERT_EQ(DOMTreeInitialize(3), 0);
    ASSERT_EQ(AddConditionItemValue(3, 0, 0, "Board"), 0);
    ASSERT_EQ(WriteDOMTree2XMLFile(3, Path("bw3v2.xml").c_str()), 0);
    WriteBytes(Path("bwv1.xml"), OldBWFile());
    for (int16_t type : {1, 3}) {
        for (const char* file : {"bwv1.xml", "bw3v2.xml"}) {
            if (type == 1 && strcmp(file, "bw3v2.xml") == 0) continue;  // another family for type 1
            ASSERT_EQ(DOMTreeInitialize(type), 0);
            ASSERT_EQ(ImportDOMTree(type, Path(file).c_str()), 0) << type << file;
            for (int64_t condition = 0; condition < GetRepeatCount(type, 0); ++condition)
                EXPECT_EQ(DivideCuts(type, 0, condition), 1) << type << file << condition;
        }
    }
    // A file holding two DivideCuts in one condition (left by earlier imports) is brought back to one.
    std::string doubled = OldBWFile("BW3CutConditionList", "2.00");
    std::string divide = "\t\t\t<DivideCut>Available=1,[1][30.0][20.0][1][10.0]</DivideCut>\r";
    size_t at = doubled.find("\t\t</Condition>");
    doubled.insert(at, divide + divide);
    WriteBytes(Path("doubled.xml"), doubled);
    ASSERT_EQ(ReadDOMTreeFromXMLFile(3, Path("doubled.xml").c_str()), 0);
    EXPECT_EQ(DivideCuts(3, 0, 0), 1);
    char text[256];
    ASSERT_EQ(GetCharConditionItemValue(3, 0, 0, kFieldDivideCut, text), 0);
    EXPECT_STREQ(text, "Available=1,[1][30.0][20.0][1][10.0]");
}

TEST_F(ConditionFiles, OlderMediaRecordsFromThePreferences) {
    unsigned char block[3 * kOldMediaRecordSize] = {};
    const char* names[] = {"Vinyl", "Paper", "Sixty-four characters long name that fills the whole field!!!!"};
    for (int i = 0; i < 3; ++i) {
        unsigned char* record = block + i * kOldMediaRecordSize;
        memcpy(record, names[i], strlen(names[i]));
        memcpy(record + 64, "CT2", 3);
        int16_t speed = (int16_t)(10 * (i + 1)), press = (int16_t)(100 + i);
        float offset = 0.25f;
        memcpy(record + 96, &speed, 2);
        memcpy(record + 98, &press, 2);
        memcpy(record + 100, &offset, 4);
    }
    // The third name fills its 64 bytes without a zero.
    memset(block + 2 * kOldMediaRecordSize, 'L', 64);
    ASSERT_EQ(PutIntegerPreference("RZMediaCount", 3), 0);
    ASSERT_EQ(PutBlockPreference("RZMediaData", block, sizeof block), 0);
    ASSERT_EQ(ConvertPrefs2DOMTree(0), 0);
    ASSERT_EQ(GetCutConditionCount(0), 3);
    char text[256];
    EXPECT_STREQ(GetCutConditionName(0, 1, text, sizeof text), "Paper");
    EXPECT_EQ(std::string(GetCutConditionName(0, 2, text, sizeof text)), std::string(64, 'L'));
    int16_t speed = 0;
    ASSERT_EQ(GetShortConditionItemValue(0, 1, 0, kFieldSpeed, &speed), 0);
    EXPECT_EQ(speed, 20);
    ASSERT_EQ(GetCharConditionItemValue(0, 0, 0, kFieldOffset, text), 0);
    EXPECT_STREQ(text, "0.250000");
    EXPECT_EQ(Tool(0, 2, 0), "CT2");

    // Records that the preference migration copied from the older generation: 880 bytes, tool at byte 256.
    std::vector<unsigned char> migrated(2 * kMigratedMediaRecordSize, 0);
    memcpy(&migrated[0], "Banner", 6);
    memcpy(&migrated[kMigratedToolOffset], "CT3", 3);
    memcpy(&migrated[kMigratedMediaRecordSize], "Sticker", 7);
    memcpy(&migrated[kMigratedMediaRecordSize + kMigratedToolOffset], "PIN", 3);
    ASSERT_EQ(PutIntegerPreference("RZMediaCount", 2), 0);
    ASSERT_EQ(PutBlockPreference("RZMediaData", migrated.data(), (int32_t)migrated.size()), 0);
    ASSERT_EQ(ConvertPrefs2DOMTree(5), 0);
    ASSERT_EQ(GetCutConditionCount(5), 2);
    EXPECT_STREQ(GetCutConditionName(5, 1, text, sizeof text), "Sticker");
    EXPECT_EQ(Tool(5, 0, 0), "CT3");
    EXPECT_EQ(Tool(5, 1, 0), "PIN");
    ASSERT_EQ(GetShortConditionItemValue(5, 1, 0, kFieldSpeed, &speed), 0);
    EXPECT_EQ(speed, 30);

    ASSERT_EQ(PutIntegerPreference("BWMediaCount", 51), 0);
    EXPECT_EQ(ConvertPrefs2DOMTree(1), kUnknownErr);
    EXPECT_EQ(g->domTree[1], nullptr);
    // Milling keeps no older records: an empty list.
    ASSERT_EQ(ConvertPrefs2DOMTree(2), 0);
    EXPECT_EQ(GetCutConditionCount(2), 0);
}

}  // namespace

namespace {

// A roll-cutter file of entries with these names, one condition each.
std::string RollCutterFileNamed(std::initializer_list<const char*> names) {
    std::string bytes = kConditionFileHead + "<RZCutConditionList version=\"1.00\">\r";
    for (const char* name : names)
        bytes += std::string("\t<CutCondition>\r\t\t<Name>") + name +
                 "</Name>\r\t\t<Condition>\r\t\t\t<Tool>CT1</Tool>\r\t\t</Condition>\r\t</CutCondition>\r";
    return bytes + "</RZCutConditionList>\r";
}

}  // namespace

// Converting a whole list makes its names unique as adding them one by one does.
TEST_F(ConditionFiles, ConvertedListNamesAreMadeUniqueInOrder) {
    std::string current = Path("CurrentRZ2Condition.xml");
    WriteBytes(current, RollCutterFileNamed({"Vinyl", "Vinyl", "Vinyl-1", "Flex", "Vinyl", "Flex"}));
    ASSERT_EQ(ReadDOMTreeFromXMLFile(5, current.c_str()), 0);
    const char* expected[] = {"Vinyl", "Vinyl-1", "Vinyl-1-1", "Flex", "Vinyl-1-2", "Flex-1"};
    ASSERT_EQ(GetCutConditionCount(5), 6);
    for (int64_t entry = 0; entry < 6; ++entry) {
        char name[80];
        EXPECT_STREQ(expected[entry], GetCutConditionName(5, entry, name, sizeof name)) << entry;
    }
}

// Saving a library as editors save: the mode of the file replaced stays, a link is written through to its
// target, a read-only file is refused and left as it was; no temporary file stays behind.
TEST_F(ConditionFiles, SavesKeepModeWriteThroughLinksAndRefuseReadOnlyFiles) {
    struct Case {
        const char* name;
        int existing;  // mode of the file there before; -1: none
        bool link;     // the library's name is a link to a file in another folder
        bool saved;
        int mode;  // of the file afterwards; -1: a plain create's
    } cases[] = {
        {"new file", -1, false, true, -1},
        {"group-readable file", 0640, false, true, 0640},
        {"shared file", 0664, false, true, 0664},
        {"read-only file", 0444, false, false, 0444},
        {"link to a file", 0600, true, true, 0600},
        {"link to a missing file", -1, true, true, -1},
        {"link to a read-only file", 0400, true, false, 0400},
    };
    mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(DOMTreeInitialize(1), 0);
    ASSERT_EQ(AddConditionItemValue(1, 0, 0, "Card"), 0);
    namespace fs = std::filesystem;
    for (const Case& c : cases) {
        fs::path here = tempRoot / "here", there = tempRoot / "there";
        fs::remove_all(here);
        fs::remove_all(there);
        fs::create_directories(here);
        fs::create_directories(there);
        fs::path path = here / "CurrentBWCondition.xml";
        fs::path file = c.link ? there / "library.xml" : path;
        if (c.existing >= 0) {
            WriteBytes(file, "old");
            ASSERT_EQ(chmod(file.c_str(), (mode_t)c.existing), 0);
        }
        if (c.link) fs::create_symlink(file, path);
        EXPECT_EQ(WriteDOMTree2XMLFile(1, path.c_str()), c.saved ? 0 : kXMLFileWritingErr) << c.name;
        struct stat info;
        ASSERT_EQ(stat(file.c_str(), &info), 0) << c.name;
        EXPECT_EQ(info.st_mode & 07777, c.mode >= 0 ? (mode_t)c.mode : (0666 & ~mask)) << c.name;
        EXPECT_EQ(fs::is_symlink(path), c.link) << c.name;
        std::string content = ReadBytes(file);
        if (c.saved)
            EXPECT_NE(content.find("<Name>Card</Name>"), std::string::npos) << c.name;
        else
            EXPECT_EQ(content, "old") << c.name;
        size_t entries = 0;
        for (auto it = fs::directory_iterator(c.link ? there : here); it != fs::directory_iterator(); ++it) ++entries;
        EXPECT_EQ(entries, 1u) << c.name << ": a temporary file stayed";
        chmod(file.c_str(), 0600);
    }
}

// A library saved onto a pipe is refused with the reason the other writers give: what stands at the name is
// not a regular file. The pipe stays a pipe, and no temporary stays beside it.
TEST_F(ConditionFiles, ASaveOntoAPipeSaysItIsNotARegularFile) {
    namespace fs = std::filesystem;
    ASSERT_EQ(DOMTreeInitialize(1), 0);
    ASSERT_EQ(AddConditionItemValue(1, 0, 0, "Card"), 0);
    const fs::path pipe = plugins / "CurrentBWCondition.xml";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteDOMTree2XMLFile(1, pipe.c_str()), kXMLFileWritingErr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"" + pipe.string() + "\": not a regular file\n"), std::string::npos) << said;
    EXPECT_TRUE(fs::is_fifo(pipe));
    size_t entries = 0;
    for (auto it = fs::directory_iterator(plugins); it != fs::directory_iterator(); ++it) ++entries;
    EXPECT_EQ(entries, 2u) << "the bundle and the pipe only";
}

// Temporary files of killed writes are removed when the library is read; a young one may be a write in
// progress and stays. Only what is provably a library's temporary goes: the temporary's name, no lock and its
// age, marked or not; the temporaries of earlier versions and the user's files stay.
TEST_F(ConditionFiles, StaleTemporaryFilesOfALibraryAreRemovedWhenItIsRead) {
    namespace fs = std::filesystem;
    std::string current = Path("CurrentBWCondition.xml");
    WriteBytes(current, OldBWFile());
    fs::path stale = plugins / ".CurrentBWCondition.xml.velosta-tmp.a1B2c3";
    fs::path young = plugins / ".CurrentBWCondition.xml.velosta-tmp.Zz9Yy8";
    fs::path other = plugins / ".CurrentBWCondition.xml.keep";      // not a name of ours
    fs::path earlier = plugins / ".CurrentBWCondition.xml.a1B2c3";  // an earlier version's: nothing proves it
    fs::path unmarked = plugins / ".CurrentBWCondition.xml.velosta-tmp.Qq0Ww9";  // killed before it was marked
    for (const fs::path& p : {stale, young, other, earlier, unmarked}) WriteBytes(p, "<?xml version=\"1.0\"?><partial");
    for (const fs::path& p : {stale, other, earlier, unmarked})
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_EQ(ReadDOMTreeFromXMLFile(1, current.c_str()), 0);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(unmarked));
    for (const fs::path& p : {young, other, earlier}) EXPECT_TRUE(fs::exists(p)) << p;
}
