// The drawer, read back from an image's pixels; images with pixel access.
#include <cstring>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "DialogManagerFixture.h"
#include "WxADMDrawer.h"

namespace dmtest {
namespace {

// An image of the given size, its drawer open for the test, cleared to white.
class DrawerTest : public DialogManagerTest {
protected:
    void Open(int width = 100, int height = 60)
    {
        image = S().image->Create(width, height);
        ASSERT_NE(image, nullptr);
        drawer = S().image->BeginADMDrawer(image);
        ASSERT_NE(drawer, nullptr);
        S().drawer->SetADMColor(drawer, kADMWhiteColor);
        // ADMRect is written {left, top, right, bottom}; right and bottom are exclusive, so {0, 0,
        // width, height} covers every pixel of the image.
        const ADMRect all = {0, 0, width, height};
        S().drawer->FillRect(drawer, &all);
        // Each test starts drawing in black on the white ground unless it sets another colour.
        S().drawer->SetADMColor(drawer, kADMBlackColor);
    }
    // Ends the drawing and reads the pixels back.
    wxImage Pixels()
    {
        // The drawer is ended before the conversion, so everything drawn is in the image that is
        // read. The handle is then nulled so no later call in the test reaches the ended drawer.
        S().image->EndADMDrawer(image);
        drawer = nullptr;
        return WxADMImage::FromHandle(image)->ConvertToImage();
    }
    void TearDown() override
    {
        // Tests that destroy their own image set it to null, so this destroys it only once.
        if (image != nullptr)
            S().image->Destroy(image);
        DialogManagerTest::TearDown();
    }
    // Only red, green and blue are read, so alpha never takes part in a comparison with the opaque
    // wxColour constants.
    static wxColour At(const wxImage& pixels, int x, int y)
    {
        return wxColour(pixels.GetRed(x, y), pixels.GetGreen(x, y), pixels.GetBlue(x, y));
    }
    ADMImageRef image = nullptr;
    ADMDrawerRef drawer = nullptr;
};

const wxColour kWhite(255, 255, 255), kBlack(0, 0, 0);

TEST_F(DrawerTest, ColoursFromRgbAndFromTheColourTable)
{
    Open();
    // The channels are 16 bits wide and come back as their high byte: 0xFFFF gives 255, 0x8000
    // gives 128 and 0x00FF gives 0, hence (255, 128, 0) at (5, 5).
    const ADMRGBColor orange = {0xFFFF, 0x8000, 0x00FF};
    S().drawer->SetRGBColor(drawer, &orange);
    const ADMRect a = {0, 0, 10, 10};
    S().drawer->FillRect(drawer, &a);
    // Each row is filled as its own 10-pixel-wide strip. The last row is the arbitrary code 12345,
    // which is expected to come back grey.
    const struct {
        ADMColor code;
        wxColour expected;
    } table[] = {{kADMHiliteColor, wxColour(0, 192, 255)},
                 {kADMHiliteTextColor, wxColour(0, 0, 0)},
                 {kADMShadowColor, wxColour(128, 128, 128)},
                 {kADMRedColor, wxColour(255, 0, 0)},
                 {kADMBlueColor, wxColour(0, 0, 254)},
                 {kADMDummyColor, wxColour(255, 255, 255)},
                 {kADMDisabledTextColor, wxColour(128, 128, 128)},
                 {12345, wxColour(128, 128, 128)}};
    // The orange square takes x 0 to 9, so the strip of row i covers x 10 + 10i to 19 + 10i.
    int x = 10;
    for (const auto& row : table) {
        S().drawer->SetADMColor(drawer, row.code);
        const ADMRect r = {x, 0, x + 10, 10};
        S().drawer->FillRect(drawer, &r);
        x += 10;
    }
    // The context's background brush is read before the button face fill. The button face colour
    // must equal this background.
    const wxColour background = WxADMDrawer::FromHandle(drawer)->ADM_GetContext()->GetBackground().GetColour();
    S().drawer->SetADMColor(drawer, kADMButtonFaceColor);
    const ADMRect b = {0, 20, 10, 30};
    S().drawer->FillRect(drawer, &b);
    const wxImage pixels = Pixels();
    EXPECT_EQ(At(pixels, 5, 5), wxColour(255, 128, 0));
    // x 15, 25 and so on are the middle columns of the strips, away from any edge pixel.
    x = 15;
    for (const auto& row : table) {
        EXPECT_EQ(At(pixels, x, 5), row.expected) << "colour " << row.code;
        x += 10;
    }
    EXPECT_EQ(At(pixels, 5, 25), background);
}

TEST_F(DrawerTest, RectanglesLinesAndPolygonsLandOnTheirPixels)
{
    Open();
    const ADMRect outline = {10, 10, 20, 20};
    S().drawer->DrawRect(drawer, &outline);
    const ADMPoint square[] = {{40, 10}, {50, 10}, {50, 20}, {40, 20}};
    S().drawer->DrawPolygon(drawer, square, 4);
    const ADMPoint triangle[] = {{60, 10}, {80, 10}, {70, 30}};
    S().drawer->FillPolygon(drawer, triangle, 3);
    const ADMPoint from = {0, 40}, to = {30, 40};
    S().drawer->DrawLine(drawer, &from, &to);
    const ADMRect oval = {40, 30, 60, 50};
    S().drawer->FillOval(drawer, &oval);
    const wxImage pixels = Pixels();
    EXPECT_EQ(At(pixels, 10, 10), kBlack);
    EXPECT_EQ(At(pixels, 19, 19), kBlack);
    // The outline of {10, 10, 20, 20} covers columns 10 to 19. Column 20 is the exclusive right
    // edge, and 21 is checked to be white.
    EXPECT_EQ(At(pixels, 19, 15), kBlack) << "a 10 x 10 outline ends at x 19";
    EXPECT_EQ(At(pixels, 15, 19), kBlack);
    EXPECT_EQ(At(pixels, 21, 15), kWhite);
    EXPECT_EQ(At(pixels, 15, 15), kWhite) << "an outline is not filled";
    // These are the midpoints of the four sides. (40, 15) lies on the side from the last point
    // back to the first, so DrawPolygon must close the shape.
    for (auto [x, y] : {std::pair{45, 10}, {50, 15}, {45, 20}, {40, 15}})
        EXPECT_EQ(At(pixels, x, y), kBlack) << "side at " << x << "," << y;
    // (70, 15) lies inside the triangle, away from its edges, so it is ink only if the polygon was
    // filled.
    EXPECT_EQ(At(pixels, 70, 15), kBlack);
    EXPECT_EQ(At(pixels, 15, 40), kBlack);
    // (50, 40) is the centre of the oval {40, 30, 60, 50}. (41, 31) sits in its corner, outside
    // the ellipse.
    EXPECT_EQ(At(pixels, 50, 40), kBlack);
    EXPECT_EQ(At(pixels, 41, 31), kWhite) << "an oval leaves the corners";
}

TEST_F(DrawerTest, BevelsUseGreyAndWhiteEdges)
{
    // The whole image is made black so that both the grey and the white bevel edges stand out from
    // the ground.
    Open();
    S().drawer->SetADMColor(drawer, kADMBlackColor);
    const ADMRect back = {0, 0, 100, 60};
    S().drawer->FillRect(drawer, &back);
    const ADMRect sunken = {10, 10, 30, 30}, raised = {50, 10, 70, 30};
    S().drawer->DrawSunkenRect(drawer, &sunken);
    S().drawer->DrawRaisedRect(drawer, &raised);
    const wxImage pixels = Pixels();
    const wxColour grey(128, 128, 128);
    // Sunken: the top and left edges are grey, the right and bottom are white. Raised: the
    // reverse. Unlike the outline test, the right and bottom edges are checked at x 30 and y 30
    // themselves.
    EXPECT_EQ(At(pixels, 20, 10), grey);
    EXPECT_EQ(At(pixels, 10, 20), grey);
    EXPECT_EQ(At(pixels, 30, 20), kWhite);
    EXPECT_EQ(At(pixels, 20, 30), kWhite);
    EXPECT_EQ(At(pixels, 60, 10), kWhite);
    EXPECT_EQ(At(pixels, 70, 20), grey);
}

TEST_F(DrawerTest, TextPlacementFollowsItsPoint)
{
    // The image is 200 wide: the left half holds the text drawn from a point, the right half the
    // centred text, and the two scans keep to their own half.
    Open(200, 60);
    wxDC* dc = WxADMDrawer::FromHandle(drawer)->ADM_GetContext();
    const int height = dc->GetCharHeight();
    // The point is the left end of the text's baseline, so the glyphs must lie in the character
    // height above y 30.
    const ADMPoint baseLeft = {5, 30};
    S().drawer->DrawText(drawer, "MMMM", &baseLeft);
    const int width = S().drawer->GetTextWidth(drawer, "MMMM");
    EXPECT_GT(width, 0);
    const ADMRect centred = {100, 0, 199, 20};
    S().drawer->DrawTextCentered(drawer, "MMMM", &centred);
    const wxImage pixels = Pixels();
    // The text sits in the band [30 - height, 30) and starts at x 5.
    bool inBand = false, aboveBand = false;
    // Only x below 100 is scanned, so the centred text in the right half cannot count as stray
    // ink.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            if (At(pixels, x, y) != kWhite) {
                if (y >= 30 - height && y < 30)
                    inBand = true;
                else
                    aboveBand = true;
            }
    EXPECT_TRUE(inBand);
    EXPECT_FALSE(aboveBand);
    int firstInk = -1;
    // Columns are scanned left to right, and the first column with any non-white pixel in rows 0
    // to 19 ends the search.
    for (int x = 100; x < 200 && firstInk < 0; ++x)
        for (int y = 0; y < 20; ++y)
            if (At(pixels, x, y) != kWhite) {
                firstInk = x;
                break;
            }
    // The rect spans 100 columns. For a measured width of 40 the text should start at 100 + (100 -
    // 40) / 2 = 130. Two pixels of slack cover the glyph's own side bearing and rounding.
    const int expectedStart = 100 + (100 - width) / 2;
    EXPECT_NEAR(firstInk, expectedStart, 2);
}

TEST_F(DrawerTest, SmallFontIsSmallerThanTheItemFont)
{
    Open();
    wxDC* dc = WxADMDrawer::FromHandle(drawer)->ADM_GetContext();
    // The default font's size is taken first and serves as the yardstick for the small font.
    S().drawer->SetFont(drawer, kADMDefaultFont);
    const int standard = dc->GetFont().GetPointSize();
    S().drawer->SetFont(drawer, kADMSmallFont);
    EXPECT_LT(dc->GetFont().GetPointSize(), standard);
    EXPECT_GE(dc->GetFont().GetPointSize(), 7) << "and still readable";
}

TEST_F(DrawerTest, XorDrawingTwiceLeavesThePixels)
{
    Open();
    const ADMRect fill = {0, 0, 50, 60};
    // 0x4000 becomes 64 and 0xFFFF becomes 255, so the left half reads (0, 64, 255).
    const ADMRGBColor blue = {0, 0x4000, 0xFFFF};
    S().drawer->SetRGBColor(drawer, &blue);
    S().drawer->FillRect(drawer, &fill);
    S().drawer->SetDrawMode(drawer, kADMXORMode);
    S().drawer->SetADMColor(drawer, kADMBlackColor);
    const ADMPoint a = {10, 5}, b = {90, 55};
    const ADMRect frame = {20, 20, 80, 40};
    // The line and the frame each cross both halves. Drawing each twice in XOR mode must restore
    // every pixel, blue or white.
    S().drawer->DrawLine(drawer, &a, &b);
    S().drawer->DrawRect(drawer, &frame);
    S().drawer->DrawLine(drawer, &a, &b);
    S().drawer->DrawRect(drawer, &frame);
    // Normal mode is restored before the drawer ends, so the drawer is not left in XOR.
    S().drawer->SetDrawMode(drawer, kADMNormalMode);
    const wxImage pixels = Pixels();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const wxColour expected = x < 50 ? wxColour(0, 64, 255) : kWhite;
            // ASSERT stops at the first wrong pixel rather than reporting thousands.
            ASSERT_EQ(At(pixels, x, y), expected) << x << "," << y;
        }
}

TEST_F(DrawerTest, XorDrawingShowsOnAnyBackground)
{
    Open();
    S().drawer->SetDrawMode(drawer, kADMXORMode);
    S().drawer->SetADMColor(drawer, kADMBlackColor);
    const ADMRect frame = {20, 20, 80, 40};
    S().drawer->DrawRect(drawer, &frame);
    const wxImage pixels = Pixels();
    // (50, 20) lies on the frame's top edge. There, black ink in XOR mode is expected to turn
    // white into black.
    EXPECT_EQ(At(pixels, 50, 20), kBlack) << "white inverted";
}

TEST_F(DrawerTest, PicturesFromTheBundleAreCentredAndMissingOnesDrawNothing)
{
    Open(60, 60);
    const ADMRect cell = {0, 0, 25, 25};
    // A 16-pixel picture centred in a 25-pixel cell starts at (25 - 16) / 2 = 4 and covers 4 to
    // 19, which is why 4 and 19 are red and 3 and 20 are white.
    S().drawer->DrawResPictureCentered(drawer, nullptr, 500, &cell);  // 16 x 16 red
    const ADMRect other = {30, 30, 55, 55};
    // Ids 0, 777 and 666 are each expected to leave their cell white, as the loop below asserts.
    S().drawer->DrawResPictureCentered(drawer, nullptr, 0, &other);
    S().drawer->DrawResPictureCentered(drawer, nullptr, 777, &other);
    S().drawer->DrawResPictureCentered(drawer, nullptr, 666, &other);
    const ADMPoint corner = {40, 0};
    // DrawResPicture puts the picture's top-left corner on the point without centring, so pixel
    // (40, 0) is its first pixel.
    S().drawer->DrawResPicture(drawer, nullptr, 501, &corner);  // 15 x 15 blue
    const wxImage pixels = Pixels();
    EXPECT_EQ(At(pixels, 4, 4), wxColour(255, 0, 0));
    EXPECT_EQ(At(pixels, 19, 19), wxColour(255, 0, 0));
    EXPECT_EQ(At(pixels, 3, 3), kWhite);
    EXPECT_EQ(At(pixels, 20, 20), kWhite);
    EXPECT_EQ(At(pixels, 40, 0), wxColour(0, 0, 255));
    for (int y = 30; y < 55; ++y)
        for (int x = 30; x < 55; ++x)
            ASSERT_EQ(At(pixels, x, y), kWhite);
}

// A picture is decoded once and drawn again from what was read, until its file's bytes change: a file
// rewritten with another picture of the same size, then with what is no picture, then with a picture again,
// draws each time as the file then is.
TEST_F(DrawerTest, APictureDrawsAsItsFileNowIs)
{
    // Pictures are looked up by id as files in this folder. Step 4 writes 779.png here directly.
    const std::string resources = Bundle::Get().folder + "/Contents/Resources/";
    const struct {
        const char* what;
        wxColour colour;  // the picture written; white: a file that is no picture
    } steps[] = {{"red", wxColour(255, 0, 0)},
                 {"red again", wxColour(255, 0, 0)},
                 {"green, same size", wxColour(0, 160, 0)},
                 {"no picture", kWhite},
                 {"blue", wxColour(0, 0, 255)}};
    // Each step opens a fresh image and drawer, draws picture 779 and destroys the image. Image is
    // set to null so TearDown does not destroy it again.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // White marks the step that writes text that is no PNG into the picture's file.
        if (step.colour == kWhite) {
            FILE* junk = std::fopen((resources + "779.png").c_str(), "w");
            ASSERT_NE(junk, nullptr);
            std::fputs("no png", junk);
            std::fclose(junk);
        } else if (std::strcmp(step.what, "red again") != 0) {
            WritePicture(Bundle::Get().folder, 779, 16, 16, step.colour);
        }
        Open(30, 30);
        const ADMPoint corner = {0, 0};
        S().drawer->DrawResPicture(drawer, nullptr, 779, &corner);
        // (8, 8) lies inside a 16 x 16 picture at the corner. For the no-picture step, white means
        // nothing was drawn over the cleared image.
        EXPECT_EQ(At(Pixels(), 8, 8), step.colour);
        S().image->Destroy(image);
        image = nullptr;
    }
}

TEST_F(DrawerTest, PixelAccessWritesThroughAndImagesDrawOnOtherDrawers)
{
    image = S().image->Create(4, 2);
    ASSERT_NE(image, nullptr);
    // The bytes are three per pixel (red, green, blue), row by row with no padding: 4 x 2 pixels
    // give 24 bytes.
    ADMBytePtr bytes = S().image->BeginBaseAddressAccess(image);
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 0, 4 * 2 * 3);
    bytes[0] = 255;                    // top-left red
    // Pixel (3, 1) starts at byte (1 * 4 + 3) * 3 = 21, so byte 23 is its blue.
    bytes[(1 * 4 + 3) * 3 + 2] = 255;  // bottom-right blue
    S().image->EndBaseAddressAccess(image);
    const wxImage pixels = WxADMImage::FromHandle(image)->ConvertToImage();
    EXPECT_EQ(At(pixels, 0, 0), wxColour(255, 0, 0));
    EXPECT_EQ(At(pixels, 3, 1), wxColour(0, 0, 255));
    // (1, 0) stays black from the memset.
    EXPECT_EQ(At(pixels, 1, 0), kBlack);

    // The preview's order: drawer, pixels, end of drawer, then onto another drawer.
    ADMImageRef target = S().image->Create(10, 10);
    ADMDrawerRef onTarget = S().image->BeginADMDrawer(target);
    S().drawer->SetADMColor(onTarget, kADMWhiteColor);
    const ADMRect all = {0, 0, 10, 10};
    S().drawer->FillRect(onTarget, &all);
    const ADMPoint at = {5, 5};
    // The image's top-left pixel goes to (5, 5), so its pixel (3, 1) lands at (8, 6).
    S().drawer->DrawADMImage(onTarget, image, &at);
    S().image->EndADMDrawer(target);
    const wxImage composed = WxADMImage::FromHandle(target)->ConvertToImage();
    EXPECT_EQ(At(composed, 5, 5), wxColour(255, 0, 0));
    EXPECT_EQ(At(composed, 8, 6), wxColour(0, 0, 255));
    EXPECT_EQ(At(composed, 4, 4), kWhite);
    // The target is not the fixture's image, so the test destroys it itself.
    S().image->Destroy(target);

    S().image->EndBaseAddressAccess(image);  // again: harmless
    S().image->EndADMDrawer(image);          // no drawer: harmless
    S().image->Destroy(nullptr);
    // A zero-width image is refused with a null handle.
    EXPECT_EQ(S().image->Create(0, 10), nullptr);
}

// The pixel copy on both routes, each with and without a drawer open: in place on the toolkit's opaque surface,
// and converted through a toolkit image where the toolkit keeps the pixels otherwise. GTK 3 keeps an image's
// screen bitmap on an opaque surface always; a bitmap with alpha it keeps otherwise, so the image is given one.
TEST_F(DrawerTest, PixelsRoundTripOnBothRoutesWithAndWithoutADrawer)
{
    const wxColour kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 128, 0);
    for (const bool withAlpha : {false, true})
        for (const bool drawerOpen : {false, true}) {
            SCOPED_TRACE(std::string(withAlpha ? "converted" : "in place") + (drawerOpen ? ", drawer open" : ""));
            const int width = 6, height = 4;
            image = S().image->Create(width, height);
            ASSERT_NE(image, nullptr);
            WxADMImage* bitmap = WxADMImage::FromHandle(image);
            if (withAlpha) {
                // Assigning through the wxBitmap base replaces the handle's bitmap with a 32-bit
                // one that has alpha, while the ADM handle stays the same.
                static_cast<wxBitmap&>(*bitmap) = wxBitmap(width, height, 32);
                ASSERT_TRUE(bitmap->HasAlpha());
            }
            // With a drawer, the drawer clears the image white and green is left as its colour.
            // Without one, a memory DC clears it. The DC is destroyed at the end of its block, so
            // the bitmap is released before the bytes are taken.
            if (drawerOpen) {
                drawer = S().image->BeginADMDrawer(image);
                S().drawer->SetADMColor(drawer, kADMWhiteColor);
                const ADMRect all = {0, 0, width, height};
                S().drawer->FillRect(drawer, &all);
                const ADMRGBColor green = {0, 0x8000, 0};
                S().drawer->SetRGBColor(drawer, &green);
            } else {
                wxMemoryDC context(*bitmap);
                context.SetBackground(*wxWHITE_BRUSH);
                context.Clear();
            }
            ADMBytePtr bytes = S().image->BeginBaseAddressAccess(image);
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(bytes[0], 255) << "the white drawn before is in the copy";
            // (6 * 4 - 1) * 3 + 2 = 71 is the blue byte of the last pixel, (5, 3).
            EXPECT_EQ(bytes[(width * height - 1) * 3 + 2], 255);
            bytes[0] = 255, bytes[1] = 0, bytes[2] = 0;                                    // (0, 0) red
            // The last pixel keeps blue 255 from the white and loses its red and green, which
            // leaves it blue.
            bytes[(width * height - 1) * 3] = 0, bytes[(width * height - 1) * 3 + 1] = 0;  // last blue
            S().image->EndBaseAddressAccess(image);
            if (drawerOpen) {
                // The drawer goes on with its colour after the pixels went back.
                const ADMRect middle = {2, 1, 4, 3};
                // {2, 1, 4, 3} covers pixels (2, 1) to (3, 2), so (2, 1) is green only when a
                // drawer was open.
                S().drawer->FillRect(drawer, &middle);
                S().image->EndADMDrawer(image);
                drawer = nullptr;
            }
            const wxImage pixels = bitmap->ConvertToImage();
            EXPECT_EQ(At(pixels, 0, 0), kRed);
            EXPECT_EQ(At(pixels, width - 1, height - 1), kBlue);
            EXPECT_EQ(At(pixels, 1, 0), kWhite);
            EXPECT_EQ(At(pixels, 2, 1), drawerOpen ? kGreen : kWhite);
            // Only the converted route carries alpha. There the pixels written through the copy
            // must come back fully opaque.
            if (pixels.HasAlpha()) {
                EXPECT_EQ(pixels.GetAlpha(0, 0), 255) << "written pixels are opaque";
            }
            S().image->Destroy(image);
            image = nullptr;
        }
}

TEST_F(DrawerTest, PixelsWrittenWhileADrawerIsOpenShowAfterItCloses)
{
    Open(8, 8);
    ADMBytePtr bytes = S().image->BeginBaseAddressAccess(image);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 255) << "the drawer's white fill is in the pixel copy";
    // Pixel (0, 0) is set to green while the drawer is still open. It must still be green after
    // Pixels ends the drawer.
    bytes[0] = 0;
    bytes[1] = 255;
    bytes[2] = 0;
    S().image->EndBaseAddressAccess(image);
    const wxImage pixels = Pixels();
    EXPECT_EQ(At(pixels, 0, 0), wxColour(0, 255, 0));
}

TEST_F(DrawerTest, DrawerWithoutAnyOpenWindowTakesTheSystemBackground)
{
    // Pending window closes from earlier tests are processed first, so the assertion sees only
    // windows still open.
    dialogrunner::Flush();
    ASSERT_EQ(wxTheApp->GetTopWindow(), nullptr) << "a window of another test is still open";
    Open(10, 10);
    // Clear fills with the drawer's background. With no top window, that background is expected to
    // be the system's button face colour.
    S().drawer->Clear(drawer);
    const wxImage pixels = Pixels();
    EXPECT_EQ(At(pixels, 5, 5), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

}  // namespace
}  // namespace dmtest
