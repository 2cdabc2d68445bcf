// The tiling tab of the real plot dialog under Xvfb: the size choice, the tile size and the show-sizes box
// place the lines; the preview draws the lines, strips and numbers; the make button turns the layout into
// the tile list, whose preview stacks the tiles; its second press and End leave the document as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <wx/image.h>

#include "ADMDialog.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "ArtworkFixture.h"
#include "DialogRunner.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "LayoutSize.h"
#include "Matrices.h"
#include "PlotDialog.h"
#include "PlotDialogFixture.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "Predicates.h"
#include "Tiling.h"
#include "core/HostServices.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;

namespace {

// The preview as the dialog renders it now, read back through the image suite.
wxImage Preview() {
    ADMImageRef image = sADMImage->Create(g->artViewWidth, g->artViewHeight);
    wxImage pixels(g->artViewWidth, g->artViewHeight);
    if (image == nullptr) return pixels;
    ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
    const int32_t error = WithExceptionFrame([&] { MakeOffscreen(drawer); });
    EXPECT_EQ(error, 0);
    sADMImage->EndADMDrawer(image);
    const uint8_t* bytes = sADMImage->BeginBaseAddressAccess(image);
    if (bytes != nullptr) std::memcpy(pixels.GetData(), bytes, (size_t)g->artViewWidth * g->artViewHeight * 3);
    sADMImage->EndBaseAddressAccess(image);
    sADMImage->Destroy(image);
    return pixels;
}

bool IsBlackAt(const wxImage& p, int x, int y) {
    return p.GetRed(x, y) < 40 && p.GetGreen(x, y) < 40 && p.GetBlue(x, y) < 40;
}

int BlackIn(const wxImage& p, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = std::max(0, top); y < std::min(p.GetHeight(), bottom); ++y)
        for (int x = std::max(0, left); x < std::min(p.GetWidth(), right); ++x) n += IsBlackAt(p, x, y);
    return n;
}

ADMPoint OnScreen(double x, double y) {
    AIRealPoint p{(AIReal)x, (AIReal)y};
    MatrixXformPoint(&g->screenMatrix, &p, &p);
    return ADMPoint{(int32_t)std::lround(p.h), (int32_t)std::lround(p.v)};
}

class TilingDialog : public PlotDialogFixture {
protected:
    void SetUp() override {
        SetUpSheet(300, 400);
        g->tilOverlap = 10;
        g->tilBuildOrder = 0;
        g->tilMark = true;
        g->tilMarkSize = 10;
        g->tilCutMargin = 20;
        HostClearRecords();
    }
};

TEST_F(TilingDialog, ItemsPlaceTheLinesThePreviewDrawsThemAndTheMakeButtonTiles) {
    Open("tile-cut.svg");
    Select("across");
    Select("inside");
    const std::string before = SavedSvg();

    struct Seen {
        uint8_t sizeType = 9;
        bool widthEnabled = false;
        float firstLine = 0, secondLine = 0;
    } equal, free;
    float typedWidth = 0, lineAfterTyping = 0;
    bool showSize = false;
    int lineBlack = 0, lineRows = 0, stripPixels = 0, numberBlack = 0;
    int16_t tiles = 0, separation = 0, modeAfterMake = 0, modeAfterCancel = 0, tilesAfterCancel = -1;
    int layoutHeight = 0, expectedHeight = 0;
    auto seen = [](Seen* s) {
        return [s](ADMDialogRef) {
            s->sizeType = g->tileSizeType;
            s->widthEnabled = sADMItem->IsEnabled(PlotItemRef(kPlotTileWidth));
            s->firstLine = g->tileLineX[0];
            s->secondLine = g->tileLineX[1];
        };
    };

    Script script;
    // The tiling tab: tile set-up mode with tiles of equal size, two thirds of the layout.
    script.Do([](ADMDialogRef) {
        g->optionTab = 1;
        NotifyPlotItem(kPlotOptionTab);
    });
    script.Do(seen(&equal));
    script.Click(86);
    script.Do(seen(&free));
    script.Click(85);
    script.SetFloat(kPlotTileWidth, 40);
    script.Notify(kPlotTileWidth);
    script.Do([&](ADMDialogRef) {
        typedWidth = g->tileWidth;
        lineAfterTyping = g->tileLineX[2];
    });
    script.Do([&](ADMDialogRef) {
        // The first vertical line: black over the sheet's height, and the overlap strip in the background
        // colour beside it.
        const wxImage p = Preview();
        p.SaveFile(::testing::TempDir() + "tiling-setup.png", wxBITMAP_TYPE_PNG);
        const ADMPoint bottom = OnScreen(g->tileLineX[0], 0), top = OnScreen(g->tileLineX[0], g->sheetHeight);
        const ADMPoint stripEnd = OnScreen(g->tileLineX[0] + g->tilOverlap, 0);
        auto inHorizontalStrip = [](int y) {
            for (long k = 0; k < kTileLineCount; ++k) {
                if (!IsValidTileLine(0, k)) continue;
                const int a = OnScreen(0, g->tileLineY[k]).y, b = OnScreen(0, g->tileLineY[k] + g->tilOverlap).y;
                if (y >= std::min(a, b) - 1 && y <= std::max(a, b) + 1) return true;
            }
            return false;
        };
        for (int y = std::max(0, top.y + 2); y < std::min(p.GetHeight(), bottom.y - 2); ++y) {
            // The strips along the sheet and the layout's dashed bounds are drawn over it.
            if (inHorizontalStrip(y) || y == g->artViewRect.top || y == g->artViewRect.bottom) continue;
            ++lineRows;
            lineBlack += BlackIn(p, bottom.x - 1, y, bottom.x + 2, y + 1) > 0;
        }
        const int mid = (top.y + bottom.y) / 2;
        for (int x = bottom.x + 2; x < stripEnd.x - 1; ++x) {
            const int r = p.GetRed(x, mid), gr = p.GetGreen(x, mid), b = p.GetBlue(x, mid);
            stripPixels += !(r == 255 && gr == 255 && b == 255) && !IsBlackAt(p, x, mid);
        }
        // The number of the first tile of the second row, clear of the art.
        const ADMPoint corner = OnScreen(0, g->tileLineY[0]);
        numberBlack = BlackIn(p, corner.x + 12, corner.y - 30, corner.x + 30, corner.y - 8);
    });
    script.Click(91);
    script.Do([&](ADMDialogRef) { showSize = g->tilShowSize; });
    // Make the tiles: the tile list of the layout, shown stacked.
    script.Click(84);
    script.Do([&](ADMDialogRef) {
        tiles = g->tileCount;
        separation = g->separation;
        modeAfterMake = g->plotDlgMode;
        const wxImage p = Preview();
        p.SaveFile(::testing::TempDir() + "tiling-list.png", wxBITMAP_TYPE_PNG);
        layoutHeight = g->artViewRect.bottom - g->artViewRect.top;
        double sum = 0;
        int inUse = 0;
        for (int16_t i = 0; i < g->tileCount; ++i) {
            if (!g->tileList[i].output) continue;
            AIRealRect b{};
            GetTileBounds(i, &b);
            sum += (b.top - b.bottom) * g->zoom;
            ++inUse;
        }
        expectedHeight = (int)std::lround(sum + (inUse - 1) * Sheet2ScreenSize(g->tilCutMargin));
    });
    script.Click(84);
    script.Do([&](ADMDialogRef) {
        modeAfterCancel = g->plotDlgMode;
        tilesAfterCancel = g->tileCount;
    });
    script.Click(kPlotEndButton);
    const RunResult run = RunPlotDialog(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    for (const std::string& r : HostRecords()) EXPECT_NE(r.rfind("alert", 0), 0u) << r;

    EXPECT_EQ(equal.sizeType, 1);
    EXPECT_TRUE(equal.widthEnabled);
    EXPECT_GT(equal.firstLine, 0);
    EXPECT_FLOAT_EQ(equal.secondLine, 2 * equal.firstLine);
    EXPECT_EQ(free.sizeType, 0);
    EXPECT_FALSE(free.widthEnabled);
    EXPECT_NEAR(typedWidth, 40, 0.01) << "as the field keeps it, to the hundredth of a millimetre";
    EXPECT_NEAR(lineAfterTyping, 3 * typedWidth, 1e-3);
    EXPECT_TRUE(showSize);

    ASSERT_GT(lineRows, 50);
    EXPECT_EQ(lineBlack, lineRows) << "the line runs over the whole sheet";
    EXPECT_GT(stripPixels, 0) << "the overlap strip beside it";
    EXPECT_GT(numberBlack, 5) << "the first tile's number";

    EXPECT_GT(tiles, 1);
    EXPECT_EQ(separation, 2);
    EXPECT_EQ(modeAfterMake, 3);
    EXPECT_NEAR(layoutHeight, expectedHeight, 3) << "the tiles stack with the cut margin between them";
    EXPECT_EQ(modeAfterCancel, 2);
    EXPECT_EQ(tilesAfterCancel, 0);
    EXPECT_EQ(SavedSvg(), before);
}

// The tile size proposed on the tiling tab, two thirds of the layout, is held to the fields' 10 mm at least: on
// a 10 mm square both fields read 10 mm, the first lines lie on the square's edges and Make Tiles makes the one
// tile they show.
TEST_F(TilingDialog, TheProposedTileSizeIsLaidOutAsTheFieldsShowIt) {
    Open("square-10mm.svg");
    Select("square");
    std::string width, height;
    float fieldWidth = 0, fieldHeight = 0, tileWidth = 0, tileHeight = 0, firstLineX = 0, firstLineY = 0;
    int16_t tiles = -1;
    long linesShown = -1;
    Script script;
    script.Do([](ADMDialogRef) {
        g->optionTab = 1;
        NotifyPlotItem(kPlotOptionTab);
    });
    script.ReadText(kPlotTileWidth, &width).ReadText(kPlotTileHeight, &height);
    script.ReadFloat(kPlotTileWidth, &fieldWidth).ReadFloat(kPlotTileHeight, &fieldHeight);
    script.Do([&](ADMDialogRef) {
        tileWidth = g->tileWidth;
        tileHeight = g->tileHeight;
        firstLineX = g->tileLineX[0];
        firstLineY = g->tileLineY[0];
        linesShown = ValidTileLineCount(1) + ValidTileLineCount(0);
    });
    script.Click(kPlotTileMakeButton);
    script.Do([&](ADMDialogRef) { tiles = g->tileCount; });
    script.Click(kPlotEndButton);
    const RunResult run = RunPlotDialog(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    for (const std::string& r : HostRecords()) EXPECT_NE(r.rfind("alert", 0), 0u) << r;
    EXPECT_EQ(width, "10 mm");
    EXPECT_EQ(height, "10 mm");
    EXPECT_NEAR(tileWidth, fieldWidth, 1e-3) << "the tiles are laid out from the size the field shows";
    EXPECT_NEAR(tileHeight, fieldHeight, 1e-3);
    EXPECT_NEAR(firstLineX, fieldWidth, 1e-3);
    EXPECT_NEAR(firstLineY, fieldHeight, 1e-3);
    EXPECT_EQ(linesShown, 0) << "the lines lie on the layout's end: the preview divides nothing";
    EXPECT_EQ(tiles, 1);
}

}  // namespace
