// The tile geometry as tables: valid lines and columns, numbers of a 2 x 2 tiling in every build order
// and corner, overlap directions, frame polygons with their notches, and the tile marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ArtworkFixture.h"
#include "Globals.h"
#include "PlotDialogModel.h"
#include "TileGeometry.h"

namespace {

constexpr float kFar = 100000;  // a line beyond any layout end here

class TileGeometry : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        InitializeGlobalForPlotDlg();
        // Sheet and document coordinates agree, so marks read as sheet points.
        g->screenMatrix = AIRealMatrix{1, 0, 0, 1, 0, 0};
        g->sheetMatrix = AIRealMatrix{1, 0, 0, 1, 0, 0};
        g->layoutOriginX = g->layoutOriginY = 0;
        g->objectWidth = 200;
        g->objectHeight = 100;
        g->tilOverlap = 10;
        Lines({100}, {50});
    }
    static void Lines(std::vector<float> across, std::vector<float> along) {
        for (int k = 0; k < kTileLineCount; ++k) {
            g->tileLineX[k] = k < (int)across.size() ? across[k] : kFar + k;
            g->tileLineY[k] = k < (int)along.size() ? along[k] : kFar + k;
        }
    }
    static void Corner(bool leftBottom) { g->leftBottomOrigin = leftBottom; }
};

TEST_F(TileGeometry, ValidLinesColumnsAndTheNextLine) {
    // The layout runs from 150 to 250 across: lines at 100 and 200 lie before its end, 250 on it, and so does
    // a line one single-precision step short of it (a tile size and a layout size that the fields show alike).
    g->layoutOriginX = 150;
    g->objectWidth = 100;
    Lines({100, 200, 250, std::nextafter(250.0f, 0.0f)}, {});
    EXPECT_EQ(ValidTileLineCount(1), 2);
    EXPECT_EQ(ValidTileLineCount(0), 0);
    struct Case {
        long index;
        bool valid, startsColumn;
    } cases[] = {
        {-1, false, false},  // the first column ends at 100, before the layout starts
        {0, true, true},     // 100 .. 200
        {1, true, true},     // 200 .. 250
        {2, false, false},   // the line on the layout's end
        {3, false, false},   // one step short of it
        {19, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(IsValidTileLine(1, c.index), c.valid);
        EXPECT_EQ(IsValidTileLine2(1, c.index), c.startsColumn);
    }
    EXPECT_FLOAT_EQ(GetNextTileLine(1, 0), 100);
    EXPECT_FLOAT_EQ(GetNextTileLine(1, 100), 200);
    EXPECT_FLOAT_EQ(GetNextTileLine(1, 200), 250);
    // The column that ends before the layout keeps its place in the numbering.
    g->tilBuildOrder = 1;
    Corner(false);
    EXPECT_EQ(GetTileNumber(0, -1), 2);
    EXPECT_EQ(GetTileNumber(1, -1), 3);

    // No valid line: one tile, number 1, from the sheet origin to the layout's end.
    Lines({300}, {120});
    g->objectHeight = 100;
    for (int order = 0; order < 8; ++order) {
        g->tilBuildOrder = order;
        EXPECT_EQ(GetTileNumber(-1, -1), 1) << "order " << order;
    }
    TileFrameInfo frame{};
    TileMarkInfo marks{};
    GetTileFrame(-1, -1, &frame, &marks);
    EXPECT_DOUBLE_EQ(frame.point[0].x, 0);
    EXPECT_DOUBLE_EQ(frame.point[0].y, 100);
    EXPECT_DOUBLE_EQ(frame.point[1].x, 250);
    EXPECT_DOUBLE_EQ(frame.point[2].y, 0);
    for (const AIRealRect& m : marks.mark) EXPECT_FALSE(HaveTileMark(&m)) << "a single tile has no marks";

    // Equal tiles place every line at a multiple of the tile size.
    g->tileWidth = 30;
    g->tileHeight = 40;
    MakeTileLineAll();
    EXPECT_FLOAT_EQ(g->tileLineX[0], 30);
    EXPECT_FLOAT_EQ(g->tileLineX[19], 600);
    EXPECT_FLOAT_EQ(g->tileLineY[4], 200);
}

TEST_F(TileGeometry, FreeLinesKeepTenMillimetresFromTheirNeighbours) {
    Lines({100, 200, 300}, {});
    const float gap = kTileLineMinimumGap;
    struct Case {
        long index;
        float wanted, placed;
    } cases[] = {
        {1, 190, 190},       {1, 110, 100 + gap},  // within 5 mm of line 0: stops 10 mm from it
        {1, 295, 300 - gap}, {0, 5, gap},          // the first line stays 10 mm from 0
        {0, -40, gap},       {19, 5, g->tileLineX[18] + gap},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LimitTileLine(1, c.index, c.wanted), c.placed) << c.index << " " << c.wanted;
}

TEST_F(TileGeometry, NumbersAndOverlapOfTwoByTwoInEveryOrder) {
    // Tiles listed as (first column, first row), (second column, first row), (first, second), (second, second).
    const long tiles[4][2] = {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}};
    struct Case {
        int order;
        bool leftBottom;
        long numbers[4];
        bool xPositive, yPositive;
    } cases[] = {
        {0, false, {2, 1, 4, 3}, false, true},   {1, false, {1, 2, 3, 4}, true, true},
        {2, false, {4, 3, 2, 1}, false, false},  {3, false, {3, 4, 1, 2}, true, false},
        {4, false, {3, 1, 4, 2}, false, true},   {5, false, {1, 3, 2, 4}, true, true},
        {6, false, {4, 2, 3, 1}, false, false},  {7, false, {2, 4, 1, 3}, true, false},
        {0, true, {1, 2, 3, 4}, true, true},     {1, true, {2, 1, 4, 3}, false, true},
        {2, true, {3, 4, 1, 2}, true, false},    {3, true, {4, 3, 2, 1}, false, false},
        {4, true, {1, 3, 2, 4}, true, true},     {5, true, {3, 1, 4, 2}, false, true},
        {6, true, {2, 4, 1, 3}, true, false},    {7, true, {4, 2, 3, 1}, false, false},
        {42, false, {2, 4, 1, 3}, false, false},  // any other value numbers as 7, grows as an even order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.order) + (c.leftBottom ? " left-bottom" : " right-bottom"));
        g->tilBuildOrder = c.order;
        Corner(c.leftBottom);
        for (int t = 0; t < 4; ++t) EXPECT_EQ(GetTileNumber(tiles[t][0], tiles[t][1]), c.numbers[t]) << "tile " << t;
        float x = 0, y = 0;
        uint8_t xp = 9, yp = 9;
        GetOverlap(&x, &y, &xp, &yp);
        EXPECT_EQ(xp, c.xPositive ? 1 : 0);
        EXPECT_EQ(yp, c.yPositive ? 1 : 0);
        EXPECT_FLOAT_EQ(x, c.xPositive ? 10 : -10);
        EXPECT_FLOAT_EQ(y, c.yPositive ? 10 : -10);
    }
}

struct Polygon {
    std::vector<TilePoint> points;  // the distinct corners, in order
};

Polygon FrameCorners(const TileFrameInfo& frame) {
    Polygon p;
    for (const TilePoint& q : frame.point)
        if (p.points.empty() || p.points.back().x != q.x || p.points.back().y != q.y) p.points.push_back(q);
    return p;
}

// The tile's frame: its distinct corners in order and its notch count; its marks are given back.
void ExpectFrame(long c, long r, const std::vector<TilePoint>& polygon, int16_t notches, TileMarkInfo* marks) {
    TileFrameInfo frame{};
    GetTileFrame(c, r, &frame, marks);
    const Polygon p = FrameCorners(frame);
    ASSERT_EQ(p.points.size(), polygon.size());
    for (size_t k = 0; k < p.points.size(); ++k) {
        EXPECT_DOUBLE_EQ(p.points[k].x, polygon[k].x) << "corner " << k;
        EXPECT_DOUBLE_EQ(p.points[k].y, polygon[k].y) << "corner " << k;
    }
    EXPECT_EQ(TileFrameCornerCount(), notches);
}

TEST_F(TileGeometry, FramesWithNotchesAndMarksOfTwoByTwo) {
    // Order 1 from the right-bottom origin: every tile grows by 10 to the right and upwards.
    g->tilBuildOrder = 1;
    Corner(false);
    struct Mark {
        bool present;
        double x, y, dx, dy;  // the mark point and its direction
    };
    const double D = kTileMarkDirection;
    struct Case {
        const char* name;
        long c, r;
        std::vector<TilePoint> polygon;
        int16_t notches;
        Mark marks[4];
    } cases[] = {
        {"first column, first row",
         -1,
         -1,
         {{0, 60}, {110, 60}, {110, 0}, {0, 0}},
         0,
         {{true, 0, 60, -D, D}, {true, 110, 60, D, D}, {true, 110, 0, D, -D}, {false, 0, 0, 0, 0}}},
        {"second column, first row",
         0,
         -1,
         {{100, 50}, {110, 50}, {110, 60}, {200, 60}, {200, 0}, {100, 0}},
         1,
         {{true, 110, 60, D, D}, {true, 200, 60, D, D}, {false, 0, 0, 0, 0}, {true, 110, 0, D, -D}}},
        {"first column, second row",
         -1,
         0,
         {{0, 100}, {110, 100}, {110, 60}, {100, 60}, {100, 50}, {0, 50}},
         1,
         {{false, 0, 0, 0, 0}, {true, 110, 100, D, D}, {true, 110, 60, D, D}, {true, 0, 60, -D, D}}},
        {"second column, second row",
         0,
         0,
         {{100, 100}, {200, 100}, {200, 50}, {100, 50}},
         0,
         {{true, 110, 100, D, D}, {false, 0, 0, 0, 0}, {true, 200, 60, D, D}, {false, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileMarkInfo marks{};
        ASSERT_NO_FATAL_FAILURE(ExpectFrame(c.c, c.r, c.polygon, c.notches, &marks));
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("mark " + std::to_string(k));
            const AIRealRect& m = marks.mark[k];
            ASSERT_EQ(HaveTileMark(&m), c.marks[k].present);
            if (!c.marks[k].present) continue;
            EXPECT_NEAR(m.left, c.marks[k].x, 1e-4);
            EXPECT_NEAR(m.top, c.marks[k].y, 1e-4);
            EXPECT_NEAR(m.right - m.left, c.marks[k].dx, 1e-4);
            EXPECT_NEAR(m.bottom - m.top, c.marks[k].dy, 1e-4);
        }
    }
    // The notch square both frames leave out is the one the diagonal tiles share.
    TileFrameInfo frame{};
    TileMarkInfo marks{};
    GetTileFrame(0, -1, &frame, &marks);
    ASSERT_EQ(TileFrameCornerCount(), 1);
    AIRealRect notch = TileFrameCorners()[0];
    EXPECT_DOUBLE_EQ(notch.left, 100);
    EXPECT_DOUBLE_EQ(notch.top, 50);
    EXPECT_DOUBLE_EQ(notch.right, 110);
    EXPECT_DOUBLE_EQ(notch.bottom, 60);
}

TEST_F(TileGeometry, FromTheRightBottomOriginOrderZeroGrowsAcrossTheLeftEdge) {
    // Order 0 from the right-bottom origin: every tile grows by 10 to the left and upwards; the first column
    // cannot grow past the sheet's 0 and the last row past the layout's top.
    g->tilBuildOrder = 0;
    Corner(false);
    struct Point {
        double x, y;
    };
    struct Case {
        const char* name;
        long c, r;
        std::vector<TilePoint> polygon;
        int16_t notches;
        bool present[4];
        Point marks[4];
    } cases[] = {
        {"first column, first row",
         -1,
         -1,
         {{0, 60}, {90, 60}, {90, 50}, {100, 50}, {100, 0}, {0, 0}},
         1,
         {true, true, true, false},
         {{0, 60}, {90, 60}, {90, 0}, {0, 0}}},
        {"second column, first row",
         0,
         -1,
         {{90, 60}, {200, 60}, {200, 0}, {90, 0}},
         0,
         {true, true, false, true},
         {{90, 60}, {200, 60}, {0, 0}, {90, 0}}},
        {"first column, second row",
         -1,
         0,
         {{0, 100}, {100, 100}, {100, 50}, {0, 50}},
         0,
         {false, true, false, true},
         {{0, 0}, {90, 100}, {0, 0}, {0, 60}}},
        {"second column, second row",
         0,
         0,
         {{90, 100}, {200, 100}, {200, 50}, {100, 50}, {100, 60}, {90, 60}},
         1,
         {true, false, true, true},
         {{90, 100}, {0, 0}, {200, 60}, {90, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileMarkInfo marks{};
        ASSERT_NO_FATAL_FAILURE(ExpectFrame(c.c, c.r, c.polygon, c.notches, &marks));
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("mark " + std::to_string(k));
            ASSERT_EQ(HaveTileMark(&marks.mark[k]), c.present[k]);
            if (!c.present[k]) continue;
            EXPECT_NEAR(marks.mark[k].left, c.marks[k].x, 1e-4);
            EXPECT_NEAR(marks.mark[k].top, c.marks[k].y, 1e-4);
        }
    }
}

TEST_F(TileGeometry, EveryFrameStaysOnTheLayoutAndOuterCornersHaveNoMarks) {
    // 3 x 3 tiles with a large overlap, every order from both corners.
    Lines({70, 140}, {30, 60});
    g->tilOverlap = 25;
    for (int order = 0; order < 8; ++order) {
        for (bool leftBottom : {false, true}) {
            SCOPED_TRACE("order " + std::to_string(order) + (leftBottom ? " left-bottom" : " right-bottom"));
            g->tilBuildOrder = order;
            Corner(leftBottom);
            std::vector<long> numbers;
            for (long c = -1; c <= 1; ++c) {
                for (long r = -1; r <= 1; ++r) {
                    numbers.push_back(GetTileNumber(c, r));
                    TileFrameInfo frame{};
                    TileMarkInfo marks{};
                    GetTileFrame(c, r, &frame, &marks);
                    for (const TilePoint& p : frame.point) {
                        EXPECT_GE(p.x, 0);
                        EXPECT_LE(p.x, 200);
                        EXPECT_GE(p.y, 0);
                        EXPECT_LE(p.y, 100);
                    }
                    const bool firstColumn = c == -1, lastColumn = c == 1, firstRow = r == -1, lastRow = r == 1;
                    if (firstColumn && firstRow) {
                        EXPECT_FALSE(HaveTileMark(&marks.mark[3]));
                    }
                    if (firstColumn && lastRow) {
                        EXPECT_FALSE(HaveTileMark(&marks.mark[0]));
                    }
                    if (lastColumn && firstRow) {
                        EXPECT_FALSE(HaveTileMark(&marks.mark[2]));
                    }
                    if (lastColumn && lastRow) {
                        EXPECT_FALSE(HaveTileMark(&marks.mark[1]));
                    }
                    // An inner tile keeps three marks: one corner lies in its neighbours' overlap.
                    if (c == 0 && r == 0) {
                        int present = 0;
                        for (const AIRealRect& m : marks.mark) present += HaveTileMark(&m) ? 1 : 0;
                        EXPECT_EQ(present, 3);
                        EXPECT_EQ(TileFrameCornerCount(), 2);
                    }
                }
            }
            std::sort(numbers.begin(), numbers.end());
            for (long k = 0; k < 9; ++k) EXPECT_EQ(numbers[k], k + 1) << "each tile has its own number";
        }
    }
}

TEST_F(TileGeometry, OneColumnHasNoMarksOnItsOuterCorners) {
    // A single column of two rows: both right corners of the column are outer corners too.
    Lines({}, {50});
    for (int order = 0; order < 8; ++order) {
        SCOPED_TRACE(order);
        g->tilBuildOrder = order;
        TileFrameInfo frame{};
        TileMarkInfo first{}, last{};
        GetTileFrame(-1, -1, &frame, &first);
        GetTileFrame(-1, 0, &frame, &last);
        EXPECT_FALSE(HaveTileMark(&first.mark[2]));
        EXPECT_FALSE(HaveTileMark(&first.mark[3]));
        EXPECT_FALSE(HaveTileMark(&last.mark[0]));
        EXPECT_FALSE(HaveTileMark(&last.mark[1]));
    }
}

}  // namespace
