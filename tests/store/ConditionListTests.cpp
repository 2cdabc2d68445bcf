// Cut-condition lists: entries and conditions, unique names, sorting, item readers and the default tool.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ConditionFields.h"
#include "ConditionLists.h"
#include "DOMTree.h"
#include "ErrorCodes.h"
#include "StoreFixture.h"

using storetest::StoreTest;

namespace {

// Helpers turn names and child tags into one string each, so a test can check a whole list with
// one expectation.
class ConditionLists : public StoreTest {
protected:
    std::string Name(int16_t type, int64_t entry) {
        char name[256];
        return GetCutConditionName(type, entry, name, sizeof name);
    }
    std::string Names(int16_t type) {
        std::string out;
        // The count is read again on each pass, and every name gets a trailing comma, so an empty
        // list gives "" and B, a, b give "B,a,b,".
        for (int64_t i = 0; i < GetCutConditionCount(type); ++i) out += Name(type, i) + ",";
        return out;
    }
    // Tags of the children of an element, in order.
    std::string ChildTags(pre_order_iterator parent) {
        std::string out;
        // The walk always runs in the kCutConditionBW3M document, so the parent must be an
        // iterator from that document.
        DOMNodeTree* tree = g->domTree[kCutConditionBW3M]->Container();
        for (auto it = tree->begin_children(parent); it != tree->end_children(parent); ++it)
            out += it->GetTagStr() + (it->GetTextStr().empty() ? "" : "=" + it->GetTextStr()) + " ";
        return out;
    }
};

TEST_F(ConditionLists, FlatRowsMapToEntryAndCondition) {
    ASSERT_EQ(DOMTreeInitialize(1), 0);
    // Index 99 is past the end of the list, yet the names land in order as entries 0, 1 and 2, as
    // the rows expected below show.
    for (const char* name : {"a", "b", "c"}) ASSERT_EQ(AddConditionItemValue(1, 99, 0, name), 0);
    ASSERT_EQ(CopyNodeInfo(1, 0, 0, 2), 0);  // a: 2 conditions
    ASSERT_EQ(CopyNodeInfo(1, 2, 0, 2), 0);
    ASSERT_EQ(CopyNodeInfo(1, 2, 0, 2), 0);  // c: 3 conditions
    // Flat rows count conditions across entries in order: a has rows 0 and 1, b has row 2, and c
    // has rows 3 to 5.
    const int64_t expected[][2] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
    for (int64_t row = 0; row < 6; ++row) {
        int64_t entry = -1, condition = -1;
        ASSERT_EQ(GetConditionIndexFromEntry(1, row, &entry, &condition), 0) << row;
        EXPECT_EQ(entry, expected[row][0]) << row;
        EXPECT_EQ(condition, expected[row][1]) << row;
    }
    int64_t entry = -1, condition = -1;
    // There are six rows in all, so row 6 is one past the last.
    EXPECT_EQ(GetConditionIndexFromEntry(1, 6, &entry, &condition), kUnknownErr);
    EXPECT_EQ(GetRepeatCount(1, 2), 3);
    // There is no entry 3, so its repeat count is 0 and no error is returned.
    EXPECT_EQ(GetRepeatCount(1, 3), 0);
}

TEST_F(ConditionLists, UniqueNames) {
    ASSERT_EQ(DOMTreeInitialize(0), 0);
    ASSERT_EQ(AddConditionItemValue(0, 0, 0, "abc"), 0);
    ASSERT_EQ(AddConditionItemValue(0, 1, 0, "abc-1"), 0);
    // Copying the entry named abc: abc-1 is taken, so the copy becomes abc-1-2; the original keeps its name.
    ASSERT_EQ(CopyNodeInfo(0, 0, 0, 1), 0);
    // The copy is placed right after its original, ahead of the older abc-1.
    EXPECT_EQ(Names(0), "abc,abc-1-2,abc-1,");

    char name[256];
    std::string long63(63, 'n');
    ASSERT_EQ(AddConditionItemValue(0, 3, 0, long63.c_str()), 0);
    snprintf(name, sizeof name, "%s", long63.c_str());
    // The suffix must fit: 63 + "-1" would be 65 characters, so the base loses one n and the
    // result has 64.
    EXPECT_EQ(CheckCutConditionName(0, name, sizeof name), kOverlappedMediaNameErr);
    EXPECT_EQ(std::string(name), std::string(62, 'n') + "-1");

    snprintf(name, sizeof name, "free");
    EXPECT_EQ(CheckCutConditionName(0, name, sizeof name), 0);
    EXPECT_STREQ(name, "free");
    name[0] = '\0';
    // An empty name is refused with its own error, not the overlap error.
    EXPECT_EQ(CheckCutConditionName(0, name, sizeof name), kMediaNameErr);
    // The unique name is written back within the caller's buffer.
    char small[4] = "abc";
    // A four-byte buffer has no room for "abc-1", so it keeps "abc" while the clash is still
    // reported.
    EXPECT_EQ(CheckCutConditionName(0, small, sizeof small), kOverlappedMediaNameErr);
    EXPECT_STREQ(small, "abc");
    // The list is now abc, abc-1-2, abc-1 and the 63-character name, so abc-1 is at index 2.
    EXPECT_EQ(GetIndexFromCutConditionName(0, "abc-1"), 2);
    // An unknown name gives the entry count, 4, one past the last index.
    EXPECT_EQ(GetIndexFromCutConditionName(0, "nothing"), 4);
}

TEST_F(ConditionLists, DeleteSortAndRename) {
    ASSERT_EQ(DOMTreeInitialize(0), 0);
    for (const char* name : {"b", "B", "a"}) ASSERT_EQ(AddConditionItemValue(0, 99, 0, name), 0);
    ASSERT_EQ(SortCondition(0), 0);
    // The sort compares bytes, so uppercase 'B' (0x42) comes before 'a' (0x61) and 'b'.
    EXPECT_EQ(Names(0), "B,a,b,");
    ASSERT_EQ(CopyNodeInfo(0, 2, 0, 2), 0);
    // Only the second condition of b gets speed 55; the first keeps the default.
    ASSERT_EQ(SetConditionItemValue(0, 2, 1, kFieldSpeed, "55"), 0);
    ASSERT_EQ(DeleteCondition(0, 2, 0 + 1), 0);  // only the second condition
    EXPECT_EQ(GetRepeatCount(0, 2), 1);
    int16_t speed = 0;
    ASSERT_EQ(GetShortConditionItemValue(0, 2, 0, kFieldSpeed, &speed), 0);
    // The condition that is left has the default speed 30, which shows that the 55 one was
    // removed.
    EXPECT_EQ(speed, 30);
    ASSERT_EQ(DeleteCondition(0, 1, 0), 0);  // the whole entry a
    EXPECT_EQ(Names(0), "B,b,");
    ASSERT_EQ(SetCutConditionName(0, 0, "Z"), 0);
    EXPECT_EQ(Names(0), "Z,b,");
    // Only entries 0 and 1 exist, so entry 5 is refused, and reading its name gives an empty
    // string.
    EXPECT_EQ(SetCutConditionName(0, 5, "Z"), kUnknownErr);
    EXPECT_EQ(Name(0, 5), "");
}

TEST_F(ConditionLists, NewMillingEntryHoldsTheTableDefaults) {
    ASSERT_EQ(DOMTreeInitialize(kCutConditionBW3M), 0);
    ASSERT_EQ(AddConditionItemValue(kCutConditionBW3M, 0, 0, "Acrylic"), 0);
    DOMTree* doc = g->domTree[kCutConditionBW3M];
    pre_order_iterator root, entry, condition;
    ASSERT_EQ(doc->GetDocumentElement(root), 0);
    ASSERT_EQ(doc->GetNthElement(root, "CutCondition", 0, entry), 0);
    ASSERT_EQ(doc->GetNthElement(entry, "Condition", 0, condition), 0);
    // A new milling entry holds Thickness between Name and its first Condition.
    EXPECT_EQ(ChildTags(entry), "Name=Acrylic Thickness=3 Condition ");
    // The texts stand as their tags because this test loads no language texts.
    EXPECT_EQ(ChildTags(condition),
              "Tool=<kMediaBWToolMillngText> CutDirection=<kMediaUpCutText> Speed=3 Rpm=30 CuttingDepth=3 "
              "ZSpeed=10 Milling=3 ");
    float thickness = 0;
    // Thickness sits on the entry, not the condition, yet it is read through the same item reader.
    ASSERT_EQ(GetFloatConditionItemValue(kCutConditionBW3M, 0, 0, kFieldThickness, &thickness), 0);
    EXPECT_FLOAT_EQ(thickness, 3.0f);
}

TEST_F(ConditionLists, ItemReaders) {
    ASSERT_EQ(DOMTreeInitialize(1), 0);
    ASSERT_EQ(AddConditionItemValue(1, 0, 0, "Film"), 0);
    char text[256];
    ASSERT_EQ(GetCharConditionItemValue(1, 0, 0, kFieldTheta, text), 0);
    // These are the defaults of a new type 1 entry; unset reals are written with one decimal.
    EXPECT_STREQ(text, "Available=0,[0.0][0.0][0.0][0.0][0.0][0.0]");
    ASSERT_EQ(GetCharConditionItemValue(1, 0, 0, kFieldDivideCut, text), 0);
    EXPECT_STREQ(text, "Available=0,[1][30.0][20.0][1][10.0]");
    // The parts of the composite items are no elements of their own.
    EXPECT_EQ(GetCharConditionItemValue(1, 0, 0, kFieldLimit, text), kUnknownErr);

    ASSERT_EQ(SetConditionItemValue(1, 0, 0, kFieldTheta, "Available=1,[1.5][-2.0][0.2][0.4][0.6][-9.8]"), 0);
    bool available = false;
    float theta[6] = {};
    ASSERT_EQ(GetThetaConditionItemValue(1, 0, 0, kFieldTheta, &available, theta), 0);
    EXPECT_TRUE(available);
    EXPECT_FLOAT_EQ(theta[0], 1.5f);
    EXPECT_FLOAT_EQ(theta[5], -9.8f);
    // A flag other than 0 or 1 leaves the caller's value; unmatched reals stay as they were.
    ASSERT_EQ(SetConditionItemValue(1, 0, 0, kFieldTheta, "Available=7,[3.0]"), 0);
    available = true;
    ASSERT_EQ(GetThetaConditionItemValue(1, 0, 0, kFieldTheta, &available, theta), 0);
    EXPECT_TRUE(available);
    EXPECT_FLOAT_EQ(theta[0], 3.0f);
    EXPECT_FLOAT_EQ(theta[1], -2.0f);

    char direction[32], position[32];
    float limit = 0, angle = 0, length = 0;
    ASSERT_EQ(SetConditionItemValue(1, 0, 0, kFieldDivideCut, "Available=1,[0][45.5][15.0][1][7.0]"), 0);
    ASSERT_EQ(
        GetDivideConditionItemValue(1, 0, 0, kFieldDivideCut, &available, direction, &limit, &angle, position, &length),
        0);
    EXPECT_TRUE(available);
    // Direction and position come back as text, not as numbers.
    EXPECT_STREQ(direction, "0");
    EXPECT_STREQ(position, "1");
    EXPECT_FLOAT_EQ(limit, 45.5f);
    EXPECT_FLOAT_EQ(angle, 15.0f);
    EXPECT_FLOAT_EQ(length, 7.0f);

    float offset = 0;
    ASSERT_EQ(GetFloatConditionItemValue(1, 0, 0, kFieldOffset, &offset), 0);
    EXPECT_FLOAT_EQ(offset, 0.3f);  // "0.3F": the trailing letter is ignored
    int16_t value = 12;
    ASSERT_EQ(SetConditionItemValue(1, 0, 0, kFieldSpeed, "fast"), 0);
    ASSERT_EQ(GetShortConditionItemValue(1, 0, 0, kFieldSpeed, &value), 0);
    // "fast" is no number, so the reader leaves the caller's 12 in place.
    EXPECT_EQ(value, 12);

    // Type 0 has no Theta row, and item ids are checked against the type's table.
    ASSERT_EQ(DOMTreeInitialize(0), 0);
    ASSERT_EQ(AddConditionItemValue(0, 0, 0, "Vinyl"), 0);
    EXPECT_EQ(GetShortConditionItemValue(0, 0, 0, kFieldTheta, &value), kUnknownErr);
    EXPECT_EQ(SetConditionItemValue(0, 0, 0, 99, "1"), kUnknownErr);
    // Copies into the caller's buffer respect its size.
    ASSERT_EQ(SetConditionItemValue(0, 0, 0, kFieldTool, "CT1-long-tool-name"), 0);
    char small[5];
    // A five-byte buffer holds four characters and the terminator.
    ASSERT_EQ(GetCharConditionItemValue(0, 0, 0, kFieldTool, small, sizeof small), 0);
    EXPECT_STREQ(small, "CT1-");
}

TEST_F(ConditionLists, ToolNameFallsBackToTheCurrentTypesDefaultTool) {
    ASSERT_EQ(DOMTreeInitialize(0), 0);
    ASSERT_EQ(AddConditionItemValue(0, 0, 0, "Vinyl"), 0);
    ASSERT_EQ(SetConditionItemValue(0, 0, 0, kFieldTool, "CT3"), 0);
    // The default is set for type 1, and only then is type 1 made current, which is what
    // GetToolName falls back to.
    SetDefaultToolName(1, "5");
    SetCutConditionType(1);
    char tool[32];
    EXPECT_STREQ(GetToolName(0, 0, 0, tool, sizeof tool), "CT3");
    // Type 0 has no entry 4, so no tool is found there and the current type's default is used.
    EXPECT_STREQ(GetToolName(0, 4, 0, tool, sizeof tool), "5");  // the current type's, not type 0's
    EXPECT_STREQ(GetDefaultToolName(), "5");
    SetDefaultToolSpeed(1, 42);
    SetDefaultToolPress(1, 120);
    SetDefaultToolOffset(1, 0.25f);
    EXPECT_EQ(GetDefaultToolSpeed(), 42);
    EXPECT_EQ(GetDefaultToolPress(), 120);
    EXPECT_FLOAT_EQ(GetDefaultToolOffset(), 0.25f);
    // A name longer than the row is cut to 31 characters.
    SetDefaultToolName(1, std::string(40, 't').c_str());
    EXPECT_EQ(std::string(GetDefaultToolName()), std::string(31, 't'));
}

TEST_F(ConditionLists, MissingDocumentsAndRecordConditions) {
    // Type 4 was never initialized: counting and name lookup give 0, while writing and sorting
    // report the missing tree.
    EXPECT_EQ(GetCutConditionCount(4), 0);
    EXPECT_EQ(AddConditionItemValue(4, 0, 0, "x"), kDOMTreeNotInitializedErr);
    EXPECT_EQ(SortCondition(4), kDOMTreeNotInitializedErr);
    EXPECT_EQ(GetIndexFromCutConditionName(4, "x"), 0);

    ASSERT_EQ(DOMTreeInitialize(3), 0);
    MediaSet set{};
    snprintf(set.name, sizeof set.name, "Card");
    snprintf(set.tool, sizeof set.tool, "2");
    set.speed = 20;
    set.press = 150;
    set.offset = 0.5f;
    set.thetaAvailable = 1;
    set.theta[2] = 1.25f;
    set.divideAvailable = 1;
    snprintf(set.divideDirection, sizeof set.divideDirection, "0");
    set.limit = 30;
    set.angle = 20;
    snprintf(set.dividePosition, sizeof set.dividePosition, "1");
    set.length = 10;
    ASSERT_EQ(AddCondition(3, 0, 0, &set), 0);
    // A condition index of 1 adds a second condition to entry 0 instead of a new entry, so the
    // count stays 1.
    ASSERT_EQ(AddCondition(3, 0, 1, &set), 0);  // a second pass of the same entry
    EXPECT_EQ(GetCutConditionCount(3), 1);
    EXPECT_EQ(GetRepeatCount(3, 0), 2);
    char text[256];
    ASSERT_EQ(GetCharConditionItemValue(3, 0, 1, kFieldOffset, text), 0);
    // A real from a MediaSet is written with six decimals.
    EXPECT_STREQ(text, "0.500000");
    ASSERT_EQ(GetCharConditionItemValue(3, 0, 1, kFieldTheta, text), 0);
    // Theta parts are written with one decimal, so 1.25 reads back as 1.2.
    EXPECT_STREQ(text, "Available=1,[0.0][0.0][1.2][0.0][0.0][0.0]");
    ASSERT_EQ(GetCharConditionItemValue(3, 0, 0, kFieldDivideCut, text), 0);
    // Limit, angle and length are written with one decimal, while direction and position keep the
    // text they were given.
    EXPECT_STREQ(text, "Available=1,[0][30.0][20.0][1][10.0]");
}

}  // namespace
