// The condition grid of the tool dialog: round trips of every field kind through the saved file, shared
// values, divide-cut pictures, scrolling, plus and minus.
#include "ToolDialogFixture.h"

#include "ConditionFields.h"
#include "ConditionGrid.h"

namespace {

using dialogtest::ChoosePopup;
using dialogtest::ItemOf;
using dialogtest::S;
using dialogtest::Script;
using dialogtest::ToolDialogTest;

// Items of the cutting-table grid (type 1), column 1 unless named.
constexpr int32_t kGridSpeedCheck = 1008, kGridSpeedValue = 1009;
// Item IDs of the theta tick box and of the theta field in column 1.
constexpr int32_t kThetaCheck = 1029, kTheta1 = 1037;
// Divide-cut tick box, direction popup and limit fields of columns 1, 2 and 3, two IDs apart.
constexpr int32_t kDivideCheck = 1078, kDirection = 1086, kLimit = 1093, kLimit2 = 1095, kLimit3 = 1097;
constexpr int32_t kPosition = 1107;

TEST_F(ToolDialogTest, UntickedFieldIsStoredAsMinusOneAndReopensWithItsDefault) {
    UseType(0);
    MakeLibrary({{"Vinyl", 1}});
    // Speed 45 is stored for media 0, condition 0 before the dialog opens, so the first run must
    // show 45.
    ASSERT_EQ(SetConditionItemValue(0, 0, 0, kFieldSpeed, "45"), 0);
    int16_t index = 0;
    int32_t before = 0;
    Script untick;
    untick.ReadInt(kGridSpeedValue, &before).Click(kGridSpeedCheck).Click(kToolOK);
    EXPECT_EQ(Run(&index, untick).modalResult, kToolOK);
    EXPECT_EQ(before, 45);
    // Unticking the speed stores -1 in the saved file in place of the shown value.
    EXPECT_NE(CurrentBytes().find("<Speed>-1</Speed>"), std::string::npos) << CurrentBytes();

    bool checked = true, enabled = true;
    int32_t shown = 0;
    Script reopen;
    reopen.ReadBool(kGridSpeedCheck, &checked).ReadEnabled(kGridSpeedValue, &enabled).ReadInt(kGridSpeedValue, &shown);
    reopen.Click(kToolCancel);
    EXPECT_EQ(Run(&index, reopen).modalResult, kToolCancel);
    EXPECT_FALSE(checked);
    EXPECT_FALSE(enabled);
    // On reopening, the -1 shows as unticked, with the value disabled and filled with the table's
    // default of 30 instead of the 45 seen before.
    EXPECT_EQ(shown, 30) << "the table's default";
}

TEST_F(ToolDialogTest, ThetaIsStoredAsItsTextWithOneDecimal) {
    UseType(1);
    MakeLibrary({{"Card", 1}});
    int16_t index = 0;
    bool partEnabledBefore = true, partEnabledAfter = false;
    Script script;
    // The theta field is disabled until its box is ticked, then takes 0.5.
    script.ReadEnabled(kTheta1, &partEnabledBefore).Click(kThetaCheck).ReadEnabled(kTheta1, &partEnabledAfter);
    script.SetFloat(kTheta1, 0.5f).Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_FALSE(partEnabledBefore);
    EXPECT_TRUE(partEnabledAfter);
    // The first value is saved with one decimal as "0.5", and the five unset parts are saved as
    // "0.0".
    EXPECT_NE(CurrentBytes().find("<Theta>Available=1,[0.5][0.0][0.0][0.0][0.0][0.0]</Theta>"), std::string::npos)
        << CurrentBytes();
}

TEST_F(ToolDialogTest, DivideCutShowsOnePictureForItsDirectionAndPosition) {
    UseType(1);
    MakeLibrary({{"Card", 1}});
    int16_t index = 0;
    bool shownChecked[4] = {}, shownUnchecked[4] = {true, true, true, true};
    Script script;
    ChoosePopup(script, kDirection, 1);  // inside to outside
    ChoosePopup(script, kPosition, 1);   // from the start
    // With direction 1 and position 1, ticking shows only the fourth of the pictures 162 to 165,
    // and unticking hides all four.
    script.Click(kDivideCheck).Do([&](ADMDialogRef d) {
        for (int i = 0; i < 4; ++i) shownChecked[i] = S().item->IsVisible(ItemOf(d, 162 + i));
    });
    script.Click(kDivideCheck).Do([&](ADMDialogRef d) {
        for (int i = 0; i < 4; ++i) shownUnchecked[i] = S().item->IsVisible(ItemOf(d, 162 + i));
    });
    // A third click ticks the box again, so the saved divide cut is available.
    script.Click(kDivideCheck).Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_FALSE(shownChecked[0]);
    EXPECT_FALSE(shownChecked[1]);
    EXPECT_FALSE(shownChecked[2]);
    EXPECT_TRUE(shownChecked[3]) << "picture 165";
    for (bool shown : shownUnchecked) EXPECT_FALSE(shown);
    EXPECT_NE(CurrentBytes().find("<DivideCut>Available=1,[1][30.0][20.0][1][10.0]</DivideCut>"), std::string::npos)
        << CurrentBytes();
}

TEST_F(ToolDialogTest, LimitChangedInColumnOneIsSharedByTheOtherColumns) {
    UseType(1);
    MakeLibrary({{"Card", 3}});
    int16_t index = 0;
    float second = 0, third = 0;
    bool enabled2 = true, enabled3 = true;
    Script script;
    // Notify sends the change of column 1's limit to the grid, which copies 55 into columns 2 and
    // 3 and disables them there.
    script.Click(kDivideCheck).SetFloat(kLimit, 55.0f).Notify(kLimit);
    script.ReadFloat(kLimit2, &second)
        .ReadFloat(kLimit3, &third)
        .ReadEnabled(kLimit2, &enabled2)
        .ReadEnabled(kLimit3, &enabled3);
    script.Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_FLOAT_EQ(second, 55.0f);
    EXPECT_FLOAT_EQ(third, 55.0f);
    EXPECT_FALSE(enabled2);
    EXPECT_FALSE(enabled3);
    ASSERT_EQ(ReadMediaFile(1), 0);
    for (int c = 0; c < 3; ++c) {
        bool available = false;
        char direction[64], position[64];
        float limit = 0, angle = 0, length = 0;
        // After the file is read back, all three conditions hold the limit of 55, so the shared
        // value is saved and not only shown.
        ASSERT_EQ(GetDivideConditionItemValue(1, 0, c, kFieldDivideCut, &available, direction, &limit, &angle, position,
                                              &length),
                  0);
        EXPECT_FLOAT_EQ(limit, 55.0f) << "condition " << c;
    }
}

TEST_F(ToolDialogTest, FiveConditionsScrollAndRemoveFromTheEnd) {
    UseType(1);
    MakeLibrary({{"Card", 5}});
    for (int c = 0; c < 5; ++c) {
        char speed[8];
        // Conditions 1 to 5 get speeds 10 to 14, so a shown speed identifies the condition in
        // column 1.
        snprintf(speed, sizeof speed, "%d", 10 + c);
        ASSERT_EQ(SetConditionItemValue(1, 0, c, kFieldSpeed, speed), 0);
    }
    ASSERT_EQ(WriteMediaFile(1), 0);
    int16_t index = 0;
    int32_t barMax = -1;
    bool barShown = false;
    std::string h1, h2, h3, after1, after3;
    int32_t speedFirst = 0, speedAfter = 0;
    Script script;
    script.Do([&](ADMDialogRef d) {
        ADMItemRef bar = ItemOf(d, kToolScrollbar);
        // With five conditions and three columns, the scroll bar's maximum is 5 - 3 = 2. Scrolling
        // to 2 shows conditions 3, 4 and 5, and column 1's speed becomes 12.
        barMax = (int32_t)S().item->GetMaxFloatValue(bar);
        barShown = S().item->IsVisible(bar);
        S().item->SetFloatValue(bar, 2.0f);
        S().item->SendNotify(bar, kADMUserChangedNotifier);
    });
    script.ReadText(75, &h1).ReadText(103, &h2).ReadText(131, &h3).ReadInt(kGridSpeedValue, &speedFirst);
    // Items 75, 103 and 131 are the number headings of columns 1 to 3, 28 IDs apart. After
    // condition 5 is removed, four remain and the view shows conditions 2 to 4, with speed 11 in
    // column 1.
    script.Click(134);  // minus of column 3: condition 5
    script.ReadText(75, &after1).ReadText(131, &after3).ReadInt(kGridSpeedValue, &speedAfter);
    script.Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_EQ(barMax, 2);
    EXPECT_TRUE(barShown);
    EXPECT_EQ(h1, "3");
    EXPECT_EQ(h2, "4");
    EXPECT_EQ(h3, "5");
    EXPECT_EQ(speedFirst, 12);
    EXPECT_EQ(after1, "2");
    EXPECT_EQ(after3, "4");
    EXPECT_EQ(speedAfter, 11);
    ASSERT_EQ(ReadMediaFile(1), 0);
    ASSERT_EQ(GetRepeatCount(1, 0), 4);
    int16_t speed = 0;
    ASSERT_EQ(GetShortConditionItemValue(1, 0, 3, kFieldSpeed, &speed), 0);
    EXPECT_EQ(speed, 13) << "condition 5 is the one removed";
}

TEST_F(ToolDialogTest, PlusOfColumnThreeCopiesTheThirdShownConditionAndScrolls) {
    UseType(1);
    MakeLibrary({{"Card", 3}});
    ASSERT_EQ(SetConditionItemValue(1, 0, 2, kFieldSpeed, "42"), 0);
    int16_t index = 0;
    std::string first, third;
    Script script;
    // Plus of column 3 (item 133) adds a copy of condition 3 as condition 4, then scrolls so that
    // conditions 2 to 4 show.
    script.Click(133).ReadText(75, &first).ReadText(131, &third).Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_EQ(first, "2");
    EXPECT_EQ(third, "4");
    ASSERT_EQ(ReadMediaFile(1), 0);
    ASSERT_EQ(GetRepeatCount(1, 0), 4);
    int16_t speed = 0;
    ASSERT_EQ(GetShortConditionItemValue(1, 0, 3, kFieldSpeed, &speed), 0);
    // The new fourth condition, index 3, carries condition 3's speed of 42.
    EXPECT_EQ(speed, 42);
}

// The minus button of condition 1 is hidden; it refuses to act when it is pressed all the same.
TEST_F(ToolDialogTest, MinusNeverRemovesConditionOneOrTheMedia) {
    UseType(1);
    MakeLibrary({{"Card", 2}, {"Film", 1}});
    int16_t index = 0;
    bool minusShown = true;
    Script script;
    // Notify presses the hidden minus of condition 1 twice, bypassing its hidden state; the counts
    // read back afterwards are those the library was made with.
    script.ReadVisible(78, &minusShown).Notify(78).Notify(78).Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_FALSE(minusShown);
    ASSERT_EQ(ReadMediaFile(1), 0);
    ASSERT_EQ(GetCutConditionCount(1), 2);
    EXPECT_EQ(GetRepeatCount(1, 0), 2);
}

TEST_F(ToolDialogTest, SwitchingMediaWritesTheShownOneBack) {
    UseType(0);
    MakeLibrary({{"A", 1}, {"B", 1}});
    int16_t index = 0;
    int32_t shownB = 0, shownA = 0;
    Script script;
    // 77 is typed for media A, then media B is shown, and B shows its default of 30. Going back to
    // A must show 77, so switching wrote A's shown values back before changing.
    script.SetInt(kGridSpeedValue, 77).ClickEntry(kToolMediaList, 1).ReadInt(kGridSpeedValue, &shownB);
    script.ClickEntry(kToolMediaList, 0).ReadInt(kGridSpeedValue, &shownA).Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_EQ(shownB, 30);
    EXPECT_EQ(shownA, 77);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(ReadMediaFile(0), 0);
    int16_t speed = 0;
    ASSERT_EQ(GetShortConditionItemValue(0, 0, 0, kFieldSpeed, &speed), 0);
    // The saved file for media 0 also holds 77, and the chosen index stays 0, the last media
    // shown.
    EXPECT_EQ(speed, 77);
}

}  // namespace
