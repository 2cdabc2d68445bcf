// Static texts that wrap within their width, best sizes of content, and picture buttons that show
// their whole picture.
#include <cstring>

#include <wx/dcmemory.h>

#include "DialogManagerFixture.h"
#include "WxADMControls.h"
#include "WxADMItem.h"

namespace dmtest {
namespace {

using dialogrunner::ControlOf;
using dialogrunner::RunModal;
using dialogrunner::Script;

// Paints a control of ours on a bitmap of its size in its background colour, as its paint handler does.
template <class Control>
wxImage PaintedImage(Control* control)
{
    const wxSize size = control->GetClientSize();
    wxBitmap canvas(size.x, size.y, 24);
    {
        wxMemoryDC dc(canvas);
        dc.SetBackground(wxBrush(control->GetBackgroundColour()));
        dc.Clear();
        control->PaintOn(dc);
    }
    return canvas.ConvertToImage();
}

wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Pixels of the rows [top, bottom) that differ from the background colour.
int InkInRows(const wxImage& image, int top, int bottom, const wxColour& background)
{
    int ink = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.GetHeight()); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            ink += PixelAt(image, x, y) != background ? 1 : 0;
    return ink;
}

struct WrapCase {
    const char* name;
    const char* text;
    const char* fitting;  // the width is that of this text; null: no wrapping
    std::vector<const char*> lines;
};

TEST_F(DialogManagerTest, TextsBreakAtTheirLineEndsAndAtBlanksWithinTheWidth)
{
    // A one-pixel bitmap gives the memory DC something to draw on, so GetTextExtent can measure in
    // the item font that WxWrapText also receives.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(WxItemFont());
    // Each fitting text sets the width as its own pixel extent. For example, "Load the roll" makes
    // "Load the roll and cut" break after "roll". In the closing-mark case, the width holds the
    // seven characters "パスを送ります", but "。" may not start a line, so "す" moves down with it.
    const WrapCase cases[] = {
        {"fits whole", "Cut the selection", "Cut the selection now", {"Cut the selection"}},
        {"CR, LF and CR LF each end a line", "one\rtwo\r\nthree\nfour", nullptr, {"one", "two", "three", "four"}},
        {"empty lines stay", "a\r\rb", nullptr, {"a", "", "b"}},
        {"breaks at the last blank that fits", "Load the roll and cut", "Load the roll", {"Load the roll", "and cut"}},
        {"blanks at a break are dropped", "alpha    beta", "alpha  ", {"alpha", "beta"}},
        {"a break right after a fitting word", "alpha beta", "alpha", {"alpha", "beta"}},
        {"a word wider than the width breaks between characters", "abcdefgh", "abc", {"abc", "def", "gh"}},
        {"Japanese breaks between its characters, not only at a blank",
         "Velosta はドキュメントを送る",
         "Velosta はドキュメ",
         {"Velosta はドキュメ", "ントを送る"}},
        {"a closing mark never starts a line", "パスを送ります。次に", "パスを送ります", {"パスを送りま", "す。次に"}},
        {"wrapping inside one of several lines",
         "Plot\rLoad the roll and cut",
         "Load the roll",
         {"Plot", "Load the roll", "and cut"}},
    };
    for (const WrapCase& c : cases) {
        // A null fitting text gives width 0, which the cases treat as no wrapping: only the text's
        // own CR, LF and CR LF end lines.
        const int width = c.fitting != nullptr ? dc.GetTextExtent(wxString::FromUTF8(c.fitting)).x : 0;
        const std::vector<wxString> lines = WxWrapText(dc, wxString::FromUTF8(c.text), width);
        std::vector<std::string> got;
        for (const wxString& line : lines)
            got.push_back(line.utf8_string());
        EXPECT_EQ(got, std::vector<std::string>(c.lines.begin(), c.lines.end())) << c.name;
        // Beyond the expected split, every wrapped line must measure no wider than the width; at
        // width 0 there is no limit to check.
        if (width > 0) {
            for (const wxString& line : lines)
                EXPECT_LE(dc.GetTextExtent(line).x, width) << c.name << ": " << line;
        }
    }
}

TEST_F(DialogManagerTest, StaticTextShowsEveryLineOfAWrappedTextAndKeepsItsText)
{
    // The item is 120 pixels wide and 80 tall, too narrow for the message, so it must wrap onto at
    // least three lines.
    ADMItemRef label = Make(3, kADMTextStaticType, {10, 10, 130, 90});
    const char* message = "The plotter did not answer. Check the cable and the port, then try again.";
    S().item->SetText(label, message);
    WxStaticTextArea* control = static_cast<WxStaticTextArea*>(ControlOf(label));
    const int lineHeight = control->GetCharHeight();
    const wxImage image = PaintedImage(control);
    const wxColour shade = control->GetBackgroundColour();
    // Only the red, green and blue of the background are kept, so comparing it with PixelAt's
    // colours ignores any alpha that GetBackgroundColour carries.
    const wxColour background(shade.Red(), shade.Green(), shade.Blue());
    // Each band of one character height from the top must hold some ink, so the first three
    // wrapped lines are all drawn within the item.
    for (int line = 0; line < 3; ++line)
        EXPECT_GT(InkInRows(image, line * lineHeight, (line + 1) * lineHeight, background), 0)
            << "line " << line << " of the wrapped message shows";
    char text[256];
    S().item->GetText(label, text, sizeof text);
    EXPECT_STREQ(text, message) << "wrapping changes only how the text shows";

    // A line end of the text starts a new line even where the width would hold both.
    ADMItemRef twoLines = Make(4, kADMTextStaticType, {10, 100, 390, 140});
    S().item->SetText(twoLines, "A\rB");
    const wxImage broken = PaintedImage(static_cast<WxStaticTextArea*>(ControlOf(twoLines)));
    EXPECT_GT(InkInRows(broken, lineHeight, 2 * lineHeight, background), 0);
    // Nothing is drawn below the second line, so the CR produced exactly two lines.
    EXPECT_EQ(InkInRows(broken, 2 * lineHeight, broken.GetHeight(), background), 0);

    // Right justification puts the text at the right edge; disabled text is greyed, not hidden.
    ADMItemRef right = Make(5, kADMTextStaticType, {10, 150, 210, 170});
    S().item->SetText(right, "x");
    S().item->SetJustify(right, kADMRightJustify);
    const wxImage rightImage = PaintedImage(static_cast<WxStaticTextArea*>(ControlOf(right)));
    // Starts past the right edge so that any pixel differing from the background pulls it left. In
    // a 200-pixel item, ink that starts beyond x 180 shows the "x" drawn against the right edge.
    int leftmost = rightImage.GetWidth();
    for (int y = 0; y < rightImage.GetHeight(); ++y)
        for (int x = 0; x < rightImage.GetWidth(); ++x)
            if (PixelAt(rightImage, x, y) != background)
                leftmost = std::min(leftmost, x);
    EXPECT_GT(leftmost, 180);
    S().item->Enable(right, false);
    // The disabled label must still draw something in its 20 rows, so disabling greys the text
    // rather than skipping it.
    EXPECT_GT(InkInRows(PaintedImage(static_cast<WxStaticTextArea*>(ControlOf(right))), 0, 20, background), 0);
}

TEST_F(DialogManagerTest, BestSizeIsTheContentsSizeWhateverTheItemWasMadeWith)
{
    // A 1-by-1 item and a 300-by-100 item get the same text, so any difference in their best sizes
    // could only come from their creation rectangles.
    ADMItemRef tiny = Make(3, kADMTextStaticType, {0, 0, 1, 1});
    ADMItemRef large = Make(4, kADMTextStaticType, {10, 10, 310, 110});
    for (ADMItemRef item : {tiny, large})
        S().item->SetText(item, "Hi");
    ADMPoint fromTiny{}, fromLarge{};
    S().item->GetBestSize(tiny, &fromTiny);
    S().item->GetBestSize(large, &fromLarge);
    EXPECT_EQ(fromLarge.x, fromTiny.x);
    EXPECT_EQ(fromLarge.y, fromTiny.y);
    EXPECT_GT(fromLarge.x, 0);
    // "Hi" in the item font is expected to be well under 60 by 40, far below the large item's 300
    // by 100.
    EXPECT_LT(fromLarge.x, 60);
    EXPECT_LT(fromLarge.y, 40);
    ADMRect bounds{};
    S().item->GetBoundsRect(large, &bounds);
    EXPECT_EQ(bounds.right, 309) << "measuring leaves the item's size alone";

    // The text's own line ends count; the width is that of its widest line, unwrapped.
    S().item->SetText(large, "Hi\rHi");
    ADMPoint twoLines{};
    S().item->GetBestSize(large, &twoLines);
    // Two lines separated by CR give twice the one-line height at the same width.
    EXPECT_EQ(twoLines.y, 2 * fromTiny.y);
    EXPECT_EQ(twoLines.x, fromTiny.x);
    S().item->SetText(large, "A sentence much wider than the three hundred pixels of this item, unwrapped");
    ADMPoint wide{};
    S().item->GetBestSize(large, &wide);
    // The sentence measures wider than the 300-pixel item yet keeps one line's height, so the best
    // size does not wrap to the item's width.
    EXPECT_GT(wide.x, 300);
    EXPECT_EQ(wide.y, fromTiny.y);

    // A toolkit button, too, reports its label's size rather than its creation size.
    ADMItemRef button = Make(5, kADMTextPushButtonType, {10, 120, 390, 200});
    S().item->SetText(button, "OK");
    ADMPoint buttonSize{};
    S().item->GetBestSize(button, &buttonSize);
    // The button is created 380 by 80; a best size below both shows it comes from the "OK" label.
    EXPECT_LT(buttonSize.x, 380);
    EXPECT_LT(buttonSize.y, 80);
}

TEST_F(DialogManagerTest, PictureButtonsShowTheWholePictureInEachState)
{
    // A 20-by-20 blue picture is written under ID 510 in the bundle folder. ID 500, per the
    // comments below, is 16-by-16 red.
    WritePicture(Bundle::Get().folder, 510, 20, 20, wxColour(0, 0, 200));
    // The 16-pixel button shows the 16-pixel picture exactly. The 20-pixel button shows the
    // 20-pixel picture exactly, and the 24-pixel button has 2 spare pixels on each side.
    for (const int side : {16, 20, 24}) {
        ADMItemRef item = Make(3, kADMPicturePushButtonType, {10, 10, 10 + side, 10 + side});
        S().item->SetPictureID(item, side == 16 ? 500 : 510);
        WxPictureButton* button = static_cast<WxPictureButton*>(ControlOf(item));
        const wxImage image = PaintedImage(button);
        const wxColour colour = side == 16 ? wxColour(255, 0, 0) : wxColour(0, 0, 200);
        const int picture = side == 16 ? 16 : 20;
        // The picture is centred. For side 24 and picture 20, first = (24 - 20) / 2 = 2 and last =
        // 21. Checking all four corners proves the whole picture is drawn, neither clipped nor
        // scaled.
        const int first = (side - picture) / 2;
        const int last = first + picture - 1;
        for (const wxPoint p : {wxPoint(first, first), wxPoint(last, first), wxPoint(first, last), wxPoint(last, last)})
            EXPECT_EQ(PixelAt(image, p.x, p.y), colour) << side << "-pixel button, pixel " << p.x << "," << p.y;
        // Each button is destroyed before the next is made with the same ID 3.
        S().item->Destroy(item);
    }

    ADMItemRef item = Make(3, kADMPicturePushButtonType, {10, 10, 30, 30});
    S().item->SetPictureID(item, 500);          // 16 x 16 red
    S().item->SetSelectedPictureID(item, 501);  // 15 x 15 blue
    WxPictureButton* button = static_cast<WxPictureButton*>(ControlOf(item));
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(10, 10));
    // The left press goes straight to the button's event handler at client point (10, 10), inside
    // the 20-pixel button, so the press can be tested without a real mouse.
    button->GetEventHandler()->ProcessEvent(down);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(PixelAt(PaintedImage(button), 10, 10), wxColour(0, 0, 255)) << "pressed: the selected picture";
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    // Leaving the window releases the press without a click, and the normal red picture returns.
    button->GetEventHandler()->ProcessEvent(leave);
    EXPECT_FALSE(button->IsPressed()) << "leaving the button lets it go";
    EXPECT_EQ(PixelAt(PaintedImage(button), 10, 10), wxColour(255, 0, 0));

    S().item->Enable(item, false);
    const wxColour greyed = PixelAt(PaintedImage(button), 10, 10);
    EXPECT_NE(greyed, wxColour(255, 0, 0)) << "no disabled picture: the normal one greyed";
    // The greyed normal picture must differ both from plain red and from the background, so it is
    // drawn altered rather than left out.
    EXPECT_NE(greyed, button->GetBackgroundColour());
    S().item->SetDisabledPictureID(item, 502);  // 16 x 16 green
    EXPECT_EQ(PixelAt(PaintedImage(button), 10, 10), wxColour(0, 160, 0));
}

TEST_F(DialogManagerTest, AClickOnAPictureButtonReachesItsNotifyProc)
{
    // A function-local static is used because the notify proc is a lambda without captures; it is
    // reset first so that only this run's clicks count.
    static int sNotified = 0;
    sNotified = 0;
    auto build = [](ADMDialogRef dialog) -> ASErr {
        const ADMRect r{10, 10, 34, 34};
        ADMItemRef item = S().dialog->CreateItem(dialog, 5, kADMPicturePushButtonType, &r, nullptr, nullptr);
        S().item->SetPictureID(item, 500);
        S().item->SetNotifyProc(item, [](ADMItemRef clicked, ADMNotifierRef) {
            ++sNotified;
            // Ending the modal loop with 5 inside the proc makes modalResult 5 evidence that the
            // scripted click reached it.
            S().dialog->EndModal(S().item->GetDialog(clicked), 5, false);
        });
        return 0;
    };
    const auto result = RunModal(build, nullptr, Script().Click(5), 1000, 3000);
    EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
    EXPECT_EQ(result.modalResult, 5);
    EXPECT_EQ(sNotified, 1);
}

// The dashes of a focus ring along the control's top and bottom rows: runs of one to three pixels off the background.
int RingDashes(const wxImage& image, const wxColour& background)
{
    // Only the top row and the bottom row are scanned; text or a picture inside the control does
    // not reach them.
    int dashes = 0;
    for (int y : {0, image.GetHeight() - 1}) {
        int run = 0;
        // The loop runs one step past the last column so that a run reaching the right edge is
        // closed and counted. Runs longer than three pixels, such as a solid border, are not
        // counted as dashes.
        for (int x = 0; x <= image.GetWidth(); ++x) {
            if (x < image.GetWidth() && PixelAt(image, x, y) != background) {
                ++run;
                continue;
            }
            dashes += run >= 1 && run <= 3 ? 1 : 0;
            run = 0;
        }
    }
    return dashes;
}

// The toolkit gives a new dialog's focus to its first child, whether it takes the keyboard or not: a message's text
// or a label then holds the focus and shows no ring, as the keyboard is not there; one whose keys its dialog tracks
// (a link) rings itself while it holds the focus.
TEST_F(DialogManagerTest, OnlyAControlThatTakesTheKeyboardRingsItsFocus)
{
    // Every entry starts at -1. A control that never receives the focus keeps -1, so its
    // expectation below fails rather than passing as zero dashes.
    static int sRings[2][2];  // [takes the keys][static text, picture]
    std::memset(sRings, -1, sizeof sRings);
    auto build = [](ADMDialogRef dialog) -> ASErr {
        const ADMRect text{10, 10, 210, 30}, picture{10, 40, 40, 70};
        ADMItemRef label = S().dialog->CreateItem(dialog, 5, kADMTextStaticType, &text, nullptr, nullptr);
        S().item->SetText(label, "The selection holds no shadows.");
        ADMItemRef icon = S().dialog->CreateItem(dialog, 6, kADMPictureStaticType, &picture, nullptr, nullptr);
        S().item->SetPictureID(icon, 500);
        return 0;
    };
    Script script;
    // The first step measures both items as they are made. The second step first gives each item a
    // button-down and key-up mask and a track proc, then measures again.
    for (int takes = 0; takes < 2; ++takes) {
        script.Do([takes](ADMDialogRef dialog) {
            for (int kind = 0; kind < 2; ++kind) {
                ADMItemRef item = S().dialog->GetItem(dialog, 5 + kind);
                if (takes) {
                    S().item->SetMask(item, kADMButtonDownMask | kADMKeyUpMask);
                    S().item->SetTrackProc(item, [](ADMItemRef, ADMTrackerRef) -> ASBoolean { return false; });
                }
                wxWindow* control = ControlOf(item);
                control->SetFocus();
                // Focus changes arrive through the event loop, so it is flushed in 5 ms steps, up
                // to 400 times, until the control holds the focus.
                for (int wait = 0; wait < 400 && wxWindow::FindFocus() != control; ++wait) {
                    dialogrunner::Flush();
                    wxMilliSleep(5);
                }
                if (wxWindow::FindFocus() != control)
                    continue;
                const wxColour shade = control->GetBackgroundColour();
                const wxColour background(shade.Red(), shade.Green(), shade.Blue());
                sRings[takes][kind] =
                    kind == 0 ? RingDashes(PaintedImage(static_cast<WxStaticTextArea*>(control)), background)
                              : RingDashes(PaintedImage(static_cast<WxPictureStatic*>(control)), background);
            }
        });
    }
    // A final step ends the dialog with result 1 once both passes have recorded their dash counts.
    script.Do([](ADMDialogRef dialog) { S().dialog->EndModal(dialog, 1, false); });
    const auto result = RunModal(build, nullptr, script, 1000, 5000);
    EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
    EXPECT_EQ(sRings[0][0], 0) << "a label with the focus shows a ring";
    EXPECT_EQ(sRings[0][1], 0) << "a picture with the focus shows a ring";
    EXPECT_GT(sRings[1][0], 4) << "a link with the focus shows no ring";
    EXPECT_GT(sRings[1][1], 4) << "a caution icon with the focus shows no ring";
}

// A namespace-level vector lets the captureless notify procs record the ID of each pressed button
// in order.
std::vector<int32_t> sPressed;

TEST_F(DialogManagerTest, ReturnAndEscapePressPictureButtonsThatAreTheDefaultAndCancelItems)
{
    auto build = [](ADMDialogRef dialog) -> ASErr {
        const ADMRect first{10, 10, 34, 34};
        const ADMRect second{40, 10, 64, 34};
        ADMItemRef plot = S().dialog->CreateItem(dialog, 5, kADMPicturePushButtonType, &first, nullptr, nullptr);
        ADMItemRef close = S().dialog->CreateItem(dialog, 6, kADMPicturePushButtonType, &second, nullptr, nullptr);
        for (ADMItemRef item : {plot, close}) {
            S().item->SetPictureID(item, 500);
            S().item->SetNotifyProc(item, [](ADMItemRef pressed, ADMNotifierRef notifier) {
                S().item->DefaultNotify(pressed, notifier);  // which lets the dialog end
                sPressed.push_back(S().item->GetID(pressed));
            });
        }
        S().dialog->SetDefaultItemID(dialog, 5);
        S().dialog->SetCancelItemID(dialog, 6);
        return 0;
    };
    sPressed.clear();
    // The dialog is rebuilt for each run. Return must press only the default item 5, whose
    // DefaultNotify ends the dialog with 5, and Escape only the cancel item 6.
    const auto returned = RunModal(build, nullptr, Script().PressReturn(), 1000, 3000);
    EXPECT_TRUE(returned.ok()) << (returned.failures.empty() ? "" : returned.failures.front());
    EXPECT_EQ(returned.modalResult, 5);
    EXPECT_EQ(sPressed, std::vector<int32_t>{5});
    sPressed.clear();
    const auto escaped = RunModal(build, nullptr, Script().PressEscape(), 1000, 3000);
    EXPECT_TRUE(escaped.ok()) << (escaped.failures.empty() ? "" : escaped.failures.front());
    EXPECT_EQ(escaped.modalResult, 6);
    EXPECT_EQ(sPressed, std::vector<int32_t>{6}) << "Escape presses the cancel button, so its proc runs";
}

}  // namespace
}  // namespace dmtest
