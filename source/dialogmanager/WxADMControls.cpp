// The layer's own controls: check window, picture radio button, frame box, user area, spin edit.
#include "WxADMControls.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>

// ---- WxCheckWindow ----

WxCheckWindow::WxCheckWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                             bool radioBehaviour)
    : wxControl(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE), radio(radioBehaviour)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_LEFT_DOWN, &WxCheckWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &WxCheckWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &WxCheckWindow::OnLeftUp, this);
}

void WxCheckWindow::SetValue(bool value)
{
    if (checked == value)
        return;
    checked = value;
    Refresh();
}

wxSize WxCheckWindow::DoGetBestSize() const
{
    wxClientDC dc(const_cast<WxCheckWindow*>(this));
    dc.SetFont(GetFont());
    wxSize text = dc.GetTextExtent(GetLabel());
    return wxSize(text.x + 18, std::max(text.y, 16));
}

void WxCheckWindow::OnLeftDown(wxMouseEvent& event)
{
    pressed = true;
    event.Skip();
}

void WxCheckWindow::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (!pressed)
        return;
    pressed = false;
    if (!IsEnabled() || !GetClientRect().Contains(event.GetPosition()))
        return;
    SetValue(radio ? true : !checked);
    wxCommandEvent clicked(wxEVT_CHECKBOX, GetId());
    clicked.SetEventObject(this);
    clicked.SetInt(checked ? 1 : 0);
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
    SetLabel(label);
}

void wxBitmapRadioButton::OnClicked(wxCommandEvent& event)
{
    SetValue(true);
    event.Skip();
}

void wxBitmapRadioButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintOn(dc);
}

void wxBitmapRadioButton::PaintOn(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxColour background = GetBackgroundColour();
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(background, 1));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (!IsShown())
        return;
    const bool enabled = IsEnabled();
    const bool selected = GetValue();
    const wxIcon& chosenIcon = !enabled ? iconDisabled : selected ? iconSelected : icon;
    const wxBitmap& chosenBitmap = !enabled ? bitmapDisabled : selected ? bitmapSelected : bitmap;
    const wxColour frame = enabled ? wxColour(128, 128, 128) : wxColour(160, 160, 160);
    dc.SetPen(wxPen(frame, 1));
    dc.SetBrush(wxBrush(selected ? frame : background));
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, 2.0);
    if (chosenIcon.IsOk())
        dc.DrawIcon(chosenIcon, (size.x - chosenIcon.GetWidth()) / 2, (size.y - chosenIcon.GetHeight()) / 2);
    else if (chosenBitmap.IsOk())
        dc.DrawBitmap(chosenBitmap, (size.x - chosenBitmap.GetWidth()) / 2,
                      (size.y - chosenBitmap.GetHeight()) / 2, false);
}

// ---- wxCustomStaticBox ----

wxBEGIN_EVENT_TABLE(wxCustomStaticBox, wxStaticBox)
    EVT_PAINT(wxCustomStaticBox::OnPaint)
wxEND_EVENT_TABLE()

void wxCustomStaticBox::OnPaint(wxPaintEvent&)
{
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
    frameLabel = label;
    RefreshOnDialog();
}

bool WxFrameBox::Show(bool show)
{
    const bool changed = wxStaticText::Show(show);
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
    if (GetParent() != nullptr)
        GetParent()->RefreshRect(GetRect().Inflate(1));
}

// ---- WxUserArea ----

WxUserArea::WxUserArea(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
{
}

// ---- WxSpinArrows ----

WxSpinArrows::WxSpinArrows(wxWindow* parent, std::function<void(int)> stepper)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxSize(16, 20), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      step(std::move(stepper))
{
    Bind(wxEVT_PAINT, &WxSpinArrows::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &WxSpinArrows::OnLeftDown, this);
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
    const int wing = std::max(std::min(size.x / 4, half / 2), 2);
    const wxPoint up[] = {{middle, half / 2 - wing / 2}, {middle - wing, half / 2 + wing / 2}, {middle + wing, half / 2 + wing / 2}};
    const wxPoint down[] = {{middle, half + half / 2 + wing / 2}, {middle - wing, half + half / 2 - wing / 2},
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
constexpr int kArrowWidth = 16;
}

WxSpinEdit::WxSpinEdit(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE)
{
    text = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize,
                          wxTE_PROCESS_ENTER | wxTE_RIGHT);
    arrows = new WxSpinArrows(this, [this](int direction) { Step(direction); });
    text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { SendUpdated(); });
    text->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_UP)
            Step(+1);
        else if (event.GetKeyCode() == WXK_DOWN)
            Step(-1);
        else
            event.Skip();
    });
    LayOut();
}

void WxSpinEdit::LayOut()
{
    const wxSize size = GetClientSize();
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

bool WxSpinEdit::SetFont(const wxFont& font)
{
    wxControl::SetFont(font);
    return text->SetFont(font);
}

bool WxSpinEdit::Enable(bool enable)
{
    const bool changed = wxControl::Enable(enable);
    text->Enable(enable);
    arrows->Enable(enable);
    return changed;
}

void WxSpinEdit::SetRange(double newMinimum, double newMaximum)
{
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
    // Numbers are written in the C library's form of the current locale: the item reads them back so.
    char number[64];
    std::snprintf(number, sizeof number, "%g", value);
    text->ChangeValue(wxString(number, wxConvLibc));
}

void WxSpinEdit::SetTextValue(const wxString& shown)
{
    text->ChangeValue(shown);
    const std::string bytes(shown.mb_str(wxConvLibc));
    if (bytes.empty())
        return;
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(bytes.c_str(), &end);
    if (end != nullptr && *end == '\0' && errno == 0 && number >= minimum && number <= maximum)
        value = number;
}

void WxSpinEdit::Step(int direction)
{
    if (!IsEnabled())
        return;
    // Step from what the text shows, so that a typed number counts.
    const std::string bytes(text->GetValue().mb_str(wxConvLibc));
    char* end = nullptr;
    const double shown = std::strtod(bytes.c_str(), &end);
    const double base = (end != nullptr && end != bytes.c_str()) ? shown : value;
    SetValue(base + direction * increment);
    SendUpdated();
}

void WxSpinEdit::SendUpdated()
{
    wxSpinDoubleEvent updated(wxEVT_SPINCTRLDOUBLE, GetId(), value);
    updated.SetEventObject(this);
    ProcessWindowEvent(updated);
}
