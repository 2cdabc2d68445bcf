// Boolean operations, offsets and stroke outlines of flattened paths (Clipper), and the shape-level
// pathfinder rules (unite, trim, merge, trap) over plain data.
#pragma once

#include <cstddef>
#include <vector>

#include "OpGeometry.h"

namespace ops {

enum class JoinType { Miter, Round, Bevel };
enum class CapType { Butt, Round, Square };

// Coordinates are held as integers of 1/1024 point inside Clipper.
constexpr double kClipperScale = 1024.0;

// The area covered by the rings under the fill rule, as outer rings (counter-clockwise) and holes.
Polygons Unite(const Polygons& rings, FillRule rule);
Polygons Intersect(const Polygons& a, FillRule ruleA, const Polygons& b, FillRule ruleB);
Polygons Subtract(const Polygons& a, FillRule ruleA, const Polygons& b, FillRule ruleB);
// The pieces of open polylines that lie outside (keepInside false) or inside a region.
Polygons ClipLines(const Polygons& lines, const Polygons& region, FillRule rule, bool keepInside);
// The pieces of open polylines that a region shows, its edge included: a line that runs along the edge, within
// `edge` points of it, is shown, whichever way either of them runs (an outline clipped by its own shape,
// flattened from another start or the other way round). `edge` is at least the flatness of both.
Polygons LinesShown(const Polygons& lines, const Polygons& region, FillRule rule, double edge);
// Splits an area into its separate parts, each an outer ring followed by its holes.
std::vector<Polygons> SplitParts(const Polygons& area);

// Grows (delta > 0) or shrinks the area by delta points.
Polygons OffsetArea(const Polygons& rings, FillRule rule, double delta, JoinType join, double miterLimit,
                    double flatness);

// The filled outline of a stroke of the given width along a polyline, with caps on open ends, joins at
// corners and an optional dash pattern (lengths of dash, gap, dash, ... starting `dashOffset` into it).
Polygons StrokeOutline(const Polygon& line, bool closed, double width, CapType cap, JoinType join, double miterLimit,
                       const std::vector<double>& dashes, double dashOffset, double flatness);

// One operand of a pathfinder operation, in paint order (index 0 is the bottom).
struct Shape {
    Polygons rings;  // flattened contours
    FillRule rule = FillRule::NonZero;
    bool open = false;     // an open path: a line, not an area
    bool filled = true;    // it hides what lies below it
    int paint = 0;         // equal keys: equal fill
    double lightness = 0;  // 0 black .. 1 white, for traps
};

// One result: an area (outer ring and holes) or an open line, with the operand it takes its paint from.
struct Piece {
    size_t source = 0;
    Polygons rings;
    bool open = false;
};

// Unite: one area of all operands, painted as the topmost one.
std::vector<Piece> UniteShapes(const std::vector<Shape>& shapes);
// Trim: every operand loses what the filled operands above it hide; unfilled areas vanish.
std::vector<Piece> TrimShapes(const std::vector<Shape>& shapes);
// Merge: trim, then parts of equal fill that touch or overlap become one.
std::vector<Piece> MergeShapes(const std::vector<Shape>& shapes);
// Trap: where two areas of different paint meet, a band of `thickness` (vertically thickness x aspect)
// reaching from the lighter into the darker one (the other way with `reverse`), painted as the spreading
// one. Only the bands are returned.
std::vector<Piece> TrapShapes(const std::vector<Shape>& shapes, double thickness, double aspect, bool reverse,
                              double flatness);

}  // namespace ops
