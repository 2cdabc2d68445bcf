// The media files of start-up and the tool dialog: the reading chain as a table of scenarios (which files
// and preference keys exist), the roll-cutter interplay of types 0 and 5, and libraries that must not be lost.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ConditionFields.h"
#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "ConditionValues.h"
#include "ErrorCodes.h"
#include "MediaFiles.h"
#include "Preferences.h"
#include "StoreFixture.h"

using storetest::ReadBytes;
using storetest::StoreTest;
using storetest::Visible;
using storetest::WriteBytes;

namespace {

class MediaFiles : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ResetMediaFileGuards();
        TakeStoreNotices();  // what earlier tests left untold
    }

    // Writes a list of the given entries (first condition's tool = tool) as a file of the type's family.
    void MakeFile(const std::string& file, int16_t type, const std::vector<std::string>& names,
                  const char* tool = nullptr) {
        ASSERT_EQ(DOMTreeInitialize(type), 0);
        for (size_t i = 0; i < names.size(); ++i) {
            ASSERT_EQ(AddConditionItemValue(type, (int64_t)i, 0, names[i].c_str()), 0);
            if (tool != nullptr) {
                ASSERT_EQ(SetConditionItemValue(type, (int64_t)i, 0, kFieldTool, tool), 0);
            }
        }
        ASSERT_EQ(WriteDOMTree2XMLFile(type, Plugin(file).c_str()), 0);
        DeleteDOMTree(type);
    }

    void PutOldRecords(const char* prefix, const std::vector<std::string>& names) {
        std::vector<unsigned char> block(names.size() * kOldMediaRecordSize, 0);
        for (size_t i = 0; i < names.size(); ++i) {
            memcpy(&block[i * kOldMediaRecordSize], names[i].c_str(), names[i].size());
            memcpy(&block[i * kOldMediaRecordSize + 64], "CT1", 3);
        }
        ASSERT_EQ(PutBooleanPreference((std::string(prefix) + "MediaList").c_str(), true), 0);
        ASSERT_EQ(PutIntegerPreference((std::string(prefix) + "MediaCount").c_str(), (int32_t)names.size()), 0);
        ASSERT_EQ(PutBlockPreference((std::string(prefix) + "MediaData").c_str(), block.data(), (int32_t)block.size()),
                  0);
    }

    bool HasKey(const char* key) {
        int32_t value = -1;
        return GetIntegerPreference(key, &value) == 0;
    }

    std::string Names(int16_t type) {
        if (g->domTree[type] == nullptr) return "(none)";
        std::string out;
        char name[256];
        for (int64_t i = 0; i < GetCutConditionCount(type); ++i)
            out += std::string(GetCutConditionName(type, i, name, sizeof name)) + ",";
        return out;
    }

    std::string Tool(int16_t type, int64_t entry) {
        char tool[32];
        return GetToolName(type, entry, 0, tool, sizeof tool);
    }
};

TEST_F(MediaFiles, ReadingChain) {
    struct Scenario {
        const char* what;
        std::map<std::string, std::vector<std::string>> files;  // file name -> entries (family from the name)
        std::vector<std::string> rzRecords;                     // older RZ records (flag set when any)
        std::vector<std::string> bwRecords;
        std::vector<int16_t> reads;            // types read, in order
        std::map<int16_t, std::string> lists;  // expected names per type
        bool mediaFileLoaded;
    } scenarios[] = {
        {"current file first",
         {{"CurrentBWCondition.xml", {"mine"}}, {"DefaultBWCondition.xml", {"preset"}}},
         {},
         {"old"},
         {1},
         {{1, "mine,"}},
         false},
        {"older records before the default",
         {{"DefaultBWCondition.xml", {"preset"}}},
         {},
         {"old1", "old2"},
         {1},
         {{1, "old1,old2,"}},
         false},
        {"default file last", {{"DefaultBWCondition.xml", {"preset"}}}, {}, {}, {1}, {{1, "preset,"}}, false},
        {"nothing at all: empty list", {}, {}, {}, {4}, {{4, ""}}, false},
        {"types without older records take their default",
         {{"DefaultPXRCondition.xml", {"pxr"}}},
         {},
         {"old"},
         {4},
         {{4, "pxr,"}},
         false},
        {"roll cutter from its default, CT7 family from its default",
         {{"DefaultRZCondition.xml", {"rz"}}, {"DefaultRZ2Condition.xml", {"rz2"}}},
         {},
         {},
         {0, 5},
         {{0, "rz,"}, {5, "rz2,"}},
         true},
        {"user's roll-cutter list becomes the CT7 family's",
         {{"CurrentRZCondition.xml", {"own"}}, {"DefaultRZ2Condition.xml", {"rz2"}}},
         {},
         {},
         {0, 5},
         {{0, "own,"}, {5, "own,"}},
         false},
        {"roll-cutter records serve both families",
         {{"DefaultRZ2Condition.xml", {"rz2"}}},
         {"a", "b", "c"},
         {},
         {0, 5},
         {{0, "a,b,c,"}, {5, "a,b,c,"}},
         false},
        {"CT7 family's own file wins",
         {{"CurrentRZCondition.xml", {"own"}}, {"CurrentRZ2Condition.xml", {"own2"}}},
         {},
         {},
         {0, 5},
         {{0, "own,"}, {5, "own2,"}},
         false},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        for (const auto& [file, names] : s.files) {
            int16_t type = 0;
            for (int16_t t = 0; t < kCutConditionTypeCount; ++t)
                if (file == kCurrentConditionFile[t] || file == kDefaultConditionFile[t]) type = t;
            MakeFile(file, type, names);
        }
        if (!s.rzRecords.empty()) PutOldRecords("RZ", s.rzRecords);
        if (!s.bwRecords.empty()) PutOldRecords("BW", s.bwRecords);
        // Reading type 0 must set or clear the flag itself; other types leave it alone.
        bool readsRollCutters = std::find(s.reads.begin(), s.reads.end(), 0) != s.reads.end();
        g->mediaFileLoaded = readsRollCutters ? !s.mediaFileLoaded : s.mediaFileLoaded;
        for (int16_t type : s.reads) ReadMediaFile(type);
        for (const auto& [type, names] : s.lists) EXPECT_EQ(Names(type), names) << "type " << type;
        EXPECT_EQ(g->mediaFileLoaded, s.mediaFileLoaded);
        // Afresh for the next scenario.
        for (int16_t type = 0; type < kCutConditionTypeCount; ++type) DeleteDOMTree(type);
        for (auto& entry : std::filesystem::directory_iterator(plugins))
            if (entry.is_regular_file()) std::filesystem::remove(entry.path());
        for (const char* key :
             {"RZMediaList", "RZMediaCount", "RZMediaData", "BWMediaList", "BWMediaCount", "BWMediaData"})
            RemovePreference(key);
    }
}

TEST_F(MediaFiles, RollCutterListConvertedForTheCT7FamilyWithItsTools) {
    MakeFile("CurrentRZCondition.xml", 0, {"pin", "half", "ct4"}, nullptr);
    ASSERT_EQ(DOMTreeInitialize(0), 0);
    ASSERT_EQ(ReadMediaFile(0), 0);
    ASSERT_EQ(SetConditionItemValue(0, 0, 0, kFieldTool, "PIN"), 0);
    ASSERT_EQ(SetConditionItemValue(0, 1, 0, kFieldTool, "HLF"), 0);
    ASSERT_EQ(SetConditionItemValue(0, 2, 0, kFieldTool, "CT4"), 0);
    ASSERT_EQ(WriteMediaFile(0), 0);

    ASSERT_EQ(ReadMediaFile(5), 0);
    EXPECT_EQ(Tool(5, 0), "CT4");
    EXPECT_EQ(Tool(5, 1), "CT5");
    EXPECT_EQ(Tool(5, 2), "CT6");
    std::string rz2 = ReadBytes(Plugin("CurrentRZ2Condition.xml"));
    EXPECT_NE(rz2.find("<RZ2CutConditionList version=\"1.00\">"), std::string::npos) << Visible(rz2);
    // The roll-cutter file itself is left as it was.
    EXPECT_NE(ReadBytes(Plugin("CurrentRZCondition.xml")).find("<Tool>PIN</Tool>"), std::string::npos);
}

TEST_F(MediaFiles, UnreadableCurrentFileIsKeptAside) {
    MakeFile("DefaultBWCondition.xml", 1, {"preset"});
    const std::string broken = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r<BWCutConditionList>\r\t<Name>x</Nme>\r";
    WriteBytes(Plugin("CurrentBWCondition.xml"), broken);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadMediaFile(1), 0);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Names(1), "preset,");
    EXPECT_NE(message.find("CurrentBWCondition.xml"), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(Plugin("CurrentBWCondition.xml.unreadable-1")), broken);
    EXPECT_FALSE(std::filesystem::exists(Plugin("CurrentBWCondition.xml")));
    // The person is told where it went, and why (this test loads no language: the texts stand as their tags).
    const std::vector<std::string> notices = TakeStoreNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0],
              "<kConditionFileSetAsideMsg>\nCurrentBWCondition.xml -> CurrentBWCondition.xml.unreadable-1\n"
              "<kXMLFileReadingErrMsg>");

    // The next confirmation writes a new current file; the kept one stays, and a second broken file is kept
    // under the next free name.
    ASSERT_EQ(WriteMediaFile(1), 0);
    EXPECT_TRUE(std::filesystem::exists(Plugin("CurrentBWCondition.xml")));
    WriteBytes(Plugin("CurrentBWCondition.xml"), broken + "again");
    testing::internal::CaptureStderr();
    ReadMediaFile(1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadBytes(Plugin("CurrentBWCondition.xml.unreadable-1")), broken);
    EXPECT_EQ(ReadBytes(Plugin("CurrentBWCondition.xml.unreadable-2")), broken + "again");
}

// A library that can be read later (names of another language, a newer version's list) stays in its place,
// is not written over while it cannot be read, and is read again when it can.
TEST_F(MediaFiles, ALibraryThatCanBeReadLaterStaysInPlaceAndIsNotWrittenOver) {
    MakeFile("DefaultRZCondition.xml", 0, {"preset"});
    MakeFile("DefaultPXRCondition.xml", 4, {"preset"});
    const std::string head = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r";
    const std::string japanese = head +
                                 "<RZCutConditionList version=\"1.00\">\r\t<CutCondition>\r"
                                 "\t\t<Name>\xE3\x82\xAB\xE3\x83\x83</Name>\r\t\t<Condition>\r\t\t\t<Tool>CT1</Tool>\r"
                                 "\t\t</Condition>\r\t</CutCondition>\r</RZCutConditionList>\r";
    const std::string newer = head +
                              "<PXRCutConditionList version=\"3.00\">\r\t<Media kind=\"film\"/>\r"
                              "</PXRCutConditionList>\r";
    WriteBytes(Plugin("CurrentRZCondition.xml"), japanese);
    WriteBytes(Plugin("CurrentPXRCondition.xml"), newer);
    struct Case {
        int16_t type;
        const char* file;
        const char* tag;
        const std::string* bytes;
    } cases[] = {{0, "CurrentRZCondition.xml", "<kConditionFileLanguageMsg>", &japanese},
                 {4, "CurrentPXRCondition.xml", "<kConditionFileNewerMsg>", &newer}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TakeStoreNotices();
        EXPECT_EQ(ReadMediaFile(c.type), 0);
        EXPECT_EQ(Names(c.type), "preset,");
        EXPECT_EQ(TakeStoreNotices(), std::vector<std::string>{std::string(c.tag) + "\n" + c.file});
        EXPECT_EQ(WriteMediaFile(c.type), kConditionFileKeptErr);
        EXPECT_EQ(ReadBytes(Plugin(c.file)), *c.bytes);
        EXPECT_FALSE(std::filesystem::exists(Plugin(std::string(c.file) + ".unreadable-1")));
    }
    // Once it reads (here: the user mended it), it is the library again and is saved as usual.
    WriteBytes(Plugin("CurrentRZCondition.xml"), std::string(japanese).replace(japanese.find("\xE3"), 6, "Kat"));
    EXPECT_EQ(ReadMediaFile(0), 0);
    EXPECT_EQ(Names(0), "Kat,");
    EXPECT_TRUE(TakeStoreNotices().empty());
    EXPECT_EQ(WriteMediaFile(0), 0);
}

// The roll cutters' own list is not converted over the CT7 family's file while that file is kept.
TEST_F(MediaFiles, AKeptCT7FamilyFileIsNotConvertedOver) {
    MakeFile("CurrentRZCondition.xml", 0, {"Vinyl"});
    MakeFile("DefaultRZ2Condition.xml", 5, {"preset"});
    const std::string kept =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<RZ2CutConditionList version=\"1.00\">\r"
        "\t<CutCondition>\r\t\t<Name>\xE3\x82\xAB</Name>\r\t\t<Condition>\r\t\t\t<Tool>CT6</Tool>\r"
        "\t\t</Condition>\r\t</CutCondition>\r</RZ2CutConditionList>\r";
    WriteBytes(Plugin("CurrentRZ2Condition.xml"), kept);
    ASSERT_EQ(ReadMediaFile(0), 0);
    EXPECT_EQ(ReadMediaFile(5), 0);
    EXPECT_EQ(Names(5), "preset,");
    EXPECT_EQ(ReadBytes(Plugin("CurrentRZ2Condition.xml")), kept);
}

// With no current file, the newest one that an earlier start set aside and that reads now comes back.
TEST_F(MediaFiles, ALibrarySetAsideEarlierComesBackWhenItReads) {
    MakeFile("DefaultBWCondition.xml", 1, {"preset"});
    MakeFile("CurrentBWCondition.xml.unreadable-1", 1, {"older"});
    MakeFile("CurrentBWCondition.xml.unreadable-2", 1, {"newer"});
    WriteBytes(Plugin("CurrentBWCondition.xml.unreadable-3"), "damaged");
    EXPECT_EQ(ReadMediaFile(1), 0);
    EXPECT_EQ(Names(1), "newer,");
    EXPECT_TRUE(std::filesystem::exists(Plugin("CurrentBWCondition.xml")));
    EXPECT_FALSE(std::filesystem::exists(Plugin("CurrentBWCondition.xml.unreadable-2")));
    EXPECT_TRUE(std::filesystem::exists(Plugin("CurrentBWCondition.xml.unreadable-1")));
    EXPECT_TRUE(std::filesystem::exists(Plugin("CurrentBWCondition.xml.unreadable-3")));
    EXPECT_EQ(TakeStoreNotices(), std::vector<std::string>{"<kConditionFileRestoredMsg>\n"
                                                           "CurrentBWCondition.xml.unreadable-2 -> "
                                                           "CurrentBWCondition.xml"});
    // A current file is never replaced by one set aside.
    EXPECT_EQ(ReadMediaFile(1), 0);
    EXPECT_EQ(Names(1), "newer,");
    EXPECT_TRUE(std::filesystem::exists(Plugin("CurrentBWCondition.xml.unreadable-1")));
}

TEST_F(MediaFiles, SharedOlderKeysGoOnlyWhenEveryReaderHasItsFile) {
    PutOldRecords("RZ", {"a", "b"});
    PutOldRecords("BW", {"c"});
    ASSERT_EQ(ReadMediaFile(0), 0);
    ASSERT_EQ(ReadMediaFile(5), 0);
    ASSERT_EQ(WriteMediaFile(0), 0);
    // The CT7 family still reads its media from the keys.
    EXPECT_TRUE(HasKey("RZMediaCount"));
    DeleteDOMTree(5);
    ASSERT_EQ(ReadMediaFile(5), 0);
    EXPECT_EQ(Names(5), "a,b,");
    ASSERT_EQ(WriteMediaFile(5), 0);
    EXPECT_FALSE(HasKey("RZMediaCount"));
    bool listed = false;
    GetBooleanPreference("RZMediaList", &listed);
    EXPECT_FALSE(listed);
    EXPECT_TRUE(HasKey("BWMediaCount"));  // the other group is untouched

    ASSERT_EQ(ReadMediaFile(1), 0);
    ASSERT_EQ(WriteMediaFile(1), 0);
    EXPECT_TRUE(HasKey("BWMediaCount"));
    ASSERT_EQ(ReadMediaFile(3), 0);
    ASSERT_EQ(WriteMediaFile(3), 0);
    EXPECT_FALSE(HasKey("BWMediaCount"));
}

TEST_F(MediaFiles, FailedWriteKeepsTheFileAndTheKeys) {
    PutOldRecords("RZ", {"a"});
    MakeFile("CurrentRZ2Condition.xml", 5, {"x"});
    ASSERT_EQ(ReadMediaFile(0), 0);
    ASSERT_EQ(WriteMediaFile(0), 0);
    std::string before = ReadBytes(Plugin("CurrentRZCondition.xml"));
    ASSERT_EQ(AddConditionItemValue(0, 1, 0, std::string(1100, 'z').c_str()), 0);  // a line too long to write
    EXPECT_NE(WriteMediaFile(0), 0);
    EXPECT_EQ(ReadBytes(Plugin("CurrentRZCondition.xml")), before);
    DeleteDOMTree(0);
    EXPECT_EQ(WriteMediaFile(0), kUnknownErr);
    EXPECT_EQ(ReadBytes(Plugin("CurrentRZCondition.xml")), before);
}

}  // namespace
