// The tool and media dialog through its real modal loop: the list, the buttons, OK and Cancel on the files.
#include "ToolDialogFixture.h"

#include "ConditionFields.h"
#include "ConditionGrid.h"
#include "Language.h"

namespace {

using dialogtest::AlertsSince;
using dialogtest::ItemOf;
using dialogtest::RecordMark;
using dialogtest::S;
using dialogtest::Script;
using dialogtest::ToolDialogTest;

// Item numbers of the grid's speed check box and speed value.
constexpr int32_t kSpeedCheck = 1008, kSpeedValue = 1009;  // row 1, column 1

TEST_F(ToolDialogTest, OpenedWithoutSelectionHidesTheGridAndOKWritesMinusOneAndTheCurrentFile) {
    UseType(1);
    std::filesystem::copy_file(SourceDefault(1), plugins / "DefaultBWCondition.xml");
    ASSERT_EQ(ReadMediaFile(1), 0);
    ASSERT_FALSE(std::filesystem::exists(Current()));
    int16_t index = -1;
    // Each flag starts at the opposite of what is expected, so a read step that never ran cannot
    // pass.
    bool gridShown = true, headerShown = true, barShown = true, edit = true, del = true, copy = true;
    bool speedRange = false;
    Script script;
    script.ReadVisible(1002, &gridShown).ReadVisible(75, &headerShown).ReadVisible(kToolScrollbar, &barShown);
    script.ReadEnabled(kToolEdit, &edit).ReadEnabled(kToolDelete, &del).ReadEnabled(kToolCopy, &copy);
    // Checks the default fields' limits: speed 1 to 50 and press up to 5000.
    script.Do([&](ADMDialogRef d) {
        ADMItemRef speed = ItemOf(d, kToolDefaultSpeed);
        speedRange = S().item->GetMinIntValue(speed) == 1 && S().item->GetMaxIntValue(speed) == 50 &&
                     S().item->GetMaxIntValue(ItemOf(d, kToolDefaultPress)) == 5000;
    });
    script.Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_FALSE(gridShown);
    EXPECT_FALSE(headerShown);
    EXPECT_FALSE(barShown);
    EXPECT_FALSE(edit);
    EXPECT_FALSE(del);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(speedRange);
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(std::filesystem::exists(Current())) << "OK creates the current file";
}

// With only "Vinyl" in the library, Add proposes "Media 1". The new medium lands at index 1 and is
// selected, with one condition filled from the defaults set in SetUp.
TEST_F(ToolDialogTest, AddGivesTheDefaultNameAndOneConditionOfTheTableDefaults) {
    UseType(0);
    MakeLibrary({{"Vinyl", 1}});
    int16_t index = -1;
    std::string proposed;
    bool speedChecked = false, editEnabled = false;
    int32_t speed = 0;
    Script script;
    script.Click(kToolAdd);
    // Items 3 and 1 belong to the media-name dialog that Add opens on top.
    script.ReadText(3, &proposed).Click(1);  // in the media-name dialog
    script.ReadBool(kSpeedCheck, &speedChecked).ReadInt(kSpeedValue, &speed).ReadEnabled(kToolEdit, &editEnabled);
    script.Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_EQ(proposed, "Media 1");
    EXPECT_EQ(index, 1) << "the new media is selected";
    EXPECT_TRUE(speedChecked);
    EXPECT_EQ(speed, 30);
    EXPECT_TRUE(editEnabled);
    // Re-reading the file shows that OK wrote the new medium to disk and not just to memory.
    ASSERT_EQ(ReadMediaFile(0), 0);
    ASSERT_EQ(GetCutConditionCount(0), 2);
    EXPECT_EQ(Name(1), "Media 1");
    EXPECT_EQ(GetRepeatCount(0, 1), 1);
    char text[256];
    ASSERT_EQ(GetConditionItemValue(0, 1, 0, kFieldTool, text), 0);
    EXPECT_STREQ(text, "CT1");
    ASSERT_EQ(GetConditionItemValue(0, 1, 0, kFieldPress, text), 0);
    EXPECT_STREQ(text, "100");
}

TEST_F(ToolDialogTest, DefaultNameIsBoundedAndNeverAFormat) {
    UseType(0);
    MakeLibrary({{"Media 1", 1}, {"Media 2", 1}, {"Vinyl 1", 1}});
    char name[kMediaNameBufferSize];
    // The lowest free number is taken: "Media 1" and "Media 2" are in use and "Vinyl 1" does not
    // match, so the result is "Media 3".
    MakeDefaultMediaName(name, sizeof name);
    EXPECT_STREQ(name, "Media 3");

    LanguageEntry* entry = nullptr;
    // Finds the language entry by its tag; when a tag appears more than once, the last match is
    // kept.
    for (int32_t i = 0; i < g->languageCount; ++i)
        if (strcmp(g->languageTable[i].tag, "<kDefaultMedia>") == 0) entry = &g->languageTable[i];
    ASSERT_NE(entry, nullptr);
    // The text is saved so that it can be put back after the cases, leaving later tests the
    // original entry.
    const std::string savedText = entry->text;
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Vinyl", "Vinyl 2"},               // no number: " n" appended, and the loop goes on past a taken name
        {"%s Roll %n %d", "%s Roll %n 1"},  // only the integer is filled in
        {"100%% PVC %d", "100% PVC 1"},
    };
    // For "Vinyl", " 1" would give the taken "Vinyl 1", so the counting continues to "Vinyl 2". In
    // the other cases only %d is filled in, while %% still comes out as a single %.
    for (const Case& c : cases) {
        // Passing the text through "%s" copies it verbatim and keeps it within the entry's buffer.
        snprintf(entry->text, sizeof entry->text, "%s", c.text);
        MakeDefaultMediaName(name, sizeof name);
        EXPECT_STREQ(name, c.expected) << c.text;
    }
    snprintf(entry->text, sizeof entry->text, "%s", savedText.c_str());
}

TEST_F(ToolDialogTest, DoubleClickOpensTheRenameDialogForTheEntry) {
    UseType(0);
    MakeLibrary({{"Vinyl", 1}, {"Sandblast", 1}});
    int16_t index = -1;
    std::string shown;
    Script script;
    // Double-clicking entry 1 opens the rename dialog with that entry's name. The new name has to
    // reach the file and the selection has to stay at 1.
    script.DoubleClickEntry(kToolMediaList, 1);
    script.ReadText(3, &shown).SetText(3, "Sandblast film").Click(1);
    script.Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_EQ(shown, "Sandblast");
    EXPECT_EQ(index, 1);
    ASSERT_EQ(ReadMediaFile(0), 0);
    EXPECT_EQ(Name(1), "Sandblast film");
}

TEST_F(ToolDialogTest, CancelAfterAddAndDeleteLeavesTheFileByteForByte) {
    UseType(1);
    MakeLibrary({{"Card", 2}, {"Film", 1}});
    const std::string before = CurrentBytes();
    int16_t index = 0;
    Script script;
    // Add with its name accepted, then a delete of entry 0, both to be undone by Cancel.
    script.Click(kToolAdd).Click(1);
    script.ClickEntry(kToolMediaList, 0).Click(kToolDelete);
    script.Click(kToolCancel);
    EXPECT_EQ(Run(&index, script).modalResult, kToolCancel);
    EXPECT_EQ(index, 0) << "Cancel leaves the caller's index";
    EXPECT_EQ(CurrentBytes(), before);
    // Cancel must reload the library from the file, so the memory shows the original two media
    // again.
    EXPECT_EQ(GetCutConditionCount(1), 2) << "the library in memory is the file again";
    EXPECT_EQ(Name(0), "Card");
}

TEST_F(ToolDialogTest, DeleteSelectsTheEntryThatMovedIntoItsPlace) {
    UseType(0);
    MakeLibrary({{"A", 1}, {"B", 1}, {"C", 1}});
    int16_t index = 1;
    std::string header;
    bool editAfterLast = true;
    Script script;
    // Starting at B (index 1), deleting it moves C into index 1, and C should become the active
    // entry. Deleting again removes the last entry, which leaves no selection, disables Edit and
    // makes OK write -1.
    script.Click(kToolDelete).Do([&](ADMDialogRef d) {
        ADMEntryRef active = S().list->GetActiveEntry(S().item->GetList(ItemOf(d, kToolMediaList)));
        header = active != nullptr ? Name(S().entry->GetIndex(active)) : "";
    });
    script.Click(kToolDelete).ReadEnabled(kToolEdit, &editAfterLast).Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_EQ(header, "C");
    EXPECT_FALSE(editAfterLast) << "deleting the last entry leaves no selection";
    EXPECT_EQ(index, -1);
    ASSERT_EQ(ReadMediaFile(0), 0);
    ASSERT_EQ(GetCutConditionCount(0), 1);
    EXPECT_EQ(Name(0), "A");
}

TEST_F(ToolDialogTest, OKWithAFileThatCannotBeWrittenShowsItAndStaysOpen) {
    UseType(0);
    MakeLibrary({{"Vinyl", 1}});
    std::filesystem::remove(Current());
    // A directory where the file should be makes the write on the first OK fail.
    std::filesystem::create_directory(Current());  // the file cannot be put in its place
    int16_t index = 0;
    size_t alertsAfterFirst = 0;
    // The mark is taken before the run, so only alerts raised during it are counted.
    const size_t mark = RecordMark();
    int16_t indexAfterFirst = 0;
    Script script;
    // Runs while the dialog is still open after the failed OK. It records the alerts and the
    // index, then removes the directory so the second OK can write.
    script.Click(kToolOK).Do([&](ADMDialogRef) {
        alertsAfterFirst = AlertsSince(mark).size();
        indexAfterFirst = index;
        std::filesystem::remove(Current());
    });
    script.Click(kToolOK);
    // Set after the script is built; the lambda holds a reference, so it reads `index` during the
    // run. Only one medium exists, and the test expects the successful OK to write -1 here.
    index = 7;
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_EQ(alertsAfterFirst, 1u) << "the failed write is shown and the dialog stays open";
    EXPECT_EQ(indexAfterFirst, 7) << "the caller's index is written only when the file is";
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(std::filesystem::is_regular_file(Current()));
}

}  // namespace
