// Matrices over turn x mirror x origin corner, rectangle and unit conversions, bezier primitives, and
// path segments: orientation, winding of nested rings, start and direction of closed paths.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AIBlock.h"
#include "AIPath.h"
#include "ArtworkFixture.h"
#include "BezierPrimitives.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "Memory.h"
#include "PlotLists.h"
#include "Segments.h"
#include "Selection.h"

using hostdoc::ArtId;

namespace {

constexpr double kTolerance = 1e-3;
constexpr double kKappa = 0.5522847498307936;  // handle length of a quarter circle of radius 1

AIRealPoint Apply(const AIRealMatrix& m, AIRealPoint p) {
    AIRealPoint out;
    MatrixXformPoint(&m, &p, &out);
    return out;
}

// One layer entry whose group holds a rectangle of 100 x 50 at (10, 20): the plot art.
class Layout : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        NewDocument();
        ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
        ArtId group = 0;
        ASSERT_EQ(doc->NewArt(kGroupArt, kPlaceInsideOnTop, layerGroup, &group), kNoErr);
        AddPath(*doc, group, Corners({{10, 20}, {10, 70}, {110, 70}, {110, 20}}), true, true, false);
        entry = LayerTableFormat{};
        entry.group = Handle(group);
        entry.output = true;
        g->layerList = &entry;
        g->layerCount = 1;
        g->separation = 1;  // the layer list
        g->scaleX = g->scaleY = 100;
        g->artViewWidth = 400;
        g->artViewHeight = 300;
        g->zoom = 1;
    }
    void TearDown() override {
        g->layerList = nullptr;
        g->layerCount = 0;
        ArtworkTest::TearDown();
    }
    LayerTableFormat entry{};
};

}  // namespace

// The expected sheet position of an art point, from the meaning of each step rather than from matrices.
static AIRealPoint ExpectedSheet(double x, double y, int turn, bool mirror, double sx, double sy, double ox, double oy,
                                 double fw, double fh) {
    const double w = 100, h = 50, u = x - 10, v = y - 20;
    double px = u, py = v;
    if (turn == 90) px = v, py = w - u;
    if (turn == 180) px = w - u, py = h - v;
    if (turn == 270) px = h - v, py = u;
    if (mirror) px = ((turn == 90 || turn == 270) ? h : w) - px;
    return AIRealPoint{(AIReal)(px * sx / 100 + ox + fw), (AIReal)(py * sy / 100 + oy + fh)};
}

TEST_F(Layout, SheetAndPlotMatricesOverTurnMirrorAndOriginCorner) {
    const AIRealPoint corners[] = {{10, 20}, {110, 70}, {10, 70}, {60, 45}};
    for (int turn : {0, 90, 180, 270}) {
        for (bool mirror : {false, true}) {
            for (bool leftBottom : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << "turn " << turn << " mirror " << mirror << " left-bottom " << leftBottom);
                g->turnAngle = turn;
                g->mirror = mirror;
                g->leftBottomOrigin = leftBottom;
                g->scaleX = 50;
                g->scaleY = 200;
                g->layoutOriginX = 30;
                g->layoutOriginY = 40;
                g->frame = true;
                g->frameMarginWidth = 5;
                g->frameMarginHeight = 7;
                AIRealMatrix m;
                AIRealRect bounds;
                ASSERT_EQ(MakeMatrix(&m, &bounds), 0);
                EXPECT_NEAR(bounds.left, 10, kTolerance);
                EXPECT_NEAR(bounds.top, 70, kTolerance);
                for (AIRealPoint c : corners) {
                    AIRealPoint want = ExpectedSheet(c.h, c.v, turn, mirror, 50, 200, 30, 40, 5, 7);
                    AIRealPoint got = Apply(m, c);
                    EXPECT_NEAR(got.h, want.h, kTolerance);
                    EXPECT_NEAR(got.v, want.v, kTolerance);
                }
                // Into plot space: a left-bottom plotter only moves by its origin; a right-bottom one
                // counts from the right end of the laid-out box.
                AIRealMatrix plot = m;
                const AIRealPoint origin{3, 4};
                MakePlotMatrix(&plot, &bounds, &origin);
                const double size = (turn == 90 || turn == 270) ? 50 : 100;
                for (AIRealPoint c : corners) {
                    AIRealPoint sheet = Apply(m, c);
                    AIRealPoint got = Apply(plot, c);
                    if (leftBottom) {
                        EXPECT_NEAR(got.h, sheet.h + 3, kTolerance);
                        EXPECT_NEAR(got.v, sheet.v + 4, kTolerance);
                    } else {
                        const double fromLeft = sheet.h - 30 - 5;
                        EXPECT_NEAR(got.h, sheet.v + 4, kTolerance);
                        EXPECT_NEAR(got.v, (size * 0.5 - fromLeft) + 30 + 5 + 3, kTolerance);
                    }
                }
                // The preview: for art coordinates with the vertical axis negated, the draw-art matrix
                // equals the path-to-screen matrix; with a left-bottom origin that is the sheet-to-screen
                // matrix after the sheet matrix.
                g->scrollX = 12;
                g->scrollY = -8;
                g->zoom = 1.5;
                AIRealMatrix toScreen, drawArt, sheetToScreen;
                ASSERT_EQ(MakePath2ScreenMatrix(&toScreen, &bounds), 0);
                MakeDrawArtMatrix(&drawArt, &bounds);
                MakeSheet2ScreenMatrix(&sheetToScreen);
                for (AIRealPoint c : corners) {
                    AIRealPoint a = Apply(toScreen, c);
                    AIRealPoint b = Apply(drawArt, AIRealPoint{c.h, -c.v});
                    EXPECT_NEAR(a.h, b.h, kTolerance);
                    EXPECT_NEAR(a.v, b.v, kTolerance);
                    if (leftBottom) {
                        AIRealPoint s = Apply(sheetToScreen, Apply(m, c));
                        EXPECT_NEAR(a.h, s.h, kTolerance);
                        EXPECT_NEAR(a.v, s.v, kTolerance);
                    }
                }
                g->scrollX = g->scrollY = 0;
                g->zoom = 1;
            }
        }
    }
}

TEST_F(Layout, SheetToScreenPutsTheOriginInTheMatchingCornerAndConversionsRoundTrip) {
    for (bool leftBottom : {true, false}) {
        g->leftBottomOrigin = leftBottom;
        ASSERT_EQ(MakeLayoutMatrices(), 0);
        AIRealPoint origin = Apply(g->screenMatrix, AIRealPoint{0, 0});
        EXPECT_NEAR(origin.h, leftBottom ? 0 : 400, kTolerance);
        EXPECT_NEAR(origin.v, 300, kTolerance);
        EXPECT_FLOAT_EQ(Sheet2ScreenSize(0), 0);
        EXPECT_FLOAT_EQ(Sheet2ScreenSize(-20), -Sheet2ScreenSize(20));
        // A sheet point converts back to the art point the sheet matrix sends there.
        AIRealMatrix m;
        AIRealRect bounds;
        ASSERT_EQ(MakeMatrix(&m, &bounds), 0);
        if (leftBottom) {
            AIRealPoint sheet = Apply(m, AIRealPoint{60, 45}), back;
            ASSERT_EQ(Sheet2PathPoint(&sheet, &back), 0);
            EXPECT_NEAR(back.h, 60, kTolerance);
            EXPECT_NEAR(back.v, 45, kTolerance);
        }
        float w = 0, h = 0;
        Sheet2PathSize(10, &w, &h);
        EXPECT_NEAR(w, 10, kTolerance);
        EXPECT_NEAR(h, 10, kTolerance);
    }
    // A singular stored matrix is reported, not divided by.
    std::memset(&g->sheetMatrix, 0, sizeof g->sheetMatrix);
    AIRealRect in{0, 10, 10, 0}, out{};
    EXPECT_EQ(Sheet2PathRect(&in, &out), 1);
    EXPECT_EQ(Path2ScreenRect(&in, &out), 0);
}

TEST_F(Layout, SeparatedMarkAreaOutsideOneToFiveIsRefused) {
    g->objectBounds = AIRealRect{0, 100, 200, 0};
    for (int i = 0; i < 5; ++i) g->tomboSepBounds[i] = AIRealRect{(AIReal)(40 * i), 100, (AIReal)(40 * i + 40), 0};
    for (int32_t area : {0, -1, 6, 1000}) {
        g->tomboCutArea = area;
        AIRealMatrix m{1, 0, 0, 1, 0, 0};
        EXPECT_EQ(MakeSepTomboMatrix(&m), kUnknownErr) << area;
    }
    g->tomboCutArea = 3;
    AIRealMatrix m{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(MakeSepTomboMatrix(&m), 0);
    EXPECT_NEAR(m.tx, -80, kTolerance);  // the third area's smaller corner lands on the object's
    EXPECT_NEAR(m.ty, 0, kTolerance);
}

TEST(Rectangles, DialogRectanglesAndPointsAreClampedAndRounded) {
    struct Case {
        double in;
        int32_t out;
    } cases[] = {{40000, 32767}, {-40000, -32766}, {-0.6, 0}, {2.5, 3}, {-2.5, -2}, {0.49, 0}, {32767, 32767}};
    for (const Case& c : cases) {
        AIRealRect r{(AIReal)c.in, (AIReal)c.in, (AIReal)c.in, (AIReal)c.in};
        ADMRect out;
        RealRect2Rect(&r, &out);
        EXPECT_EQ(out.left, c.out) << c.in;
        EXPECT_EQ(out.bottom, c.out) << c.in;
        // Points clamp as rectangles do (they used to wrap around in 16 bits).
        AIRealPoint p{(AIReal)c.in, (AIReal)-c.in};
        ADMPoint q;
        RealPoint2Point(&p, &q);
        AIRealRect negated{(AIReal)-c.in, 0, 0, 0};
        ADMRect n;
        RealRect2Rect(&negated, &n);
        EXPECT_EQ(q.x, c.out) << c.in;
        EXPECT_EQ(q.y, n.left) << c.in;
    }
    AIRealRect r{10, 0, 0, 10};
    SwapRealRect(&r);
    EXPECT_TRUE(r.left <= r.right && r.top <= r.bottom);
}

TEST_F(ArtworkTest, PointsInTheDisplayUnit) {
    struct Case {
        const char* unit;
        float expected;
    } cases[] = {{"<kUnitCm>", 2.54f}, {"<kUnitMm>", 25.4f}, {"<kUnitInch>", 1.0f}, {"<kUnitPt>", 72.0f}};
    for (const Case& c : cases) {
        std::snprintf(g->unit, sizeof g->unit, "%s", c.unit);
        EXPECT_NEAR(Point2Unit(72), c.expected, 1e-5) << c.unit;
    }
}

namespace {

std::vector<DrawData> Records(DrawData* list, long count) { return std::vector<DrawData>(list, list + count); }

// One bezier as the two path segments the conversions take.
void Segments(AIPathSegment* s, AIRealPoint p0, AIRealPoint p1, AIRealPoint p2, AIRealPoint p3) {
    s[0] = AIPathSegment{p0, p0, p1, 1};
    s[1] = AIPathSegment{p3, p2, p3, 1};
}

const AIRealMatrix kIdentity{1, 0, 0, 1, 0, 0};
constexpr float kStep = 0.025f;  // millimetres per plotter step

double Steps(double points) { return (float)(points * 0.35277777777777775) / kStep; }

}  // namespace

TEST_F(ArtworkTest, AQuarterCircleIsOneArcAndAnSCurveNeverIs) {
    // The quarter-circle bezier strays from its circle by 0.027 % of the radius: up to a radius of about
    // 370 points it stays within the flattening's tenth of a point and is one arc. The large one strays by
    // half a point and is cut as a chain of arcs, each on the curve.
    struct Case {
        const char* name;
        double radius;
        bool oneArc;
    } cases[] = {{"small", 10, true}, {"medium", 100, true}, {"large", 2000, false}};
    for (const Case& c : cases) {
        const double r = c.radius, k = kKappa * r;
        AIPathSegment s[2];
        Segments(s, {(AIReal)r, 0}, {(AIReal)r, (AIReal)k}, {(AIReal)k, (AIReal)r}, {0, (AIReal)r});
        DrawData* list = nullptr;
        long count = 0;
        ASSERT_EQ(BezierToArc(s, &kIdentity, kStep, &list, &count), 0);
        if (c.oneArc) {
            ASSERT_EQ(count, 1) << c.name;
        } else {
            ASSERT_GT(count, 1) << c.name;
        }
        double x = Steps(r), y = 0;
        for (const DrawData& arc : Records(list, count)) {
            EXPECT_EQ(arc.kind, kDrawArc) << c.name;
            if (c.oneArc) {
                EXPECT_NEAR(arc.centerX, 0, Steps(r) * 0.01) << c.name;
                EXPECT_NEAR(arc.centerY, 0, Steps(r) * 0.01) << c.name;
            }
            // Each arc starts where the one before ends, to a hundredth of a step (the numbers' last
            // digit; single-precision reals split the curve a rounding apart).
            EXPECT_NEAR(arc.x1, x, 0.01) << c.name;
            EXPECT_NEAR(arc.y1, y, 0.01) << c.name;
            EXPECT_EQ(arc.direction, -1) << "counter-clockwise from (r, 0) to (0, r)";
            x = arc.x3, y = arc.y3;
        }
        EXPECT_NEAR(x, 0, 0.01);
        EXPECT_NEAR(y, Steps(r), 0.01);
        MyDisposePtr(list);
    }
    // An S-curve: handles on both sides of the chord. It is cut into pieces, every arc of them covering
    // only part of the curve.
    AIPathSegment s[2];
    Segments(s, {0, 0}, {50, 80}, {50, -80}, {100, 0});
    DrawData* list = nullptr;
    long count = 0;
    ASSERT_EQ(BezierToArc(s, &kIdentity, kStep, &list, &count), 0);
    EXPECT_GT(count, 1);
    for (const DrawData& d : Records(list, count)) {
        if (d.kind == kDrawArc) {
            EXPECT_FALSE(d.x1 == 0 && std::fabs(d.x3 - Steps(100)) < 1e-6);
        }
    }
    EXPECT_NEAR(list[count - 1].kind == kDrawArc ? list[count - 1].x3 : list[count - 1].x1, Steps(100), 1e-6);
    MyDisposePtr(list);
}

TEST_F(ArtworkTest, StraightBeziersSplinesAndTheListBlock) {
    // Handles on the chord: straightened, two points as lines; the arc form takes the straight branch.
    AIPathSegment s[2];
    Segments(s, {0, 0}, {30, 0}, {70, 0}, {100, 0});
    DrawData* list = nullptr;
    long count = 0;
    ASSERT_EQ(BezierToLine(s, &kIdentity, kStep, &list, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(list[1].x1, Steps(100), 1e-6);
    Segments(s, {0, 0}, {30, 0}, {70, 0}, {100, 0});
    ASSERT_EQ(BezierToArc(s, &kIdentity, kStep, &list, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list[0].kind, kDrawLine);
    // A curve as splines: n flattened points give (n - 1) / 2 splines and, for an even n, a last line.
    AIPathSegment curve[2];
    Segments(curve, {0, 0}, {0, 100}, {100, 100}, {100, 0});
    AIPathSegment copy[2] = {curve[0], curve[1]};
    long points = 0;
    ASSERT_EQ(BezierToLine(copy, &kIdentity, kStep, &list, &points), 0);
    ASSERT_GT(points, 2);
    ASSERT_EQ(BezierToSpline(curve, &kIdentity, kStep, &list, &count), 0);
    EXPECT_EQ(count, (points - 1) / 2 + (points % 2 == 0 ? 1 : 0));
    EXPECT_EQ(list[0].kind, kDrawSpline);
    EXPECT_NEAR(list[0].x1, 0, 1e-6) << "the first spline's tangent point is the start";
    MyDisposePtr(list);
    // The list grows as its last record is filled.
    list = nullptr;
    DrawData record{};
    for (long i = 0; i < 10; ++i) ASSERT_EQ(SetDrawData(&record, &list, i), 0);
    size_t size = 0;
    ASSERT_EQ(sAIBlock->GetBlockSize(list, &size), kNoErr);
    EXPECT_EQ(size, 20 * sizeof(DrawData));
    MyDisposePtr(list);
}

// Plot data takes a bezier's line points without its records: the same points, bit for bit, after what
// the list already holds.
TEST_F(ArtworkTest, LinePointsAreTheLineRecordsPoints) {
    struct Case {
        const char* name;
        AIRealPoint p0, p1, p2, p3;
    } cases[] = {
        {"arch", {0, 0}, {0, 100}, {100, 100}, {100, 0}},
        {"quarter circle", {28, 0}, {28, 15.46}, {15.46, 28}, {0, 28}},
        {"loop", {0, 0}, {120, 80}, {-20, 80}, {100, 0}},
        {"straight", {0, 0}, {30, 0}, {70, 0}, {100, 0}},
        {"a point", {5, 5}, {5, 5}, {5, 5}, {5, 5}},
        {"far and small", {70000.25, -3000.5}, {70000.75, -3000}, {70001.5, -3000}, {70002, -3000.5}},
    };
    const AIRealMatrix turned{0.8f, 0.6f, -0.6f, 0.8f, 12.5f, -40.25f};
    for (const Case& c : cases) {
        for (const AIRealMatrix* m : {&kIdentity, &turned}) {
            SCOPED_TRACE(std::string(c.name) + (m == &kIdentity ? "" : ", turned"));
            AIPathSegment s[2], t[2];
            Segments(s, c.p0, c.p1, c.p2, c.p3);
            Segments(t, c.p0, c.p1, c.p2, c.p3);
            DrawData* list = nullptr;
            long count = 0;
            ASSERT_EQ(BezierToLine(s, m, kStep, &list, &count), 0);
            std::vector<double> xy = {1.5, -2.5};  // a point before
            long points = -1;
            ASSERT_EQ(BezierToLinePoints(t, m, kStep, xy, &points), 0);
            ASSERT_EQ(points, count);
            ASSERT_EQ(xy.size(), 2 + 2 * (size_t)count);
            EXPECT_EQ(xy[0], 1.5);
            EXPECT_EQ(xy[1], -2.5);
            for (long i = 0; i < count; ++i) {
                EXPECT_EQ(list[i].kind, kDrawLine);
                EXPECT_EQ(0, std::memcmp(&list[i].x1, &xy[2 + 2 * (size_t)i], sizeof(double))) << "point " << i;
                EXPECT_EQ(0, std::memcmp(&list[i].y1, &xy[3 + 2 * (size_t)i], sizeof(double))) << "point " << i;
            }
            MyDisposePtr(list);
        }
    }
}

TEST_F(ArtworkTest, DivisionAtALengthStaysOnTheCurve) {
    const AIRealBezier b{{0, 0}, {0, 60}, {100, 60}, {100, 0}};
    const double total = sAIRealBezier->BezierLength(&b, 0.01);
    struct Case {
        const char* name;
        float asked;
        double expected;
    } cases[] = {
        {"negative counts as 0", -20, 0},
        {"inside the curve", 40, 40},
        {"half", (float)(total / 2), total / 2},
        // Asked for more than the curve holds, the search used to run on for ever.
        {"beyond the curve", (float)(total * 3), total},
        {"far beyond", 1e9f, total},
    };
    for (const Case& c : cases) {
        AIRealBezier first{}, second{};
        DivideBezierByLength(&b, c.asked, &first, &second);
        const double got = sAIRealBezier->BezierLength(&first, 0.01);
        EXPECT_NEAR(got, c.expected, 0.01) << c.name;
        EXPECT_NEAR(first.p3.h, second.p0.h, 1e-9) << c.name;
        EXPECT_LE(second.p0.h, 100.0 + 1e-9) << c.name;
    }
}

// A joint anchor lies where the cut has run the asked length, to a hundredth of a point: on a straight
// bezier with uneven handles (the parameter is not the length) and on a quarter circle, whose points at
// a length s lie at the angle s / r. The plot space is turned, mirrored and moved against the path.
TEST_F(ArtworkTest, JointSplitPointsLieAtTheAskedLength) {
    NewDocument();
    const ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    const AIRealMatrix matrix{0, -1, -1, 0, 300, 200};
    const double r = 10, pi = std::acos(-1.0);
    struct Case {
        const char* name;
        AIRealBezier plot;  // the bezier in plot space
        double length;
        AIRealPoint expected;  // the point at that length, in plot space
    };
    const AIRealBezier line{{0, 0}, {10, 0}, {90, 0}, {100, 0}};
    const AIRealBezier quarter{{r, 0}, {r, r * kKappa}, {r * kKappa, r}, {0, r}};
    auto onCircle = [&](double s) { return AIRealPoint{(AIReal)(r * std::cos(s / r)), (AIReal)(r * std::sin(s / r))}; };
    const Case cases[] = {
        {"line, a joint length in", line, 2.834645669, {2.834645669f, 0}},
        {"line, near the middle", line, 49.6, {49.6f, 0}},
        {"line, near the end", line, 97.25, {97.25f, 0}},
        {"quarter circle, 1 mm in", quarter, 2.834645669, onCircle(2.834645669)},
        {"quarter circle, halfway", quarter, pi * r / 4, onCircle(pi * r / 4)},
        {"quarter circle, near the end", quarter, 14.9, onCircle(14.9)},
    };
    AIRealMatrix inverse = matrix;
    ASSERT_TRUE(MatrixInvert(&inverse));
    for (const Case& c : cases) {
        AIRealBezier first{}, second{};
        DivideBezierByLength(&c.plot, (float)c.length, &first, &second);
        EXPECT_NEAR(std::hypot(first.p3.h - c.expected.h, first.p3.v - c.expected.v), 0, 0.01) << c.name;
        // The same split through a path: the new anchor, seen in plot space.
        const AIRealPoint a = Apply(inverse, c.plot.p0), b = Apply(inverse, c.plot.p3);
        std::vector<AIPathSegment> ends{{a, a, Apply(inverse, c.plot.p1), 1}, {b, Apply(inverse, c.plot.p2), b, 1}};
        const ArtId id = AddPath(*doc, layerGroup, ends, false, false, true);
        ASSERT_EQ(CreateJointSegment(Handle(id), &matrix, 0, &c.plot, (float)c.length), 0) << c.name;
        ASSERT_EQ(doc->ArtAt(id)->segments.size(), 3u) << c.name;
        const AIRealPoint joint = Apply(matrix, doc->ArtAt(id)->segments[1].p);
        EXPECT_NEAR(std::hypot(joint.h - c.expected.h, joint.v - c.expected.v), 0, 0.01) << c.name;
    }
}

TEST(Angles, ThreePointsAndTheJointOfTwoBeziers) {
    const AIRealPoint a{0, 0}, v{10, 0}, c{20, 0}, up{10, 10};
    EXPECT_EQ(CalcAngleOfThreePoints(&a, &a, &c), 0);
    EXPECT_NEAR(std::fabs(CalcAngleOfThreePoints(&a, &v, &c)), M_PI, 1e-12);
    EXPECT_NEAR(CalcAngleOfThreePoints(&a, &v, &up), -M_PI / 2, 1e-12);
    const AIRealBezier first{{0, 0}, {3, 0}, {7, 0}, {10, 0}}, second{{10, 0}, {13, 0}, {17, 0}, {20, 0}};
    EXPECT_NEAR(CalcAngleOfBezier(&first, &second), M_PI, 1e-6);
    const AIRealBezier cornerless{{0, 0}, {3, 0}, {10, 0}, {10, 0}}, onward{{10, 0}, {10, 0}, {10, 5}, {10, 10}};
    EXPECT_NEAR(CalcAngleOfBezier(&cornerless, &onward), 3 * M_PI / 2, 1e-6) << "handles on their anchors";
    EXPECT_TRUE(IsStraightLine(&first));
    const AIRealBezier bent{{0, 0}, {3, 1}, {7, 0}, {10, 0}};
    EXPECT_FALSE(IsStraightLine(&bent));
}

// A bezier is a straight line only when its handles lie on the chord and within its ends: one whose
// handles lie on the chord's line past an end runs beyond that end and back, and is cut as the curve it
// is. A handle past its end by less than the flattening's tolerance (a tenth of a point) still counts.
TEST_F(ArtworkTest, StraightOnlyWhenTheHandlesStayWithinTheChord) {
    const double mm = 72 / 25.4;
    auto inMm = [&](double x, double y) { return AIRealPoint{(AIReal)(x * mm), (AIReal)(y * mm)}; };
    const struct Case {
        const char* name;
        AIRealBezier b;
        bool straight;
    } cases[] = {
        {"handles within the chord", {{0, 0}, {3, 0}, {7, 0}, {10, 0}}, true},
        {"handles on their anchors", {{0, 0}, {0, 0}, {10, 0}, {10, 0}}, true},
        {"handles on the other anchors", {{0, 0}, {10, 0}, {0, 0}, {10, 0}}, true},
        {"handle past its end by a hundredth of a point", {{0, 0}, {10.01f, 0}, {7, 0}, {10, 0}}, true},
        {"handle past its end by a point", {{0, 0}, {11, 0}, {7, 0}, {10, 0}}, false},
        {"handle past the start", {{0, 0}, {3, 0}, {-2, 0}, {10, 0}}, false},
        {"handles past both ends", {inMm(20, 20), inMm(60, 20), inMm(-10, 20), inMm(30, 20)}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsStraightLine(&c.b), c.straight) << c.name;
        const AIRealBezier reversed{c.b.p3, c.b.p2, c.b.p1, c.b.p0};
        EXPECT_EQ(IsStraightLine(&reversed), c.straight) << c.name << ", reversed";
    }
    // The curve past both ends is cut from 17.2 mm to 32.8 mm along its line, where its chord ends at 20
    // and 30.
    AIPathSegment s[2];
    Segments(s, inMm(20, 20), inMm(60, 20), inMm(-10, 20), inMm(30, 20));
    DrawData* list = nullptr;
    long count = 0;
    ASSERT_EQ(BezierToLine(s, &kIdentity, kStep, &list, &count), 0);
    double low = 1e9, high = -1e9;
    for (const DrawData& d : Records(list, count)) low = std::min(low, d.x1), high = std::max(high, d.x1);
    MyDisposePtr(list);
    const double tip = 17.166 / kStep, end = 32.834 / kStep;  // the curve's extremes, in plotter steps
    EXPECT_NEAR(low, tip, 0.05 / kStep);
    EXPECT_NEAR(high, end, 0.05 / kStep);
}

// Path segments on the nested-rings fixture.
class Rings : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        Open("nested-rings.svg");
    }
    bool Clockwise(const char* name) { return IsClockwisePath(Art(name)); }
};

TEST_F(Rings, AreaSignFollowsTheDirectionAndMirroring) {
    float cw = 0, ccw = 0;
    ASSERT_EQ(GetPathArea(Art("cw"), &cw), 0);
    ASSERT_EQ(GetPathArea(Art("ccw"), &ccw), 0);
    EXPECT_NEAR(std::fabs(cw), 100, 0.01);
    EXPECT_NEAR(cw, -ccw, 0.01);
    // The host measures counter-clockwise as positive: the opposite sign.
    AIReal hostArea = 0;
    ASSERT_EQ(sAIPath->GetPathArea(Art("cw"), &hostArea), kNoErr);
    EXPECT_LT(hostArea * cw, 0);
    const bool clockwise = cw >= 0;
    EXPECT_EQ(Clockwise("cw"), clockwise);
    g->mirror = true;
    EXPECT_EQ(IsClockwisePathMirrorCare(Art("cw")), !clockwise);
}

TEST_F(Rings, NestedRingsAlternateAndNeighboursAgree) {
    for (const char* name : {"outer", "middle", "inner", "left", "right"}) Select(name);
    ASSERT_EQ(InsideOutsideTurnControl(0), 0);
    EXPECT_TRUE(Clockwise("outer"));
    EXPECT_FALSE(Clockwise("middle"));
    EXPECT_TRUE(Clockwise("inner"));
    EXPECT_TRUE(Clockwise("left"));
    EXPECT_TRUE(Clockwise("right"));
    uint8_t inside = 0;
    const AIRealPoint hole{(AIReal)100, (AIReal)0};
    // A point between the middle and the inner ring, found through the outer ring's centre.
    AIRealRect outer;
    ASSERT_EQ(sAIArt->GetArtBounds(Art("outer"), &outer), kNoErr);
    const AIRealPoint between{(AIReal)((outer.left + outer.right) / 2 + 35), (AIReal)((outer.top + outer.bottom) / 2)};
    ASSERT_EQ(JudgeInsidePoint(Art("outer"), &between, &inside), 0);
    EXPECT_EQ(inside, 1);
    ASSERT_EQ(JudgeInsidePoint(Art("inner"), &between, &inside), 0);
    EXPECT_EQ(inside, 0);
    ASSERT_EQ(JudgeInsidePath(Art("inner"), Art("outer"), &inside), 0);
    EXPECT_EQ(inside, 1);
    ASSERT_EQ(JudgeInsidePath(Art("left"), Art("outer"), &inside), 0);
    EXPECT_EQ(inside, 0);
    (void)hole;
}

TEST_F(ArtworkTest, StartDirectionMarksAndJoints) {
    NewDocument();
    ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    const AIRealPoint A{0, 0}, B{0, 10}, C{10, 10}, D{10, 0};
    ArtId id = AddPath(*doc, layerGroup, Corners({A, B, C, D}), true, true, false);
    AIArtHandle path = Handle(id);
    auto anchors = [&]() {
        std::string out;
        for (const AIPathSegment& s : doc->ArtAt(id)->segments)
            out += s.p.h == 0 ? (s.p.v == 0 ? "A" : "B") : (s.p.v == 10 ? "C" : "D");
        return out;
    };
    ASSERT_EQ(ReverseClosedPath(path), 0);
    EXPECT_EQ(anchors(), "ADCB");
    ASSERT_EQ(RotateStartSegment(path, 2), 0);
    EXPECT_EQ(anchors(), "CBAD");
    ASSERT_EQ(RotateStartSegment(path, 0), 0);
    EXPECT_EQ(anchors(), "CBAD");
    // A segment outside the path is refused instead of copying past its end.
    EXPECT_EQ(RotateStartSegment(path, 4), kOutOfRangeErr);
    EXPECT_EQ(RotateStartSegment(path, -1), kOutOfRangeErr);
    EXPECT_EQ(anchors(), "CBAD");
    EXPECT_EQ(NextSegmentNumber(3, 4), 0);
    EXPECT_EQ(PreSegmentNumber(0, 4), 3);
    ASSERT_EQ(SetMarkToSegment(path, 1, 0x20), 0);
    uint8_t bits = 0;
    ASSERT_EQ(GetMarkFromSegment(path, 1, &bits), 0);
    EXPECT_EQ(bits, 0x21);
    int16_t nearest = -1;
    float distance = 0;
    const AIRealPoint near{9, 1};
    ASSERT_EQ(GetNearestSegmentNumber(path, &near, &nearest, &distance), 0);
    EXPECT_EQ(nearest, 3);
    // A joint on the last segment (back to anchor 0) is appended; a singular matrix is refused.
    const AIRealBezier closing{doc->ArtAt(id)->segments[3].p, doc->ArtAt(id)->segments[3].p,
                               doc->ArtAt(id)->segments[0].p, doc->ArtAt(id)->segments[0].p};
    const AIRealMatrix singular{0, 0, 0, 0, 0, 0};
    EXPECT_EQ(CreateJointSegment(path, &singular, 3, &closing, 5), 1);
    EXPECT_EQ(doc->ArtAt(id)->segments.size(), 4u);
    ASSERT_EQ(CreateJointSegment(path, &kIdentity, 3, &closing, 5), 0);
    ASSERT_EQ(doc->ArtAt(id)->segments.size(), 5u);
    const AIRealPoint joint = doc->ArtAt(id)->segments[4].p;
    EXPECT_NEAR(std::hypot(joint.h - closing.p0.h, joint.v - closing.p0.v), 5, 0.01);
    EXPECT_EQ(doc->ArtAt(id)->segments[4].corner, 1);
    // An open path keeps its start.
    ArtId open = AddPath(*doc, layerGroup, Corners({A, B, C}), false, false, true);
    ASSERT_EQ(RotateStartSegment(Handle(open), 1), 0);
    EXPECT_EQ(doc->ArtAt(open)->segments[0].p.v, 0);
}
