// Flattening of bezier contours and the small polygon measures used by the path operations.
#include "OpGeometry.h"

#include <algorithm>
#include <cmath>

namespace ops {

// The first point sets all four edges; each later point can only widen them.
void Bounds::Add(const Point& p) {
    if (empty) {
        left = right = p.x;
        bottom = top = p.y;
        empty = false;
        return;
    }
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
}

// The two opposite corners are enough, because a box is their span. An empty box changes nothing.
void Bounds::Add(const Bounds& b) {
    if (b.empty) return;
    Add(Point{b.left, b.bottom});
    Add(Point{b.right, b.top});
}

// Both handles retracted onto their anchors make the segment straight, so only the end point is
// emitted.
static bool sIsLine(const Point& p0, const Point& p1, const Point& p2, const Point& p3) {
    return p1.x == p0.x && p1.y == p0.y && p2.x == p3.x && p2.y == p3.y;
}

// Uniform subdivision: the distance of a cubic from its n-piece polyline is at most 3/4 d / n^2, where d
// is the larger second difference of the control points.
static void sFlattenCubic(const Point& p0, const Point& p1, const Point& p2, const Point& p3, double flatness,
                          Polygon& out) {
    if (sIsLine(p0, p1, p2, p3)) {
        out.push_back(p3);
        return;
    }
    double d1 = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
    double d2 = std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y);
    double d = std::max(d1, d2);
    // A nonpositive flatness falls back to the default, which also avoids a division by zero.
    if (flatness <= 0) flatness = kDefaultFlatness;
    // Example: d = 10 and flatness 0.05 give sqrt(150) ≈ 12.25, so n = 13. The clamp keeps a
    // degenerate curve at one piece and a huge one at most 4096.
    int n = (int)std::ceil(std::sqrt(0.75 * d / flatness));
    n = std::clamp(n, 1, 4096);
    // Starts at i = 1: p0 is already in the output as the previous end point.
    for (int i = 1; i <= n; ++i) {
        double t = (double)i / n, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        out.push_back(Point{a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y});
    }
}

Polygon FlattenContour(const Contour& contour, double flatness) {
    Polygon out;
    const auto& s = contour.segments;
    if (s.empty()) return out;
    out.reserve(s.size() * 4);
    out.push_back(s[0].p);
    // An open contour of n anchors has n-1 segments; a closed one adds the segment from the last
    // anchor back to the first through the modulo.
    size_t count = contour.closed ? s.size() : s.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        const Segment& a = s[i];
        const Segment& b = s[(i + 1) % s.size()];
        sFlattenCubic(a.p, a.out, b.in, b.p, flatness, out);
    }
    // The closing segment ends exactly on the first anchor, so that duplicate is dropped. Only an
    // exact match is removed.
    if (contour.closed && out.size() > 1) {
        const Point& f = out.front();
        const Point& l = out.back();
        if (f.x == l.x && f.y == l.y) out.pop_back();
    }
    return out;
}

Polygons FlattenContours(const std::vector<Contour>& contours, double flatness) {
    Polygons out;
    out.reserve(contours.size());
    for (const Contour& c : contours) out.push_back(FlattenContour(c, flatness));
    return out;
}

Contour ContourFromPolygon(const Polygon& polygon, bool closed) {
    Contour c;
    c.closed = closed;
    c.segments.reserve(polygon.size());
    // Handles equal to the anchor make sIsLine true, so flattening gives the same points back.
    for (const Point& p : polygon) c.segments.push_back(Segment{p, p, p, true});
    return c;
}

std::vector<Contour> ContoursFromPolygons(const Polygons& polygons) {
    std::vector<Contour> out;
    out.reserve(polygons.size());
    for (const Polygon& p : polygons) out.push_back(ContourFromPolygon(p, true));
    return out;
}

// Shoelace sum over the edges, closing from the last point to the first. Example:
// (0,0),(1,0),(1,1),(0,1) gives +1. Fewer than three points give 0.
double SignedArea(const Polygon& ring) {
    double a = 0;
    size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const Point& p = ring[i];
        const Point& q = ring[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

double TotalArea(const Polygons& rings) {
    double a = 0;
    for (const Polygon& r : rings) a += SignedArea(r);
    return a;
}

// A zero-area ring counts as not clockwise.
bool IsClockwise(const Polygon& ring) { return SignedArea(ring) < 0; }

Bounds PolygonBounds(const Polygons& polygons) {
    Bounds b;
    for (const Polygon& p : polygons)
        for (const Point& q : p) b.Add(q);
    return b;
}

// Extremes of one coordinate of a cubic: roots of its derivative inside (0, 1).
static void sCubicExtremes(double a, double b, double c, double d, std::vector<double>& ts) {
    // Coefficients of the derivative of the Bernstein cubic, divided by 3. When qa is near zero
    // the derivative is linear, with one root or none.
    double qa = -a + 3 * b - 3 * c + d, qb = 2 * (a - 2 * b + c), qc = b - a;  // derivative / 3
    if (std::fabs(qa) < 1e-12) {
        if (std::fabs(qb) > 1e-12) ts.push_back(-qc / qb);
        return;
    }
    double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return;
    double r = std::sqrt(disc);
    // Both roots are pushed even when they are outside (0, 1); ContourBounds skips those.
    ts.push_back((-qb + r) / (2 * qa));
    ts.push_back((-qb - r) / (2 * qa));
}

// The anchors plus the interior extremes of each curve give tight bounds. Handles are not added,
// since they may lie outside the curve.
Bounds ContourBounds(const std::vector<Contour>& contours) {
    Bounds b;
    for (const Contour& c : contours) {
        const auto& s = c.segments;
        if (s.empty()) continue;
        b.Add(s[0].p);
        size_t count = c.closed ? s.size() : s.size() - 1;
        for (size_t i = 0; i < count; ++i) {
            const Point& p0 = s[i].p;
            const Point& p1 = s[i].out;
            const Point& p2 = s[(i + 1) % s.size()].in;
            const Point& p3 = s[(i + 1) % s.size()].p;
            b.Add(p3);
            std::vector<double> ts;
            sCubicExtremes(p0.x, p1.x, p2.x, p3.x, ts);
            sCubicExtremes(p0.y, p1.y, p2.y, p3.y, ts);
            for (double t : ts) {
                if (t <= 0 || t >= 1) continue;
                double u = 1 - t, k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
                b.Add(Point{k0 * p0.x + k1 * p1.x + k2 * p2.x + k3 * p3.x,
                            k0 * p0.y + k1 * p1.y + k2 * p2.y + k3 * p3.y});
            }
        }
    }
    return b;
}

static bool sOnSegment(const Point& a, const Point& b, const Point& p) {
    double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    double len = std::hypot(b.x - a.x, b.y - a.y);
    // The cross-product tolerance scales with the edge length, so long edges are not held to a
    // tighter distance than short ones.
    if (std::fabs(cross) > 1e-9 * std::max(1.0, len)) return false;
    return p.x >= std::min(a.x, b.x) - 1e-9 && p.x <= std::max(a.x, b.x) + 1e-9 && p.y >= std::min(a.y, b.y) - 1e-9 &&
           p.y <= std::max(a.y, b.y) + 1e-9;
}

bool PointInside(const Polygons& rings, Point p, FillRule rule) {
    int winding = 0;
    for (const Polygon& r : rings) {
        size_t n = r.size();
        for (size_t i = 0; i < n; ++i) {
            const Point& a = r[i];
            const Point& b = r[(i + 1) % n];
            if (sOnSegment(a, b, p)) return true;
            // An upward edge with the point on its left adds one; a downward edge with the point
            // on its right subtracts one. A point on any edge returns true under either rule.
            if (a.y <= p.y) {
                if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++winding;
            } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
                --winding;
            }
        }
    }
    // Example: a point inside two nested same-direction rings has winding 2, which is inside under
    // NonZero and outside under EvenOdd.
    return rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
}

// Passes repeat until none removes a point, since a removal can make its neighbour redundant. The
// loop stops once fewer than three points remain.
void RemoveRedundantPoints(Polygon& ring, bool closed, double tolerance) {
    if (ring.size() < 3) return;
    bool changed = true;
    while (changed && ring.size() >= 3) {
        changed = false;
        Polygon out;
        out.reserve(ring.size());
        size_t n = ring.size();
        for (size_t i = 0; i < n; ++i) {
            // The ends of an open polyline are always kept.
            bool endpoint = !closed && (i == 0 || i == n - 1);
            // prev is the last kept point, so a run of collinear points is measured against the
            // anchor that stays.
            const Point& prev = out.empty() ? ring[(i + n - 1) % n] : out.back();
            const Point& cur = ring[i];
            const Point& next = ring[(i + 1) % n];
            if (!endpoint) {
                double cross = (cur.x - prev.x) * (next.y - prev.y) - (cur.y - prev.y) * (next.x - prev.x);
                double len = std::hypot(next.x - prev.x, next.y - prev.y);
                bool duplicate = std::fabs(cur.x - prev.x) <= tolerance && std::fabs(cur.y - prev.y) <= tolerance;
                double dot = (cur.x - prev.x) * (next.x - cur.x) + (cur.y - prev.y) * (next.y - cur.y);
                // A point is dropped when it lies within tolerance of the kept point, or lies
                // within tolerance of the prev–next chord without turning back (dot >= 0). A spike
                // that reverses direction is therefore kept.
                if (duplicate || (len > 0 && std::fabs(cross) / len <= tolerance && dot >= 0)) {
                    changed = true;
                    continue;
                }
            }
            out.push_back(cur);
        }
        ring.swap(out);
    }
}

}  // namespace ops
