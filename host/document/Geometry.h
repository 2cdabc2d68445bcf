// Geometry of the stand-in host: matrices, rectangles, cubic beziers, flattening, path area and bounds.
#pragma once

#include <algorithm>
#include <vector>

#include "AIGeometry.h"
#include "AIPath.h"
#include "AIRealBezier.h"

namespace hostgeo {

// --- matrices: (x, y) -> (a·x + c·y + tx, b·x + d·y + ty) ---
AIRealMatrix Identity();
AIRealMatrix Translation(AIReal tx, AIReal ty);
AIRealMatrix Scaling(AIReal sx, AIReal sy);
AIRealMatrix Rotation(AIReal angle);                                       // radians, counter-clockwise (y up)
AIRealMatrix Concat(const AIRealMatrix& first, const AIRealMatrix& then);  // first, then `then`
bool Invert(AIRealMatrix& m);                                              // false (m unchanged) when singular
bool IsIdentity(const AIRealMatrix& m);
AIRealPoint Xform(const AIRealMatrix& m, AIRealPoint p);
AIRealPoint XformVector(const AIRealMatrix& m, AIRealPoint v);  // without the translation

// --- rectangles (left, top, right, bottom; top >= bottom) ---
bool RectOverlap(const AIRealRect& a, const AIRealRect& b);
bool RectInside(const AIRealRect& inner, const AIRealRect& outer);
AIRealRect RectUnion(const AIRealRect& a, const AIRealRect& b);
bool PointInRect(AIRealPoint p, const AIRealRect& r);
// Grows r (or starts it when empty); inline, as bounds call it for every point.
inline void RectAddPoint(AIRealRect& r, AIRealPoint p, bool& empty) {
    if (empty) {
        r = AIRealRect{p.h, p.v, p.h, p.v};
        empty = false;
        return;
    }
    r.left = std::min(r.left, p.h);
    r.right = std::max(r.right, p.h);
    r.bottom = std::min(r.bottom, p.v);
    r.top = std::max(r.top, p.v);
}

// --- beziers ---
AIRealBezier MakeBezier(const AIPathSegment& from, const AIPathSegment& to);
AIRealPoint BezierPoint(const AIRealBezier& b, AIReal t);
void BezierDivide(const AIRealBezier& b, AIReal t, AIRealBezier* first, AIRealBezier* second);
AIReal BezierLength(const AIRealBezier& b, AIReal flatness);
AIRealRect BezierBounds(const AIRealBezier& b);
bool BezierIsStraight(const AIRealBezier& b, AIReal tolerance);  // control points within tolerance of the chord
// Appends the points after b.p0 up to and including b.p3, so that the polyline stays within flatness
// of the curve and no piece is longer than maxLength (0: no limit). A straight bezier adds only p3.
void FlattenBezier(const AIRealBezier& b, AIReal flatness, AIReal maxLength, std::vector<AIRealPoint>& out);
AIReal PointToBezierDistance(const AIRealBezier& b, AIRealPoint p, AIReal* tAtNearest, AIRealPoint* nearest);

// --- paths ---
// The curves of a path: one from each segment to the next, and the closing one when closed.
std::vector<AIRealBezier> PathBeziers(const std::vector<AIPathSegment>& segments, bool closed);
// Signed area of the shape taken as closed: positive counter-clockwise (y up). Exact for cubics.
AIReal PathArea(const std::vector<AIPathSegment>& segments);
AIReal PathLength(const std::vector<AIPathSegment>& segments, bool closed, AIReal flatness);
// Tight bounds of the curves (controlPoints: of the anchors and handles); false for no segments.
bool PathBounds(const std::vector<AIPathSegment>& segments, bool closed, const AIRealMatrix* m, bool controlPoints,
                AIRealRect* rect);
// Even-odd / non-zero inside test on the flattened shape.
bool PointInPath(const std::vector<AIPathSegment>& segments, AIRealPoint p, bool evenOdd, int* winding);

}  // namespace hostgeo
