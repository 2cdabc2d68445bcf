// The picture radio button: selected state, its pictures and how it paints in each state.
#include <wx/dcmemory.h>

#include "DialogManagerFixture.h"
#include "WxADMControls.h"

namespace dmtest {
namespace {

using dialogrunner::ControlOf;

// Renders the button's current state off screen into a 24-bit bitmap of its client size and
// returns it as an image. The DC lives in its own scope so it lets go of the bitmap before the
// conversion.
wxImage Painted(wxBitmapRadioButton* button)
{
    wxBitmap canvas(button->GetClientSize().x, button->GetClientSize().y, 24);
    {
        wxMemoryDC dc(canvas);
        button->PaintOn(dc);
    }
    return canvas.ConvertToImage();
}

// Reads one pixel as a wxColour so it can be compared with expected colours.
wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(DialogManagerTest, PictureRadioPaintsFrameAndCentredPictureByState)
{
    ADMItemRef item = Make(3, kADMPictureRadioButtonType, {10, 10, 30, 30});
    wxBitmapRadioButton* button = static_cast<wxBitmapRadioButton*>(ControlOf(item));
    wxImage unselected = Painted(button);
    const wxColour background = button->GetBackgroundColour();
    EXPECT_EQ(At(unselected, 10, 10), background) << "no picture: only the frame";
    EXPECT_EQ(At(unselected, 10, 0), wxColour(128, 128, 128));

    S().item->SetPictureID(item, 500);          // 16 x 16 red
    S().item->SetSelectedPictureID(item, 501);  // 15 x 15 blue
    S().item->SetDisabledPictureID(item, 502);  // 16 x 16 green
    // A button made from bounds {10, 10, 30, 30} is 20 pixels across. Centring a 16-pixel picture
    // leaves (20 - 16) / 2 = 2, so it covers 2 to 17, and a 15-pixel one rounds down to start at 2
    // as well.
    unselected = Painted(button);
    EXPECT_EQ(At(unselected, 2, 2), wxColour(255, 0, 0)) << "a 16-pixel picture starts at (2, 2)";
    EXPECT_EQ(At(unselected, 17, 17), wxColour(255, 0, 0));
    EXPECT_EQ(At(unselected, 1, 10), background);

    S().item->SetBooleanValue(item, true);
    const wxImage selected = Painted(button);
    EXPECT_EQ(At(selected, 2, 2), wxColour(0, 0, 255)) << "a 15-pixel picture starts at (2, 2) too";
    EXPECT_EQ(At(selected, 1, 10), wxColour(128, 128, 128)) << "the selected frame is filled";

    // Disabled, still selected, the button shows the third picture and a lighter frame.
    S().item->Enable(item, false);
    const wxImage disabled = Painted(button);
    EXPECT_EQ(At(disabled, 2, 2), wxColour(0, 160, 0));
    EXPECT_EQ(At(disabled, 1, 10), wxColour(160, 160, 160));

    S().item->Show(item, false);
    const wxImage hidden = Painted(button);
    EXPECT_EQ(At(hidden, 10, 10), background);
    EXPECT_EQ(At(hidden, 10, 0), background) << "a hidden button paints only its background";
}

}  // namespace
}  // namespace dmtest
