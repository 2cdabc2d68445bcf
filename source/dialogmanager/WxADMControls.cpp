// The layer's own controls: check window, picture radio button, frame box, user area, spin edit.
#include "WxADMControls.h"
#include "NumericLocale.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>

// Draws nothing unless the window holds the focus, accepts it, and the area is at least 3 pixels
// each way. For example, a 20 x 20 picture button passes its rectangle deflated by 2, which is 16
// x 16 at 2,2, so it gets a ring.
void WxDrawFocusRing(wxDC& dc, wxWindow* window, const wxRect& area)
{
    // The toolkit may leave the focus of a new dialog on a label or a picture that takes no keys: the keyboard is
    // not there, and no ring shows.
    if (wxWindow::FindFocus() != window || !window->AcceptsFocus() || area.width < 3 || area.height < 3)
        return;
    // The transparent brush keeps this an outline only. The callers draw it last, so the content
    // they painted beneath stays visible inside the ring.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxColour(40, 40, 40), 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(area.x, area.y, area.width, area.height);
}

void WxSelectOnlyWhileFocused(wxTextCtrl* text)
{
    // Skip lets the toolkit's own focus handling run after the selection is dropped.
    text->Bind(wxEVT_KILL_FOCUS, [text](wxFocusEvent& event) {
        text->SelectNone();
        event.Skip();
    });
}

void WxRefreshOnFocus(wxWindow* window)
{
    // The handler is bound to the window it captures, so it only runs while that window exists.
    // Skip keeps the focus change itself going.
    auto repaint = [window](wxFocusEvent& event) {
        window->Refresh();
        event.Skip();
    };
    window->Bind(wxEVT_SET_FOCUS, repaint);
    window->Bind(wxEVT_KILL_FOCUS, repaint);
}

// ---- WxCheckWindow ----

WxCheckWindow::WxCheckWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                             bool radioBehaviour)
    : wxControl(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE), radio(radioBehaviour)
{
    // With this background style the toolkit does not erase the window first, so each paint must
    // cover the whole client area. The picture radio button's PaintOn fills it before anything
    // else.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_LEFT_DOWN, &WxCheckWindow::OnLeftDown, this);
    // The toolkit sends a double-click event in place of the second press of a quick double click.
    // Binding it here means that second press also sets pressed, and its release counts as a
    // click.
    Bind(wxEVT_LEFT_DCLICK, &WxCheckWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &WxCheckWindow::OnLeftUp, this);
    WxRefreshOnFocus(this);
}

// Only Click sends the clicked event. SetValue changes the state quietly, and it skips the repaint
// when the state does not change.
void WxCheckWindow::SetValue(bool value)
{
    if (checked == value)
        return;
    checked = value;
    Refresh();
}

wxSize WxCheckWindow::DoGetBestSize() const
{
    // wxClientDC needs a non-const window, hence the cast; only the label is measured.
    wxClientDC dc(const_cast<WxCheckWindow*>(this));
    dc.SetFont(GetFont());
    wxSize text = dc.GetTextExtent(GetLabel());
    // The label's width gains 18 pixels and the height is at least 16. For example, a label
    // measuring 40 x 13 gives 58 x 16.
    return wxSize(text.x + 18, std::max(text.y, 16));
}

void WxCheckWindow::OnLeftDown(wxMouseEvent& event)
{
    pressed = true;
    event.Skip();
}

void WxCheckWindow::OnLeftUp(wxMouseEvent& event)
{
    // Skip comes first, so the release is passed on whether or not a click follows.
    event.Skip();
    // A release without a press here is ignored, such as a press made outside and dragged in. A
    // release outside the client area only cancels the press.
    if (!pressed)
        return;
    pressed = false;
    if (GetClientRect().Contains(event.GetPosition()))
        Click();
}

void WxCheckWindow::Click()
{
    if (!IsEnabled())
        return;
    // A radio stays checked, so clicking a checked radio sends the event again with the same
    // state. Otherwise the state toggles.
    SetValue(radio ? true : !checked);
    wxCommandEvent clicked(wxEVT_CHECKBOX, GetId());
    clicked.SetEventObject(this);
    // The event's integer is the new state, 1 for checked and 0 for unchecked.
    clicked.SetInt(checked ? 1 : 0);
    // A command event goes first to this window's handlers, including the event table of a
    // subclass, and then on to its parents.
    ProcessWindowEvent(clicked);
}

// ---- wxBitmapRadioButton ----

wxBEGIN_EVENT_TABLE(wxBitmapRadioButton, WxCheckWindow)
    EVT_PAINT(wxBitmapRadioButton::OnPaint)
    EVT_CHECKBOX(wxID_ANY, wxBitmapRadioButton::OnClicked)
wxEND_EVENT_TABLE()

wxBitmapRadioButton::wxBitmapRadioButton(wxWindow* parent, wxWindowID id, const wxString& label,
                                         const wxPoint& position, const wxSize& size)
    : WxCheckWindow(parent, id, position, size, true)
{
    // The label is measured for the best size, but PaintOn draws only the picture.
    SetLabel(label);
}

void wxBitmapRadioButton::OnClicked(wxCommandEvent& event)
{
    SetValue(true);
    // Skip passes the clicked event on to the dialog's handlers once the button is selected.
    event.Skip();
}

void wxBitmapRadioButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintOn(dc);
}

void wxBitmapRadioButton::PaintOn(wxDC& dc)
{
    // The background fill covers the whole client area, because the base class's background style
    // leaves erasing to this code. A hidden button gets only this fill.
    const wxSize size = GetClientSize();
    const wxColour background = GetBackgroundColour();
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(background, 1));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (!IsShown())
        return;
    const bool enabled = IsEnabled();
    const bool selected = GetValue();
    // Disabled outranks selected: a disabled, selected button shows its disabled picture. An icon
    // of the chosen state is drawn in preference to the bitmap of that state.
    const wxIcon& chosenIcon = !enabled ? iconDisabled : selected ? iconSelected : icon;
    const wxBitmap& chosenBitmap = !enabled ? bitmapDisabled : selected ? bitmapSelected : bitmap;
    const wxColour frame = enabled ? wxColour(128, 128, 128) : wxColour(160, 160, 160);
    dc.SetPen(wxPen(frame, 1));
    // A selected button fills its rounded frame with the frame's grey; an unselected one fills it
    // with the background.
    dc.SetBrush(wxBrush(selected ? frame : background));
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, 2.0);
    // Pictures are centred. For example, a 16-pixel picture in a 24-pixel button is drawn at 4; an
    // odd leftover rounds toward the top left.
    if (chosenIcon.IsOk())
        dc.DrawIcon(chosenIcon, (size.x - chosenIcon.GetWidth()) / 2, (size.y - chosenIcon.GetHeight()) / 2);
    else if (chosenBitmap.IsOk())
        dc.DrawBitmap(chosenBitmap, (size.x - chosenBitmap.GetWidth()) / 2, (size.y - chosenBitmap.GetHeight()) / 2,
                      false);
    // Deflating by 2 puts the ring inside the rounded frame, so the frame does not hide it.
    WxDrawFocusRing(dc, this, wxRect(size).Deflate(2));
}

// ---- wxCustomStaticBox ----

wxBEGIN_EVENT_TABLE(wxCustomStaticBox, wxStaticBox)
    EVT_PAINT(wxCustomStaticBox::OnPaint)
wxEND_EVENT_TABLE()

void wxCustomStaticBox::OnPaint(wxPaintEvent&)
{
    // Creating a paint context in a paint handler is required even when nothing else is drawn.
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(dc.GetBackground().IsOk() ? dc.GetBackground().GetColour() : GetBackgroundColour()));
}

// ---- WxFrameBox ----

WxFrameBox::WxFrameBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxStaticText(parent, id, wxEmptyString, position, size, wxST_NO_AUTORESIZE)
{
}

void WxFrameBox::SetLabel(const wxString& label)
{
    // The label is kept apart from the static text's own, so the window itself shows no text.
    // GetLabel returns this copy.
    frameLabel = label;
    RefreshOnDialog();
}

bool WxFrameBox::Show(bool show)
{
    const bool changed = wxStaticText::Show(show);
    // Visibility and enabled state change how the dialog paints the frame, so its area is
    // repainted.
    RefreshOnDialog();
    return changed;
}

bool WxFrameBox::Enable(bool enable)
{
    const bool changed = wxStaticText::Enable(enable);
    RefreshOnDialog();
    return changed;
}

void WxFrameBox::RefreshOnDialog()
{
    // The parent's area is repainted, one pixel wider on every side. For example, a box at 10,10
    // of 100 x 50 refreshes 9,9 to 102 x 52.
    if (GetParent() != nullptr)
        GetParent()->RefreshRect(GetRect().Inflate(1));
}

// ---- WxUserArea ----

WxUserArea::WxUserArea(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
{
    WxRefreshOnFocus(this);
}

// ---- WxSpinArrows ----

WxSpinArrows::WxSpinArrows(wxWindow* parent, std::function<void(int)> stepper)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxSize(16, 20), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      step(std::move(stepper))
{
    Bind(wxEVT_PAINT, &WxSpinArrows::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &WxSpinArrows::OnLeftDown, this);
    // As in the check window, each press of a quick double click steps once.
    Bind(wxEVT_LEFT_DCLICK, &WxSpinArrows::OnLeftDown, this);
}

void WxSpinArrows::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const wxColour ink = IsEnabled() ? wxColour(64, 64, 64) : wxColour(160, 160, 160);
    dc.SetPen(wxPen(wxColour(160, 160, 160), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.DrawLine(0, size.y / 2, size.x, size.y / 2);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ink));
    const int middle = size.x / 2;
    const int half = size.y / 2;
    // For the default 16 x 20 arrows: middle is 8, half is 10, and wing is max(min(4, 5), 2) = 4.
    // The up triangle is then (8,3), (4,7), (12,7), and the down one is (8,17), (4,13), (12,13).
    const int wing = std::max(std::min(size.x / 4, half / 2), 2);
    const wxPoint up[] = {
        {middle, half / 2 - wing / 2}, {middle - wing, half / 2 + wing / 2}, {middle + wing, half / 2 + wing / 2}};
    const wxPoint down[] = {{middle, half + half / 2 + wing / 2},
                            {middle - wing, half + half / 2 - wing / 2},
                            {middle + wing, half + half / 2 - wing / 2}};
    dc.DrawPolygon(3, up);
    dc.DrawPolygon(3, down);
}

void WxSpinArrows::OnLeftDown(wxMouseEvent& event)
{
    if (IsEnabled() && step)
        step(event.GetY() < GetClientSize().y / 2 ? +1 : -1);
}

// ---- WxSpinEdit ----

namespace {
// The arrows' width, the same as the 16 pixels WxSpinArrows is created with.
constexpr int kArrowWidth = 16;
}

WxSpinEdit::WxSpinEdit(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
{
    // The window must exist before its children, so Create runs before the text and arrows are
    // made.
    Create(parent, id, position, size, wxBORDER_NONE);
    // The starting text "0" matches programText and value. The enter style makes Enter produce the
    // text-enter event.
    text = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER | wxTE_RIGHT);
    // The arrows are a child of the spin edit, so they cannot outlive the this the lambda
    // captures.
    arrows = new WxSpinArrows(this, [this](int direction) { Step(direction); });
    // Enter reports the stored value; the typed text is not read here.
    text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { SendUpdated(); });
    WxSelectOnlyWhileFocused(text);
    text->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        // Up and Down are not skipped, so they step instead of reaching the text field. Every
        // other key goes on to it.
        if (event.GetKeyCode() == WXK_UP)
            Step(+1);
        else if (event.GetKeyCode() == WXK_DOWN)
            Step(-1);
        else
            event.Skip();
    });
    // The constructor's size is known by now, so the children are placed once here and again on
    // each move.
    LayOut();
}

void WxSpinEdit::LayOut()
{
    const wxSize size = GetClientSize();
    // For example, a 60 x 22 spin edit gives a 44 x 22 text at 0,0 and 16 x 22 arrows at 44,0. The
    // max of 1 keeps sizes positive when the spin edit is narrower than 17.
    const int textWidth = std::max(size.x - kArrowWidth, 1);
    text->SetSize(0, 0, textWidth, std::max(size.y, 1));
    arrows->SetSize(textWidth, 0, kArrowWidth, std::max(size.y, 1));
}

void WxSpinEdit::DoMoveWindow(int x, int y, int width, int height)
{
    wxControl::DoMoveWindow(x, y, width, height);
    LayOut();
}

wxSize WxSpinEdit::DoGetBestSize() const
{
    const wxSize textBest = text->GetBestSize();
    return wxSize(textBest.x + kArrowWidth, textBest.y);
}

// Only the text field draws characters, so only it gets the font; its result is returned.
bool WxSpinEdit::SetFont(const wxFont& font)
{
    wxControl::SetFont(font);
    return text->SetFont(font);
}

bool WxSpinEdit::Enable(bool enable)
{
    const bool changed = wxControl::Enable(enable);
    // The arrows choose their ink from their own enabled state, so they must follow along.
    text->Enable(enable);
    arrows->Enable(enable);
    return changed;
}

void WxSpinEdit::SetRange(double newMinimum, double newMaximum)
{
    // The current value is not clamped here; the next SetValue clamps it. If minimum exceeds
    // maximum, SetValue ends at maximum, since that test runs second.
    minimum = newMinimum;
    maximum = newMaximum;
}

void WxSpinEdit::SetValue(double newValue)
{
    if (newValue < minimum)
        newValue = minimum;
    if (newValue > maximum)
        newValue = maximum;
    value = newValue;
    // Numbers are written with a decimal point whatever the user's locale: the item reads them back so.
    char number[64];
    {
        // The braces end numeric's lifetime as soon as the number is written.
        NumericLocaleC numeric;
        // %g writes up to six significant digits: 0.1 is "0.1" and 1234567 is "1.23457e+06".
        std::snprintf(number, sizeof number, "%g", value);
    }
    programText = wxString(number, wxConvLibc);
    // ChangeValue sends no text event, so showing a value does not look like typing.
    text->ChangeValue(programText);
}

void WxSpinEdit::SetTextValue(const wxString& shown)
{
    programText = shown;
    text->ChangeValue(shown);
    // An empty text is shown but leaves the value as it was.
    const std::string bytes(shown.mb_str(wxConvLibc));
    if (bytes.empty())
        return;
    const char* end = nullptr;
    // errno is cleared so that only this read's error counts.
    errno = 0;
    const double number = ReadTypedNumber(bytes.c_str(), &end);
    // The value changes only when the whole text is read and lies in the range. For example, with
    // a range of 0 to 100, "150" is shown but the value stays.
    if (end != nullptr && *end == '\0' && errno == 0 && number >= minimum && number <= maximum)
        value = number;
}

double WxSpinEdit::Rounded(double number) const
{
    if (digits < 0 || !std::isfinite(number))
        return number;
    // The nudge multiplies rather than adds, so it moves negatives away from zero too. With 2
    // digits, -1.005 gives -100.5 and a hair more, which rounds to -101, so the result is -1.01.
    const double scale = std::pow(10.0, digits);
    // A half typed in decimals may lie a hair below it in binary (0.285 is 0.28499...): it rounds up as typed.
    return std::round(number * scale * (1 + 1e-12)) / scale;
}

void WxSpinEdit::ShowAgain()
{
    // The value is untouched; only the text goes back.
    text->ChangeValue(programText);
}

void WxSpinEdit::Step(int direction)
{
    if (!IsEnabled())
        return;
    // Step from what the text shows, so that a typed number counts: with the decimal point SetValue writes
    // whatever the user's locale, or the decimal comma a person types, rounded as the field rounds it (in a
    // field of whole numbers 12,5 counts as 13 and steps to 14 or 12).
    const std::string bytes(text->GetValue().mb_str(wxConvLibc));
    const char* end = nullptr;
    const double shown = Rounded(ReadTypedNumber(bytes.c_str(), &end));
    // An end at the start of the text means nothing was read, for example an empty text or
    // letters. The stored value is then the base.
    const double base = (end != nullptr && end != bytes.c_str()) ? shown : value;
    // SetValue clamps, so stepping up from a maximum of 100 leaves 100, and the event is still
    // sent.
    SetValue(base + direction * increment);
    SendUpdated();
}

void WxSpinEdit::SendUpdated()
{
    // The event has the type a double spin control sends and carries the stored value. Being a
    // command event, it reaches the parents.
    wxSpinDoubleEvent updated(wxEVT_SPINCTRLDOUBLE, GetId(), value);
    updated.SetEventObject(this);
    ProcessWindowEvent(updated);
}

// ---- WxStaticTextArea ----

namespace {

// Characters of the scripts written without blanks between words (Chinese and Japanese): a line may break before
// or after any of them.
bool IsUnspacedScript(wxUniChar c)
{
    const unsigned code = c.GetValue();
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
           (code >= 0xFFE0 && code <= 0xFFE6);
}

// Whether a line may break between two characters that are not blanks: next to such a character, but never before a
// closing mark, a small kana or the long-vowel mark, nor after an opening bracket.
bool MayBreakBetween(wxUniChar before, wxUniChar after)
{
    // Between two characters of spaced scripts a line breaks only at a blank.
    if (!IsUnspacedScript(before) && !IsUnspacedScript(after))
        return false;
    // Both sets are built once, on first use.
    static const wxString noLineStart = wxString::FromUTF8(
        "、。，．・：；？！ー」』）】〕〉》’”ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々〜,.:;!?)]}%");
    static const wxString noLineEnd = wxString::FromUTF8("「『（【〔〈《‘“([{");
    return noLineStart.Find(after) == wxNOT_FOUND && noLineEnd.Find(before) == wxNOT_FOUND;
}

}  // namespace

std::vector<wxString> WxWrapText(wxDC& dc, const wxString& text, int width)
{
    // The text's own lines first: CR LF, CR and LF each end one.
    std::vector<wxString> paragraphs(1);
    // For example, "a\r\nb\rc\n" gives "a", "b", "c" and an empty last line. An empty text gives
    // one empty line.
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n')
                ++i;
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += c;
        }
    }
    // The best size asks with width 0, to get the unwrapped lines.
    if (width <= 0)
        return paragraphs;

    std::vector<wxString> lines;
    for (const wxString& paragraph : paragraphs) {
        size_t start = 0;
        if (paragraph.empty()) {
            lines.emplace_back();
            continue;
        }
        while (start < paragraph.length()) {
            const wxString rest = paragraph.Mid(start);
            wxArrayInt extents;  // extents[i]: the width of the first i + 1 characters
            // If measuring fails, the rest stays on one unbroken line.
            if (!dc.GetPartialTextExtents(rest, extents) || extents.size() != rest.length()) {
                lines.push_back(rest);
                break;
            }
            size_t fits = 0;
            // fits counts the leading characters within the width. For example, extents 10, 20,
            // 30, 40 in width 25 give fits 2.
            while (fits < extents.size() && extents[fits] <= width)
                ++fits;
            if (fits == rest.length()) {
                lines.push_back(rest);
                break;
            }
            // Break at the last blank within what fits (or the blank right after it), or where a text without
            // blanks between its words may break.
            size_t cut = wxString::npos;
            // Scanning starts at the character just after those that fit and stops before index 0,
            // so a line never breaks before its first character. For "hello world", with 8
            // characters fitting, the blank at 5 is found and the line is "hello".
            for (size_t i = fits + 1; i-- > 1;) {
                if (rest[i] == ' ' || (rest[i - 1] != ' ' && MayBreakBetween(rest[i - 1], rest[i]))) {
                    cut = i;
                    break;
                }
            }
            size_t end = cut != wxString::npos ? cut : 0;
            // If only blanks precede the cut, end reaches 0 and the text breaks between characters
            // instead.
            while (end > 0 && rest[end - 1] == ' ')
                --end;
            size_t next;
            if (end > 0) {
                lines.push_back(rest.Left(end));
                next = cut;
                // Blanks after the break are skipped, so the next line starts with a word; in the
                // example it starts at "world".
                while (next < rest.length() && rest[next] == ' ')
                    ++next;
            } else {
                // One word wider than the item: break it between characters, at least one a line.
                next = std::max<size_t>(fits, 1);
                lines.push_back(rest.Left(next));
            }
            start += next;
        }
    }
    return lines;
}

WxStaticTextArea::WxStaticTextArea(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
{
    // The background is the toolkit's: a text over a picture lets the picture show around it.
    Bind(wxEVT_PAINT, &WxStaticTextArea::OnPaint, this);
    WxRefreshOnFocus(this);
}

void WxStaticTextArea::SetLabel(const wxString& label)
{
    // The label is stored by the base class. GetLabelText later gives it without mnemonic marks,
    // and the best size depends on it.
    wxControl::SetLabel(label);
    InvalidateBestSize();
    Refresh();
}

bool WxStaticTextArea::Enable(bool enable)
{
    const bool changed = wxControl::Enable(enable);
    // The text colour depends on the enabled state.
    Refresh();
    return changed;
}

wxSize WxStaticTextArea::DoGetBestSize() const
{
    // A memory context on a 1 x 1 bitmap measures the text without needing the window to be
    // drawable, as this const method requires.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(GetFont());
    const std::vector<wxString> lines = WxWrapText(dc, GetLabelText(), 0);
    int widest = 0;
    for (const wxString& line : lines)
        widest = std::max(widest, dc.GetTextExtent(line).x);
    // The height is one character height per line; "ab\ncd" is two lines high.
    return wxSize(widest, dc.GetCharHeight() * static_cast<int>(lines.size()));
}

void WxStaticTextArea::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintOn(dc);
}

void WxStaticTextArea::PaintOn(wxDC& dc)
{
    const wxSize size = GetClientSize();
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int lineHeight = dc.GetCharHeight();
    int y = 0;
    for (const wxString& line : WxWrapText(dc, GetLabelText(), size.x)) {
        // Lines below the bottom edge are not drawn.
        if (y >= size.y)
            break;
        const int width = dc.GetTextExtent(line).x;
        int x = 0;
        if (HasFlag(wxALIGN_RIGHT))
            x = size.x - width;
        else if (HasFlag(wxALIGN_CENTRE_HORIZONTAL))
            x = (size.x - width) / 2;
        // For example, a 60-pixel line in a width of 100 starts at 40 right-aligned or at 20
        // centred. A line wider than the area starts at 0.
        dc.DrawText(line, std::max(x, 0), y);
        y += lineHeight;
    }
    // The ring lies on the window's edge, undeflated.
    WxDrawFocusRing(dc, this, wxRect(size));
}

// ---- WxPictureStatic ----

WxPictureStatic::WxPictureStatic(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
{
    Bind(wxEVT_PAINT, &WxPictureStatic::OnPaint, this);
    WxRefreshOnFocus(this);
}

void WxPictureStatic::SetBitmap(const wxBitmap& picture)
{
    bitmap = picture;
    // The best size is the bitmap's size, so it is measured again.
    InvalidateBestSize();
    Refresh();
}

void WxPictureStatic::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintOn(dc);
}

void WxPictureStatic::PaintOn(wxDC& dc)
{
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, 0, 0, true);
    WxDrawFocusRing(dc, this, wxRect(GetClientSize()));
}

// ---- WxPictureButton ----

WxPictureButton::WxPictureButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &WxPictureButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &WxPictureButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &WxPictureButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &WxPictureButton::OnLeftUp, this);
    // Leaving while pressed cancels the press, so coming back and releasing inside does not click.
    Bind(wxEVT_LEAVE_WINDOW, &WxPictureButton::OnLeave, this);
    WxRefreshOnFocus(this);
}

void WxPictureButton::SetBitmapLabel(const wxBitmap& picture)
{
    bitmap = picture;
    InvalidateBestSize();
    Refresh();
}

void WxPictureButton::SetBitmapPressed(const wxBitmap& picture)
{
    // The best size depends only on the normal picture, so it is not invalidated here.
    bitmapPressed = picture;
    Refresh();
}

void WxPictureButton::SetBitmapDisabled(const wxBitmap& picture)
{
    bitmapDisabled = picture;
    Refresh();
}

bool WxPictureButton::Enable(bool enable)
{
    const bool changed = wxControl::Enable(enable);
    if (!enable)
        pressed = false;
    Refresh();
    return changed;
}

wxSize WxPictureButton::DoGetBestSize() const
{
    // Without a picture, the best size is the current size.
    return bitmap.IsOk() ? wxSize(bitmap.GetWidth(), bitmap.GetHeight()) : GetSize();
}

void WxPictureButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintOn(dc);
}

void WxPictureButton::PaintOn(wxDC& dc)
{
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const bool enabled = IsEnabled();
    // Disabled outranks pressed: a disabled button is never drawn down.
    const bool down = enabled && pressed;
    // The frame lies beneath the picture: a picture as large as the button covers it.
    dc.SetPen(wxPen(down ? wxColour(128, 128, 128) : wxColour(176, 176, 176), 1));
    dc.SetBrush(down ? wxBrush(wxColour(200, 200, 200)) : *wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, 2.0);
    wxBitmap shown = bitmap;
    int shift = 0;
    if (!enabled) {
        if (bitmapDisabled.IsOk())
            shown = bitmapDisabled;
        else if (bitmap.IsOk())
            shown = bitmap.ConvertToDisabled();
    } else if (down) {
        if (bitmapPressed.IsOk())
            shown = bitmapPressed;
        else
            shift = 1;
    }
    if (shown.IsOk())
        dc.DrawBitmap(shown, (size.x - shown.GetWidth()) / 2 + shift, (size.y - shown.GetHeight()) / 2 + shift, true);
    WxDrawFocusRing(dc, this, wxRect(size).Deflate(2));
}

void WxPictureButton::OnLeftDown(wxMouseEvent& event)
{
    // Skip comes first, so the press is passed on even while disabled.
    event.Skip();
    if (!IsEnabled())
        return;
    pressed = true;
    Refresh();
}

void WxPictureButton::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (!pressed)
        return;
    pressed = false;
    Refresh();
    // A release outside only cancels the press.
    if (GetClientRect().Contains(event.GetPosition()))
        Click();
}

void WxPictureButton::Click()
{
    if (!IsEnabled())
        return;
    // Unlike the check window, a click changes no state; it only sends the event.
    wxCommandEvent clicked(wxEVT_BUTTON, GetId());
    clicked.SetEventObject(this);
    ProcessWindowEvent(clicked);
}

void WxPictureButton::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    if (pressed) {
        pressed = false;
        Refresh();
    }
}
