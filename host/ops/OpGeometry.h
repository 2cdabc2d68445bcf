// Plain geometry of the path operations: bezier contours, flattened polygons, areas, bounds and hit tests.
#pragma once

#include <cstdint>
#include <vector>

namespace ops {

struct Point {
    double x = 0;
    double y = 0;
};  // artwork points, y up

// One anchor of a bezier contour: the curve arrives through `in` and leaves through `out`.
struct Segment {
    Point p;
    Point in;
    Point out;
    bool corner = true;
};

struct Contour {
    std::vector<Segment> segments;
    bool closed = true;
};

typedef std::vector<Point> Polygon;  // a closed ring or an open polyline
typedef std::vector<Polygon> Polygons;

struct Bounds {
    double left = 0, bottom = 0, right = 0, top = 0;
    bool empty = true;
    void Add(const Point& p);
    void Add(const Bounds& b);
    double Width() const { return empty ? 0 : right - left; }
    double Height() const { return empty ? 0 : top - bottom; }
};

enum class FillRule { NonZero, EvenOdd };

// Default flatness of the host's path operations, in points.
constexpr double kDefaultFlatness = 0.05;

// Flattens a contour so that no point of a curve lies further than `flatness` from the polyline.
// A closed contour gives a ring without a repeated first point; an open one a polyline from the first
// anchor to the last.
Polygon FlattenContour(const Contour& contour, double flatness);
Polygons FlattenContours(const std::vector<Contour>& contours, double flatness);

// A polygon as a contour of corner anchors without handles.
Contour ContourFromPolygon(const Polygon& polygon, bool closed);
std::vector<Contour> ContoursFromPolygons(const Polygons& polygons);

// Signed area of a ring, positive for a counter-clockwise ring (y up).
double SignedArea(const Polygon& ring);
double TotalArea(const Polygons& rings);  // sum of signed areas: holes wound the other way subtract
bool IsClockwise(const Polygon& ring);

Bounds PolygonBounds(const Polygons& polygons);
Bounds ContourBounds(const std::vector<Contour>& contours);  // exact bounds of the curves

// The point lies inside the area of the rings under the fill rule (a point on an edge counts as inside).
bool PointInside(const Polygons& rings, Point p, FillRule rule);

// Drops consecutive duplicates and anchors on a straight line between their neighbours.
void RemoveRedundantPoints(Polygon& ring, bool closed, double tolerance);

}  // namespace ops
