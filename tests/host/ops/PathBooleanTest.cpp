// Boolean operations, offsets, stroke outlines and the pathfinder rules on plain polygons.
#include <gtest/gtest.h>

#include <cmath>

#include "ops/OpGeometry.h"
#include "ops/PathBoolean.h"

using ops::Bounds;
using ops::CapType;
using ops::ClipLines;
using ops::Contour;
using ops::ContourBounds;
using ops::FillRule;
using ops::FlattenContour;
using ops::Intersect;
using ops::JoinType;
using ops::MergeShapes;
using ops::OffsetArea;
using ops::Piece;
using ops::Point;
using ops::PointInside;
using ops::Polygon;
using ops::PolygonBounds;
using ops::Polygons;
using ops::Shape;
using ops::SignedArea;
using ops::SplitParts;
using ops::StrokeOutline;
using ops::Subtract;
using ops::TotalArea;
using ops::TrapShapes;
using ops::TrimShapes;
using ops::Unite;
using ops::UniteShapes;

static Polygon Rect(double l, double b, double r, double t) { return {{l, b}, {r, b}, {r, t}, {l, t}}; }

// A circle of four cubic quarter arcs (handle length 0.5523 r), counter-clockwise.
static Contour Circle(double cx, double cy, double r) {
    const double k = 0.5522847498 * r;
    Contour c;
    c.segments = {{{cx + r, cy}, {cx + r, cy - k}, {cx + r, cy + k}, false},
                  {{cx, cy + r}, {cx + k, cy + r}, {cx - k, cy + r}, false},
                  {{cx - r, cy}, {cx - r, cy + k}, {cx - r, cy - k}, false},
                  {{cx, cy - r}, {cx - k, cy - r}, {cx + k, cy - r}, false}};
    return c;
}

static double Area(const Polygons& p) { return std::fabs(TotalArea(p)); }

TEST(OpGeometry, FlatteningStaysWithinTheFlatness) {
    for (double flatness : {1.0, 0.05, 0.001}) {
        Polygon ring = FlattenContour(Circle(0, 0, 100), flatness);
        // the four-arc circle itself deviates from a true circle by about 0.027 % of the radius
        for (const Point& p : ring) EXPECT_NEAR(std::hypot(p.x, p.y), 100.0, flatness + 0.03);
        EXPECT_NEAR(std::fabs(SignedArea(ring)), M_PI * 100 * 100, M_PI * 100 * 100 * 0.01 + 2 * M_PI * 100 * flatness);
        EXPECT_GT(SignedArea(ring), 0) << "counter-clockwise stays counter-clockwise";
    }
}

TEST(OpGeometry, ExactBoundsOfCurvesAndFillRules) {
    Bounds b = ContourBounds({Circle(10, 20, 5)});
    EXPECT_NEAR(b.left, 5, 1e-6);
    EXPECT_NEAR(b.right, 15, 1e-6);
    EXPECT_NEAR(b.bottom, 15, 1e-6);
    EXPECT_NEAR(b.top, 25, 1e-6);
    // two rings wound the same way: the inner one is a hole only under the even-odd rule
    Polygons nested{Rect(0, 0, 10, 10), Rect(3, 3, 7, 7)};
    EXPECT_TRUE(PointInside(nested, {5, 5}, FillRule::NonZero));
    EXPECT_FALSE(PointInside(nested, {5, 5}, FillRule::EvenOdd));
    EXPECT_TRUE(PointInside(nested, {1, 1}, FillRule::EvenOdd));
    EXPECT_FALSE(PointInside(nested, {11, 1}, FillRule::NonZero));
}

TEST(PathBoolean, UniteIntersectSubtract) {
    Polygons a{Rect(0, 0, 10, 10)}, b{Rect(5, 5, 15, 15)};
    Polygons both = a;
    both.push_back(b[0]);
    EXPECT_NEAR(Area(Unite(both, FillRule::NonZero)), 175, 1e-3);
    EXPECT_NEAR(Area(Intersect(a, FillRule::NonZero, b, FillRule::NonZero)), 25, 1e-3);
    Polygons diff = Subtract(a, FillRule::NonZero, b, FillRule::NonZero);
    EXPECT_NEAR(Area(diff), 75, 1e-3);
    EXPECT_FALSE(PointInside(diff, {7, 7}, FillRule::NonZero));
    EXPECT_TRUE(PointInside(diff, {2, 2}, FillRule::NonZero));
    // a square with a hole splits into one part of two rings; two apart squares into two parts
    Polygons holed = Subtract(a, FillRule::NonZero, {Rect(3, 3, 7, 7)}, FillRule::NonZero);
    auto parts = SplitParts(holed);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].size(), 2u);
    EXPECT_EQ(SplitParts({Rect(0, 0, 1, 1), Rect(5, 5, 6, 6)}).size(), 2u);
}

TEST(PathBoolean, OffsetsGrowAndShrink) {
    struct Case {
        const char* name;
        double delta;
        JoinType join;
        double area;
    };
    const Case cases[] = {
        {"miter grow", 2, JoinType::Miter, 14 * 14},
        {"round grow", 2, JoinType::Round, 100 + 4 * 20 + M_PI * 4},
        {"bevel grow", 2, JoinType::Bevel, 100 + 4 * 20 + 4 * 2},
        {"bevel shrink", -2, JoinType::Bevel, 6 * 6},
        {"shrink", -2, JoinType::Miter, 6 * 6},
        {"vanish", -6, JoinType::Miter, 0},
    };
    for (const Case& c : cases) {
        Polygons out = OffsetArea({Rect(0, 0, 10, 10)}, FillRule::NonZero, c.delta, c.join, 4, 0.01);
        EXPECT_NEAR(Area(out), c.area, c.area * 0.01 + 0.01) << c.name;
    }
    // the result does not depend on the winding of the ring
    Polygon cw = Rect(0, 0, 10, 10);
    std::reverse(cw.begin(), cw.end());
    EXPECT_NEAR(Area(OffsetArea({cw}, FillRule::NonZero, 2, JoinType::Miter, 4, 0.01)), 196, 0.1);
}

TEST(PathBoolean, StrokeOutlinesWithCapsJoinsAndDashes) {
    Polygon line{{0, 0}, {10, 0}};
    struct Case {
        const char* name;
        CapType cap;
        std::vector<double> dash;
        double area;
    };
    const Case cases[] = {
        {"butt", CapType::Butt, {}, 20},
        {"square", CapType::Square, {}, 24},
        {"round", CapType::Round, {}, 20 + M_PI},
        {"dashed 2 2", CapType::Butt, {2, 2}, 3 * 2 * 2},
        {"dashed 3 1", CapType::Butt, {3, 1}, (3 + 3 + 2) * 2},
    };
    for (const Case& c : cases) {
        Polygons out = StrokeOutline(line, false, 2, c.cap, JoinType::Miter, 4, c.dash, 0, 0.01);
        EXPECT_NEAR(Area(out), c.area, c.area * 0.01) << c.name;
    }
    // a closed square stroked 2 wide is a frame from 1 outside to 1 inside
    Polygons frame = StrokeOutline(Rect(0, 0, 10, 10), true, 2, CapType::Butt, JoinType::Miter, 4, {}, 0, 0.01);
    EXPECT_NEAR(Area(frame), 12 * 12 - 8 * 8, 0.1);
    EXPECT_FALSE(PointInside(frame, {5, 5}, FillRule::NonZero));
    EXPECT_TRUE(PointInside(frame, {0, 5}, FillRule::NonZero));
    // a dash offset shifts the pattern along the line
    Polygons shifted = StrokeOutline(line, false, 2, CapType::Butt, JoinType::Miter, 4, {2, 2}, 1, 0.01);
    EXPECT_NEAR(Area(shifted), (1 + 2 + 2) * 2, 0.1);
    // bevel joins cut the outer corner straight; caps still apply at the ends
    Polygons bevel =
        StrokeOutline({{0, 0}, {10, 0}, {10, 10}}, false, 2, CapType::Square, JoinType::Bevel, 4, {}, 0, 0.01);
    EXPECT_NEAR(Area(bevel), 2 * 20 + 2 * 2 - 1 + 0.5, 0.05);
    EXPECT_TRUE(StrokeOutline(line, false, 0, CapType::Butt, JoinType::Miter, 4, {}, 0, 0.01).empty());
}

static Shape Filled(Polygon p, int paint, double lightness = 0) {
    Shape s;
    s.rings = {std::move(p)};
    s.paint = paint;
    s.lightness = lightness;
    return s;
}

TEST(PathBoolean, TrimRemovesHiddenPartsAndCutsLines) {
    Shape line;
    line.rings = {{{-10, 5}, {20, 5}}};
    line.open = true;
    std::vector<Shape> shapes{line, Filled(Rect(0, 0, 10, 10), 1), Filled(Rect(5, 5, 15, 15), 2)};
    std::vector<Piece> pieces = TrimShapes(shapes);
    double red = 0, blue = 0;
    int lines = 0;
    for (const Piece& p : pieces) {
        if (p.open) {
            ++lines;
            ASSERT_EQ(p.rings.size(), 1u);
            for (const Point& q : p.rings[0]) EXPECT_TRUE(q.x <= 0 + 1e-6 || q.x >= 10 - 1e-6) << q.x;
        } else if (p.source == 1) {
            red += Area(p.rings);
            EXPECT_FALSE(PointInside(p.rings, {7, 7}, FillRule::NonZero));
        } else {
            blue += Area(p.rings);
        }
    }
    EXPECT_EQ(lines, 2);
    EXPECT_NEAR(red, 75, 1e-3);
    EXPECT_NEAR(blue, 100, 1e-3);
    // an unfilled area vanishes and hides nothing
    Shape hollow = Filled(Rect(5, 5, 15, 15), 3);
    hollow.filled = false;
    std::vector<Piece> kept = TrimShapes({Filled(Rect(0, 0, 10, 10), 1), hollow});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NEAR(Area(kept[0].rings), 100, 1e-3);
}

// Lines of every direction below, above, beside and across two filled squares (x 0..10 and 20..30, y 0..10),
// the weeding lines of a frame around them among them: each is cut where a square covers it and kept
// whole elsewhere, the lowest horizontal line too.
TEST(PathBoolean, TrimKeepsLinesOutsideTheObjectsWhereverTheyLie) {
    struct Case {
        const char* name;
        Polygon line;
        double kept;  // the length of line left
        int pieces;
    };
    const Case cases[] = {
        {"horizontal, below everything", {{-5, -3}, {35, -3}}, 40, 1},
        {"horizontal, below everything, drawn leftwards", {{35, -3}, {-5, -3}}, 40, 1},
        {"horizontal, above everything", {{-5, 13}, {35, 13}}, 40, 1},
        {"horizontal, across both squares", {{-5, 5}, {35, 5}}, 20, 3},
        {"vertical, left of everything", {{-3, -5}, {-3, 15}}, 20, 1},
        {"vertical, right of everything", {{33, -5}, {33, 15}}, 20, 1},
        {"vertical, between the squares", {{15, -5}, {15, 15}}, 20, 1},
        {"vertical, across a square", {{5, -5}, {5, 15}}, 10, 2},
        {"slanted, below everything", {{-5, -4}, {35, -2}}, std::hypot(40, 2), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape line;
        line.rings = {c.line};
        line.open = true;
        Shape other = line;  // a second line, that a square also covers, as the weeding passes trim several
        other.rings = {{{-5, 7}, {35, 7}}};
        const std::vector<Piece> pieces =
            TrimShapes({other, line, Filled(Rect(0, 0, 10, 10), 1), Filled(Rect(20, 0, 30, 10), 1)});
        double kept = 0;
        int count = 0;
        for (const Piece& p : pieces) {
            if (!p.open || p.source != 1) continue;
            ++count;
            for (size_t i = 1; i < p.rings[0].size(); ++i)
                kept += std::hypot(p.rings[0][i].x - p.rings[0][i - 1].x, p.rings[0][i].y - p.rings[0][i - 1].y);
        }
        EXPECT_EQ(count, c.pieces);
        EXPECT_NEAR(kept, c.kept, 1e-2);
    }
    // The same through the region's other side: what lies inside a region is kept, and a line below it
    // has nothing inside.
    const Polygons square{Rect(0, 0, 10, 10)};
    EXPECT_TRUE(ClipLines({{{-5, -3}, {35, -3}}}, square, FillRule::NonZero, true).empty());
    const Polygons outside = ClipLines({{{-5, -3}, {35, -3}}}, square, FillRule::NonZero, false);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_NEAR(std::fabs(outside[0].front().x - outside[0].back().x), 40, 1e-3);
}

TEST(PathBoolean, MergeUnitesTouchingPartsOfEqualFill) {
    // two red squares overlapping, a blue one on top of their overlap corner, a red one far away
    std::vector<Shape> shapes{Filled(Rect(0, 0, 10, 10), 1), Filled(Rect(8, 0, 18, 10), 1),
                              Filled(Rect(16, 8, 20, 12), 2), Filled(Rect(40, 40, 41, 41), 1)};
    std::vector<Piece> pieces = MergeShapes(shapes);
    int redParts = 0;
    double redArea = 0;
    for (const Piece& p : pieces) {
        if (shapes[p.source].paint == 1) {
            ++redParts;
            redArea += Area(p.rings);
        }
    }
    EXPECT_EQ(redParts, 2);                   // the joined pair and the lone one
    EXPECT_NEAR(redArea, 180 - 4 + 1, 1e-3);  // the blue corner (2 x 2) is cut away
}

TEST(PathBoolean, TrapBandReachesFromTheLighterIntoTheDarker) {
    std::vector<Shape> shapes{Filled(Rect(0, 0, 10, 10), 1, 0.9), Filled(Rect(10, 0, 20, 10), 2, 0.0),
                              Filled(Rect(50, 0, 60, 10), 2, 0.0)};
    std::vector<Piece> bands = TrapShapes(shapes, 1, 1, false, 0.01);
    ASSERT_EQ(bands.size(), 1u) << "no band where colours do not meet";
    EXPECT_EQ(bands[0].source, 0u) << "painted as the lighter colour";
    EXPECT_NEAR(Area(bands[0].rings), 10, 0.05);
    Bounds b = PolygonBounds(bands[0].rings);
    EXPECT_NEAR(b.left, 10, 1e-3);
    EXPECT_NEAR(b.right, 11, 1e-3);
    // reversed: the darker spreads into the lighter; aspect 2 makes no difference for a vertical edge
    bands = TrapShapes(shapes, 1, 2, true, 0.01);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].source, 1u);
    EXPECT_NEAR(PolygonBounds(bands[0].rings).left, 9, 1e-3);
    EXPECT_TRUE(TrapShapes(shapes, 0, 1, false, 0.01).empty());
}

TEST(PathBoolean, UniteOfBezierCircles) {
    std::vector<Shape> shapes;
    for (int i = 0; i < 3; ++i) {
        Shape s;
        s.rings = {FlattenContour(Circle(i * 10.0, 0, 10), 0.01)};
        s.paint = i;
        shapes.push_back(s);
    }
    std::vector<Piece> united = UniteShapes(shapes);
    ASSERT_EQ(united.size(), 1u);
    EXPECT_EQ(united[0].source, 2u);
    Bounds b = PolygonBounds(united[0].rings);
    EXPECT_NEAR(b.left, -10, 0.02);
    EXPECT_NEAR(b.right, 30, 0.02);
    EXPECT_TRUE(PointInside(united[0].rings, {5, 0}, FillRule::NonZero));
    EXPECT_FALSE(PointInside(united[0].rings, {5, 9.5}, FillRule::NonZero));
}
