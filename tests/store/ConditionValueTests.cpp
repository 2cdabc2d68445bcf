// Numbers of a library file that lie outside their fields' limits, or are no numbers, when the file is read
// at start and when it is imported: each is brought within the limits of its field and the person is told
// which entry and field changed; values within the limits stay byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConditionFields.h"
#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "ConditionValues.h"
#include "MediaFiles.h"
#include "StoreFixture.h"

using storetest::ReadBytes;
using storetest::SourceDir;
using storetest::StoreTest;
using storetest::WriteBytes;

namespace {

const std::string kConditionValueHead = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r";

struct RollEntry {
    const char* name;
    const char* speed;
    const char* press;
    const char* offset;
};

std::string RollFile(const std::vector<RollEntry>& entries) {
    std::string bytes = kConditionValueHead + "<RZCutConditionList version=\"1.00\">\r";
    for (const RollEntry& e : entries) {
        bytes += std::string("\t<CutCondition>\r\t\t<Name>") + e.name + "</Name>\r\t\t<Condition>\r" +
                 "\t\t\t<Tool>CT1</Tool>\r\t\t\t<Speed>" + e.speed + "</Speed>\r\t\t\t<Press>" + e.press +
                 "</Press>\r\t\t\t<Offset>" + e.offset + "</Offset>\r\t\t</Condition>\r\t</CutCondition>\r";
    }
    return bytes + "</RZCutConditionList>\r";
}

class ConditionValues : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        TakeStoreNotices();
    }
    std::string Path(const char* name) { return Plugin(name).string(); }
    std::string Item(int16_t type, int64_t entry, int16_t id) {
        char text[256] = "";
        EXPECT_EQ(GetConditionItemValue(type, entry, 0, id, text, sizeof text), 0);
        return text;
    }
    std::string Notices() {
        std::string all;
        for (const std::string& notice : TakeStoreNotices()) all += notice + "|";
        return all;
    }
};

// The hostile values of a roll-cutter library (speed 1 to 120, pressure 1 to 500, offset 0 to 2.5; -1 is a
// field whose box is off), as start-up reads the file and as an import appends it.
TEST_F(ConditionValues, ALibrarysNumbersAreHeldToTheirFieldsLimitsOnReadAndOnImport) {
    const std::vector<RollEntry> entries = {
        {"Fine", "30", "100", "0.3F"},    {"Fast", "99999", "1000000000", "1e309"},
        {"NaN", "-5", "-1", "nan"},       {"Words", "quick", "120", "-inf"},
        {"Off", "-1", "-1", "-1.000000"}, {"Wrapped", "65566", "-65535", "2.6"},
    };
    struct Expected {
        const char* speed;
        const char* press;
        const char* offset;
    } expected[] = {
        {"30", "100", "0.3F"},     {"120", "500", "2.500000"}, {"1", "-1", "0.300000"},
        {"30", "120", "0.000000"}, {"-1", "-1", "-1.000000"},  {"120", "1", "2.500000"},
    };
    WriteBytes(Path("hostile.xml"), RollFile(entries));
    for (const char* how : {"read", "import"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "read") {
            ASSERT_EQ(ReadDOMTreeFromXMLFile(0, Path("hostile.xml").c_str()), 0);
        } else {
            ASSERT_EQ(DOMTreeInitialize(0), 0);
            ASSERT_EQ(ImportDOMTree(0, Path("hostile.xml").c_str()), 0);
        }
        ASSERT_EQ(GetCutConditionCount(0), (int64_t)entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(Item(0, (int64_t)i, kFieldSpeed), expected[i].speed) << entries[i].name;
            EXPECT_EQ(Item(0, (int64_t)i, kFieldPress), expected[i].press) << entries[i].name;
            EXPECT_EQ(Item(0, (int64_t)i, kFieldOffset), expected[i].offset) << entries[i].name;
        }
        // One message names the file, and each changed value by its entry and field (the captions are the
        // language's texts; this test loads none, so they stand as their tags).
        const std::string notices = Notices();
        EXPECT_NE(notices.find("hostile.xml"), std::string::npos) << notices;
        for (const char* line :
             {"\"Fast\" <kMediaSpeedText>: 99999 -> 120", "\"Fast\" <kMediaPressText>: 1000000000 -> 500",
              "\"Fast\" <kMediaOffsetText>: 1e309 -> 2.5", "\"NaN\" <kMediaSpeedText>: -5 -> 1",
              "\"NaN\" <kMediaOffsetText>: nan -> 0.3", "\"Words\" <kMediaSpeedText>: quick -> 30",
              "\"Words\" <kMediaOffsetText>: -inf -> 0", "\"Wrapped\" <kMediaSpeedText>: 65566 -> 120",
              "\"Wrapped\" <kMediaPressText>: -65535 -> 1", "\"Wrapped\" <kMediaOffsetText>: 2.6 -> 2.5"})
            EXPECT_NE(notices.find(line), std::string::npos) << line << "\n" << notices;
        EXPECT_EQ(notices.find("Fine"), std::string::npos) << notices;
        EXPECT_EQ(notices.find("\"Off\""), std::string::npos) << notices;
    }
}

// A field is read whole, as one number: a number with more text after it is no number (the readers would
// take its leading digits), and an integer written as a real or with an exponent is read as that number.
TEST_F(ConditionValues, AFieldIsReadWholeAsOneNumber) {
    WriteBytes(Path("whole.xml"), RollFile({{"Exponent", "2e1", "1e3", "1e0"},
                                            {"Trailing", "12.6", "99abc", "1,5"},
                                            {"Hex", "0x10", "-1.0", "2.0f"}}));
    ASSERT_EQ(ReadDOMTreeFromXMLFile(0, Path("whole.xml").c_str()), 0);
    const struct {
        const char* speed;
        const char* press;
        const char* offset;
    } expected[] = {{"20", "500", "1e0"}, {"13", "100", "0.300000"}, {"30", "-1", "2.0f"}};
    for (int64_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Item(0, i, kFieldSpeed), expected[i].speed) << i;
        EXPECT_EQ(Item(0, i, kFieldPress), expected[i].press) << i;
        EXPECT_EQ(Item(0, i, kFieldOffset), expected[i].offset) << i;
    }
    const std::string notices = Notices();
    for (const char* line :
         {"\"Exponent\" <kMediaSpeedText>: 2e1 -> 20", "\"Exponent\" <kMediaPressText>: 1e3 -> 500",
          "\"Trailing\" <kMediaSpeedText>: 12.6 -> 13", "\"Trailing\" <kMediaPressText>: 99abc -> 100",
          "\"Trailing\" <kMediaOffsetText>: 1,5 -> 0.3", "\"Hex\" <kMediaSpeedText>: 0x10 -> 30",
          "\"Hex\" <kMediaPressText>: -1.0 -> -1"})
        EXPECT_NE(notices.find(line), std::string::npos) << line << "\n" << notices;
    EXPECT_EQ(notices.find("1e0"), std::string::npos) << "a real read whole stays as it is\n" << notices;
    EXPECT_EQ(notices.find("2.0f"), std::string::npos) << notices;
}

// Junk that no 8-bit language can show in a number (full-width digits, a byte that is no UTF-8) is no number,
// as ASCII junk is: the field takes its default, the person is told by the entry's name and the field, and
// the rest of the library stands. The library is not taken for one of another language: it is read at start,
// stays in its place and is saved again, and its import reads as well.
TEST_F(ConditionValues, NonASCIIJunkInANumberIsNoNumberAndTheLibraryStands) {
    const std::string fixture = (SourceDir() / "tests/store/fixtures/junk-in-a-number.xml").string();
    const std::string bytes = ReadBytes(fixture);
    ASSERT_FALSE(bytes.empty()) << fixture;
    WriteBytes(Path("CurrentRZCondition.xml"), bytes);
    for (const char* how : {"read at start", "import"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "read at start") {
            ASSERT_EQ(ReadMediaFile(0), 0);
        } else {
            ASSERT_EQ(DOMTreeInitialize(0), 0);
            ASSERT_EQ(ImportDOMTree(0, fixture.c_str()), 0);
        }
        ASSERT_EQ(GetCutConditionCount(0), 3);
        const struct {
            const char* speed;
            const char* press;
            const char* offset;
        } expected[] = {{"30", "90", "0.25"}, {"40", "100", "0.3F"}, {"20", "110", "0.25"}};
        for (int64_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Item(0, i, kFieldSpeed), expected[i].speed) << i;
            EXPECT_EQ(Item(0, i, kFieldPress), expected[i].press) << i;
            EXPECT_EQ(Item(0, i, kFieldOffset), expected[i].offset) << i;
        }
        const std::string notices = Notices();
        EXPECT_EQ(notices.find("<kConditionFileLanguageMsg>"), std::string::npos) << notices;
        EXPECT_EQ(notices.find("<kConditionFileSetAsideMsg>"), std::string::npos) << notices;
        EXPECT_NE(notices.find("<kConditionValuesChangedMsg>"), std::string::npos) << notices;
        for (const char* line : {"\"Vinyl\" <kMediaSpeedText>: ?? -> 30", "\"Flex\" <kMediaPressText>: 12?0 -> 100"})
            EXPECT_NE(notices.find(line), std::string::npos) << line << "\n" << notices;
        EXPECT_EQ(notices.find("Card"), std::string::npos) << notices;
    }
    EXPECT_EQ(ReadBytes(Path("CurrentRZCondition.xml")), bytes) << "read, not written over";
    ASSERT_EQ(WriteMediaFile(0), 0);
    EXPECT_NE(ReadBytes(Path("CurrentRZCondition.xml")).find("<Speed>30</Speed>"), std::string::npos);
}

// The parts of the composite items and the milling fields are held to their own rows' limits.
TEST_F(ConditionValues, ThetaDivideCutAndMillingPartsAreHeldToTheirRows) {
    WriteBytes(Path("bw.xml"),
               kConditionValueHead +
                   "<BWCutConditionList version=\"2.00\">\r\t<CutCondition>\r\t\t<Name>Board</Name>\r" +
                   "\t\t<Condition>\r\t\t\t<Tool>1</Tool>\r\t\t\t<Speed>20</Speed>\r\t\t\t<Press>80</Press>\r" +
                   "\t\t\t<Offset>0.5</Offset>\r\t\t\t<Theta>Available=1,[0.5][nan][1e9][-30][2.0][2.5]</Theta>\r" +
                   "\t\t\t<DivideCut>Available=1,[0][1e6][30.0][1][inf]</DivideCut>\r\t\t</Condition>\r" +
                   "\t</CutCondition>\r</BWCutConditionList>\r");
    ASSERT_EQ(ReadDOMTreeFromXMLFile(1, Path("bw.xml").c_str()), 0);
    EXPECT_EQ(Item(1, 0, kFieldTheta), "Available=1,[0.5][0.0][9.8][-9.8][2.0][2.5]");
    EXPECT_EQ(Item(1, 0, kFieldDivideCut), "Available=1,[0][1000.0][30.0][1][1000.0]");
    EXPECT_NE(Notices().find("\"Board\" <kMediaHeaderThetaText> 10 <= R < 20: 1e+09 -> 9.8"), std::string::npos);

    WriteBytes(Path("mill.xml"),
               kConditionValueHead +
                   "<BW3MCutConditionList version=\"1.00\">\r\t<CutCondition>\r\t\t<Name>Wood</Name>\r" +
                   "\t\t<Thickness>900</Thickness>\r\t\t<Condition>\r\t\t\t<Tool>x</Tool>\r" +
                   "\t\t\t<Speed>0.01</Speed>\r\t\t\t<Rpm>70000</Rpm>\r\t\t\t<CuttingDepth>3</CuttingDepth>\r" +
                   "\t\t\t<ZSpeed>-1</ZSpeed>\r\t\t</Condition>\r\t</CutCondition>\r</BW3MCutConditionList>\r");
    ASSERT_EQ(ReadDOMTreeFromXMLFile(2, Path("mill.xml").c_str()), 0);
    EXPECT_EQ(Item(2, 0, kFieldSpeed), "0.100000");
    EXPECT_EQ(Item(2, 0, kFieldRpm), "60");
    EXPECT_EQ(Item(2, 0, kFieldCuttingDepth), "3");
    EXPECT_EQ(Item(2, 0, kFieldZSpeed), "-1");
    char thickness[64] = "";
    ASSERT_EQ(GetTagValue(2, 0, 0, 1, "Thickness", thickness), 0);
    EXPECT_EQ(std::string(thickness), "55.000000");
}

// The dialogs' limits are the field table's: the roll cutters 1 to 120 and 1 to 500, the print-and-cut
// models 30 and 10 to 350 or 450, the cutting tables 50 and 1 to 5000; milling has no pressure and takes the
// cutting tables' where a field needs one.
TEST_F(ConditionValues, LimitsComeFromTheFieldTable) {
    struct Case {
        int16_t type;
        double speedHigh, pressLow, pressHigh;
    } cases[] = {{0, 120, 1, 500}, {1, 50, 1, 5000}, {3, 50, 1, 5000}, {4, 30, 10, 350},
                 {5, 120, 1, 500}, {6, 30, 10, 450}, {2, 50, 1, 5000}};
    for (const Case& c : cases) {
        const ConditionFieldRange speed = ConditionFieldRangeOrCuttingTable(c.type, kFieldSpeed);
        const ConditionFieldRange press = ConditionFieldRangeOrCuttingTable(c.type, kFieldPress);
        const ConditionFieldRange offset = ConditionFieldRangeOrCuttingTable(c.type, kFieldOffset);
        EXPECT_EQ(speed.high, c.speedHigh) << c.type;
        EXPECT_EQ(press.low, c.pressLow) << c.type;
        EXPECT_EQ(press.high, c.pressHigh) << c.type;
        EXPECT_EQ(offset.low, 0.0) << c.type;
        EXPECT_EQ(offset.high, 2.5) << c.type;
    }
    ConditionFieldRange none{};
    EXPECT_FALSE(GetConditionFieldRange(2, kFieldPress, &none));
}

}  // namespace
