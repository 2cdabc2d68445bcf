// Item values in points shown in the item's unit, integer and boolean values, and item text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The port's static text first: the generic header hides it.
#include <wx/stattext.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/generic/stattextg.h>
#include <wx/listctrl.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "NumericLocale.h"
#include "Units.h"
#include "WxADMControls.h"
#include "WxADMDialog.h"
#include "WxADMItem.h"
#include "WxADMList.h"

namespace {

// Size of the stack buffers that hold a value's text, such as "12.5 mm". The number and its unit
// suffix must fit in it.
constexpr size_t kValueTextSize = 128;

// Gives the suffix written after a number in each unit. No units, and any unit not listed, give an
// empty suffix, so the text is the number followed by a space.
const char* UnitSuffix(ADMUnits units)
{
    switch (units) {
    case kADMPointUnits: return "pt";
    case kADMInchUnits: return "in";
    case kADMMillimeterUnits: return "mm";
    case kADMCentimeterUnits: return "cm";
    default: return "";
    }
}

// The first line of a text.
wxString FirstLine(const wxString& text)
{
    const int end = text.Find('\n');
    return end == wxNOT_FOUND ? text : text.Left(end);
}

}  // namespace

// Converts a value kept in points into the item's unit. Point units and no units pass it through
// unchanged.
float WxADMItem::PointToUnitsValue(float points) const
{
    switch (units) {
    case kADMInchUnits: return (float)(points * kInchesPerPoint);
    case kADMMillimeterUnits: return (float)(points * kMillimetresPerPoint);
    case kADMCentimeterUnits: return (float)(points * kCentimetresPerPoint);
    default: return points;
    }
}

// Writes a value kept in points as text in the item's unit, followed by its suffix. The result is
// cut to fit the buffer size.
void WxADMItem::FloatToUnitsText(float points, char* buffer, size_t size) const
{
    // Number texts read the same in every locale: a decimal point, as the plug-in writes them.
    NumericLocaleC numeric;
    const float value = PointToUnitsValue(points);
    const char* suffix = UnitSuffix(units);
    // A whole value is written with no decimals. For example, 72 points on an inch item gives 1.0,
    // which is written as "1 in".
    if (value == std::trunc(value)) {
        std::snprintf(buffer, size, "%.f %s", value, suffix);
        return;
    }
    char number[kValueTextSize];
    // Any other value is first written with the item's precision in digits. For example, 12.5 at
    // precision 3 gives "12.500".
    std::snprintf(number, sizeof number, "%.*f", (int)precision, value);
    // Zeros are stripped only when a decimal separator is present, so "100" is not cut to "1". For
    // example, "12.500" becomes "12.5", and "3.00" (2.9999 at precision 2) becomes "3." and then
    // "3".
    if (std::strchr(number, '.') != nullptr || std::strchr(number, ',') != nullptr) {
        size_t length = std::strlen(number);
        while (length > 0 && number[length - 1] == '0')
            number[--length] = '\0';
        if (length > 0 && (number[length - 1] == '.' || number[length - 1] == ','))
            number[--length] = '\0';
    }
    std::snprintf(buffer, size, "%s %s", number, suffix);
}

// Reads a typed value back into points. A unit suffix at the end of the text wins over the item's
// own unit. For example, "2 cm" on an inch item is converted from centimetres.
float WxADMItem::UnitsTextToFloat(const char* text) const
{
    float value = (float)ReadTypedNumber(text, nullptr);
    const size_t length = std::strlen(text);
    // At least one character must come before the two-letter suffix, so a bare "mm" is never taken
    // for a unit.
    if (length >= 3) {
        const char* tail = text + length - 2;
        if (std::strcmp(tail, "mm") == 0)
            return (float)(value * kPointsPerMillimetre);
        if (std::strcmp(tail, "cm") == 0)
            return (float)(value * kPointsPerCentimetre);
        if (std::strcmp(tail, "in") == 0)
            return (float)(value * kPointsPerInch);
        if (std::strcmp(tail, "pt") == 0)
            return value;
    }
    // With no recognised suffix, the number counts in the item's own unit.
    switch (units) {
    case kADMInchUnits: return (float)(value * kPointsPerInch);
    case kADMMillimeterUnits: return (float)(value * kPointsPerMillimetre);
    case kADMCentimeterUnits: return (float)(value * kPointsPerCentimetre);
    default: return value;
    }
}

// ---- the list box's scroll bar: its value is the first visible row ----

namespace {

// Gives the first visible row of the list that owns this scroll bar. An empty list reads as row 0.
int ScrollTop(WxADMItem* listBox)
{
    MyListCtrl* listCtrl = listBox->ADM_GetList()->ListCtrl();
    return listCtrl->GetItemCount() > 0 ? (int)listCtrl->GetTopItem() : 0;
}

// Scrolls the owning list so that the given row is at the top. The row is clamped so the last page
// stays full. For example, with 50 rows and 10 per page, any row above 40 becomes 40.
void ScrollTo(WxADMItem* listBox, int row)
{
    MyListCtrl* listCtrl = listBox->ADM_GetList()->ListCtrl();
    const int count = listCtrl->GetItemCount();
    if (count == 0)
        return;
    const int last = std::max(count - listCtrl->GetCountPerPage(), 0);
    row = std::clamp(row, 0, last);
    wxRect first;
    // The scroll distance is in pixels: the change in rows times the first row's height. Without a
    // usable height, nothing scrolls.
    if (!listCtrl->GetItemRect(0, first) || first.height <= 0)
        return;
    listCtrl->ScrollList(0, (row - ScrollTop(listBox)) * first.height);
}

}  // namespace

// Clamps the value to the item's range before anything is shown. An item that is a list's scroll
// bar takes the value as a row number and shows no text.
void WxADMItem::ADM_SetFloatValue(float points)
{
    if (points < minValue)
        points = minValue;
    if (points > maxValue)
        points = maxValue;
    if (scrollOwner != nullptr) {
        ScrollTo(scrollOwner, (int)points);
        return;
    }
    switch (kind) {
    case kWxSpinEdit:
        textTyped = false;  // the program's value replaces what was typed
        // The spin control works in the item's unit, so the value in points is converted first.
        static_cast<WxSpinEdit*>(window)->SetValue(PointToUnitsValue(points));
        break;
    case kWxScrollbar:
    case kWxSlider: {
        // Bars and sliders move in whole steps. The minimum is truncated and the maximum is
        // rounded up, which matches the rounded-up range set in UpdateRange. For example, a
        // maximum of 10.2 puts the position at 11.
        float position = points;
        if (position == minValue)
            position = std::trunc(position);
        else if (position == maxValue)
            position = std::trunc(position + 0.9999f);
        if (kind == kWxScrollbar) {
            wxScrollBar* bar = static_cast<wxScrollBar*>(window);
            bar->SetThumbPosition((int)position);
            // The exact value and the thumb position it produced are kept. ADM_GetFloatValue then
            // returns the value as set, not the truncated position, as long as the thumb has not
            // moved.
            barValue = points;
            barPosition = bar->GetThumbPosition();
        } else
            static_cast<wxSlider*>(window)->SetValue((int)position);
        break;
    }
    default: break;
    }
    char text[kValueTextSize];
    // Every kind also gets the text form of the value. For a spin edit this writes the formatted
    // text over what SetValue showed.
    FloatToUnitsText(points, text, sizeof text);
    ADM_SetText(text);
}

// Returns the value in points. Sliders give their integer position, and text items parse their
// shown text through UnitsTextToFloat.
float WxADMItem::ADM_GetFloatValue()
{
    if (scrollOwner != nullptr)
        return (float)ScrollTop(scrollOwner);
    if (kind == kWxScrollbar) {
        // The thumb steps in whole units: where the value set left it, the value reads back as set; its
        // last position, one thumb short of the range, stands for the maximum itself.
        const wxScrollBar* bar = static_cast<wxScrollBar*>(window);
        const int position = bar->GetThumbPosition();
        if (position == barPosition)
            return std::min(std::max(barValue, minValue), maxValue);
        // A thumb moved as far as it goes (range minus thumb size) stands for the maximum. Any
        // other moved position is taken as a whole value.
        if (position > 0 && position >= bar->GetRange() - bar->GetThumbSize())
            return maxValue;
        return (float)position;
    }
    if (kind == kWxSlider)
        return (float)static_cast<wxSlider*>(window)->GetValue();
    char text[kValueTextSize];
    ADM_GetText(text, sizeof text);
    return UnitsTextToFloat(text);
}

// Unlike ADM_SetFloatValue, this neither clamps the value nor converts units. Sliders and spin
// edits take the integer as it is, and other items show it as decimal text.
void WxADMItem::ADM_SetIntValue(ADMInt32 value)
{
    if (scrollOwner != nullptr) {
        ScrollTo(scrollOwner, value);
        return;
    }
    if (kind == kWxSlider) {
        static_cast<wxSlider*>(window)->SetValue(value);
        return;
    }
    if (kind == kWxSpinEdit) {
        textTyped = false;
        static_cast<WxSpinEdit*>(window)->SetValue(value);
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d", (int)value);
    ADM_SetText(text);
}

ADMInt32 WxADMItem::ADM_GetIntValue()
{
    if (scrollOwner != nullptr)
        return ScrollTop(scrollOwner);
    if (kind == kWxSlider)
        return static_cast<wxSlider*>(window)->GetValue();
    char text[kValueTextSize];
    ADM_GetText(text, sizeof text);
    // strtol reads only the leading integer, so "12.7 mm" gives 12, and a text with no number
    // gives 0.
    return (ADMInt32)std::strtol(text, nullptr, 10);
}

// Only the check box, radio button and picture toggle kinds hold a state. Other kinds ignore the
// call.
void WxADMItem::ADM_SetBooleanValue(bool value)
{
    switch (kind) {
    case kWxTextCheckBox: static_cast<wxCheckBox*>(window)->SetValue(value); break;
    case kWxTextRadioButton:
    case kWxPictureRadioButton: static_cast<WxCheckWindow*>(window)->SetValue(value); break;
    case kWxPictureCheckBoxButton: static_cast<wxBitmapToggleButton*>(window)->SetValue(value); break;
    default: break;
    }
}

// Kinds without a state read as false.
bool WxADMItem::ADM_GetBooleanValue()
{
    switch (kind) {
    case kWxTextCheckBox: return static_cast<wxCheckBox*>(window)->GetValue();
    case kWxTextRadioButton:
    case kWxPictureRadioButton: return static_cast<WxCheckWindow*>(window)->GetValue();
    case kWxPictureCheckBoxButton: return static_cast<wxBitmapToggleButton*>(window)->GetValue();
    default: return false;
    }
}

// Pushes the range, converted to the item's unit, into spin edits and sliders. A slider's minimum
// is truncated and its maximum rounded up to a whole step.
void WxADMItem::UpdateRange()
{
    switch (kind) {
    case kWxSpinEdit:
        static_cast<WxSpinEdit*>(window)->SetRange(PointToUnitsValue(minValue), PointToUnitsValue(maxValue));
        break;
    case kWxSlider:
        static_cast<wxSlider*>(window)->SetRange((int)PointToUnitsValue(minValue),
                                                 (int)(PointToUnitsValue(maxValue) + 0.9999f));
        break;
    default: break;
    }
}

void WxADMItem::ADM_SetMinFloatValue(float value)
{
    minValue = value;
    UpdateRange();
}

void WxADMItem::ADM_SetMaxFloatValue(float value)
{
    maxValue = value;
    UpdateRange();
    if (kind == kWxScrollbar && window != nullptr) {
        wxScrollBar* bar = static_cast<wxScrollBar*>(window);
        // A scroll bar's range is the maximum rounded up. Its thumb is one step wide when the
        // maximum is above 10, and no step otherwise. The position and page size are kept.
        bar->SetScrollbar(bar->GetThumbPosition(), maxValue > 10 ? 1 : 0, (int)(maxValue + 0.9999f),
                          bar->GetPageSize());
    }
}

void WxADMItem::ADM_SetSmallIncrement(float value)
{
    smallIncrement = value;
    if (kind == kWxSpinEdit)
        static_cast<WxSpinEdit*>(window)->SetIncrement(PointToUnitsValue(value));
}

// For a scroll bar, the large increment becomes its page size. The position, thumb and range are
// kept.
void WxADMItem::ADM_SetLargeIncrement(float value)
{
    largeIncrement = value;
    if (kind == kWxScrollbar && window != nullptr) {
        wxScrollBar* bar = static_cast<wxScrollBar*>(window);
        bar->SetScrollbar(bar->GetThumbPosition(), bar->GetThumbSize(), bar->GetRange(), (int)value);
    }
}

// Rewrites the shown value in the new unit. The old text is read through its own suffix, so "1 in"
// still reads as 72 points and is then shown as "25.4 mm" on a millimetre item.
void WxADMItem::ADM_SetUnits(ADMUnits code)
{
    units = code;
    UpdateRange();
    if (code != kADMNoUnits && scrollOwner == nullptr && window != nullptr)
        ADM_SetFloatValue(ADM_GetFloatValue());
}

// Redraws the shown value with the new number of digits, which also sets the digits of a spin
// edit.
void WxADMItem::ADM_SetPrecision(ADMInt32 digits)
{
    precision = digits;
    if (kind == kWxSpinEdit && window != nullptr)
        static_cast<WxSpinEdit*>(window)->SetDigits((int)digits);
    if (scrollOwner == nullptr && window != nullptr)
        ADM_SetFloatValue(ADM_GetFloatValue());
}

void WxADMItem::ADM_SetText(const char* text)
{
    if (window == nullptr)
        return;
    const wxString shown = WxTextFromC(text);
    // Setting a label can resize the control. The place it had before is restored afterwards, so
    // the dialog layout does not shift.
    const wxRect place = window->GetRect();
    switch (kind) {
    case kWxTextStatic:
    case kWxTextPushButton:
    case kWxTextCheckBox:
        // Labels are shown as they stand: an ampersand is a character, not a mnemonic.
        static_cast<wxControl*>(window)->SetLabelText(shown);
        break;
    case kWxTextRadioButton:
    case kWxFrame:
    case kWxSlider:
        window->SetLabel(shown);
        window->Refresh();
        break;
    // ChangeValue sends no text event, so setting the text does not count as typing.
    case kWxTextEdit: static_cast<wxTextCtrl*>(window)->ChangeValue(shown); break;
    case kWxSpinEdit:
        textTyped = false;
        static_cast<WxSpinEdit*>(window)->SetTextValue(shown);
        break;
    // A popup list shows the text by selecting the entry that matches it.
    case kWxPopupList: list->ADM_SelectString(shown); break;
    case kWxTextEditPopup: static_cast<wxComboBox*>(window)->ChangeValue(shown); break;
    default: break;
    }
    if (window->GetRect() != place)
        window->SetSize(place);
}

// Returns what the item shows. Edit fields give only their first line, and a popup list with no
// selection (index -1) gives an empty text.
wxString WxADMItem::ItemText()
{
    if (window == nullptr)
        return wxString();
    switch (kind) {
    case kWxTextStatic:
    case kWxTextPushButton:
    case kWxTextCheckBox: return static_cast<wxControl*>(window)->GetLabelText();
    case kWxTextRadioButton:
    case kWxFrame: return window->GetLabel();
    case kWxTextEdit: return FirstLine(static_cast<wxTextCtrl*>(window)->GetValue());
    case kWxSpinEdit: return FirstLine(static_cast<WxSpinEdit*>(window)->GetText()->GetValue());
    case kWxPopupList: {
        const int index = list->ADM_GetSelection();
        return index >= 0 ? list->ADM_GetString(index) : wxString();
    }
    case kWxTextEditPopup: return static_cast<wxComboBox*>(window)->GetValue();
    default: return wxString();
    }
}

void WxADMItem::ADM_GetText(char* buffer, ADMInt32 length)
{
    // The text is copied into a buffer of the given length.
    WxCopyTextOut(ItemText(), buffer, length);
}

void WxADMItem::ADM_SetJustify(ADMJustify code)
{
    justify = code;
    if (window == nullptr)
        return;
    // Replaces the whole style flag with the alignment alone. The code is stored even when the
    // item has no window yet.
    const long style = code == kADMCenterJustify  ? wxALIGN_CENTRE_HORIZONTAL
                       : code == kADMRightJustify ? wxALIGN_RIGHT
                                                  : 0;
    window->SetWindowStyleFlag(style);
    window->Refresh();
}

void WxADMItem::SpinTextKeyNotifyCallBack(wxKeyEvent& event)
{
    // Keys that apply, leave or move in the field change nothing of its text.
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_TAB:
    case WXK_ESCAPE:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_HOME:
    case WXK_END:
    case WXK_SHIFT:
    case WXK_CONTROL:
    case WXK_ALT: event.Skip(); return;
    default: break;
    }
    // Any other key records the field's text at that moment and marks it as typed. The event is
    // always passed on.
    typedText = static_cast<WxSpinEdit*>(window)->GetText()->GetValue();
    textTyped = true;
    event.Skip();
}

// Text the user changes (the program's own changes send no text event).
void WxADMItem::SpinTextChangedCallBack(wxCommandEvent& event)
{
    // The text is recorded so that SpinUpdatedNotifyCallBack can tell a typed value from one
    // changed by the arrows.
    typedText = static_cast<WxSpinEdit*>(window)->GetText()->GetValue();
    textTyped = true;
    event.Skip();
}

void WxADMItem::PopupTextChangedCallBack(wxCommandEvent& event)
{
    // Only typing counts: the program sets the text while the field has no focus, or in a notification.
    wxWindow* focus = wxWindow::FindFocus();
    // A change counts as typed only while the focus is on the combo box or inside it.
    if (focus != nullptr && (focus == window || window->IsDescendant(focus)))
        popupTyped = true;
    event.Skip();
}

bool WxADMItem::HasTypedText() const
{
    if (window == nullptr)
        return false;
    if (kind == kWxSpinEdit)
        return textTyped;
    if (kind == kWxTextEditPopup)
        return popupTyped;
    return false;
}

// Applies pending typing as Return would. A spin edit gets a spin event with its current value. A
// popup gets a text-enter event carrying its current text, after its typed flag is cleared.
void WxADMItem::ApplyTypedText()
{
    if (!HasTypedText())
        return;
    if (kind == kWxSpinEdit) {
        WxSpinEdit* spin = static_cast<WxSpinEdit*>(window);
        wxSpinDoubleEvent update(wxEVT_SPINCTRLDOUBLE, spin->GetId(), spin->GetValue());
        update.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(update);
    } else {
        popupTyped = false;
        wxCommandEvent enter(wxEVT_TEXT_ENTER, window->GetId());
        enter.SetEventObject(window);
        enter.SetString(static_cast<wxComboBox*>(window)->GetValue());
        window->GetEventHandler()->ProcessEvent(enter);
    }
}

// Leaving a field applies what was typed into it, as Return does. It runs once the focus has moved, and
// only while the dialog still takes input (not while it hides at its end).
void WxADMItem::TypedTextFocusLostCallBack(wxFocusEvent& event)
{
    event.Skip();
    if (!HasTypedText())
        return;
    // Deferred with CallAfter so that it runs after the focus has moved. The window's dialog is
    // looked up at that time.
    CallAfter([this] {
        WxADMDialog* dialog = dynamic_cast<WxADMDialog*>(wxGetTopLevelParent(window));
        if (dialog != nullptr && dialog->TakesInput())
            ApplyTypedText();
    });
}

void WxADMItem::SpinUpdatedNotifyCallBack(wxSpinDoubleEvent& event)
{
    WxSpinEdit* spin = static_cast<WxSpinEdit*>(window);
    // The program's value, or arrows that stepped from what was typed (the step took the typed number): what the
    // field shows is the update.
    if (!textTyped || spin->GetText()->GetValue() != typedText) {
        textTyped = false;
        ADM_SetFloatValue(ADM_GetFloatValue());
        event.Skip();
        return;
    }
    // The typed number counts in the item's unit, with a decimal point or comma; a suffix after it is ignored.
    const std::string typed = WxTextToPlatform(typedText);
    const char* end = nullptr;
    // The end pointer tells whether any number was read at all.
    const double typedValue = ReadTypedNumber(typed.c_str(), &end);
    if (end == typed.c_str()) {
        // A text without a number (an emptied field, a word) is not a value: the field keeps the one it had,
        // shows it again and tells nobody of a change.
        textTyped = false;
        // The event is not passed on, so no change is reported.
        spin->ShowAgain();
        return;
    }
    // The typed number is rounded as the field shows it. The item is then reformatted and this
    // event is passed on.
    spin->SetValue(spin->Rounded(typedValue));  // once, as the field shows it
    textTyped = false;
    ADM_SetFloatValue(ADM_GetFloatValue());
    event.Skip();
    // Handled directly, this second event finds textTyped false and takes the reformatting path,
    // so the update is reported with the value as stored.
    wxSpinDoubleEvent applied(wxEVT_SPINCTRLDOUBLE, spin->GetId(), spin->GetValue());
    applied.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(applied);
}
