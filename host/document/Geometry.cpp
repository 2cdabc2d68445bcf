// Geometry of the stand-in host: matrices, rectangles, cubic beziers, flattening, path area and bounds.
#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace hostgeo {

AIRealMatrix Identity() { return AIRealMatrix{1, 0, 0, 1, 0, 0}; }
AIRealMatrix Translation(AIReal tx, AIReal ty) { return AIRealMatrix{1, 0, 0, 1, tx, ty}; }
AIRealMatrix Scaling(AIReal sx, AIReal sy) { return AIRealMatrix{sx, 0, 0, sy, 0, 0}; }

AIRealMatrix Rotation(AIReal angle) {
    double c = std::cos((double)angle), s = std::sin((double)angle);
    return AIRealMatrix{(AIReal)c, (AIReal)s, (AIReal)-s, (AIReal)c, 0, 0};
}

AIRealMatrix Concat(const AIRealMatrix& m, const AIRealMatrix& n) {
    // p' = n(m(p))
    AIRealMatrix r;
    r.a = m.a * n.a + m.b * n.c;
    r.b = m.a * n.b + m.b * n.d;
    r.c = m.c * n.a + m.d * n.c;
    r.d = m.c * n.b + m.d * n.d;
    r.tx = m.tx * n.a + m.ty * n.c + n.tx;
    r.ty = m.tx * n.b + m.ty * n.d + n.ty;
    return r;
}

bool Invert(AIRealMatrix& m) {
    double det = (double)m.a * m.d - (double)m.b * m.c;
    double scale =
        std::max({std::fabs((double)m.a), std::fabs((double)m.b), std::fabs((double)m.c), std::fabs((double)m.d)});
    if (det == 0 || !std::isfinite(det) || std::fabs(det) <= 1e-12 * scale * scale) return false;
    AIRealMatrix r;
    r.a = (AIReal)(m.d / det);
    r.b = (AIReal)(-m.b / det);
    r.c = (AIReal)(-m.c / det);
    r.d = (AIReal)(m.a / det);
    r.tx = (AIReal)(((double)m.c * m.ty - (double)m.d * m.tx) / det);
    r.ty = (AIReal)(((double)m.b * m.tx - (double)m.a * m.ty) / det);
    m = r;
    return true;
}

bool IsIdentity(const AIRealMatrix& m) {
    return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == 0 && m.ty == 0;
}

AIRealPoint Xform(const AIRealMatrix& m, AIRealPoint p) {
    return AIRealPoint{m.a * p.h + m.c * p.v + m.tx, m.b * p.h + m.d * p.v + m.ty};
}

AIRealPoint XformVector(const AIRealMatrix& m, AIRealPoint p) {
    return AIRealPoint{m.a * p.h + m.c * p.v, m.b * p.h + m.d * p.v};
}

bool RectOverlap(const AIRealRect& a, const AIRealRect& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

bool RectInside(const AIRealRect& in, const AIRealRect& out) {
    return in.left >= out.left && in.right <= out.right && in.bottom >= out.bottom && in.top <= out.top;
}

AIRealRect RectUnion(const AIRealRect& a, const AIRealRect& b) {
    return AIRealRect{std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
}

bool PointInRect(AIRealPoint p, const AIRealRect& r) {
    return p.h >= r.left && p.h <= r.right && p.v >= r.bottom && p.v <= r.top;
}

AIRealBezier MakeBezier(const AIPathSegment& from, const AIPathSegment& to) {
    return AIRealBezier{from.p, from.out, to.in, to.p};
}

static AIRealPoint Lerp(AIRealPoint a, AIRealPoint b, AIReal t) {
    return AIRealPoint{a.h + (b.h - a.h) * t, a.v + (b.v - a.v) * t};
}

AIRealPoint BezierPoint(const AIRealBezier& b, AIReal t) {
    AIReal u = 1 - t;
    AIReal w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return AIRealPoint{w0 * b.p0.h + w1 * b.p1.h + w2 * b.p2.h + w3 * b.p3.h,
                       w0 * b.p0.v + w1 * b.p1.v + w2 * b.p2.v + w3 * b.p3.v};
}

void BezierDivide(const AIRealBezier& b, AIReal t, AIRealBezier* first, AIRealBezier* second) {
    AIRealPoint a = Lerp(b.p0, b.p1, t), m = Lerp(b.p1, b.p2, t), c = Lerp(b.p2, b.p3, t);
    AIRealPoint ab = Lerp(a, m, t), mc = Lerp(m, c, t);
    AIRealPoint mid = Lerp(ab, mc, t);
    AIRealBezier f{b.p0, a, ab, mid}, s{mid, mc, c, b.p3};
    if (first) *first = f;
    if (second) *second = s;
}

static AIReal Distance(AIRealPoint a, AIRealPoint b) { return (AIReal)std::hypot(a.h - b.h, a.v - b.v); }

// Distance of p from the line through a and b (from a when a == b).
static AIReal LineDistance(AIRealPoint p, AIRealPoint a, AIRealPoint b) {
    double dx = b.h - a.h, dy = b.v - a.v;
    double len = std::hypot(dx, dy);
    if (len == 0) return Distance(p, a);
    return (AIReal)(std::fabs((p.h - a.h) * dy - (p.v - a.v) * dx) / len);
}

bool BezierIsStraight(const AIRealBezier& b, AIReal tolerance) {
    if (LineDistance(b.p1, b.p0, b.p3) > tolerance || LineDistance(b.p2, b.p0, b.p3) > tolerance) return false;
    // The handles must also lie between the anchors, or the curve doubles back.
    double dx = b.p3.h - b.p0.h, dy = b.p3.v - b.p0.v, len2 = dx * dx + dy * dy;
    if (len2 == 0) return Distance(b.p1, b.p0) <= tolerance && Distance(b.p2, b.p0) <= tolerance;
    for (AIRealPoint q : {b.p1, b.p2}) {
        double s = ((q.h - b.p0.h) * dx + (q.v - b.p0.v) * dy) / len2;
        if (s < -1e-9 || s > 1 + 1e-9) return false;
    }
    return true;
}

// LineDistance of p from the line through a and b, given b - a and its length.
static AIReal ChordDistance(AIRealPoint p, AIRealPoint a, double dx, double dy, double len) {
    if (len == 0) return Distance(p, a);
    return (AIReal)(std::fabs((p.h - a.h) * dy - (p.v - a.v) * dx) / len);
}

// The flattening and the length subdivide until a test of lengths holds, and std::hypot is most of their
// time. Where a length only decides such a test, the plain square root of the sum of squares decides it:
// it lies within a few units in the last place of hypot's answer, so it decides as hypot would unless the
// two sides of the test lie within kNear of each other (a relative margin far wider than that error and
// than a float's rounding), or the squares leave the range where they are exact enough; hypot then
// decides as before. What becomes a result (a point, a length) is always hypot's.
namespace {

constexpr double kNear = 1e-6;

enum class Test { kHolds, kFails, kClose };

// value <= limit, for a positive limit, with value within kNear of the value hypot would give.
Test AtMost(double value, double limit) {
    if (value <= limit * (1 - kNear)) return Test::kHolds;
    if (value >= limit * (1 + kNear)) return Test::kFails;
    return Test::kClose;  // also NaN
}

// sqrt(dx² + dy²), or 0 when the squares could underflow or overflow (hypot is asked then).
double RoughLength(double dx, double dy) {
    const double len = std::sqrt(dx * dx + dy * dy);
    return len > 1e-100 && len < 1e100 ? len : 0;
}

// How far the handle p reaches along the chord (dx, dy) from its start, times the chord's length: below 0
// it lies before the start, above dx² + dy² past the end.
inline double Along(AIRealPoint p, const AIRealBezier& b, double dx, double dy) {
    return (p.h - b.p0.h) * dx + (p.v - b.p0.v) * dy;
}

// Whether a piece of the flattening is done: both handles within flatness of the chord's line and
// between its ends, and the chord no longer than maxLength (when there is one). kClose when the rough
// chord cannot tell, or when a handle lies past an end (rare: the exact test then measures it).
Test PieceDoneRoughly(const AIRealBezier& b, double dx, double dy, AIReal flatness, AIReal maxLength) {
    const double len = RoughLength(dx, dy);
    if (len == 0) return Test::kClose;
    // A handle's distance from the chord is its cross product over the chord's length: the product is
    // weighed against flatness times the length, the same test within the margin, without a division.
    const double limit = flatness * len;
    // Each handle from the chord's start, as Along takes it.
    const double x1 = b.p1.h - b.p0.h, y1 = b.p1.v - b.p0.v, x2 = b.p2.h - b.p0.h, y2 = b.p2.v - b.p0.v;
    Test t = AtMost(std::fabs(x1 * dy - y1 * dx), limit);
    if (t == Test::kFails) return t;
    bool close = t == Test::kClose;
    t = AtMost(std::fabs(x2 * dy - y2 * dx), limit);
    if (t == Test::kFails) return t;
    close = close || t == Test::kClose;
    if (maxLength > 0) {
        t = AtMost(len, maxLength);
        if (t == Test::kFails) return t;
        close = close || t == Test::kClose;
    }
    const double along1 = x1 * dx + y1 * dy, along2 = x2 * dx + y2 * dy;
    if (std::min(along1, along2) < 0 || std::max(along1, along2) > dx * dx + dy * dy) return Test::kClose;
    return close ? Test::kClose : Test::kHolds;
}

}  // namespace

// Whether a handle that lies past an end of the chord lies within flatness of that end. The cross products
// measure from the chord's line: at a hairpin a piece's handles lie on that line but past its end, the
// curve runs out to them and back, and its chord would cut the tip off.
static bool HandlesWithinChordEnds(const AIRealBezier& b, double dx, double dy, AIReal flatness) {
    const double span = dx * dx + dy * dy;
    for (AIRealPoint p : {b.p1, b.p2}) {
        const double along = Along(p, b, dx, dy);
        if (along < 0 && Distance(p, b.p0) > flatness) return false;
        if (along > span && Distance(p, b.p3) > flatness) return false;
    }
    return true;
}

static void FlattenRecursive(const AIRealBezier& b, AIReal flatness, AIReal maxLength, int depth,
                             std::vector<AIRealPoint>& out) {
    // Both handles are measured from the one chord: its length is worked out once.
    double dx = b.p3.h - b.p0.h, dy = b.p3.v - b.p0.v;
    bool done = depth >= 24;
    if (!done) {
        const Test rough = PieceDoneRoughly(b, dx, dy, flatness, maxLength);
        if (rough != Test::kClose) {
            done = rough == Test::kHolds;
        } else {
            double len = std::hypot(dx, dy);
            bool flat = ChordDistance(b.p1, b.p0, dx, dy, len) <= flatness &&
                        ChordDistance(b.p2, b.p0, dx, dy, len) <= flatness;
            bool shortEnough = maxLength <= 0 || (AIReal)len <= maxLength;
            // Within flatness of the chord's line and of its ends, each handle lies within flatness of
            // the chord itself, and so does the curve, which the handles and the ends enclose.
            done = flat && shortEnough && HandlesWithinChordEnds(b, dx, dy, flatness);
        }
    }
    if (done) {
        out.push_back(b.p3);
        return;
    }
    AIRealBezier f, s;
    BezierDivide(b, (AIReal)0.5, &f, &s);
    FlattenRecursive(f, flatness, maxLength, depth + 1, out);
    FlattenRecursive(s, flatness, maxLength, depth + 1, out);
}

void FlattenBezier(const AIRealBezier& b, AIReal flatness, AIReal maxLength, std::vector<AIRealPoint>& out) {
    if (!(flatness > 0)) flatness = (AIReal)0.01;
    if (BezierIsStraight(b, flatness)) {
        if (maxLength > 0 && Distance(b.p0, b.p3) > maxLength) {
            int pieces = (int)std::min<double>(1 << 20, std::ceil(Distance(b.p0, b.p3) / maxLength));
            for (int i = 1; i < pieces; ++i) out.push_back(Lerp(b.p0, b.p3, (AIReal)i / pieces));
        }
        out.push_back(b.p3);
        return;
    }
    FlattenRecursive(b, flatness, maxLength, 0, out);
}

// Whether the control polygon lies within flatness of the chord's length, from the rough lengths.
static Test PolygonNearChordRoughly(const AIRealBezier& b, double flatness) {
    const double chord = RoughLength(b.p3.h - b.p0.h, b.p3.v - b.p0.v);
    const double l1 = RoughLength(b.p1.h - b.p0.h, b.p1.v - b.p0.v);
    const double l2 = RoughLength(b.p2.h - b.p1.h, b.p2.v - b.p1.v);
    const double l3 = RoughLength(b.p3.h - b.p2.h, b.p3.v - b.p2.v);
    if (chord == 0 || l1 == 0 || l2 == 0 || l3 == 0) return Test::kClose;
    // The difference loses the relative precision of its terms: the margin is of their size.
    const double excess = (l1 + l2 + l3) - chord, margin = kNear * (l1 + l2 + l3 + chord);
    if (excess <= flatness - margin) return Test::kHolds;
    if (excess > flatness + margin) return Test::kFails;
    return Test::kClose;
}

// The distance by the plain square root where the squares are exact enough, else by hypot.
static inline AIReal RoughDistance(AIRealPoint a, AIRealPoint b) {
    const double dx = b.h - a.h, dy = b.v - a.v, len = std::sqrt(dx * dx + dy * dy);
    if (len > 1e-100 && len < 1e100) return (AIReal)len;
    return Distance(a, b);
}

// Subdivides until the control polygon is within flatness of the chord; each piece then counts the
// mean of the two, whose error is far below their difference. Exact, its lengths are hypot's (the bezier
// suite's, which the plot data's micro joints and start points weigh against each other), and only where
// the rough ones cannot decide the test; otherwise (a path's length, which nothing weighs against its
// curves') they are the plain square roots, within a few units in the last place of those.
template <bool kExact>
static double LengthRecursive(const AIRealBezier& b, double flatness, int depth) {
    if (kExact && depth < 30 && PolygonNearChordRoughly(b, flatness) == Test::kFails) {
        AIRealBezier f, s;
        BezierDivide(b, (AIReal)0.5, &f, &s);
        return LengthRecursive<kExact>(f, flatness, depth + 1) + LengthRecursive<kExact>(s, flatness, depth + 1);
    }
    const auto distance = [](AIRealPoint p, AIRealPoint q) {
        if constexpr (kExact) return Distance(p, q);
        return RoughDistance(p, q);
    };
    double chord = distance(b.p0, b.p3);
    double polygon = distance(b.p0, b.p1) + distance(b.p1, b.p2) + distance(b.p2, b.p3);
    if (depth >= 30 || polygon - chord <= flatness) return (chord + polygon) / 2;
    AIRealBezier f, s;
    BezierDivide(b, (AIReal)0.5, &f, &s);
    return LengthRecursive<kExact>(f, flatness, depth + 1) + LengthRecursive<kExact>(s, flatness, depth + 1);
}

AIReal BezierLength(const AIRealBezier& b, AIReal flatness) {
    if (!(flatness > 0)) flatness = (AIReal)0.01;
    return (AIReal)LengthRecursive<true>(b, flatness, 0);
}

// Parameters in (0, 1) where one coordinate of the curve has an extremum.
static int Extrema(double p0, double p1, double p2, double p3, double t[2]) {
    // derivative / 3: a t² + b t + c
    double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    int n = 0;
    auto take = [&](double r) {
        if (r > 0 && r < 1) t[n++] = r;
    };
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) take(-c / b);
        return n;
    }
    double disc = b * b - 4 * a * c;
    if (disc < 0) return 0;
    double sq = std::sqrt(disc);
    take((-b + sq) / (2 * a));
    take((-b - sq) / (2 * a));
    return n;
}

AIRealRect BezierBounds(const AIRealBezier& b) {
    AIRealRect r{};
    bool empty = true;
    RectAddPoint(r, b.p0, empty);
    RectAddPoint(r, b.p3, empty);
    double t[2];
    int n = Extrema(b.p0.h, b.p1.h, b.p2.h, b.p3.h, t);
    for (int i = 0; i < n; ++i) RectAddPoint(r, BezierPoint(b, (AIReal)t[i]), empty);
    n = Extrema(b.p0.v, b.p1.v, b.p2.v, b.p3.v, t);
    for (int i = 0; i < n; ++i) RectAddPoint(r, BezierPoint(b, (AIReal)t[i]), empty);
    return r;
}

AIReal PointToBezierDistance(const AIRealBezier& b, AIRealPoint p, AIReal* tAtNearest, AIRealPoint* nearest) {
    // Coarse sampling, then refinement by ternary search around the best sample.
    const int samples = 32;
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i <= samples; ++i) {
        double d = Distance(BezierPoint(b, (AIReal)i / samples), p);
        if (d < bestD) bestD = d, best = i;
    }
    double lo = std::max(0.0, (best - 1) / (double)samples), hi = std::min(1.0, (best + 1) / (double)samples);
    for (int k = 0; k < 40; ++k) {
        double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (Distance(BezierPoint(b, (AIReal)m1), p) < Distance(BezierPoint(b, (AIReal)m2), p))
            hi = m2;
        else
            lo = m1;
    }
    double t = (lo + hi) / 2;
    AIRealPoint q = BezierPoint(b, (AIReal)t);
    if (tAtNearest) *tAtNearest = (AIReal)t;
    if (nearest) *nearest = q;
    return Distance(q, p);
}

// Calls visit with each curve of a path in order, the closing curve last when the path is closed.
template <class F>
static void ForEachBezier(const std::vector<AIPathSegment>& s, bool closed, F&& visit) {
    for (size_t i = 0; i + 1 < s.size(); ++i) visit(MakeBezier(s[i], s[i + 1]));
    if (closed && s.size() > 1) visit(MakeBezier(s.back(), s.front()));
}

std::vector<AIRealBezier> PathBeziers(const std::vector<AIPathSegment>& s, bool closed) {
    std::vector<AIRealBezier> out;
    if (s.empty()) return out;
    out.reserve(s.size());
    ForEachBezier(s, closed, [&](const AIRealBezier& b) { out.push_back(b); });
    return out;
}

// ∫ (x dy - y dx) / 2 over one cubic; the integrand is a polynomial of degree 5, which three-point
// Gauss-Legendre quadrature integrates exactly.
static double BezierAreaTerm(const AIRealBezier& b) {
    static const double nodes[3] = {0.1127016653792583, 0.5, 0.8872983346207417};
    static const double weights[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        double t = nodes[i], u = 1 - t;
        double x = u * u * u * b.p0.h + 3 * u * u * t * b.p1.h + 3 * u * t * t * b.p2.h + t * t * t * b.p3.h;
        double y = u * u * u * b.p0.v + 3 * u * u * t * b.p1.v + 3 * u * t * t * b.p2.v + t * t * t * b.p3.v;
        double dx = 3 * (u * u * (b.p1.h - b.p0.h) + 2 * u * t * (b.p2.h - b.p1.h) + t * t * (b.p3.h - b.p2.h));
        double dy = 3 * (u * u * (b.p1.v - b.p0.v) + 2 * u * t * (b.p2.v - b.p1.v) + t * t * (b.p3.v - b.p2.v));
        sum += weights[i] * (x * dy - y * dx);
    }
    return sum / 2;
}

AIReal PathArea(const std::vector<AIPathSegment>& segments) {
    double area = 0;
    ForEachBezier(segments, true, [&](const AIRealBezier& b) { area += BezierAreaTerm(b); });
    return (AIReal)area;
}

AIReal PathLength(const std::vector<AIPathSegment>& segments, bool closed, AIReal flatness) {
    double length = 0;
    if (!(flatness > 0)) flatness = (AIReal)0.01;
    ForEachBezier(segments, closed, [&](const AIRealBezier& b) { length += LengthRecursive<false>(b, flatness, 0); });
    return (AIReal)length;
}

bool PathBounds(const std::vector<AIPathSegment>& segments, bool closed, const AIRealMatrix* m, bool controlPoints,
                AIRealRect* rect) {
    if (segments.empty()) return false;
    bool empty = true;
    AIRealRect r{};
    auto X = [&](AIRealPoint p) { return m ? Xform(*m, p) : p; };
    if (controlPoints) {
        for (const AIPathSegment& s : segments) {
            RectAddPoint(r, X(s.p), empty);
            RectAddPoint(r, X(s.in), empty);
            RectAddPoint(r, X(s.out), empty);
        }
    } else {
        RectAddPoint(r, X(segments[0].p), empty);
        ForEachBezier(segments, closed, [&](const AIRealBezier& b) {
            AIRealBezier t{X(b.p0), X(b.p1), X(b.p2), X(b.p3)};
            AIRealRect br = BezierBounds(t);
            r = RectUnion(r, br);
        });
    }
    *rect = r;
    return true;
}

bool PointInPath(const std::vector<AIPathSegment>& segments, AIRealPoint p, bool evenOdd, int* windingOut) {
    std::vector<AIRealPoint> pts;
    if (segments.empty()) return false;
    pts.push_back(segments[0].p);
    ForEachBezier(segments, true, [&](const AIRealBezier& b) { FlattenBezier(b, (AIReal)0.05, 0, pts); });
    int winding = 0, crossings = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        AIRealPoint a = pts[i], c = pts[i + 1];
        if ((a.v <= p.v) != (c.v <= p.v)) {
            double x = a.h + (p.v - a.v) * (c.h - a.h) / (c.v - a.v);
            if (x > p.h) {
                ++crossings;
                winding += (c.v > a.v) ? 1 : -1;
            }
        }
    }
    if (windingOut) *windingOut = winding;
    return evenOdd ? (crossings & 1) != 0 : winding != 0;
}

}  // namespace hostgeo
