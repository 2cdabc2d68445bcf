// Cubic beziers of a path turned into plotter lines, arcs and three-point splines, and the geometric
// tests around them (straightness, angles, division at a length).
#include "BezierPrimitives.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "AIBlock.h"
#include "AIPathConstruction.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "Memory.h"
#include "Units.h"

namespace {

constexpr long kDrawDataGrowth = 10;
// The host flattens in units of ten points, so its fixed tolerance 0.01 is a tenth of a point there.
constexpr double kFlattenUnit = 10;
constexpr AIReal kFlattenMaxSegment = 10000;
constexpr AIReal kFlattenTolerance = 0.01;
constexpr AIReal kLengthFlatness = 0.01;
constexpr double kTwoPi = 6.2831854820251465;
// pi +/- 0.1 degree, and 0.1 degree, as the single-precision values the test was tuned with.
constexpr double kStraightLow = 3.1398474117120108;
constexpr double kStraightHigh = 3.1433380703131357;
constexpr double kStraightHandle = 0.0017453293005625407;
// The length search: the stepwise search first, then bisection of the bracket they found. A split
// point within a point of the asked length put micro joints and both-sides points visibly off (a
// third of a millimetre on a joint of one): the search goes on to a ten-thousandth of a point, well
// below what the plotter resolves.
constexpr double kLengthTolerance = 0.0001;
constexpr int kLengthSearchSteps = 64;
constexpr int kLengthBisectionSteps = 64;
// The arc fitting's checks: the points between a piece's ends that must lie on its arc, an arc centre
// beyond any plotter's coordinates (a quarter of a kilometre at the finest step), and the least distance
// the plotter's numbers tell apart.
constexpr int kArcSamples = 8;
constexpr double kFarthestCentre = 1e7;
constexpr double kSameStep = 0.01;

double ToSteps(double points, float stepSize) {
    const float millimetres = (float)(points * kMillimetresPerPoint);
    return (double)(millimetres / stepSize);
}

double Distance(const AIRealPoint& a, const AIRealPoint& b) { return std::hypot((double)a.h - b.h, (double)a.v - b.v); }

bool SamePoint(const AIRealPoint& a, const AIRealPoint& b) { return a.h == b.h && a.v == b.v; }

AIRealBezier BezierOf(const AIPathSegment* s) { return AIRealBezier{s[0].p, s[0].out, s[1].in, s[1].p}; }

// Steps 1 and 2 shared by the three conversions: into plot space, straightened when straight.
void PrepareSegments(AIPathSegment* s, const AIRealMatrix* matrix) {
    for (int i = 0; i < 2; ++i) {
        MatrixXformPoint(matrix, &s[i].p, &s[i].p);
        MatrixXformPoint(matrix, &s[i].in, &s[i].in);
        MatrixXformPoint(matrix, &s[i].out, &s[i].out);
    }
    AIRealBezier b = BezierOf(s);
    if (IsStraightLine(&b)) {
        for (int i = 0; i < 2; ++i) s[i].in = s[i].out = s[i].p;
    }
}

void ScaleSegments(AIPathSegment* s, double factor) {
    for (int i = 0; i < 2; ++i) {
        for (AIRealPoint* p : {&s[i].p, &s[i].in, &s[i].out}) {
            p->h = (AIReal)(p->h / factor);
            p->v = (AIReal)(p->v / factor);
        }
    }
}

// Flattens the two segments (already divided by the flatten unit) through the host. The point array
// belongs to the caller, who frees it with MyDisposePtr.
void FlattenSegments(const AIPathSegment* s, int32_t* count, AIPathConstructionPoint** points) {
    *count = 0;
    *points = nullptr;
    if (sAIPathConst == nullptr) Exception(kSPSuiteNotFoundError);
    AIPathConstructionMemoryObject memory{AllocateForPathConst, DisposeForPathConst};
    Exception(sAIPathConst->CurvesToPoints(2, s, count, points, kFlattenMaxSegment, kFlattenTolerance, &memory));
    if (*count > 0) {
        (*points)[0].point = s[0].p;
        (*points)[*count - 1].point = s[1].p;
    }
}

// The points of a flattening, scaled back to points and in steps: ready(n) is told how many, then
// take(x, y) is given each in turn.
template <class Ready, class Take>
void ForEachFlattened(const AIPathSegment* s, float stepSize, Ready&& ready, Take&& take) {
    int32_t n = 0;
    AIPathConstructionPoint* points = nullptr;
    int32_t err = WithExceptionFrame([&] {
        FlattenSegments(s, &n, &points);
        if (n <= 0) return;
        ready(n);
        for (int32_t i = 0; i < n; ++i)
            take(ToSteps(points[i].point.h * kFlattenUnit, stepSize),
                 ToSteps(points[i].point.v * kFlattenUnit, stepSize));
    });
    MyDisposePtr(points);
    Exception(err);
}

// The points of a flattening, one kind-0 record each.
void AppendFlattened(const AIPathSegment* s, float stepSize, DrawData* work, DrawData** list, long* count) {
    ForEachFlattened(
        s, stepSize,
        [&](int32_t n) {
            // Room for all the points at once (the last record first), then each written in place.
            work->kind = kDrawLine;
            Exception(SetDrawData(work, list, *count + n - 1));
        },
        [&](double x, double y) {
            work->x1 = x;
            work->y1 = y;
            (*list)[*count] = *work;
            ++*count;
        });
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Whether the handle of the anchor reaches along the chord no farther than the other end, or beyond it
// by no more than the flattening's tolerance, which lets the curve stray as far.
bool HandleWithinSpan(const AIRealPoint& anchor, const AIRealPoint& handle, const AIRealPoint& end) {
    const double cx = (double)end.h - anchor.h, cy = (double)end.v - anchor.v;
    const double along = ((double)handle.h - anchor.h) * cx + ((double)handle.v - anchor.v) * cy;
    const double span = cx * cx + cy * cy;
    return along <= span || along <= span + kFlattenTolerance * kFlattenUnit * std::sqrt(span);
}

// A piece of the bezier flattened into lines, as the whole bezier is in line mode.
void AppendPiece(const AIPathSegment* segments, const AIRealBezier& B, float stepSize, DrawData* work, DrawData** list,
                 long* count) {
    AIPathSegment piece[2] = {segments[0], segments[1]};
    piece[0].p = B.p0;
    piece[0].out = B.p1;
    piece[1].in = B.p2;
    piece[1].p = B.p3;
    ScaleSegments(piece, kFlattenUnit);
    AppendFlattened(piece, stepSize, work, list, count);
}

// Whether the whole piece lies within the flattening's tolerance of the line through its ends (its
// handles do, and the curve stays within their hull). Ends that meet have no line: then of the point.
bool WithinChordLine(const AIRealBezier& B) {
    const double tolerance = kFlattenTolerance * kFlattenUnit;
    const double cx = (double)B.p3.h - B.p0.h, cy = (double)B.p3.v - B.p0.v, chord = std::hypot(cx, cy);
    for (const AIRealPoint* p : {&B.p1, &B.p2}) {
        const double dx = (double)p->h - B.p0.h, dy = (double)p->v - B.p0.v;
        const double off = chord > 0 ? std::fabs(Cross(cx, cy, dx, dy)) / chord : std::hypot(dx, dy);
        if (!(off <= tolerance)) return false;
    }
    return true;
}

// The plotter cuts an arc either about its centre from its start to its end, or on the circle through
// its start, middle and end point. The piece is an arc only when its curve lies on both within the
// flattening's tolerance, between its ends and at its end; when the arc's ends are apart in the
// plotter's numbers (ends that meet would be read as a whole circle); and when its centre lies within
// the plotter's reach.
bool CurveFollowsArc(const AIRealBezier& B, const AIRealPoint& M, const AIRealPoint& centre, double R, float stepSize) {
    const double tolerance = kFlattenTolerance * kFlattenUnit;
    if (!(std::fabs(ToSteps(centre.h, stepSize)) <= kFarthestCentre &&
          std::fabs(ToSteps(centre.v, stepSize)) <= kFarthestCentre))
        return false;
    if (std::fabs(ToSteps(B.p3.h, stepSize) - ToSteps(B.p0.h, stepSize)) < kSameStep &&
        std::fabs(ToSteps(B.p3.v, stepSize) - ToSteps(B.p0.v, stepSize)) < kSameStep)
        return false;
    // The circle through the start, the middle and the end point.
    const double ax = (double)M.h - B.p0.h, ay = (double)M.v - B.p0.v;
    const double bx = (double)B.p3.h - B.p0.h, by = (double)B.p3.v - B.p0.v;
    const double d = 2 * Cross(ax, ay, bx, by);
    if (d == 0) return false;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
    const double ox = B.p0.h + (by * a2 - ay * b2) / d, oy = B.p0.v + (ax * b2 - bx * a2) / d;
    const double through =
        std::sqrt(((double)B.p0.h - ox) * ((double)B.p0.h - ox) + ((double)B.p0.v - oy) * ((double)B.p0.v - oy));
    auto near = [tolerance](double dx, double dy, double radius) {
        return std::fabs(std::sqrt(dx * dx + dy * dy) - radius) <= tolerance;
    };
    auto onBoth = [&](const AIRealPoint& p) {
        return near((double)p.h - centre.h, (double)p.v - centre.v, R) &&
               near((double)p.h - ox, (double)p.v - oy, through);
    };
    if (!onBoth(B.p3)) return false;
    for (int k = 1; k < kArcSamples; ++k) {
        if (2 * k == kArcSamples) continue;  // the middle point: on the circle through it
        AIRealPoint p;
        BezierPointAt(&B, (double)k / kArcSamples, &p);
        if (!onBoth(p)) return false;
    }
    return true;
}
}  // namespace

void BezierPointAt(const AIRealBezier* b, double t, AIRealPoint* point) {
    const double u = 1 - t;
    const double c0 = u * u * u, c1 = 3 * u * u * t, c2 = 3 * u * t * t, c3 = t * t * t;
    point->h = (AIReal)(c0 * b->p0.h + c1 * b->p1.h + c2 * b->p2.h + c3 * b->p3.h);
    point->v = (AIReal)(c0 * b->p0.v + c1 * b->p1.v + c2 * b->p2.v + c3 * b->p3.v);
}

void BezierDivideAt(const AIRealBezier* b, double t, AIRealBezier* first, AIRealBezier* second) {
    auto lerp = [t](const AIRealPoint& a, const AIRealPoint& c) {
        return AIRealPoint{(AIReal)(a.h + (c.h - a.h) * t), (AIReal)(a.v + (c.v - a.v) * t)};
    };
    const AIRealBezier o = *b;
    const AIRealPoint p01 = lerp(o.p0, o.p1), p12 = lerp(o.p1, o.p2), p23 = lerp(o.p2, o.p3);
    const AIRealPoint p012 = lerp(p01, p12), p123 = lerp(p12, p23);
    const AIRealPoint mid = lerp(p012, p123);
    if (first) *first = AIRealBezier{o.p0, p01, p012, mid};
    if (second) *second = AIRealBezier{mid, p123, p23, o.p3};
}

int32_t SetDrawData(const DrawData* record, DrawData** list, long index) {
    if (sAIBlock == nullptr) return kSPSuiteNotFoundError;
    if (index < 0) return kUnknownErr;
    const size_t recordSize = sizeof(DrawData);
    if (*list == nullptr) {
        void* block = nullptr;
        size_t size = (size_t)kDrawDataGrowth * recordSize;
        while (((size_t)index + 1) * recordSize > size) size += (size_t)kDrawDataGrowth * recordSize;
        ASErr err = sAIBlock->AllocateBlock(size, &block);
        if (err) return err;
        *list = static_cast<DrawData*>(block);
    } else {
        size_t size = 0;
        ASErr err = sAIBlock->GetBlockSize(*list, &size);
        if (err) return err;
        if (((size_t)index + 1) * recordSize >= size) {
            size_t grown = size + (size_t)kDrawDataGrowth * recordSize;
            while (((size_t)index + 1) * recordSize > grown) grown += (size_t)kDrawDataGrowth * recordSize;
            void* block = nullptr;
            err = sAIBlock->ReallocateBlock(*list, grown, &block);
            if (err) return err;
            *list = static_cast<DrawData*>(block);
        }
    }
    std::memcpy(*list + index, record, recordSize);
    return 0;
}

int32_t BezierToLine(AIPathSegment* segments, const AIRealMatrix* matrix, float stepSize, DrawData** list,
                     long* count) {
    *count = 0;
    return WithExceptionFrame([&] {
        PrepareSegments(segments, matrix);
        ScaleSegments(segments, kFlattenUnit);
        DrawData work{};
        AppendFlattened(segments, stepSize, &work, list, count);
    });
}

int32_t BezierToLinePoints(AIPathSegment* segments, const AIRealMatrix* matrix, float stepSize, std::vector<double>& xy,
                           long* count) {
    *count = 0;
    const size_t before = xy.size();
    int32_t err = WithExceptionFrame([&] {
        PrepareSegments(segments, matrix);
        ScaleSegments(segments, kFlattenUnit);
        double* at = nullptr;
        ForEachFlattened(
            segments, stepSize,
            [&](int32_t n) {
                xy.resize(before + 2 * (size_t)n);
                at = xy.data() + before;
            },
            [&](double x, double y) {
                at[0] = x;
                at[1] = y;
                at += 2;
                ++*count;
            });
    });
    if (err != 0) {
        xy.resize(before);
        *count = 0;
    }
    return err;
}

int32_t BezierToSpline(AIPathSegment* segments, const AIRealMatrix* matrix, float stepSize, DrawData** list,
                       long* count) {
    *count = 0;
    int32_t n = 0;
    AIPathConstructionPoint* points = nullptr;
    int32_t err = WithExceptionFrame([&] {
        PrepareSegments(segments, matrix);
        ScaleSegments(segments, kFlattenUnit);
        FlattenSegments(segments, &n, &points);
        auto steps = [&](int32_t i, double* x, double* y) {
            *x = ToSteps(points[i].point.h * kFlattenUnit, stepSize);
            *y = ToSteps(points[i].point.v * kFlattenUnit, stepSize);
        };
        DrawData work{};
        if (n > 2) {
            int32_t i = 2;
            for (; i < n; i += 2) {
                work.kind = kDrawSpline;
                steps(i == 2 ? 0 : i - 3, &work.x1, &work.y1);
                steps(i - 1, &work.x2, &work.y2);
                steps(i, &work.x3, &work.y3);
                Exception(SetDrawData(&work, list, *count));
                ++*count;
            }
            if (i == n) {
                work.kind = kDrawLine;
                steps(n - 1, &work.x1, &work.y1);
                Exception(SetDrawData(&work, list, *count));
                ++*count;
            }
        } else {
            for (int32_t i = 0; i < n; ++i) {
                work.kind = kDrawLine;
                steps(i, &work.x1, &work.y1);
                Exception(SetDrawData(&work, list, *count));
                ++*count;
            }
        }
    });
    MyDisposePtr(points);
    return err;
}

int32_t BezierToArc(AIPathSegment* segments, const AIRealMatrix* matrix, float stepSize, DrawData** list, long* count) {
    *count = 0;
    return WithExceptionFrame([&] {
        PrepareSegments(segments, matrix);
        const AIRealBezier whole = BezierOf(segments);
        AIRealBezier B = whole;
        double s = 0, e = 1;
        DrawData work{};
        for (;;) {
            AIRealPoint M;
            BezierPointAt(&B, 0.5, &M);
            const double L0 = Distance(B.p0, B.p1), L3 = Distance(B.p2, B.p3);
            bool accepted = false;
            if ((L0 < 1 && L3 < 1) || Distance(M, B.p0) < 2) {
                AppendPiece(segments, B, stepSize, &work, list, count);
                accepted = true;
            } else {
                const double cx = (double)B.p3.h - B.p0.h, cy = (double)B.p3.v - B.p0.v;
                const double side1 = Cross(cx, cy, (double)B.p1.h - B.p0.h, (double)B.p1.v - B.p0.v);
                const double side2 = Cross(cx, cy, (double)B.p2.h - B.p0.h, (double)B.p2.v - B.p0.v);
                if (WithinChordLine(B)) {
                    // Flat within the flattening's tolerance: its lines are exact, where an arc would
                    // need a centre far beyond the sheet.
                    AppendPiece(segments, B, stepSize, &work, list, count);
                    accepted = true;
                } else if (side1 * side2 > 0) {
                    const double Lc = Distance(B.p3, B.p0), a = Distance(M, B.p0), b = Distance(B.p3, M);
                    const double A = std::acos((a * a + b * b - Lc * Lc) / (2 * a * b));
                    if (A >= 0 && A <= 3.14159265) {
                        const double R = Lc / (2 * std::sin(A));
                        // The centre lies on the side the curve turns to: left of the chord when the
                        // middle point lies right of it.
                        const bool turnsLeft = Cross((double)M.h - B.p0.h, (double)M.v - B.p0.v, cx, cy) > 0;
                        const double tx = (double)B.p1.h - B.p0.h, ty = (double)B.p1.v - B.p0.v;
                        const double ux = (double)B.p3.h - B.p2.h, uy = (double)B.p3.v - B.p2.v;
                        double c0x, c0y, c3x, c3y;
                        int16_t direction;
                        if (turnsLeft) {
                            direction = -1;
                            c0x = B.p0.h + R * -ty / L0;
                            c0y = B.p0.v + R * tx / L0;
                            c3x = B.p3.h + R * -uy / L3;
                            c3y = B.p3.v + R * ux / L3;
                        } else {
                            direction = 1;
                            c0x = B.p0.h + R * ty / L0;
                            c0y = B.p0.v + R * -tx / L0;
                            c3x = B.p3.h + R * uy / L3;
                            c3y = B.p3.v + R * -ux / L3;
                        }
                        const float f0x = (float)c0x, f0y = (float)c0y, f3x = (float)c3x, f3y = (float)c3y;
                        if (std::hypot((double)f0x - f3x, (double)f0y - f3y) < 0.009999999776482582 * R &&
                            CurveFollowsArc(B, M, AIRealPoint{f0x, f0y}, R, stepSize)) {
                            work.kind = kDrawArc;
                            work.x1 = ToSteps(B.p0.h, stepSize);
                            work.y1 = ToSteps(B.p0.v, stepSize);
                            work.x2 = ToSteps(M.h, stepSize);
                            work.y2 = ToSteps(M.v, stepSize);
                            work.x3 = ToSteps(B.p3.h, stepSize);
                            work.y3 = ToSteps(B.p3.v, stepSize);
                            work.centerX = ToSteps(f0x, stepSize);
                            work.centerY = ToSteps(f0y, stepSize);
                            work.direction = direction;
                            Exception(SetDrawData(&work, list, *count));
                            ++*count;
                            accepted = true;
                        }
                    }
                }
            }
            if (accepted) {
                if (e >= 1) break;
                AIRealBezier rest;
                BezierDivideAt(&whole, e, nullptr, &rest);
                B = rest;
                s = e;
                e = 1;
            } else {
                e = s + (e - s) / 2;
                AIRealBezier half;
                BezierDivideAt(&B, 0.5, &half, nullptr);
                B = half;
            }
        }
    });
}

void DivideBezierByLength(const AIRealBezier* bezier, float length, AIRealBezier* first, AIRealBezier* second) {
    auto measure = [&](double t) {
        BezierDivideAt(bezier, t, first, second);
        if (sAIRealBezier != nullptr) return (double)(float)sAIRealBezier->BezierLength(first, kLengthFlatness);
        return 0.0;
    };
    if (length < 0) length = 0;
    // Asked for more than the curve holds, the search would run past the curve's end: the curve's
    // own length is the most it can give.
    if (sAIRealBezier != nullptr) {
        const float total = (float)sAIRealBezier->BezierLength(bezier, kLengthFlatness);
        if (length > total) length = total;
    }
    double lowT = 0, highT = 1;  // the bracket: first part too short at lowT, too long at highT
    float t = 0.5f;
    for (int i = 0; i < kLengthSearchSteps; ++i) {
        const double l = measure(t);
        if (l < length - kLengthTolerance) {
            lowT = std::max(lowT, (double)t);
            t = std::min(1.0f, 1.5f * t);
        } else if (l > length + kLengthTolerance) {
            highT = std::min(highT, (double)t);
            t = 0.5f * t;
        } else {
            return;
        }
    }
    // The stepwise search went round in circles: halve the bracket they found until the part fits.
    for (int i = 0; i < kLengthBisectionSteps; ++i) {
        const double mid = (lowT + highT) / 2;
        const double l = measure(mid);
        if (l < length - kLengthTolerance) {
            lowT = mid;
        } else if (l > length + kLengthTolerance) {
            highT = mid;
        } else {
            return;
        }
    }
    measure(highT > 0 ? highT : 1);
}

bool IsStraightLine(const AIRealBezier* b) {
    // Each angle is measured only when the ones before it passed: a curve usually fails the first.
    AIRealPoint M;
    BezierPointAt(b, 0.5, &M);
    double A = CalcAngleOfThreePoints(&b->p0, &M, &b->p3);
    if (A < 0) A += kTwoPi;
    if (!(kStraightLow <= A && A <= kStraightHigh)) return false;
    if (!(std::fabs(CalcAngleOfThreePoints(&b->p1, &b->p0, &b->p3)) <= kStraightHandle)) return false;
    if (!(std::fabs(CalcAngleOfThreePoints(&b->p2, &b->p3, &b->p0)) <= kStraightHandle)) return false;
    // The angles put each handle on the chord, pointing at the other end; a handle past that end takes
    // the curve out beyond it and back, which a line between the ends would cut short.
    return HandleWithinSpan(b->p0, b->p1, b->p3) && HandleWithinSpan(b->p3, b->p2, b->p0);
}

double CalcAngleOfThreePoints(const AIRealPoint* a, const AIRealPoint* v, const AIRealPoint* c) {
    if (SamePoint(*a, *v) || SamePoint(*v, *c) || SamePoint(*c, *a)) return 0;
    const double d1x = (double)a->h - v->h, d1y = (double)a->v - v->v;
    const double d2x = (double)c->h - v->h, d2y = (double)c->v - v->v;
    return std::atan2(d1x * d2y - d1y * d2x, d1x * d2x + d1y * d2y);
}

double CalcAngleOfBezier(const AIRealBezier* first, const AIRealBezier* second) {
    AIRealPoint a = first->p2, v = first->p3, c = second->p1;
    if (SamePoint(a, v)) BezierPointAt(first, 0.8999999761581421, &a);
    if (SamePoint(v, c)) BezierPointAt(second, 0.10000000149011612, &c);
    double angle = CalcAngleOfThreePoints(&a, &v, &c);
    if (angle < 0) angle += kTwoPi;
    return angle;
}
