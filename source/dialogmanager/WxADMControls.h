// The layer's own controls: windows that draw themselves where the toolkit's native ones cannot.
#pragma once

#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/containr.h>
#include <wx/control.h>
#include <wx/dc.h>
#include <wx/icon.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The keyboard of an item whose dialog code tracks its keys (a user item, a static text or picture with a track
// proc and the key bit in its mask): while it takes them, Tab stops at it, and the keys that move in it or press
// it reach its track proc as they go down (their release, which may come after Ctrl went up or after the focus
// moved, is not tracked).
class WxKeyTaker {
public:
    virtual ~WxKeyTaker() = default;
    void TakeKeys(bool take) { takesKeys = take; }
    bool TakesKeys() const { return takesKeys; }

private:
    bool takesKeys = false;
};

// Draws the keyboard focus of one of the layer's own controls, a dotted outline just inside the area, while
// the window holds the focus and takes the keyboard.
void WxDrawFocusRing(wxDC& dc, wxWindow* window, const wxRect& area);
// A text field leaves its selection when the focus leaves it, so that only the field with the focus shows one.
void WxSelectOnlyWhileFocused(wxTextCtrl* text);
// Repaints the window whenever it takes or loses the keyboard focus (its focus ring shows or goes).
void WxRefreshOnFocus(wxWindow* window);

// A window with a checked state that sends the check box's clicked event when clicked or, holding the
// keyboard, when Space is pressed. Native check boxes get no paint events, so radio buttons are built on
// this instead.
class WxCheckWindow : public wxControl {
public:
    // radio: a click always leaves the window checked; otherwise a click toggles it.
    WxCheckWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, bool radio);
    bool GetValue() const { return checked; }
    void SetValue(bool value);
    bool IsChecked() const { return checked; }
    bool IsRadio() const { return radio; }
    wxSize DoGetBestSize() const override;
    // Clicked as by the mouse: checked (or toggled), then the clicked event; nothing while disabled.
    void Click();

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    bool checked = false;
    bool radio;
    bool pressed = false;
};

// The picture radio button: a checked state drawn as a framed picture, filled when selected.
class wxBitmapRadioButton : public WxCheckWindow {
public:
    wxBitmapRadioButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position,
                        const wxSize& size);
    void SetBitmap(const wxBitmap& picture) { bitmap = picture; }
    void SetBitmapSelected(const wxBitmap& picture) { bitmapSelected = picture; }
    void SetBitmapDisabled(const wxBitmap& picture) { bitmapDisabled = picture; }
    void SetIcon(const wxIcon& picture) { icon = picture; }
    void SetIconSelected(const wxIcon& picture) { iconSelected = picture; }
    void SetIconDisabled(const wxIcon& picture) { iconDisabled = picture; }
    const wxBitmap& GetBitmap() const { return bitmap; }
    const wxBitmap& GetBitmapSelected() const { return bitmapSelected; }
    const wxBitmap& GetBitmapDisabled() const { return bitmapDisabled; }

    void OnPaint(wxPaintEvent& event);
    void OnClicked(wxCommandEvent& event);
    // Paints the button as its paint handler does, on any context of its size.
    void PaintOn(wxDC& dc);

private:
    wxBitmap bitmap;
    wxBitmap bitmapSelected;
    wxBitmap bitmapDisabled;
    wxIcon icon;
    wxIcon iconSelected;
    wxIcon iconDisabled;
    wxDECLARE_EVENT_TABLE();
};

// A static box that paints only its background. No item kind makes one.
class wxCustomStaticBox : public wxStaticBox {
public:
    using wxStaticBox::wxStaticBox;
    void OnPaint(wxPaintEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

// The frame item: a window without a look of its own, holding the frame's label. Its dialog paints
// the frame (outline or titled box, then the draw proc) beneath the other items, so that a frame
// never hides the controls it surrounds.
class WxFrameBox : public wxStaticText {
public:
    WxFrameBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return frameLabel; }
    bool Show(bool show = true) override;
    bool Enable(bool enable = true) override;
    wxSize DoGetBestSize() const override { return GetSize(); }
    void RefreshOnDialog();

private:
    wxString frameLabel;
};

// The user item: a plain area that its draw proc paints and whose mouse events it tracks. It holds the
// keyboard only while its dialog code tracks its keys (a tab strip, the shadow colour's swatch).
class WxUserArea : public wxControl, public WxKeyTaker {
public:
    WxUserArea(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    bool AcceptsFocus() const override { return TakesKeys(); }
    wxSize DoGetBestSize() const override { return GetSize(); }
};

// The arrows of a spin edit: up in the top half, down in the bottom half. The toolkit's own spin
// button needs some 70 x 34 pixels here, far more than a dialog's number field has.
class WxSpinArrows : public wxControl {
public:
    WxSpinArrows(wxWindow* parent, std::function<void(int)> step);
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    std::function<void(int)> step;
};

// The spin edit: a text field and a pair of arrows. The value is shown as the text the layer sets
// (with a unit suffix); arrows and Enter send the spin's value-updated event. It holds the keyboard
// focus only through its text field: Tab into the spin edit lands in the text, Tab out of the text
// goes on to the dialog's next item.
class WxSpinEdit : public wxNavigationEnabled<wxControl> {
public:
    WxSpinEdit(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    double GetValue() const { return value; }
    void SetValue(double newValue);  // clamps to the range and shows the number
    void SetRange(double minimum, double maximum);
    double GetMin() const { return minimum; }
    double GetMax() const { return maximum; }
    void SetIncrement(double step) { increment = step; }
    double GetIncrement() const { return increment; }
    // The decimals the field shows: a typed number counts as rounded to them (halves away from zero), once.
    void SetDigits(int shown) { digits = shown; }
    double Rounded(double number) const;
    // Shows the text; a text that reads wholly as a number in the range becomes the value too.
    void SetTextValue(const wxString& text);
    // Shows again the text that SetValue or SetTextValue showed last, in place of what was typed since.
    void ShowAgain();
    wxTextCtrl* GetText() const { return text; }
    WxSpinArrows* GetArrows() const { return arrows; }
    bool SetFont(const wxFont& font) override;
    bool Enable(bool enable = true) override;
    wxSize DoGetBestSize() const override;
    void DoMoveWindow(int x, int y, int width, int height) override;

private:
    void LayOut();
    void Step(int direction);
    void SendUpdated();
    wxTextCtrl* text;
    WxSpinArrows* arrows;
    wxString programText = "0";  // the text the program showed last
    double value = 0;
    double minimum = 0;
    double maximum = 100;
    double increment = 1;
    int digits = 2;
};

// Breaks a text into the lines a static text shows in the given width: CR, LF and CR LF end a
// line, and a line wider than the width breaks at its last blank that fits (a word wider than the
// whole width breaks between characters). Blanks at a break are dropped. A width of 0 or less
// breaks only at the line ends of the text. The context's font measures the text.
std::vector<wxString> WxWrapText(wxDC& dc, const wxString& text, int width);

// The static text: its label wrapped at word boundaries within its width, line ends kept, aligned
// by its window style. Its best size is the text's own size, unwrapped. One whose keys its dialog code
// tracks (a link) holds the keyboard, and shows the focus ring while it does.
class WxStaticTextArea : public wxControl, public WxKeyTaker {
public:
    WxStaticTextArea(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    void SetLabel(const wxString& label) override;
    bool AcceptsFocus() const override { return TakesKeys(); }
    bool Enable(bool enable = true) override;
    wxSize DoGetBestSize() const override;
    // Paints the text as the paint handler does, on any context of the window's size; the
    // background is left as the context has it.
    void PaintOn(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
};

// The picture static: its picture at the top left. One whose keys its dialog code tracks (a caution icon, a
// picture that fits the preview) holds the keyboard, and shows the focus ring on its edge while it does.
class WxPictureStatic : public wxControl, public WxKeyTaker {
public:
    WxPictureStatic(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    void SetBitmap(const wxBitmap& picture);
    const wxBitmap& GetBitmap() const { return bitmap; }
    bool AcceptsFocus() const override { return TakesKeys(); }
    wxSize DoGetBestSize() const override { return bitmap.IsOk() ? bitmap.GetSize() : GetSize(); }
    // Paints the picture as the paint handler does, on any context of the window's size.
    void PaintOn(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    wxBitmap bitmap;
};

// The picture push button: its picture drawn whole and centred, without the toolkit's button
// padding (which crops pictures of 16 to 24 pixels); pressed, it shows its selected picture (or
// the normal one sunk by a pixel), disabled its disabled picture (or a greyed normal one). A click
// sends the button's clicked event.
class WxPictureButton : public wxControl {
public:
    WxPictureButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    void SetBitmapLabel(const wxBitmap& picture);
    void SetBitmapPressed(const wxBitmap& picture);
    void SetBitmapDisabled(const wxBitmap& picture);
    const wxBitmap& GetBitmapLabel() const { return bitmap; }
    const wxBitmap& GetBitmapPressed() const { return bitmapPressed; }
    const wxBitmap& GetBitmapDisabled() const { return bitmapDisabled; }
    bool IsPressed() const { return pressed; }
    bool Enable(bool enable = true) override;
    // Pressed as by the mouse: the clicked event; nothing while disabled.
    void Click();
    wxSize DoGetBestSize() const override;
    // Paints the button as its paint handler does, on any context of its size.
    void PaintOn(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    wxBitmap bitmap;
    wxBitmap bitmapPressed;
    wxBitmap bitmapDisabled;
    bool pressed = false;
};
