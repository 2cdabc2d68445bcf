// Items through the Item suite: the control factory, values in units, texts, pictures and geometry.
#include <cstdio>
#include <cstring>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "AIUser.h"
#include "DialogManagerFixture.h"
#include "HostSuites.h"
#include "WxADMControls.h"
#include "WxADMItem.h"
#include "WxADMList.h"
#include "WxSuiteRegistry.h"

namespace dmtest {
namespace {

using dialogrunner::ControlOf;

// Builds the returned string from the buffer up to its first zero byte, so the result shows
// exactly where GetText put its terminator within the given size.
std::string TextOf(ADMItemRef item, int32_t size = 256)
{
    // The buffer is filled with 0x7f rather than zeros, so a GetText that writes no terminator
    // leaves no stray zero to end the string early. The missing terminator then shows up in the
    // compared text instead of being hidden.
    std::vector<char> buffer(size, '\x7f');
    S().item->GetText(item, buffer.data(), size);
    return buffer.data();
}

// One row of the factory table: the item type string, the name of the control class that type must
// produce, and whether the item must answer a list.
struct FactoryCase {
    const char* type;
    const char* controlClass;  // the toolkit class the item is made of
    bool hasList;
};

// The factory test walks these rows in order and gives them ids 10, 11, 12 and so on. A row's id
// therefore depends on its place in the table.
const FactoryCase kFactory[] = {
    {kADMTextStaticType, "WxStaticTextArea", false},
    {kADMTextEditType, "wxTextCtrl", false},
    {kADMTextPushButtonType, "wxButton", false},
    {kADMPicturePushButtonType, "WxPictureButton", false},
    {kADMSpinEditType, "WxSpinEdit", false},
    {kADMPopupListType, "wxOwnerDrawnComboBox", true},
    {kADMTextEditPopupType, "wxComboBox", true},
    {kADMListBoxType, "MyListCtrl", true},
    {kADMTextCheckBoxType, "wxCheckBox", false},
    {kADMTextRadioButtonType, "WxCheckWindow", false},
    {kADMPictureRadioButtonType, "wxBitmapRadioButton", false},
    {kADMPictureStaticType, "WxPictureStatic", false},
    {kADMFrameType, "WxFrameBox", false},
    {kADMUserType, "WxUserArea", false},
    {kADMScrollbarType, "wxScrollBar", false},
    {kADMSliderType, "wxSlider", false},
    {kADMPictureCheckBoxButtonType, "wxBitmapToggleButton", false},
};

// A few names are checked with dynamic_cast. Any other name is looked up in the toolkit's runtime
// class table and matched with IsKindOf, which also accepts subclasses of the named class.
bool IsOfClass(wxWindow* window, const std::string& name)
{
    if (name == "WxSpinEdit")
        return dynamic_cast<WxSpinEdit*>(window) != nullptr;
    if (name == "MyListCtrl")
        return dynamic_cast<MyListCtrl*>(window) != nullptr;
    // The second cast makes the text radio button row reject a bitmap radio button, even when that
    // control also passes the first cast.
    if (name == "WxCheckWindow")
        return dynamic_cast<WxCheckWindow*>(window) != nullptr && dynamic_cast<wxBitmapRadioButton*>(window) == nullptr;
    if (name == "wxBitmapRadioButton")
        return dynamic_cast<wxBitmapRadioButton*>(window) != nullptr;
    if (name == "WxFrameBox")
        return dynamic_cast<WxFrameBox*>(window) != nullptr;
    if (name == "WxUserArea")
        return dynamic_cast<WxUserArea*>(window) != nullptr;
    if (name == "WxStaticTextArea")
        return dynamic_cast<WxStaticTextArea*>(window) != nullptr;
    if (name == "WxPictureButton")
        return dynamic_cast<WxPictureButton*>(window) != nullptr;
    if (name == "WxPictureStatic")
        return dynamic_cast<WxPictureStatic*>(window) != nullptr;
    return window->GetClassInfo()->IsKindOf(wxClassInfo::FindClass(wxString(name)));
}

// Every type is made with the same bounds. Each one is then checked for its control class, type
// string, id, lookup through the dialog, owning dialog and list presence. Lookups by an unused id
// or on a null dialog answer null.
TEST_F(DialogManagerTest, EveryItemTypeMakesItsControlWithItsIdTypeAndList)
{
    int32_t id = 10;
    for (const FactoryCase& c : kFactory) {
        SCOPED_TRACE(c.type);
        ADMItemRef item = Make(id, c.type, {10, 10, 110, 40});
        ASSERT_NE(item, nullptr);
        ASSERT_NE(ControlOf(item), nullptr);
        // On failure the message gives the class name the control actually has.
        EXPECT_TRUE(IsOfClass(ControlOf(item), c.controlClass)) << ControlOf(item)->GetClassInfo()->GetClassName();
        EXPECT_STREQ(S().item->GetItemType(item), c.type);
        EXPECT_EQ(S().item->GetID(item), id);
        EXPECT_EQ(S().dialog->GetItem(Dialog(), id), item);
        EXPECT_EQ(S().item->GetDialog(item), Dialog());
        EXPECT_EQ(S().item->GetList(item) != nullptr, c.hasList);
        // Child id 3 is no child the item knows, so the item itself is the answer.
        EXPECT_EQ(S().item->GetChildItem(item, 3), item) << "an item is its own child part";
        ++id;
    }
    EXPECT_EQ(S().dialog->GetItem(Dialog(), 999), nullptr);
    EXPECT_EQ(S().dialog->GetItem(nullptr, 10), nullptr);
}

// A type string the factory does not know still yields an item, but with no control. Every getter
// on a null item answers -1, null or false. Every setter and Destroy on null must simply return.
TEST_F(DialogManagerTest, UnknownTypeMakesAnItemWithoutControlAndNullItemsAreAnswered)
{
    ADMItemRef item = Make(5, "ADM No Such Type");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(ControlOf(item), nullptr);
    // The id reads back as -1, the same answer as for a null item, even though 5 was passed to
    // Make.
    EXPECT_EQ(S().item->GetID(item), -1);
    S().item->Destroy(item);

    EXPECT_EQ(S().item->GetID(nullptr), -1);
    EXPECT_EQ(S().item->GetDialog(nullptr), nullptr);
    EXPECT_EQ(S().item->GetList(nullptr), nullptr);
    EXPECT_FALSE(S().item->IsVisible(nullptr));
    S().item->SetNotifyProc(nullptr, nullptr);
    S().item->SendNotify(nullptr, kADMUserChangedNotifier);
    S().item->Destroy(nullptr);
}

// The control's own range starts at 0 to 100 while the item reports limits of -10000 to 10000
// points. After a unit is set, a new limit reaches the control converted into that unit. For
// example, 72 pt is one inch, which is 25.4 mm.
TEST_F(DialogManagerTest, SpinEditStartsAtZeroToHundredWhileItsLimitsSayOtherwise)
{
    ADMItemRef spin = Make(3, kADMSpinEditType);
    WxSpinEdit* control = static_cast<WxSpinEdit*>(ControlOf(spin));
    EXPECT_EQ(control->GetMin(), 0);
    EXPECT_EQ(control->GetMax(), 100);
    EXPECT_EQ(control->GetValue(), 0);
    EXPECT_EQ(S().item->GetMinFloatValue(spin), -10000.0f);
    EXPECT_EQ(S().item->GetMaxFloatValue(spin), 10000.0f);
    S().item->SetUnits(spin, kADMMillimeterUnits);
    S().item->SetMaxFloatValue(spin, 72.0f);  // one inch
    EXPECT_NEAR(control->GetMax(), 25.4, 1e-4) << "the range follows in the item's unit";
}

// A 100 by 16 bar comes out horizontal and a 16 by 16 one vertical, so a square shape counts as
// vertical.
TEST_F(DialogManagerTest, ScrollBarOrientationFollowsItsShape)
{
    ADMItemRef wide = Make(3, kADMScrollbarType, {0, 0, 100, 16});
    ADMItemRef square = Make(4, kADMScrollbarType, {0, 20, 16, 36});
    EXPECT_TRUE(static_cast<wxScrollBar*>(ControlOf(wide))->HasFlag(wxSB_HORIZONTAL));
    EXPECT_TRUE(static_cast<wxScrollBar*>(ControlOf(square))->HasFlag(wxSB_VERTICAL));

    // A whole maximum gives a range equal to it and a thumb size of 0. With 10.5 the range rounds
    // up to 11 and the thumb becomes 1.
    S().item->SetMaxFloatValue(wide, 10.0f);
    EXPECT_EQ(static_cast<wxScrollBar*>(ControlOf(wide))->GetThumbSize(), 0);
    EXPECT_EQ(static_cast<wxScrollBar*>(ControlOf(wide))->GetRange(), 10);
    S().item->SetMaxFloatValue(wide, 10.5f);
    EXPECT_EQ(static_cast<wxScrollBar*>(ControlOf(wide))->GetThumbSize(), 1);
    EXPECT_EQ(static_cast<wxScrollBar*>(ControlOf(wide))->GetRange(), 11);
    S().item->SetFloatValue(wide, 7.0f);
    // GetIntValue goes through the item's text, which for a scroll bar holds no number.
    // GetFloatValue still returns the value as set.
    EXPECT_EQ(S().item->GetIntValue(wide), 0) << "a scroll bar's text reads as no number";
    EXPECT_EQ(S().item->GetFloatValue(wide), 7.0f);

    // The thumb stands on whole units, the value reads back as set: a view scrolled to a bar's end stands
    // exactly at its end.
    S().item->SetMaxFloatValue(wide, 144237.3f);
    // Fractional values, including the fractional maximum itself, must come back exactly and not
    // snapped to the thumb's whole positions.
    for (float value : {144237.3f, 1234.75f, 0.0f}) {
        S().item->SetFloatValue(wide, value);
        EXPECT_EQ(S().item->GetFloatValue(wide), value);
    }
    // the thumb moved by the user: its whole position, and at the last one the maximum
    wxScrollBar* bar = static_cast<wxScrollBar*>(ControlOf(wide));
    // Moving the control directly stands for the user dragging. A whole position reads back as
    // that number of units.
    bar->SetThumbPosition(500);
    EXPECT_EQ(S().item->GetFloatValue(wide), 500.0f);
    // By the rounding seen with 10.5, a maximum of 144237.3 gives range 144238 and thumb 1. The
    // last position is then 144237, which must read as the true maximum 144237.3 and not as
    // 144237.
    bar->SetThumbPosition(bar->GetRange() - bar->GetThumbSize());
    EXPECT_EQ(S().item->GetFloatValue(wide), 144237.3f);
}

// A static text made with id 999, like an edit text, gets the size of WxItemFont. A static text
// made with id 1000 does not.
TEST_F(DialogManagerTest, StaticTextsFromId1000KeepTheStandardFontAndFontTwoIsSmaller)
{
    ADMItemRef small = Make(999, kADMTextStaticType);
    ADMItemRef standard = Make(1000, kADMTextStaticType);
    ADMItemRef edit = Make(1001, kADMTextEditType);
    EXPECT_EQ(ControlOf(small)->GetFont().GetPointSize(), WxItemFont().GetPointSize());
    EXPECT_EQ(ControlOf(edit)->GetFont().GetPointSize(), WxItemFont().GetPointSize());
    EXPECT_NE(ControlOf(standard)->GetFont().GetPointSize(), WxItemFont().GetPointSize());

    EXPECT_EQ(S().item->GetFont(edit), kADMDefaultFont);
    // Switching to the small font must change the reported font and the control's size. The new
    // size must be below the item font but at least 7 points.
    S().item->SetFont(edit, kADMSmallFont);
    EXPECT_EQ(S().item->GetFont(edit), kADMSmallFont);
    EXPECT_LT(ControlOf(edit)->GetFont().GetPointSize(), WxItemFont().GetPointSize());
    EXPECT_GE(ControlOf(edit)->GetFont().GetPointSize(), 7) << "the small font stays readable";
}

// The special id kADMUniqueItemID is replaced by a generated id. That id is neither the special
// value nor -1, and looking it up through the dialog finds the item.
TEST_F(DialogManagerTest, UniqueItemIdGetsAToolkitIdThatFindsIt)
{
    ADMItemRef item = Make(kADMUniqueItemID, kADMTextStaticType);
    const int32_t id = S().item->GetID(item);
    EXPECT_NE(id, kADMUniqueItemID);
    EXPECT_NE(id, -1);
    EXPECT_EQ(S().dialog->GetItem(Dialog(), id), item);
}

// The setup for one value check: unit, precision and limits are set in that order before the
// value. shown is the text expected in the item's unit, and readBack is the value expected back in
// points.
struct ValueCase {
    ADMUnits units;
    int32_t precision;
    float minimum, maximum;
    float value;
    const char* shown;
    float readBack;
};

// Both edit types run the same cases. For example, 14.173228 pt is 14.173228 / 72 * 25.4 = 5 mm.
// Trailing zeros are dropped ("100 pt"). Pixel units show no suffix, only the space. Values
// outside the limits are clamped: 80 shows as the maximum 50, and -1 shows as the minimum 0.
TEST_F(DialogManagerTest, FloatValuesShowInTheItemUnitAndReadBackInPoints)
{
    const ValueCase cases[] = {
        {kADMMillimeterUnits, 2, -10000, 10000, 14.173228f, "5 mm", 14.173228f},
        {kADMPointUnits, 2, -10000, 10000, 12.5f, "12.5 pt", 12.5f},
        {kADMPointUnits, 2, -10000, 10000, 100.0f, "100 pt", 100.0f},
        {kADMPointUnits, 2, -10000, 10000, 1.005f, "1 pt", 1.0f},
        {kADMPointUnits, 0, -10000, 10000, 10.4f, "10 pt", 10.0f},
        {kADMInchUnits, 2, -10000, 10000, 36.0f, "0.5 in", 36.0f},
        {kADMCentimeterUnits, 2, -10000, 10000, 28.346457f, "1 cm", 28.346457f},
        {kADMPixelUnits, 2, -10000, 10000, 12.5f, "12.5 ", 12.5f},
        {kADMPointUnits, 2, 0, 50, 80.0f, "50 pt", 50.0f},
        {kADMPointUnits, 2, 0, 50, -1.0f, "0 pt", 0.0f},
    };
    for (const char* type : {kADMTextEditType, kADMSpinEditType}) {
        // Ids restart at 100 for the second type, so each type's items use the same ids 100
        // upward.
        int32_t id = 100;
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(std::string(type) + " " + c.shown);
            ADMItemRef item = Make(id++, type);
            S().item->SetUnits(item, c.units);
            S().item->SetPrecision(item, c.precision);
            S().item->SetMinFloatValue(item, c.minimum);
            S().item->SetMaxFloatValue(item, c.maximum);
            S().item->SetFloatValue(item, c.value);
            EXPECT_EQ(TextOf(item), c.shown);
            // The value read back is the rounded one the text shows. With precision 2, 1.005 reads
            // as 1.0; with precision 0, 10.4 reads as 10.
            EXPECT_NEAR(S().item->GetFloatValue(item), c.readBack, 1e-4);
        }
    }
}

// A suffix in the typed text wins over the item's unit, and a bare number is taken in the item's
// millimetres. A suffix may follow the number without a space ("2.54cm" is 72 pt). Text with no
// number reads as 0, even when it is a valid suffix alone.
TEST_F(DialogManagerTest, TypedTextTakesItsOwnSuffixOrTheItemUnit)
{
    ADMItemRef item = Make(3, kADMTextEditType);
    S().item->SetUnits(item, kADMMillimeterUnits);
    const struct {
        const char* typed;
        float points;
    } cases[] = {{"1 in", 72.0f},  {"5", 14.173228f}, {"5 mm", 14.173228f}, {"2.54cm", 72.0f},
                 {"12 pt", 12.0f}, {"abc", 0.0f},     {"in", 0.0f}};
    for (const auto& c : cases) {
        S().item->SetText(item, c.typed);
        EXPECT_NEAR(S().item->GetFloatValue(item), c.points, 1e-4) << c.typed;
    }
}

// The value is stored in points, so a unit change re-shows the same 72 pt as "25.4 mm" and then as
// "1 in". Setting precision 1 re-shows 12.34 pt rounded to "12.3 pt".
TEST_F(DialogManagerTest, ChangingUnitOrPrecisionReshowsTheSameValue)
{
    ADMItemRef item = Make(3, kADMTextEditType);
    S().item->SetUnits(item, kADMMillimeterUnits);
    S().item->SetFloatValue(item, 72.0f);
    EXPECT_EQ(TextOf(item), "25.4 mm");
    S().item->SetUnits(item, kADMInchUnits);
    EXPECT_EQ(TextOf(item), "1 in");
    S().item->SetUnits(item, kADMPointUnits);
    S().item->SetFloatValue(item, 12.34f);
    S().item->SetPrecision(item, 1);
    EXPECT_EQ(TextOf(item), "12.3 pt");
    S().item->SetUnits(item, kADMNoUnits);
    EXPECT_EQ(TextOf(item), "12.3 pt") << "unit 0 leaves the text as it is";
}

// A slider keeps no label: its text stays empty after SetText. The value it holds before any
// SetIntValue reads as 254.
TEST_F(DialogManagerTest, IntegerValuesOfSlidersSpinsAndTexts)
{
    ADMItemRef slider = Make(3, kADMSliderType, {0, 0, 200, 20});
    S().item->SetText(slider, "Label");
    EXPECT_EQ(TextOf(slider), "");
    EXPECT_EQ(S().item->GetIntValue(slider), 254);
    S().item->SetIntValue(slider, 40);
    EXPECT_EQ(S().item->GetIntValue(slider), 40);

    ADMItemRef spin = Make(4, kADMSpinEditType);
    S().item->SetUnits(spin, kADMMillimeterUnits);
    S().item->SetIntValue(spin, 5);
    EXPECT_EQ(TextOf(spin), "5") << "no unit conversion and no suffix";

    ADMItemRef edit = Make(5, kADMTextEditType);
    // A negative whole value shows with its sign and reads back unchanged.
    S().item->SetIntValue(edit, -42);
    EXPECT_EQ(TextOf(edit), "-42");
    EXPECT_EQ(S().item->GetIntValue(edit), -42);
    // The maximum round-trips even though the current value -42 is left below it.
    S().item->SetMaxIntValue(edit, 7);
    EXPECT_EQ(S().item->GetMaxIntValue(edit), 7);
}

// The notify proc is a plain function pointer, so the lambda cannot capture the counter. It
// reaches the counter through this static pointer instead.
TEST_F(DialogManagerTest, BooleanValuesOfCheckKindsAndLabels)
{
    int notified = 0;
    static int* sNotified;
    sNotified = &notified;
    for (const char* type :
         {kADMTextCheckBoxType, kADMTextRadioButtonType, kADMPictureRadioButtonType, kADMPictureCheckBoxButtonType}) {
        SCOPED_TRACE(type);
        // S().item is loaded by now, so each type's id is 40 plus the length of its type string.
        ADMItemRef item = Make(S().item == nullptr ? 0 : 40 + (int)std::strlen(type), type);
        S().item->SetNotifyProc(item, [](ADMItemRef, ADMNotifierRef) { ++*sNotified; });
        EXPECT_FALSE(S().item->GetBooleanValue(item));
        // Any nonzero value, here 7, counts as true.
        S().item->SetBooleanValue(item, 7);
        EXPECT_TRUE(S().item->GetBooleanValue(item));
        S().item->SetBooleanValue(item, false);
        EXPECT_FALSE(S().item->GetBooleanValue(item));
    }
    EXPECT_EQ(notified, 0) << "setting a value sends no event";
    ADMItemRef check = Make(3, kADMTextCheckBoxType);
    // In toolkit labels '&' marks a mnemonic. The text must still read back with its ampersand as
    // given.
    S().item->SetText(check, "Cut & weed");
    EXPECT_EQ(TextOf(check), "Cut & weed");
    ADMItemRef edit = Make(4, kADMTextEditType);
    // A text edit has no boolean state, so setting true leaves it reading false.
    S().item->SetBooleanValue(edit, true);
    EXPECT_FALSE(S().item->GetBooleanValue(edit));
}

TEST_F(DialogManagerTest, GetTextAlwaysEndsWithinTheCallersBuffer)
{
    ADMItemRef item = Make(3, kADMTextEditType);
    S().item->SetText(item, "Hello, world");
    // A buffer of 8 holds seven characters and the terminator; a buffer of 1 holds only the
    // terminator.
    EXPECT_EQ(TextOf(item, 8), "Hello, ");
    EXPECT_EQ(TextOf(item, 1), "");
    char untouched[4] = {'x', 'y', 'z', '\0'};
    // A size of 0 must leave the buffer entirely unwritten.
    S().item->GetText(item, untouched, 0);
    EXPECT_STREQ(untouched, "xyz");
    // Texts across the suites are in the running language's 8-bit encoding (Mac Roman for English): each
    // byte is one character, and the toolkit shows the character, not the byte.
    S().item->SetText(item, "R\x8Esum\x8E");
    wxTextCtrl* control = dynamic_cast<wxTextCtrl*>(WxADMItem::FromHandle(item)->ADM_GetWxWindowRef());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(std::string(control->GetValue().utf8_str()), "R\xC3\xA9sum\xC3\xA9");
    EXPECT_EQ(TextOf(item), "R\x8Esum\x8E");
    // A buffer of 3 holds two bytes, which in this encoding are two whole characters.
    EXPECT_EQ(TextOf(item, 3), "R\x8E");
    // The length counts bytes of the 8-bit text, not bytes of its UTF-8 form.
    EXPECT_EQ(S().item->GetTextLength(item), 6);
    S().item->SetText(item, std::string(400, 'a').c_str());
    // The length reported for a 400-character text stops at 255.
    EXPECT_EQ(S().item->GetTextLength(item), 255);
    // What the user types comes back in the 8-bit encoding; a character it cannot hold becomes '?'.
    control->ChangeValue(wxString::FromUTF8("Caf\xC3\xA9 \xE2\x98\x83"));
    EXPECT_EQ(TextOf(item), "Caf\x8E ?");
}

// Under Japanese the 8-bit encoding is Shift JIS: two bytes a character, and a cut never splits one.
TEST_F(DialogManagerTest, JapaneseTextsAreShiftJISAndNeverCutInsideACharacter)
{
    // A static, zero-filled suite whose only filled entry reports the interface language as ja_JP.
    // It is static because the global suite pointer is set to it, and the captureless lambda can
    // serve as the entry's function pointer.
    static AIUserSuite japaneseUser{};
    japaneseUser.GetInterfaceLanguageCode = [](char* code, size_t size) -> ASErr {
        std::snprintf(code, size, "%s", "ja_JP");
        return kNoErr;
    };
    // The global suites are saved here and put back at the end, so later tests run in the normal
    // language.
    AIUserSuite* savedUser = sAIUser;
    ADMHostSuite* savedHost = sADMHost;
    sAIUser = &japaneseUser;
    // The host suite is acquired again after the user suite is swapped, so it picks up the
    // Japanese language.
    ASSERT_EQ(AcquireWxSuite(kADMHostSuite, kADMHostSuiteVersion6, &sADMHost), kNoErr);
    ADMItemRef item = Make(3, kADMTextEditType);
    const std::string cutter = "\x83\x4A\x83\x62\x83\x5E\x81\x5B";  // katakana "kattaa" in Shift JIS
    S().item->SetText(item, cutter.c_str());
    wxTextCtrl* control = dynamic_cast<wxTextCtrl*>(WxADMItem::FromHandle(item)->ADM_GetWxWindowRef());
    ASSERT_NE(control, nullptr);
    // The control holds the converted characters, compared here as UTF-8.
    EXPECT_EQ(std::string(control->GetValue().utf8_str()), "\xE3\x82\xAB\xE3\x83\x83\xE3\x82\xBF\xE3\x83\xBC");
    EXPECT_EQ(TextOf(item), cutter);
    // A buffer of 4 leaves three bytes before the terminator. The half character is dropped, so
    // only the first two bytes come back.
    EXPECT_EQ(TextOf(item, 4), cutter.substr(0, 2)) << "three bytes hold one character and a half";
    // A buffer of 5 leaves four bytes, exactly two characters.
    EXPECT_EQ(TextOf(item, 5), cutter.substr(0, 4));
    sAIUser = savedUser;
    sADMHost = savedHost;
}

// A long label must not resize its item: the bounds stay at left 10 and inclusive right 39. On a
// popup list, SetText selects the entry with that text instead of writing free text.
TEST_F(DialogManagerTest, SetTextKeepsThePlaceAndSelectsPopupEntries)
{
    ADMItemRef label = Make(3, kADMTextStaticType, {10, 10, 40, 30});
    S().item->SetText(label, "A label far longer than its item is wide");
    ADMRect bounds;
    S().item->GetBoundsRect(label, &bounds);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.right, 39);

    ADMItemRef popup = Make(4, kADMPopupListType);
    ADMListRef list = S().item->GetList(popup);
    for (const char* text : {"One", "Two", "Three"})
        S().entry->SetText(S().entry->Create(list), text);
    S().item->SetText(popup, "Two");
    EXPECT_EQ(TextOf(popup), "Two");
    S().item->SetText(popup, "Four");
    EXPECT_EQ(TextOf(popup), "Two") << "no match leaves the selection";

    // A popup that can be edited takes any text, matching an entry or not.
    ADMItemRef editable = Make(5, kADMTextEditPopupType);
    S().item->SetText(editable, "free text");
    EXPECT_EQ(TextOf(editable), "free text");
}

TEST_F(DialogManagerTest, JustifyReplacesTheAlignment)
{
    ADMItemRef label = Make(3, kADMTextStaticType);
    // Each justify setting replaces the previous alignment flag rather than adding to it, as the
    // centre step shows by clearing right.
    S().item->SetJustify(label, kADMRightJustify);
    EXPECT_EQ(S().item->GetJustify(label), kADMRightJustify);
    EXPECT_TRUE(ControlOf(label)->HasFlag(wxALIGN_RIGHT));
    S().item->SetJustify(label, kADMCenterJustify);
    EXPECT_TRUE(ControlOf(label)->HasFlag(wxALIGN_CENTRE_HORIZONTAL));
    EXPECT_FALSE(ControlOf(label)->HasFlag(wxALIGN_RIGHT));
    // Item style round-trips any value, even one with no meaning to the toolkit.
    S().item->SetItemStyle(label, 0x1234);
    EXPECT_EQ(S().item->GetItemStyle(label), 0x1234);
}

// Make takes right and bottom as exclusive, while GetBoundsRect reports them inclusive: 110 and 40
// read back as 109 and 39. Setting the read rectangle back must leave it unchanged, so
// SetBoundsRect takes inclusive edges too.
TEST_F(DialogManagerTest, BoundsAreInclusiveAndRoundTrip)
{
    ADMItemRef item = Make(3, kADMUserType, {10, 20, 110, 40});
    ADMRect bounds;
    S().item->GetBoundsRect(item, &bounds);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.top, 20);
    EXPECT_EQ(bounds.right, 109);
    EXPECT_EQ(bounds.bottom, 39);
    S().item->SetBoundsRect(item, &bounds);
    ADMRect again;
    S().item->GetBoundsRect(item, &again);
    EXPECT_EQ(std::memcmp(&bounds, &again, sizeof bounds), 0);
    ADMRect local;
    // The local rectangle starts at 0, so its right edge is the width 100 minus 1.
    S().item->GetLocalRect(item, &local);
    EXPECT_EQ(local.left, 0);
    EXPECT_EQ(local.right, 99);
    EXPECT_EQ(local.bottom, 19);
    // Size keeps the top-left corner. The right edge becomes 10 + 50 - 1 = 59 and the bottom 20 +
    // 60 - 1 = 79.
    S().item->Size(item, 50, 60);
    S().item->GetBoundsRect(item, &again);
    EXPECT_EQ(again.left, 10);
    EXPECT_EQ(again.right, 59);
    EXPECT_EQ(again.bottom, 79);
    // Converting to screen and back must return the starting point unchanged.
    ADMPoint point = {1, 2};
    S().item->LocalToScreenPoint(item, &point);
    S().item->ScreenToLocalPoint(item, &point);
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 2);
}

// Picture 500 loads as a 16-pixel-wide bitmap. Each id passed is recorded even when nothing loads
// for it.
TEST_F(DialogManagerTest, PicturesLoadByIdAndIdsAreRecordedWhateverLoads)
{
    ADMItemRef button = Make(3, kADMPicturePushButtonType);
    S().item->SetPictureID(button, 500);
    const wxBitmap first = static_cast<WxPictureButton*>(ControlOf(button))->GetBitmapLabel();
    ASSERT_TRUE(first.IsOk());
    EXPECT_EQ(first.GetWidth(), 16);
    // Id 0 is recorded while the shown bitmap keeps its 16-pixel width.
    S().item->SetPictureID(button, 0);
    EXPECT_EQ(S().item->GetPictureID(button), 0);
    EXPECT_EQ(static_cast<WxPictureButton*>(ControlOf(button))->GetBitmapLabel().GetWidth(), 16);
    S().item->SetPictureID(button, 666);  // not a PNG
    S().item->SetPictureID(button, 777);  // no such file
    EXPECT_EQ(S().item->GetPictureID(button), 777);
    // After the two failed loads, the shown bitmap must have pure red at pixel (3, 3).
    EXPECT_EQ(PixelOf(static_cast<WxPictureButton*>(ControlOf(button))->GetBitmapLabel(), 3, 3), wxColour(255, 0, 0));

    ADMItemRef picture = Make(4, kADMPictureStaticType);
    S().item->SetPictureID(picture, 500);
    S().item->SetSelectedPictureID(picture, 501);
    EXPECT_EQ(S().item->GetSelectedPictureID(picture), 501);
    const wxBitmap shown = static_cast<WxPictureStatic*>(ControlOf(picture))->GetBitmap();
    EXPECT_EQ(shown.GetWidth(), 15) << "any picture type replaces a static picture";

    // A text push button records its picture ids too.
    ADMItemRef text = Make(5, kADMTextPushButtonType);
    S().item->SetPictureID(text, 500);
    S().item->SetDisabledPictureID(text, 502);
    EXPECT_EQ(S().item->GetPictureID(text), 500);
    EXPECT_EQ(S().item->GetDisabledPictureID(text), 502);

    // A picture radio button keeps three separate bitmaps: normal from 500, selected from 501 (15
    // wide) and disabled from 502.
    ADMItemRef radio = Make(6, kADMPictureRadioButtonType);
    S().item->SetPictureID(radio, 500);
    S().item->SetSelectedPictureID(radio, 501);
    S().item->SetDisabledPictureID(radio, 502);
    wxBitmapRadioButton* control = static_cast<wxBitmapRadioButton*>(ControlOf(radio));
    EXPECT_EQ(control->GetBitmap().GetWidth(), 16);
    EXPECT_EQ(control->GetBitmapSelected().GetWidth(), 15);
    EXPECT_EQ(PixelOf(control->GetBitmapDisabled(), 1, 1), wxColour(0, 160, 0));
}

// SetCursorID reports success for id 130 and installs a cursor on the control. GetCursorID accepts
// a null plug-in argument.
TEST_F(DialogManagerTest, CursorsComeFromTheBundleAndTheirIdIsRecorded)
{
    ADMItemRef item = Make(3, kADMUserType);
    EXPECT_TRUE(S().item->SetCursorID(item, nullptr, 130));
    int32_t id = 0;
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(0x1);
    S().item->GetCursorID(item, &plugin, &id);
    EXPECT_EQ(id, 130);
    EXPECT_EQ(plugin, reinterpret_cast<SPPluginRef>(0x1)) << "the plug-in out argument is not written";
    EXPECT_TRUE(ControlOf(item)->GetCursor().IsOk());
    S().item->SetCursorID(item, nullptr, 145);  // no such file: the standard cursor
    S().item->GetCursorID(item, nullptr, &id);
    // The id 145 is recorded even though its cursor could not be loaded.
    EXPECT_EQ(id, 145);
}

TEST_F(DialogManagerTest, ToolTipsRoundTripBounded)
{
    ADMItemRef item = Make(3, kADMTextPushButtonType);
    S().item->SetTipString(item, "Plot the selection");
    char tip[64];
    S().item->GetTipString(item, tip, sizeof tip);
    EXPECT_STREQ(tip, "Plot the selection");
    char shortTip[5];
    // A buffer of 5 receives four characters and the terminator.
    S().item->GetTipString(item, shortTip, sizeof shortTip);
    EXPECT_STREQ(shortTip, "Plot");
}

TEST_F(DialogManagerTest, ShowEnableAndVisibility)
{
    ADMItemRef item = Make(3, kADMTextEditType);
    EXPECT_TRUE(S().item->IsVisible(item));
    S().item->Show(item, false);
    EXPECT_FALSE(S().item->IsVisible(item));
    // Any nonzero value, here 2, shows the item.
    S().item->Show(item, 2);
    EXPECT_TRUE(S().item->IsVisible(item));
    S().item->Enable(item, false);
    EXPECT_FALSE(S().item->IsEnabled(item));
    S().item->Enable(item, true);
    EXPECT_TRUE(S().item->IsEnabled(item));
    // User data is an opaque pointer handed back as given; any address serves.
    S().item->SetUserData(item, &globals);
    EXPECT_EQ(S().item->GetUserData(item), &globals);
}

// A list box with 60 rows answers a separate scroll bar item for its scroll bar child id.
TEST_F(DialogManagerTest, ListBoxAnswersItsScrollBarForChildOne)
{
    ADMItemRef listBox = Make(3, kADMListBoxType, {10, 10, 210, 110});
    ADMListRef list = S().item->GetList(listBox);
    for (int i = 0; i < 60; ++i)
        S().entry->SetText(S().entry->Create(list), ("Row " + std::to_string(i)).c_str());
    // The dialog is shown and pending events are flushed before the scroll bar is asked for.
    S().dialog->Show(Dialog(), true);
    dialogrunner::Flush();
    ADMItemRef bar = S().item->GetChildItem(listBox, kADMListScrollBarChildID);
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar, listBox);
    EXPECT_STREQ(S().item->GetItemType(bar), kADMScrollbarType);
    EXPECT_EQ(S().item->GetChildItem(listBox, kADMListScrollBarChildID), bar) << "one scroll bar per list box";
    EXPECT_EQ(S().item->GetIntValue(bar), 0);
    // The new position is read back only after another flush.
    S().item->SetIntValue(bar, 20);
    dialogrunner::Flush();
    EXPECT_EQ(S().item->GetIntValue(bar), 20);
    S().item->Destroy(bar);  // belongs to the list box: nothing happens
    // The list box still answers the same scroll bar item after the Destroy call.
    EXPECT_EQ(S().item->GetChildItem(listBox, 1), bar);
}

// The best size reported equals the size the item was made with: 130 - 10 = 120 by 65 - 20 = 45.
// After Size, it follows the new 60 by 300.
TEST_F(DialogManagerTest, FramesAndUserAreasAreAsLargeAsTheyAreMade)
{
    // They have no content of their own to measure: a layout that asks keeps the size the dialog code gave.
    int32_t id = 3;
    for (const char* type : {kADMFrameType, kADMUserType}) {
        ADMItemRef item = Make(id++, type, {10, 20, 130, 65});
        ADMPoint best{};
        S().item->GetBestSize(item, &best);
        EXPECT_EQ(best.x, 120) << type;
        EXPECT_EQ(best.y, 45) << type;
        S().item->Size(item, 60, 300);
        S().item->GetBestSize(item, &best);
        EXPECT_EQ(best.x, 60) << type;
        EXPECT_EQ(best.y, 300) << type;
    }
}

}  // namespace
}  // namespace dmtest
