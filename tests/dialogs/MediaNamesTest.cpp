// Media names through the media-name dialog, export and import of media files, and the drawing procedures of
// the tool dialog read back from a dialog-manager image.
#include "ToolDialogFixture.h"

#include <set>

#include <wx/textctrl.h>

#include "ADMImage.h"
#include "ConditionFields.h"
#include "ConditionGrid.h"
#include "ErrorCodes.h"
#include "SharedItemProcs.h"

namespace {

using dialogtest::AlertsSince;
using dialogtest::DrawInto;
using dialogtest::DrawnPixels;
using dialogtest::ItemOf;
using dialogtest::ReadBytes;
using dialogtest::RecordMark;
using dialogtest::S;
using dialogtest::Script;
using dialogtest::ToolDialogTest;

// Item of the speed cell in the condition grid; the tests type a speed into it and look for it in
// saved or exported files.
constexpr int32_t kMediaSpeedValue = 1009;  // row 1, column 1

// Types a name into the media-name dialog's field as the user's keyboard would give it (UTF-8).
Script& TypeName(Script& script, const std::string& utf8) {
    // Item 3 is the name field. ChangeValue sets the text without sending a text-change event, and
    // a control of another kind throws, so the script step fails instead of writing nowhere.
    return script.Do([=](ADMDialogRef d) {
        wxTextCtrl* field = dynamic_cast<wxTextCtrl*>(dialogrunner::ControlOf(ItemOf(d, 3)));
        if (field == nullptr) throw std::runtime_error("the name is not a text field");
        field->ChangeValue(wxString::FromUTF8(utf8.c_str()));
    });
}
Script& ReadTypedName(Script& script, std::string* utf8) {
    return script.Do([=](ADMDialogRef d) {
        // The field's text comes back as UTF-8 so it can be compared with the bytes typed. An item
        // that is not a text field reads as empty, and the comparison then fails.
        wxTextCtrl* field = dynamic_cast<wxTextCtrl*>(dialogrunner::ControlOf(ItemOf(d, 3)));
        *utf8 = field != nullptr ? std::string(field->GetValue().utf8_str()) : "";
    });
}

// Each case keeps the bytes up to the last character that ends within 64. Seventy plain letters
// keep 64. Sixty-three letters followed by a two-byte character starting at byte 64 keep 63,
// because the character would be split. With 62 letters the same character ends at byte 64, so all
// 64 bytes stay.
TEST_F(ToolDialogTest, LongNamesAreCutToSixtyFourBytesOnACharacterBoundary) {
    struct Case {
        const char* language;
        std::string typed;  // 8-bit text of the language
        size_t kept;
    } cases[] = {
        {"en_US", std::string(70, 'v'), 64},
        {"ja_JP", std::string(63, 'a') + "\x83\x41\x83\x43", 63},  // a double-byte character at byte 64
        {"ja_JP", std::string(62, 'a') + "\x83\x41\x83\x43", 64},
    };
    for (const Case& c : cases) {
        // The language is set first and the library rebuilt each time, so every case starts from
        // one medium named Vinyl.
        HostSetLanguageCode(c.language);
        UseType(0);
        MakeLibrary({{"Vinyl", 1}});
        int16_t index = 0;
        std::string shownAfterOK;
        Script script;
        // kToolEdit opens the name dialog, item 3 takes the name, item 1 confirms it, and kToolOK
        // closes the tool dialog so the library is written.
        script.Click(kToolEdit).SetText(3, c.typed).Click(1).Click(kToolOK);
        EXPECT_EQ(Run(&index, script).modalResult, kToolOK) << c.language;
        // Reading the media file again makes Name report what was saved, not what the dialog
        // holds.
        ASSERT_EQ(ReadMediaFile(0), 0);
        EXPECT_EQ(Name(0), c.typed.substr(0, c.kept)) << c.language << " " << c.kept;
    }
}

TEST_F(ToolDialogTest, DuplicateOrEmptyNameIsRefusedAndTheDialogStaysOpen) {
    UseType(0);
    MakeLibrary({{"Vinyl", 1}, {"Card", 1}});
    // Index 1 selects Card, so Vinyl is another entry's name.
    int16_t index = 1;
    std::string stillOpen;
    const size_t mark = RecordMark();
    Script script;
    // A refused name leaves the name dialog open with its text, which ReadText then finds still
    // reading Vinyl.
    script.Click(kToolEdit).SetText(3, "Vinyl").Click(1).ReadText(3, &stillOpen);
    // An empty name is refused with an alert of its own.
    script.SetText(3, "").Click(1);
    script.SetText(3, "Card").Click(1);  // its own name: accepted unchecked
    script.Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    EXPECT_EQ(stillOpen, "Vinyl");
    const std::vector<std::string> alerts = AlertsSince(mark);
    // There are exactly two alerts, for the duplicate and for the empty name; the third try raises
    // none.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_NE(alerts[0].find("This media name is already used."), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[1].find("The media name is not valid."), std::string::npos) << alerts[1];
    ASSERT_EQ(ReadMediaFile(0), 0);
    // After OK both names are unchanged on disk.
    EXPECT_EQ(Name(0), "Vinyl");
    EXPECT_EQ(Name(1), "Card");
}

TEST_F(ToolDialogTest, AccentedAndJapaneseNamesSurviveRenameOKAndReopening) {
    struct Case {
        const char* language;
        std::string utf8;
    } cases[] = {
        {"en_US", "Caf\xC3\xA9"},
        {"ja_JP", "\xE3\x83\xA1\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xA2"},
    };
    for (const Case& c : cases) {
        HostSetLanguageCode(c.language);
        UseType(0);
        MakeLibrary({{"Vinyl", 1}});
        int16_t index = 0;
        Script rename;
        rename.Click(kToolEdit);
        // TypeName puts the UTF-8 text into the field as a keyboard would; item 1 then accepts it
        // and kToolOK saves.
        TypeName(rename, c.utf8).Click(1).Click(kToolOK);
        EXPECT_EQ(Run(&index, rename).modalResult, kToolOK);
        // The saved file holds the name as the same UTF-8 bytes inside its Name tag.
        EXPECT_NE(CurrentBytes().find("<Name>" + c.utf8 + "</Name>"), std::string::npos) << CurrentBytes();

        ASSERT_EQ(ReadMediaFile(0), 0);
        std::string shown;
        Script reopen;
        reopen.Click(kToolEdit);
        // The reopened name dialog shows the stored name. Item 2 cancels it and kToolCancel leaves
        // the tool dialog, so nothing is saved again.
        ReadTypedName(reopen, &shown).Click(2).Click(kToolCancel);
        EXPECT_EQ(Run(&index, reopen).modalResult, kToolCancel);
        EXPECT_EQ(shown, c.utf8) << c.language;
    }
}

TEST_F(ToolDialogTest, ExportProposesTheTypesNameAndLeavesTheCurrentFile) {
    UseType(3);
    MakeLibrary({{"Card", 2}});
    const std::string before = CurrentBytes();
    const std::filesystem::path exported = root / "exported.xml";
    HostQueueFileAnswer(exported.string());
    const size_t mark = RecordMark();
    int16_t index = 0;
    Script script;
    // Speed 12 is typed into the grid before the export, and the tool dialog is then cancelled.
    script.SetInt(kMediaSpeedValue, 12).Click(kToolExport).Click(kToolCancel);
    EXPECT_EQ(Run(&index, script).modalResult, kToolCancel);
    bool proposed = false;
    // Only host records written since the mark are searched for the proposed file name.
    for (size_t i = mark; i < HostRecords().size(); ++i)
        if (HostRecords()[i].find("default name \"BW3CutCondition.xml\"") != std::string::npos) proposed = true;
    EXPECT_TRUE(proposed);
    // Cancel leaves the current library file byte for byte as it was, though the export ran.
    EXPECT_EQ(CurrentBytes(), before);
    const std::string written = ReadBytes(exported);
    EXPECT_NE(written.find("<Name>Card</Name>"), std::string::npos);
    EXPECT_NE(written.find("<Speed>12</Speed>"), std::string::npos) << "the shown values go out with it";
}

TEST_F(ToolDialogTest, ImportRefusesAnotherFamilyAndRenamesDuplicates) {
    // The type 1 library is written out as same.xml, and roll.xml is a copy of type 0's default
    // file, which belongs to another family.
    UseType(1);
    MakeLibrary({{"Card", 1}, {"Film", 2}});
    const std::filesystem::path same = root / "same.xml";
    ASSERT_EQ(WriteDOMTree2XMLFile(1, same.string().c_str()), 0);
    const std::filesystem::path other = root / "roll.xml";
    std::filesystem::copy_file(SourceDefault(0), other);
    // The two file answers are used in order: the first import gets roll.xml and the second gets
    // same.xml.
    HostQueueFileAnswer(other.string());
    HostQueueFileAnswer(same.string());
    const size_t mark = RecordMark();
    int16_t index = 1;
    Script script;
    script.Click(kToolImport).Click(kToolImport).Click(kToolOK);
    EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
    const std::vector<std::string> alerts = AlertsSince(mark);
    // Only the file of the other family raises an alert; importing this family's names again does
    // not.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("The cut condition file has a wrong format."), std::string::npos) << alerts[0];
    EXPECT_EQ(index, 1) << "the selection is kept";
    ASSERT_EQ(ReadMediaFile(1), 0);
    // Two media plus two imported make 4. All four names differ, so the imported copies of Card
    // and Film were renamed.
    ASSERT_EQ(GetCutConditionCount(1), 4);
    std::set<std::string> names;
    for (int i = 0; i < 4; ++i) names.insert(Name(i));
    EXPECT_EQ(names.size(), 4u) << "imported duplicates are renamed";
    // Entry 3 has a repeat count of 2, matching the 2 given to Film in MakeLibrary.
    EXPECT_EQ(GetRepeatCount(1, 3), 2);
}

// More media than the old fixed table had room for.
TEST_F(ToolDialogTest, LibraryOfMoreThanAHundredMediaImportsAndIsEdited) {
    UseType(0);
    std::vector<std::pair<std::string, int>> many;
    // Roll i gets i % 3 + 1 conditions, so Roll 113 has 113 % 3 + 1 = 3.
    for (int i = 0; i < 120; ++i) many.push_back({"Roll " + std::to_string(i), 1 + i % 3});
    MakeLibrary(many);
    const std::filesystem::path library = root / "library.xml";
    // The 120 media go to library.xml; the tree is then cleared and rebuilt with Vinyl alone.
    ASSERT_EQ(WriteDOMTree2XMLFile(0, library.string().c_str()), 0);
    ASSERT_EQ(DOMTreeInitialize(0), 0);
    MakeLibrary({{"Vinyl", 1}});
    HostQueueFileAnswer(library.string());
    int16_t index = 0;
    std::string repeat;
    Script script;
    // After the import Vinyl is entry 0 and Roll i is entry i + 1, so entry 114 is Roll 113. It is
    // selected and its conditions are shown directly.
    script.Click(kToolImport).Do([](ADMDialogRef d) {
        ADMListRef list = S().item->GetList(ItemOf(d, kToolMediaList));
        S().entry->Select(S().list->IndexEntry(list, 114), true);
        ShowToolCondition(d, S().list->IndexEntry(list, 114));
    });
    script.SetInt(kMediaSpeedValue, 66).ReadText(kToolRepeatText, &repeat).Click(kToolOK);
    EXPECT_EQ(Run(&index, script, 20000).modalResult, kToolOK);
    // The final selection is handed back through index.
    EXPECT_EQ(index, 114);
    EXPECT_NE(repeat.find(": 3"), std::string::npos) << repeat;  // "Roll 113" has 3 conditions
    ASSERT_EQ(ReadMediaFile(0), 0);
    // 1 + 120 = 121 entries are saved.
    ASSERT_EQ(GetCutConditionCount(0), 121);
    int16_t speed = 0;
    // The first condition of entry 114 holds the typed speed 66.
    ASSERT_EQ(GetShortConditionItemValue(0, 114, 0, kFieldSpeed, &speed), 0);
    EXPECT_EQ(speed, 66);
}

TEST_F(ToolDialogTest, HighlightedEntryTextIsDrawnReadableOnTheHighlight) {
    UseType(0);
    MakeLibrary({{"WWWWWWWW", 1}, {"MMMMMMMM", 1}});
    int16_t index = 0;
    DrawnPixels active, inactive;
    Script script;
    // Both entries are drawn into a 320 x 18 image. Entry 0 is the active one, since index starts
    // at 0.
    script.Do([&](ADMDialogRef d) {
        ADMListRef list = S().item->GetList(ItemOf(d, kToolMediaList));
        active =
            DrawInto(320, 18, [&](ADMDrawerRef drawer) { BWMediaListDrawProc(S().list->IndexEntry(list, 0), drawer); });
        inactive =
            DrawInto(320, 18, [&](ADMDrawerRef drawer) { BWMediaListDrawProc(S().list->IndexEntry(list, 1), drawer); });
    });
    script.Click(kToolCancel);
    EXPECT_EQ(Run(&index, script).modalResult, kToolCancel);
    // The highlight is RGB 0, 192, 255, and dark means a channel sum under 120.
    auto highlight = [](int r, int g, int b) { return r == 0 && g == 192 && b == 255; };
    auto dark = [](int r, int g, int b) { return r + g + b < 120; };
    auto white = [](int r, int g, int b) { return r == 255 && g == 255 && b == 255; };
    // The active row must be mostly highlight and still hold more than 20 dark pixels of text.
    EXPECT_GT(active.Count(highlight), 320 * 18 / 2) << "the active entry lies on the highlight";
    EXPECT_GT(active.Count(dark), 20) << "its name is drawn dark enough to read on the light highlight";
    EXPECT_EQ(inactive.Count(highlight), 0);
    // The other row has no highlight and is mostly white, with its text just as dark.
    EXPECT_GT(inactive.Count(white), 320 * 18 / 2);
    EXPECT_GT(inactive.Count(dark), 20);
}

TEST_F(ToolDialogTest, HelpButtonsDrawTheirPictureOverTheDialogColourOrTheirSwatch) {
    UseType(1);
    MakeLibrary({{"Card", 1}});
    int16_t index = 0;
    DrawnPixels shown, hidden, swatch;
    bool visible = false;
    int32_t picture = 0;
    Script script;
    // The help item's visibility and picture are read first, as the dialog shows them.
    script.ReadVisible(kToolLimitHelp, &visible).ReadPictureID(kToolLimitHelp, &picture).Do([&](ADMDialogRef d) {
        ADMItemRef help = ItemOf(d, kToolLimitHelp);
        shown = DrawInto(16, 16, [&](ADMDrawerRef drawer) { IconDrawProc(help, drawer); });
        // The colour is static, so the pointer kept as user data stays valid after the lambda
        // ends.
        static const ADMRGBColor red{0xFFFF, 0, 0};
        S().item->SetUserData(help, const_cast<ADMRGBColor*>(&red));
        S().item->Show(help, false);
        // Hidden with a colour set, the item draws only that colour.
        swatch = DrawInto(16, 16, [&](ADMDrawerRef drawer) { IconDrawProc(help, drawer); });
        S().item->SetUserData(help, nullptr);
        // Hidden with no colour, it draws a plain fill. The item is shown again before Cancel.
        hidden = DrawInto(16, 16, [&](ADMDrawerRef drawer) { IconDrawProc(help, drawer); });
        S().item->Show(help, true);
    });
    script.Click(kToolCancel);
    EXPECT_EQ(Run(&index, script).modalResult, kToolCancel);
    EXPECT_TRUE(visible) << "cutting tables show the help buttons";
    EXPECT_EQ(picture, 468);
    auto red = [](int r, int g, int b) { return r == 255 && g == 0 && b == 0; };
    EXPECT_EQ(swatch.Count(red), 16 * 16) << "a hidden swatch is only its colour";
    // The picture differs from the plain fill of the hidden item.
    EXPECT_NE(shown.rgb, hidden.rgb);
    // Every pixel of the hidden drawing must equal the first one.
    const uint8_t* corner = hidden.rgb.data();
    for (size_t i = 0; i + 2 < hidden.rgb.size(); i += 3)
        EXPECT_TRUE(hidden.rgb[i] == corner[0] && hidden.rgb[i + 1] == corner[1] && hidden.rgb[i + 2] == corner[2]);
}

}  // namespace

namespace {

// First bytes of each test library file; its line ends in CR, like the rest of RollLibrary.
const std::string kHead = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r";

// Builds a library of one CutCondition with the given name and speed, but without the list's
// closing tag. The after argument supplies the close, extra text, or nothing for a file cut short.
std::string RollLibrary(const std::string& name, const char* speed = "30", const std::string& after = "") {
    return kHead + "<RZCutConditionList version=\"1.00\">\r\t<CutCondition>\r\t\t<Name>" + name +
           "</Name>\r\t\t<Condition>\r\t\t\t<Tool>CT1</Tool>\r\t\t\t<Speed>" + speed +
           "</Speed>\r\t\t\t<Press>100</Press>\r\t\t\t<Offset>0.3</Offset>\r\t\t</Condition>\r\t</CutCondition>\r" +
           after;
}

}  // namespace

// What an import or an export cannot do is said in words, in the alert the person reads: a name the running
// language cannot show, a line too long to hold, text after the list's end, a file cut short (which adds
// nothing, not the entries before the cut); values beyond the model's limits are named with their entry and
// field. A library with LF line ends imports as one with CR.
TEST_F(ToolDialogTest, ImportAndExportProblemsAreNamedInTheAlert) {
    UseType(0);
    MakeLibrary({{"Card", 1}});
    const std::string closing = "</RZCutConditionList>\r";
    struct Case {
        const char* what;
        std::string bytes;
        const char* alert;  // empty: no alert
        int64_t added;
    } cases[] = {
        {"Japanese name", RollLibrary("\xE3\x82\xAB\xE3\x83\x83\xE3\x82\xBF", "30", closing),
         "The cut condition file holds a name that cannot be shown in the current language.", 0},
        {"overlong name", RollLibrary(std::string(1100, 'n'), "30", closing),
         "A name or value in the cut condition file is too long: a line may hold at most 1023 bytes.", 0},
        {"tag after the list", RollLibrary("Late", "30", closing + "<Extra></Extra>\r"),
         "The cut condition file has a wrong format.", 0},
        {"cut short", RollLibrary("Whole") + "\t<CutCondition>\r\t\t<Name>Half</Name>\r",
         "The cut condition file is incomplete: it ends before its list is closed, so part of it is missing. "
         "Nothing was taken from it.",
         0},
        {"speed beyond the limit", RollLibrary("Fast", "99999", closing),
         "Some cut condition values were outside the plotter's limits or were not numbers, and have been changed "
         "as listed. To keep the changed values, click OK in Tools and Media.\nfile.xml\n\"Fast\" Speed: 99999 -> "
         "120",
         1},
        {"LF line ends",
         [&] {
             // Builds the same file with each CR turned into LF.
             std::string lf = RollLibrary("Unix", "30", closing);
             for (char& c : lf)
                 if (c == '\r') c = '\n';
             return lf;
         }(),
         "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = root / "file.xml";
        // The file is written in binary so the CR or LF bytes reach it as given, and trunc
        // replaces the previous case's file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        // The count is taken from the saved file before the import, because the library grows
        // across cases.
        ASSERT_EQ(ReadMediaFile(0), 0);
        const int64_t before = GetCutConditionCount(0);
        HostQueueFileAnswer(file.string());
        const size_t mark = RecordMark();
        int16_t index = 0;
        Script script;
        script.Click(kToolImport).Click(kToolOK);
        EXPECT_EQ(Run(&index, script).modalResult, kToolOK);
        const std::vector<std::string> alerts = AlertsSince(mark);
        // An empty alert text means that no alert is expected.
        if (c.alert[0] == '\0') {
            EXPECT_TRUE(alerts.empty()) << alerts.front();
        } else {
            ASSERT_EQ(alerts.size(), 1u);
            // The alert must match in full, including its alert (error) prefix.
            EXPECT_EQ(alerts[0], std::string("alert (error): ") + c.alert);
        }
        ASSERT_EQ(ReadMediaFile(0), 0);
        // Only the clamped Fast entry and the LF file add an entry each; every refused file adds
        // none, not even the entries before a cut.
        EXPECT_EQ(GetCutConditionCount(0), before + c.added);
    }
    char speed[32] = "";
    // The LF case added Unix last, so the Fast entry is second to last, and its 99999 was stored
    // as the limit 120.
    ASSERT_EQ(GetConditionItemValue(0, GetCutConditionCount(0) - 2, 0, kFieldSpeed, speed, sizeof speed), 0);
    EXPECT_STREQ(speed, "120");

    // An export whose name line is too long for the file says so; the file it would replace stays.
    ASSERT_EQ(AddConditionItemValue(0, 0, 0, std::string(1100, 'x').c_str()), 0);
    // After an 1100-byte value is added to type 0, a direct write already fails with the
    // line-length error, before the dialog is tried.
    ASSERT_EQ(WriteDOMTree2XMLFile(0, (root / "keep.xml").string().c_str()), kConditionLineTooLongErr);
    // keep.xml is given known content so the test can see whether the export replaces it.
    std::ofstream(root / "keep.xml", std::ios::binary) << "mine";
    HostQueueFileAnswer((root / "keep.xml").string());
    const size_t mark = RecordMark();
    int16_t index = 0;
    Script script;
    script.Click(kToolExport).Click(kToolCancel);
    EXPECT_EQ(Run(&index, script).modalResult, kToolCancel);
    const std::vector<std::string> alerts = AlertsSince(mark);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0],
              "alert (error): A name or value in the cut condition file is too long: a line may hold at "
              "most 1023 bytes.");
    // The file the export would have replaced still holds its own content.
    EXPECT_EQ(ReadBytes(root / "keep.xml"), "mine");
}
