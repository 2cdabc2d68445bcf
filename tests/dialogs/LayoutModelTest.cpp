// The plot dialog's layout model without a window: sizes, snapping, the chain, turns, the register-mark
// origin, the sheet and plot-area limits, an art without extent, and the zoom texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

#include "ArtworkFixture.h"
#include "Globals.h"
#include "LayoutSize.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"

namespace {

// Fixture for the layout tests: after the artwork setup it resets the plot dialog's globals, then
// turns the frame off and sets both spacings to zero. A size in any test is therefore only copies
// times scale until the test itself adds gaps or a frame.
class LayoutModel : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        // The two lines below run after it, so their values are the ones each test starts from.
        InitializeGlobalForPlotDlg();
        g->frame = false;
        g->horizontalSpace = g->verticalSpace = 0;
    }
};

TEST_F(LayoutModel, WholeLayoutOfCopiesGapsAndMarginsAndBack) {
    g->repeatCountH = 3;
    g->horizontalSpace = 10;
    g->frame = true;
    g->frameMarginWidth = 5;
    // With three copies across, a gap of 10 and a frame margin of 5, one copy 100 wide becomes a
    // whole layout of 350. Mode 0 turns the 350 back into 100.
    const float whole = ConvertSize(2, 100);
    EXPECT_FLOAT_EQ(whole, 350);
    EXPECT_FLOAT_EQ(ConvertSize(0, whole), 100);
    // With the frame off and one copy there is nothing to add, so both modes give back their
    // input.
    g->frame = false;
    g->repeatCountH = 1;
    EXPECT_FLOAT_EQ(ConvertSize(2, 100), 100);
    EXPECT_FLOAT_EQ(ConvertSize(3, 50), 50);
}

TEST_F(LayoutModel, ACopyBelowOnePercentSnapsToItsSmallestSize) {
    g->originalWidth = 200;
    g->originalHeight = 100;
    g->chainLock = 1;       // not linked
    g->objectWidth = 1.0f;  // below 200 / 100 + 0.1
    // The smallest width is the original width over 100 plus 0.1: 200 / 100 + 0.1 = 2.1. The width
    // snaps up to it, and scaleX follows as 2.1 / 200 * 100 = 1.05 percent.
    CalcObjectSize(26);
    EXPECT_FLOAT_EQ(g->objectWidth, 2.1f);
    EXPECT_NEAR(g->scaleX, 2.1 / 200 * 100, 1e-4);
    EXPECT_FLOAT_EQ(g->scaleY, 100) << "an unlinked height keeps its scale";
}

TEST_F(LayoutModel, LinkedScalesKeepTheirRatio) {
    g->originalWidth = 100;
    g->originalHeight = 50;
    // chainLock 0 links the scales through chainRatio: scaleX 200 over ratio 2 gives scaleY 100.
    // The sizes are then 100 * 200% = 200 and 50 * 100% = 50.
    g->chainLock = 0;
    g->chainRatio = 2;
    g->scaleX = 200;
    CalcObjectSize(31);
    EXPECT_FLOAT_EQ(g->scaleY, 100);
    EXPECT_FLOAT_EQ(g->objectWidth, 200);
    EXPECT_FLOAT_EQ(g->objectHeight, 50);
    // From the other side: scaleY 50 times ratio 2 gives scaleX 100 and a width of 100.
    g->scaleY = 50;
    CalcObjectSize(33);
    EXPECT_FLOAT_EQ(g->scaleX, 100);
    EXPECT_FLOAT_EQ(g->objectWidth, 100);
}

TEST_F(LayoutModel, TwoTurnsGiveBackScalesSizesAndRatio) {
    g->originalWidth = 200;
    g->originalHeight = 100;
    g->scaleX = 150;
    g->scaleY = 100;
    g->chainLock = 0;
    g->chainRatio = 1.5f;
    // One turn swaps the scales (150, 100 to 100, 150) and the original sizes (200 x 100 to 100 x
    // 200). It also inverts the ratio to 1 / 1.5 and gives sizes 100 * 100% = 100 and 200 * 150% =
    // 300.
    CalcObjectSize(59);
    EXPECT_FLOAT_EQ(g->scaleX, 100);
    EXPECT_FLOAT_EQ(g->scaleY, 150);
    EXPECT_FLOAT_EQ(g->originalWidth, 100);
    EXPECT_FLOAT_EQ(g->objectWidth, 100);
    EXPECT_FLOAT_EQ(g->objectHeight, 300);
    EXPECT_NEAR(g->chainRatio, 1 / 1.5, 1e-6);
    // Three more turns, four in all, bring every value back to where it started.
    for (int step = 0; step < 3; ++step) CalcObjectSize(59);
    EXPECT_FLOAT_EQ(g->scaleX, 150);
    EXPECT_FLOAT_EQ(g->scaleY, 100);
    EXPECT_FLOAT_EQ(g->originalWidth, 200);
    EXPECT_FLOAT_EQ(g->originalHeight, 100);
    EXPECT_NEAR(g->chainRatio, 1.5, 1e-6);
}

TEST_F(LayoutModel, AStraightLineKeepsItsScale) {
    // One cut line across: no height to scale by.
    g->originalWidth = 300;
    g->originalHeight = 0;
    g->chainLock = 1;
    g->objectHeight = 40;
    // Unlinked, a height of 40 on an original height of 0 leaves nothing to divide by: scaleY
    // stays 100 and the height stays 0.
    CalcObjectSize(28);
    EXPECT_TRUE(std::isfinite(g->scaleY));
    EXPECT_FLOAT_EQ(g->scaleY, 100);
    EXPECT_FLOAT_EQ(g->objectHeight, 0);
    g->chainLock = 0;
    g->chainRatio = 1;
    // Linked with ratio 1, a width of 600 on 300 gives 200 percent to both scales, and the height
    // stays finite though its original is 0.
    g->objectWidth = 600;
    CalcObjectSize(26);
    EXPECT_FLOAT_EQ(g->scaleX, 200);
    EXPECT_FLOAT_EQ(g->scaleY, 200);
    EXPECT_TRUE(std::isfinite(g->objectHeight));
    // With no extent either way, a typed width changes no scale and is shown as 0.
    g->originalWidth = 0;
    g->objectWidth = 7;
    CalcObjectSize(26);
    EXPECT_FLOAT_EQ(g->scaleX, 200);
    EXPECT_FLOAT_EQ(g->objectWidth, 0);
}

TEST_F(LayoutModel, OffTheSheetAndBeyondThePlotArea) {
    // Offscale means past the 1000 x 500 sheet by more than a small tolerance, or starting left of
    // or below 0. So 1000.005 still fits, 1000.05 does not, and 900 + 100 ends exactly at the
    // edge.
    g->sheetWidth = 1000;
    g->sheetHeight = 500;
    struct Case {
        float x, y, w, h;
        bool offscale;
    } cases[] = {
        {0, 0, 1000.005f, 500, false},  // within the tolerance
        {0, 0, 1000.05f, 500, true},   {0, 0, 100, 500.05f, true},  {-0.001f, 0, 100, 100, true},
        {0, -0.001f, 100, 100, true},  {900, 400, 100, 100, false},
    };
    for (const Case& c : cases) {
        g->layoutOriginX = c.x;
        g->layoutOriginY = c.y;
        g->objectWidth = c.w;
        g->objectHeight = c.h;
        EXPECT_EQ(IsOffscale(), c.offscale) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    // The origin 100 plus a width of kPlotAreaLimit - 100 ends exactly at the plot-area limit and
    // passes; the whole limit as width, starting from 100, goes past it.
    g->layoutOriginX = 100;
    g->layoutOriginY = 0;
    g->objectWidth = kPlotAreaLimit - 100;
    g->objectHeight = 10;
    EXPECT_TRUE(LimitCheck(false, 4));
    g->objectWidth = kPlotAreaLimit;
    EXPECT_FALSE(LimitCheck(false, 4));
    g->objectWidth = 10;
    // Zero copies down fail the check even with a small width.
    g->repeatCountV = 0;
    EXPECT_FALSE(LimitCheck(false, 4)) << "no copies down";
}

// Art of the collection document with the marks' rectangle inside its bounds by L, R, T, B.
TEST_F(LayoutModel, RegisterMarkOriginByTurnCornerAndMirror) {
    Open("collection.svg");
    g->openPath = g->lineWidth = g->otherCheck = false;
    ASSERT_EQ(MakePathSet(), 0);
    ASSERT_GT(g->colorCount, 0);
    AIRealRect a{};
    GetPlotArtBounds(&a);
    const double L = 20, R = 30, T = 15, B = 5;
    // The marks' rectangle sits inside the art by L, R, T and B. Top lies above bottom, so T is
    // taken off top and B added to bottom.
    g->objectBounds = AIRealRect{a.left + L, a.top - T, a.right - R, a.bottom + B};
    // Mode 1 is the register-mark mode, in which CalcObjectSize places the origin from the marks.
    g->plotDlgMode = 1;
    struct Case {
        int32_t turn;
        bool leftOrigin, mirror;
        double x, y;
    } cases[] = {
        {0, true, false, -L, -B},
        {0, false, false, -R, -B},
        {90, true, false, -B, -R},
        {90, false, false, -T, -R},
        {180, true, false, -R, -T},
        {180, false, false, -L, -T},
        {270, true, false, -T, -L},
        {270, false, false, -B, -L},
        // mirrored: left and right change places upright, top and bottom sideways
        {0, true, true, -R, -B},
        {0, false, true, -L, -B},
        {90, true, true, -T, -R},
        {90, false, true, -B, -R},
        {180, true, true, -L, -T},
        {180, false, true, -R, -T},
        {270, true, true, -B, -L},
        {270, false, true, -T, -L},
    };
    // Upright with the left origin, the origin is (-L, -B). Each quarter turn changes which inset
    // lands on x and y, and the right origin takes the opposite side, so 90 degrees left gives
    // (-B, -R).
    for (const Case& c : cases) {
        g->turnAngle = c.turn;
        g->leftBottomOrigin = c.leftOrigin;
        g->mirror = c.mirror;
        CalcObjectSize(0);
        EXPECT_NEAR(g->layoutOriginX, c.x, 1e-3)
            << c.turn << (c.leftOrigin ? " left" : " right") << (c.mirror ? " mirrored" : "");
        EXPECT_NEAR(g->layoutOriginY, c.y, 1e-3)
            << c.turn << (c.leftOrigin ? " left" : " right") << (c.mirror ? " mirrored" : "");
    }
    // Outside register-mark mode the origin stays where it is.
    g->plotDlgMode = 0;
    g->layoutOriginX = 7;
    CalcObjectSize(0);
    EXPECT_FLOAT_EQ(g->layoutOriginX, 7);
    // Paired with MakePathSet above.
    DisposePathHandle();
}

TEST_F(LayoutModel, EmptyWhenNoEntryOfTheShownListIsInUse) {
    Open("collection.svg");
    g->openPath = g->lineWidth = g->otherCheck = false;
    ASSERT_EQ(MakePathSet(), 0);
    // With separation 1 the layer list decides, and a layer set for output keeps the art
    // non-empty.
    g->separation = 1;
    ObjectEmptyCheck();
    EXPECT_FALSE(g->objectEmpty);
    // Once no layer is output, nothing of the shown list is in use and objectEmpty turns true.
    for (int16_t i = 0; i < g->layerCount; ++i) g->layerList[i].output = false;
    ObjectEmptyCheck();
    EXPECT_TRUE(g->objectEmpty);
    g->separation = 0;  // the colour list still has entries in use
    ObjectEmptyCheck();
    EXPECT_FALSE(g->objectEmpty);
    DisposePathHandle();
}

TEST_F(LayoutModel, AStoredTileListOpensOnTheColourList) {
    // InitializeGlobalForPlotDlg turns a stored separation of 2 back to 0 but keeps 1.
    g->separation = 2;
    InitializeGlobalForPlotDlg();
    EXPECT_EQ(g->separation, 0);
    g->separation = 1;
    InitializeGlobalForPlotDlg();
    EXPECT_EQ(g->separation, 1);
}

TEST_F(LayoutModel, ZoomTextsReadTheSameUnderADecimalCommaLocale) {
    // The current numeric locale is saved as a copy, because the string setlocale returns may be
    // overwritten by the next call.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // If the decimal-comma locale is missing, the checks still run under the current locale, and
    // the test is marked skipped only at the end.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    char text[32];
    // 0.284 is shown as 28.40% with a point, whatever the locale.
    FormatZoomText(0.284, text, sizeof text);
    EXPECT_STREQ(text, "28.40%");
    double percent = 0;
    EXPECT_TRUE(ParseZoomPercent("28.40%", &percent));
    EXPECT_NEAR(percent, 28.4, 1e-4);
    EXPECT_TRUE(ParseZoomPercent("250%", &percent));
    EXPECT_NEAR(percent, 250, 1e-4);
    // Parsing takes either a point or a comma as the decimal sign.
    EXPECT_TRUE(ParseZoomPercent("28,4%", &percent)) << "a typed decimal comma";
    EXPECT_NEAR(percent, 28.4, 1e-4);
    EXPECT_FALSE(ParseZoomPercent("abc", &percent));
    // The locale is restored before any skip, so later tests read numbers as before.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma) GTEST_SKIP() << "no decimal-comma locale installed";
}

TEST_F(LayoutModel, ZoomStaysWithinItsRange) {
    struct Case {
        double in, out;
    } cases[] = {{0.0, 0.002}, {1e-9, 0.002}, {1.0, 1.0}, {64.0, 64.0}, {1e6, 64.0}, {INFINITY, 64.0}, {NAN, 1.0}};
    // Zoom is held between 0.002 and 64. Zero and tiny values rise to 0.002, huge values and
    // infinity drop to 64, and NaN becomes 1.0.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(LimitZoom(c.in), c.out) << c.in;
}

}  // namespace
