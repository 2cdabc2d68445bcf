// Tiles made by the separation reach the plotter: three tiles with their marks, plotted from the last to
// the first, byte for byte against the job derived by hand, to a plot file and to the simulated plotter.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "LayoutSize.h"
#include "Matrices.h"
#include "PlotInterpreter.h"
#include "PlotLists.h"
#include "PlotRoad.h"
#include "Tiling.h"

using plotroad::Job;
using plotroad::Road;

namespace {

float Mm(double mm) { return (float)(mm * 72 / 25.4); }

// The first differing offset and both streams readable around it.
::testing::AssertionResult SameJob(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    const size_t from = at > 40 ? at - 40 : 0;
    return ::testing::AssertionFailure() << "first difference at byte " << at
                                         << "\n got:  " << simplot::ReadableBytes(got.substr(from, 160))
                                         << "\n want: " << simplot::ReadableBytes(want.substr(from, 160))
                                         << "\n whole: " << simplot::ReadableBytes(got);
}

// A closed square in plotter units: pen up at (l, b), then counter-clockwise, TPL-IIc.
std::string Square(double l, double b, double r, double t) {
    char text[160];
    std::snprintf(text, sizeof text, "PU%.2f,%.2f;PD%.2f,%.2f;PD%.2f,%.2f;PD%.2f,%.2f;PD%.2f,%.2f;", l, b, r, b, r, t,
                  l, t, l, b);
    return text;
}

// A tile mark as the plot engine draws it: from (left, top) clockwise.
std::string Mark(double l, double b, double r, double t) {
    char text[160];
    std::snprintf(text, sizeof text, "PU%.2f,%.2f;PD%.2f,%.2f;PD%.2f,%.2f;PD%.2f,%.2f;PD%.2f,%.2f;", l, t, r, t, r, b,
                  l, b, l, t);
    return text;
}

class TilingRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sReady = plotroad::Start(); }
    void SetUp() override { ASSERT_TRUE(sReady) << "the toolkit did not start (tests run under Xvfb)"; }
    static bool sReady;
};
bool TilingRoad::sReady = false;

TEST_F(TilingRoad, ThreeTilesWithMarksReachThePlotter) {
    // tiles-3.svg: three 10 mm squares 10 mm apart, the layout 50 x 10 mm. Lines at 15 and 35 mm give a
    // tile a square; order 0 from the left-bottom origin numbers them 1, 2, 3 from the left. Without
    // overlap the marks sit on the lines: 5 mm squares pointing right, up at the top edge and down at
    // the bottom edge, none at the outer corners. Each tile is plotted with its marks from its own
    // bounds: tile 1 is 20 x 20 mm (0..20 across, -5..15 along), tile 2 25 x 20 mm (15..40), tile 3
    // 15 x 20 mm (35..50); they follow one another up the sheet with 5 mm between them, at 40 units a
    // millimetre and the 0.1 mm of the plotter's origin (4 units).
    Job job;
    job.cutConditionType = 2;
    job.tool = "CT1";
    job.speed = 30;
    job.pressure = 100;
    job.offset = 0.25f;
    job.list = 1;
    Road road;
    ASSERT_EQ(road.Open("tiles-3.svg"), 0);
    road.SelectAll();
    // The tiled job moves the layout from tile to tile and puts it back when the tiles are sent.
    float layout[3] = {};
    job.prepare = [&layout] {
        // The plot dialog's preview at 100 %, whose matrices place the tile frames on the document.
        g->zoom = 1;
        g->artViewWidth = 284;
        g->artViewHeight = 400;
        g->plotDlgMode = 2;
        CalcObjectSize(0);
        Exception(MakeLayoutMatrices());
        for (int k = 0; k < kTileLineCount; ++k) g->tileLineX[k] = g->tileLineY[k] = 100000.0f + k;
        g->tileLineX[0] = Mm(15);
        g->tileLineX[1] = Mm(35);
        g->tilOverlap = 0;
        g->tilBuildOrder = 0;
        g->tilMark = true;
        g->tilMarkSize = Mm(5);
        g->tilCutMargin = Mm(5);
        Exception(SeparateTileImage());
        if (g->tileCount != 3) Exception(kUnknownErr);
        g->separation = 2;
        g->plotDlgMode = 3;
        CalcObjectSize(0);  // the size of the tile list, as the job takes it
        layout[0] = g->layoutOriginY;
        layout[1] = g->objectWidth;
        layout[2] = g->objectHeight;
    };
    auto expectLayoutPutBack = [&layout] {
        EXPECT_EQ(g->layoutOriginY, layout[0]);
        EXPECT_EQ(g->objectWidth, layout[1]);
        EXPECT_EQ(g->objectHeight, layout[2]);
    };
    const std::string head = "IN;IP0,0,1,1;SP1;VS30,1;ZF100,1;ZO0.25;";
    // Each tile: its square, then its marks in corner order and the pen up that ends them.
    const std::string tile1 =
        head + Square(4, 204, 404, 604) + "PU;" + Mark(604, 604, 804, 804) + Mark(604, 4, 804, 204) + "PU;;";
    const std::string tile2 = head + Square(204, 1204, 604, 1604) + "PU;" + Mark(4, 1604, 204, 1804) +
                              Mark(804, 1604, 1004, 1804) + Mark(804, 1004, 1004, 1204) + Mark(4, 1004, 204, 1204) +
                              "PU;;";
    const std::string tile3 =
        head + Square(204, 2204, 604, 2604) + "PU;" + Mark(4, 2604, 204, 2804) + Mark(4, 2004, 204, 2204) + "PU;;";
    const std::string expected = tile1 + tile2 + tile3;
    std::string file, pty;
    ASSERT_EQ(road.PlotToFile(job, &file), 0);
    EXPECT_TRUE(SameJob(file, expected));
    expectLayoutPutBack();
    ASSERT_EQ(road.PlotToPlotter(job, &pty), 0);
    EXPECT_TRUE(SameJob(pty, file));
    expectLayoutPutBack();
    EXPECT_TRUE(road.UndoneExactly());
}

}  // namespace
