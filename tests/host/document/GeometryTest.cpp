// Geometry of the stand-in host: matrices, rectangles, beziers, flattening, areas and bounds, with tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "Geometry.h"

using hostgeo::BezierDivide;
using hostgeo::BezierIsStraight;
using hostgeo::BezierLength;
using hostgeo::BezierPoint;
using hostgeo::Concat;
using hostgeo::FlattenBezier;
using hostgeo::Identity;
using hostgeo::Invert;
using hostgeo::PathArea;
using hostgeo::PathBounds;
using hostgeo::PathLength;
using hostgeo::PointInRect;
using hostgeo::PointToBezierDistance;
using hostgeo::RectInside;
using hostgeo::RectOverlap;
using hostgeo::RectUnion;
using hostgeo::Rotation;
using hostgeo::Scaling;
using hostgeo::Translation;
using hostgeo::Xform;

namespace {

// Tolerances follow the host's real type (double, or float in the previous host generation).
constexpr double kTol = sizeof(AIReal) == 4 ? 2e-4 : 1e-9;
constexpr double kLoose = sizeof(AIReal) == 4 ? 1e-3 : 1e-6;
const double kPi = 3.14159265358979323846;

void ExpectPoint(AIRealPoint want, AIRealPoint got, double tol, const std::string& what) {
    EXPECT_NEAR(want.h, got.h, tol) << what;
    EXPECT_NEAR(want.v, got.v, tol) << what;
}

TEST(Geometry, MatrixStepsApplyInOrder) {
    struct Case {
        const char* name;
        AIRealMatrix m;
        AIRealPoint in, out;
    } cases[] = {
        {"identity", Identity(), {3, 4}, {3, 4}},
        {"translate", Translation(10, -5), {3, 4}, {13, -1}},
        {"scale", Scaling(2, 3), {3, 4}, {6, 12}},
        {"rotate 90 turns counter-clockwise", Rotation((AIReal)(kPi / 2)), {1, 0}, {0, 1}},
        {"translate then scale", Concat(Translation(1, 1), Scaling(2, 2)), {0, 0}, {2, 2}},
        {"scale then translate", Concat(Scaling(2, 2), Translation(1, 1)), {0, 0}, {1, 1}},
        {"rotate then translate", Concat(Rotation((AIReal)kPi), Translation(5, 0)), {1, 0}, {4, 0}},
    };
    for (const Case& c : cases) ExpectPoint(c.out, Xform(c.m, c.in), kTol, c.name);
}

TEST(Geometry, InverseUndoesTheMatrixAndSingularIsRefused) {
    AIRealMatrix m = Concat(Concat(Rotation((AIReal)0.7), Scaling(3, (AIReal)0.5)), Translation(12, -7));
    AIRealMatrix inv = m;
    ASSERT_TRUE(Invert(inv));
    ExpectPoint(AIRealPoint{5, 9}, Xform(inv, Xform(m, AIRealPoint{5, 9})), kTol, "round trip");
    for (AIRealMatrix singular : {AIRealMatrix{0, 0, 0, 0, 1, 1}, AIRealMatrix{1, 2, 2, 4, 0, 0}, Scaling(0, 5)}) {
        AIRealMatrix copy = singular;
        EXPECT_FALSE(Invert(copy));
        EXPECT_EQ(0, std::memcmp(&copy, &singular, sizeof copy));  // left untouched
    }
}

TEST(Geometry, RectangleRelations) {
    AIRealRect a{0, 10, 10, 0}, b{5, 20, 15, 5}, far{20, 30, 30, 20}, inner{2, 8, 8, 2}, touching{10, 10, 20, 0};
    EXPECT_TRUE(RectOverlap(a, b));
    EXPECT_TRUE(RectOverlap(a, touching));
    EXPECT_FALSE(RectOverlap(a, far));
    EXPECT_TRUE(RectInside(inner, a));
    EXPECT_FALSE(RectInside(b, a));
    AIRealRect u = RectUnion(a, far);
    EXPECT_EQ(0, u.left);
    EXPECT_EQ(30, u.top);
    EXPECT_EQ(30, u.right);
    EXPECT_EQ(0, u.bottom);
    EXPECT_TRUE(PointInRect(AIRealPoint{10, 10}, a));
    EXPECT_FALSE(PointInRect(AIRealPoint{10.5, 5}, a));
}

// A quarter of the unit circle as one bezier.
const double kK = 0.5522847498307936;
const AIRealBezier kQuarter{{1, 0}, {1, (AIReal)kK}, {(AIReal)kK, 1}, {0, 1}};

TEST(Geometry, BezierEvaluateDivideAndLength) {
    ExpectPoint(kQuarter.p0, BezierPoint(kQuarter, 0), kTol, "t=0");
    ExpectPoint(kQuarter.p3, BezierPoint(kQuarter, 1), kTol, "t=1");
    AIRealPoint mid = BezierPoint(kQuarter, (AIReal)0.5);
    EXPECT_NEAR(1.0, std::hypot(mid.h, mid.v), 3e-4);  // on the circle within the approximation's error

    AIRealBezier first, second;
    BezierDivide(kQuarter, (AIReal)0.3, &first, &second);
    ExpectPoint(BezierPoint(kQuarter, (AIReal)0.3), first.p3, kTol, "split point");
    ExpectPoint(first.p3, second.p0, 0, "halves meet");
    ExpectPoint(BezierPoint(kQuarter, (AIReal)0.65), BezierPoint(second, (AIReal)0.5), kTol, "second half");

    // Reference: the integral of the speed, by Simpson's rule on 20000 intervals.
    auto speed = [](double t) {
        double u = 1 - t;
        double dx = 3 * (u * u * (kQuarter.p1.h - kQuarter.p0.h) + 2 * u * t * (kQuarter.p2.h - kQuarter.p1.h) +
                         t * t * (kQuarter.p3.h - kQuarter.p2.h));
        double dy = 3 * (u * u * (kQuarter.p1.v - kQuarter.p0.v) + 2 * u * t * (kQuarter.p2.v - kQuarter.p1.v) +
                         t * t * (kQuarter.p3.v - kQuarter.p2.v));
        return std::hypot(dx, dy);
    };
    const int n = 20000;
    double reference = speed(0) + speed(1);
    for (int i = 1; i < n; ++i) reference += (i % 2 ? 4 : 2) * speed((double)i / n);
    reference /= 3.0 * n;
    EXPECT_NEAR(kPi / 2, reference, 3e-4);
    for (double flatness : {0.1, 0.01, 0.0001})
        EXPECT_NEAR(reference, BezierLength(kQuarter, (AIReal)flatness), flatness) << "flatness " << flatness;
    AIRealBezier line{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_NEAR(3.0, BezierLength(line, (AIReal)0.01), kTol);
}

TEST(Geometry, FlatteningStaysWithinFlatnessAndKeepsStraightCurvesToTwoPoints) {
    std::vector<AIRealPoint> pts;
    FlattenBezier(AIRealBezier{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, (AIReal)0.01, 0, pts);
    ASSERT_EQ(1u, pts.size());  // only the end point is added
    ExpectPoint(AIRealPoint{3, 3}, pts[0], 0, "straight");

    pts.clear();
    FlattenBezier(kQuarter, (AIReal)0.001, 0, pts);
    ASSERT_GT(pts.size(), 4u);
    for (AIRealPoint p : pts) EXPECT_NEAR(1.0, std::hypot(p.h, p.v), 1.5e-3);
    ExpectPoint(kQuarter.p3, pts.back(), 0, "ends on the anchor");

    pts.clear();
    FlattenBezier(AIRealBezier{{0, 0}, {0, 0}, {100, 0}, {100, 0}}, (AIReal)0.01, 10, pts);
    EXPECT_EQ(10u, pts.size());  // a straight line cut into pieces of at most the maximum length
}

// The farthest a point of the curve lies from its flattening (p0, then the points added), from a dense
// sampling of the curve.
double FarthestFromFlattening(const AIRealBezier& b, const std::vector<AIRealPoint>& points) {
    std::vector<AIRealPoint> line{b.p0};
    line.insert(line.end(), points.begin(), points.end());
    double farthest = 0;
    for (int i = 0; i <= 4000; ++i) {
        const AIRealPoint q = BezierPoint(b, (AIReal)(i / 4000.0));
        double nearest = std::hypot(q.h - line[0].h, q.v - line[0].v);
        for (size_t k = 1; k < line.size(); ++k) {
            const double ax = line[k - 1].h, ay = line[k - 1].v, dx = line[k].h - ax, dy = line[k].v - ay;
            const double len2 = dx * dx + dy * dy;
            const double t = len2 > 0 ? std::clamp(((q.h - ax) * dx + (q.v - ay) * dy) / len2, 0.0, 1.0) : 0;
            nearest = std::min(nearest, std::hypot(q.h - ax - t * dx, q.v - ay - t * dy));
        }
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

// Curves drawn by hand double back: a cusp or a hairpin, handles past their anchors along the chord. Every
// point of such a curve stays within the flatness of its flattening (a piece at the tip whose handles lie
// on its chord's line, past its end, is not taken for its chord), at the plug-in's tenth of a point in
// units of ten points and at a tenth of a point, with and without a longest piece.
TEST(Geometry, FlatteningKeepsTheTipsOfHairpinsAndCusps) {
    const double mm = 72 / 25.4;
    auto inMm = [&](double x, double y) { return AIRealPoint{(AIReal)(x * mm), (AIReal)(y * mm)}; };
    struct Case {
        std::string name;
        AIRealBezier b;
    };
    std::vector<Case> cases = {
        {"hairpin drawn by hand",
         {inMm(29.211, 251.145), inMm(29.659, 253.716), inMm(29.046, 250.351), inMm(29.026, 249.392)}},
        {"handles past both ends along the chord", {inMm(20, 20), inMm(60, 20), inMm(-10, 20), inMm(30, 20)}},
        {"handles past one end", {inMm(0, 0), inMm(25, 0), inMm(25, 0), inMm(10, 0)}},
        {"cusp", {inMm(0, 0), inMm(10, 10), inMm(0, 10), inMm(10, 0)}},
        {"closed on itself", {inMm(5, 5), inMm(15, 5), inMm(15, 5.01), inMm(5, 5)}},
    };
    // Hairpins of every turn and width: both handles reach out past the far anchor on one side.
    std::mt19937_64 random(48);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    for (int k = 0; k < 200; ++k) {
        const double x = uniform(0, 300), y = uniform(0, 300), a = uniform(0, 2 * kPi), reach = uniform(0.5, 8);
        const double c = std::cos(a), s = std::sin(a), width = uniform(0, 0.5), back = uniform(0, 3);
        auto at = [&](double along, double across) {
            return inMm(x + along * c - across * s, y + along * s + across * c);
        };
        cases.push_back({"hairpin " + std::to_string(k),
                         {at(0, 0), at(reach + back, uniform(-width, width)), at(reach, uniform(-width, width)),
                          at(uniform(-back, back), width)}});
    }
    // The real type's rounding of points of hundreds of points.
    const double rounding = sizeof(AIReal) == 4 ? 2e-4 : 1e-9;
    for (const Case& c : cases) {
        for (double unit : {10.0, 1.0}) {
            const AIRealBezier scaled{{(AIReal)(c.b.p0.h / unit), (AIReal)(c.b.p0.v / unit)},
                                      {(AIReal)(c.b.p1.h / unit), (AIReal)(c.b.p1.v / unit)},
                                      {(AIReal)(c.b.p2.h / unit), (AIReal)(c.b.p2.v / unit)},
                                      {(AIReal)(c.b.p3.h / unit), (AIReal)(c.b.p3.v / unit)}};
            const AIReal flatness = (AIReal)(0.1 / unit);
            for (AIReal maxLength : {(AIReal)0, (AIReal)(1000 / unit)}) {
                std::vector<AIRealPoint> points;
                FlattenBezier(scaled, flatness, maxLength, points);
                ASSERT_FALSE(points.empty()) << c.name;
                EXPECT_LE(FarthestFromFlattening(scaled, points) * unit, 0.1 + rounding)
                    << c.name << " in units of " << unit << " points, " << points.size() << " points";
            }
        }
    }
}

TEST(Geometry, AreaIsSignedAndExactForCurves) {
    auto corner = [](AIReal x, AIReal y) { return AIPathSegment{{x, y}, {x, y}, {x, y}, 1}; };
    std::vector<AIPathSegment> ccw = {corner(0, 0), corner(2, 0), corner(2, 2), corner(0, 2)};
    EXPECT_NEAR(4.0, PathArea(ccw), kTol);
    std::vector<AIPathSegment> cw(ccw.rbegin(), ccw.rend());
    EXPECT_NEAR(-4.0, PathArea(cw), kTol);
    // A circle of radius 10 from four curves: the area of the curves themselves (about 0.03 % above pi r²).
    AIReal r = 10, k = (AIReal)(kK * 10);
    std::vector<AIPathSegment> circle = {{{r, 0}, {r, -k}, {r, k}, 0},
                                         {{0, r}, {k, r}, {-k, r}, 0},
                                         {{-r, 0}, {-r, k}, {-r, -k}, 0},
                                         {{0, -r}, {-k, -r}, {k, -r}, 0}};
    EXPECT_NEAR(kPi * 100, PathArea(circle), 0.2);
    EXPECT_NEAR(2 * kPi * 10, PathLength(circle, true, (AIReal)0.001), 0.01);
}

TEST(Geometry, BoundsOfCurvesAreTightAndControlBoundsAreNot) {
    std::vector<AIPathSegment> arch = {{{0, 0}, {0, 0}, {0, 10}, 1}, {{10, 0}, {10, 10}, {10, 0}, 1}};
    AIRealRect tight, control;
    ASSERT_TRUE(PathBounds(arch, false, nullptr, false, &tight));
    ASSERT_TRUE(PathBounds(arch, false, nullptr, true, &control));
    EXPECT_NEAR(7.5, tight.top, kTol);  // the curve's peak: 3/4 of the handle height
    EXPECT_NEAR(10.0, control.top, kTol);
    EXPECT_NEAR(0.0, tight.bottom, kTol);
    AIRealMatrix m = Translation(5, 5);
    ASSERT_TRUE(PathBounds(arch, false, &m, false, &tight));
    EXPECT_NEAR(12.5, tight.top, kTol);
    EXPECT_NEAR(5.0, tight.left, kTol);
    EXPECT_FALSE(PathBounds({}, false, nullptr, false, &tight));
}

TEST(Geometry, PointToCurveDistanceFindsTheNearestParameter) {
    AIReal t;
    AIRealPoint nearest;
    AIRealBezier line{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_NEAR(2.0, PointToBezierDistance(line, AIRealPoint{15, 2}, &t, &nearest), kLoose);
    EXPECT_NEAR(0.5, t, kLoose);
    ExpectPoint(AIRealPoint{15, 0}, nearest, kLoose, "foot");
}

}  // namespace

namespace {

// The flattening and the length with every length taken by std::hypot: what the faster tests of lengths
// must reproduce bit for bit.
AIReal PlainDistance(AIRealPoint a, AIRealPoint b) { return (AIReal)std::hypot(a.h - b.h, a.v - b.v); }

AIReal PlainChordDistance(AIRealPoint p, AIRealPoint a, double dx, double dy, double len) {
    if (len == 0) return PlainDistance(p, a);
    return (AIReal)(std::fabs((p.h - a.h) * dy - (p.v - a.v) * dx) / len);
}

void PlainFlatten(const AIRealBezier& b, AIReal flatness, AIReal maxLength, int depth, std::vector<AIRealPoint>& out) {
    double dx = b.p3.h - b.p0.h, dy = b.p3.v - b.p0.v;
    double len = std::hypot(dx, dy);
    bool flat = PlainChordDistance(b.p1, b.p0, dx, dy, len) <= flatness &&
                PlainChordDistance(b.p2, b.p0, dx, dy, len) <= flatness;
    bool shortEnough = maxLength <= 0 || (AIReal)len <= maxLength;
    // A handle past an end of the chord lies within flatness of that end.
    for (AIRealPoint p : {b.p1, b.p2}) {
        const double along = (p.h - b.p0.h) * dx + (p.v - b.p0.v) * dy;
        if (along < 0) flat = flat && PlainDistance(p, b.p0) <= flatness;
        if (along > dx * dx + dy * dy) flat = flat && PlainDistance(p, b.p3) <= flatness;
    }
    if (depth >= 24 || (flat && shortEnough)) {
        out.push_back(b.p3);
        return;
    }
    AIRealBezier f, s;
    BezierDivide(b, (AIReal)0.5, &f, &s);
    PlainFlatten(f, flatness, maxLength, depth + 1, out);
    PlainFlatten(s, flatness, maxLength, depth + 1, out);
}

double PlainLength(const AIRealBezier& b, double flatness, int depth) {
    double chord = PlainDistance(b.p0, b.p3);
    double polygon = PlainDistance(b.p0, b.p1) + PlainDistance(b.p1, b.p2) + PlainDistance(b.p2, b.p3);
    if (depth >= 30 || polygon - chord <= flatness) return (chord + polygon) / 2;
    AIRealBezier f, s;
    BezierDivide(b, (AIReal)0.5, &f, &s);
    return PlainLength(f, flatness, depth + 1) + PlainLength(s, flatness, depth + 1);
}

}  // namespace

// Curves of every size, and tolerances that fall exactly on a test of the first piece (a handle's distance
// from the chord, the chord's length, the polygon's excess over the chord): the flattening's points and
// the curve's length are those of hypot everywhere, bit for bit; a path's length lies as near.
TEST(Geometry, FlatteningAndLengthAreHypotsBitForBit) {
    std::mt19937_64 random(37);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    struct Family {
        const char* name;
        double size;  // of the box the points lie in
    };
    // Beyond 1e100 and below 1e-100 the squares are not trusted (where the real type reaches).
    const double far = sizeof(AIReal) == 4 ? 1e30 : 1e120;
    const Family families[] = {{"sheet", 3000}, {"small", 1e-3}, {"huge", far}, {"tiny", 1 / far}};
    int edges = 0;
    for (const Family& family : families) {
        for (int k = 0; k < 3000; ++k) {
            auto point = [&] { return AIRealPoint{(AIReal)uniform(0, family.size), (AIReal)uniform(0, family.size)}; };
            AIRealBezier b{point(), point(), point(), point()};
            if (k % 7 == 0) b.p3 = b.p0;   // a loop: no chord
            if (k % 11 == 0) b.p1 = b.p0;  // a handle on its anchor
            const double dx = b.p3.h - b.p0.h, dy = b.p3.v - b.p0.v, len = std::hypot(dx, dy);
            const double handle =
                std::max(PlainChordDistance(b.p1, b.p0, dx, dy, len), PlainChordDistance(b.p2, b.p0, dx, dy, len));
            const double excess = PlainDistance(b.p0, b.p1) + PlainDistance(b.p1, b.p2) + PlainDistance(b.p2, b.p3) -
                                  PlainDistance(b.p0, b.p3);
            // The tolerances: usual ones in the box's units, and ones on the edge of the first test.
            const std::pair<double, double> cases[] = {{family.size * 1e-4, 0},
                                                       {family.size * 1e-3, family.size * 0.05},
                                                       {handle, 0},
                                                       {handle, len},
                                                       {family.size * 1e-1, len}};
            for (auto [flatness, maxLength] : cases) {
                if (!(flatness > 0)) continue;
                std::vector<AIRealPoint> want, got;
                if (!BezierIsStraight(b, (AIReal)flatness)) {
                    PlainFlatten(b, (AIReal)flatness, (AIReal)maxLength, 0, want);
                    FlattenBezier(b, (AIReal)flatness, (AIReal)maxLength, got);
                    ASSERT_EQ(want.size(), got.size()) << family.name << " curve " << k << " flatness " << flatness;
                    EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(AIRealPoint)))
                        << family.name << " curve " << k;
                }
            }
            for (double tolerance : {family.size * 1e-4, excess}) {
                const AIReal flatness = (AIReal)tolerance;
                if (!(flatness > 0) || !std::isfinite(flatness)) continue;
                edges += tolerance == excess;
                const AIReal want = (AIReal)PlainLength(b, flatness, 0), got = BezierLength(b, flatness);
                EXPECT_EQ(0, std::memcmp(&want, &got, sizeof want)) << family.name << " curve " << k;
                // A path's length takes plain square roots: as near, but not bit for bit.
                const std::vector<AIPathSegment> path = {AIPathSegment{b.p0, b.p0, b.p1, 0},
                                                         AIPathSegment{b.p3, b.p2, b.p3, 0}};
                EXPECT_NEAR(want, PathLength(path, false, flatness), flatness + 1e-6 * want)
                    << family.name << " curve " << k;
            }
        }
    }
    EXPECT_GT(edges, 5000);  // the lengths' edge cases were taken
}
