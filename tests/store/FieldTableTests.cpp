// The cut-condition field tables: rows per type, and stored numbers shown as tags and turned back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "AIBlock.h"
#include "ConditionFields.h"
#include "ConditionLists.h"
#include "Language.h"
#include "StoreFixture.h"

using storetest::BuildDir;
using storetest::StoreTest;

namespace {

// The keys of a type's rows up to the end row.
std::string Keys(int type) {
    // Builds one "key/level " piece per row, stopping at the first row whose id is kFieldEnd, so
    // rows past the end row never appear and the text always ends in a space.
    std::string out;
    for (const ConditionItem& row : eachCondition[type]) {
        if (row.id == kFieldEnd) break;
        out += std::string(row.key) + "/" + std::to_string(row.level) + " ";
    }
    return out;
}

// Scans all kConditionRowCount rows of the type and returns the index of the first one with that
// id, or -1 when none has it; the tag test asserts the index is non-negative before using it.
int RowOf(int type, int16_t id) {
    for (int row = 0; row < kConditionRowCount; ++row)
        if (eachCondition[type][row].id == id) return row;
    return -1;
}

TEST(FieldTables, RowsPerType) {
    EXPECT_EQ(Keys(0), "Tool/2 Speed/2 Press/2 Offset/2 ");
    EXPECT_EQ(Keys(2), "Tool/2 Thickness/1 CutDirection/2 Speed/2 Rpm/2 CuttingDepth/2 ZSpeed/2 Milling/2 ");
    EXPECT_EQ(Keys(3),
              "Tool/2 Speed/2 Press/2 Offset/2 Theta/2 Theta1/2 Theta2/2 Theta3/2 Theta4/2 Theta5/2 "
              "Theta6/2 DivideCut/2 Direction/2 Limit/2 Angle/2 Position/2 Length/2 ");
    // Each case gives a type and field id with the expected default, minimum and maximum texts; an
    // empty minimum and maximum, as for type 1's tool row, is expected as empty strings.
    struct Case {
        int type;
        int16_t id;
        const char* def;
        const char* min;
        const char* max;
    } cases[] = {
        {0, kFieldSpeed, "30", "1", "120"},   {4, kFieldSpeed, "20", "1", "30"},   {4, kFieldPress, "100", "10", "350"},
        {6, kFieldPress, "100", "10", "450"}, {1, kFieldLimit, "30", "5", "1000"}, {3, kFieldLimit, "30", "10", "1000"},
        {3, kFieldLength, "10", "5", "1000"}, {2, kFieldSpeed, "3", "0.1", "50"},  {1, kFieldTool, "1", "", ""},
    };
    for (const Case& c : cases) {
        const ConditionItem* row = FindConditionItem(c.type, c.id);
        ASSERT_NE(row, nullptr) << c.type << "/" << c.id;
        EXPECT_STREQ(row->defaultValue, c.def) << c.type << "/" << c.id;
        EXPECT_STREQ(row->minValue, c.min) << c.type << "/" << c.id;
        EXPECT_STREQ(row->maxValue, c.max) << c.type << "/" << c.id;
    }
    // FindConditionItem gives null for a field the type lacks (type 0 has no Theta row) and for
    // type 7.
    EXPECT_EQ(FindConditionItem(0, kFieldTheta), nullptr);
    EXPECT_EQ(FindConditionItem(7, kFieldTool), nullptr);
    // The minimum is stored as text, so it is parsed with strtof and compared as a float.
    EXPECT_FLOAT_EQ(strtof(FindConditionItem(1, kFieldTheta1 + 2)->minValue, nullptr), -9.8f);
    EXPECT_STREQ(eachModel[4].tools[4], "HLF");
    EXPECT_STREQ(eachModel[4].tools[5], "");
    // A tool slot may hold a message tag in place of a tool name.
    EXPECT_STREQ(eachModel[3].tools[8], "<kMediaBWToolThetaCutterText>");
}

class FieldTags : public StoreTest {};

TEST_F(FieldTags, StoredNumbersShownAsTagsAndBack) {
    // The English texts, so that shown texts are real translations.
    std::filesystem::create_directory_symlink(BuildDir() / "plugins" / "Language", plugins / "Language");
    // The block suite is installed and acquired into sAIBlock before the language file loads; the
    // end of the test releases it and clears the pointer.
    HostInstallBlocks(HostSuites());
    const void* blocks = nullptr;
    ASSERT_EQ(HostSuites().Acquire(kAIBlockSuite, kAIBlockSuiteVersion, &blocks), 0);
    sAIBlock = (AIBlockSuite*)blocks;
    ASSERT_TRUE(LoadLanguageFile("ENGLISH"));

    struct Case {
        int16_t type;
        int16_t id;
        const char* stored;
        const char* shown;  // the stored text after TableNumber2TableChar
    } cases[] = {
        {3, kFieldTool, "12", "<kMediaBWToolThetaCutterText>"},
        {3, kFieldTool, "3", "3"},  // cutting-table tools 1 to 6 stay numbers
        {1, kFieldTool, "5", "5"},
        {1, kFieldDirection, "0", "<kMediaOutToInText>"},
        {1, kFieldPosition, "1", "<kMediaFromStartText>"},
        {1, kFieldDirection, "7", "7"},  // a number without a pair is shown unchanged
        {2, kFieldCutDirection, "1", "<kMediaDownCutText>"},
        {0, kFieldSpeed, "0", "0"},  // a field without a tag table
    };
    for (const Case& c : cases) {
        // TableNumber2TableChar takes only a row index, so the current type set here decides which
        // type's table that row belongs to.
        SetCutConditionType(c.type);
        int row = RowOf(c.type, c.id);
        ASSERT_GE(row, 0);
        char text[64];
        // The stored text is copied into a writable buffer because both conversions rewrite it in
        // place.
        snprintf(text, sizeof text, "%s", c.stored);
        TableNumber2TableChar(row, text, sizeof text);
        EXPECT_STREQ(text, c.shown) << c.type << "/" << c.stored;
        // The dialog shows the translation; turning the shown text back gives the stored number.
        snprintf(text, sizeof text, "%s", Tag2Msg(c.shown));
        TableChar2TableNumber(row, text, sizeof text);
        EXPECT_STREQ(text, c.stored) << c.type << "/" << c.stored;
    }
    // With a 4-byte buffer the tag for tool 12 is cut to three characters plus the terminator,
    // giving "<kM".
    char small[4] = "12";
    SetCutConditionType(3);
    TableNumber2TableChar(RowOf(3, kFieldTool), small, sizeof small);
    EXPECT_STREQ(small, "<kM");
    FreeLanguageTable();
    HostSuites().Release(kAIBlockSuite, kAIBlockSuiteVersion);
    sAIBlock = nullptr;
}

}  // namespace
