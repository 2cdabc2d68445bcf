// Clipper on flattened paths: boolean operations, offsets, stroke outlines and the pathfinder rules.
#include "PathBoolean.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>

namespace ops {

static ClipperLib::IntPoint sToInt(const Point& p) {
    return ClipperLib::IntPoint((ClipperLib::cInt)std::llround(p.x * kClipperScale),
                                (ClipperLib::cInt)std::llround(p.y * kClipperScale));
}

static Point sFromInt(const ClipperLib::IntPoint& p) {
    return Point{(double)p.X / kClipperScale, (double)p.Y / kClipperScale};
}

static ClipperLib::Paths sToPaths(const Polygons& polys) {
    ClipperLib::Paths out;
    out.reserve(polys.size());
    for (const Polygon& poly : polys) {
        ClipperLib::Path path;
        path.reserve(poly.size());
        for (const Point& p : poly) path.push_back(sToInt(p));
        out.push_back(std::move(path));
    }
    return out;
}

static Polygons sFromPaths(const ClipperLib::Paths& paths) {
    Polygons out;
    out.reserve(paths.size());
    for (const ClipperLib::Path& path : paths) {
        Polygon poly;
        poly.reserve(path.size());
        for (const ClipperLib::IntPoint& p : path) poly.push_back(sFromInt(p));
        out.push_back(std::move(poly));
    }
    return out;
}

static ClipperLib::PolyFillType sFill(FillRule rule) {
    return rule == FillRule::EvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
}

static Polygons sExecute(ClipperLib::ClipType type, const Polygons& a, FillRule ra, const Polygons* b, FillRule rb) {
    ClipperLib::Clipper c;
    c.AddPaths(sToPaths(a), ClipperLib::ptSubject, true);
    if (b) c.AddPaths(sToPaths(*b), ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    c.Execute(type, solution, sFill(ra), sFill(rb));
    return sFromPaths(solution);
}

Polygons Unite(const Polygons& rings, FillRule rule) {
    return sExecute(ClipperLib::ctUnion, rings, rule, nullptr, rule);
}

Polygons Intersect(const Polygons& a, FillRule ruleA, const Polygons& b, FillRule ruleB) {
    return sExecute(ClipperLib::ctIntersection, a, ruleA, &b, ruleB);
}

Polygons Subtract(const Polygons& a, FillRule ruleA, const Polygons& b, FillRule ruleB) {
    return sExecute(ClipperLib::ctDifference, a, ruleA, &b, ruleB);
}

// Clipper 6 sweeps from the largest y to the smallest and stops at the last scanbeam before it works the
// horizontal edges that start there: a horizontal open line below everything else (the lowest weeding line
// of a frame, under every object) would vanish from the result. A speck of region below all the input
// gives the sweep one more scanbeam; lying below every line, it cuts none of them.
static void sAddSweepSentinel(ClipperLib::Clipper& c, const ClipperLib::Paths& lines, const ClipperLib::Paths& region) {
    ClipperLib::cInt lowest = 0;
    bool any = false;
    for (const ClipperLib::Paths* paths : {&lines, &region})
        for (const ClipperLib::Path& path : *paths)
            for (const ClipperLib::IntPoint& p : path) {
                lowest = any ? std::min(lowest, p.Y) : p.Y;
                any = true;
            }
    if (!any) return;
    const ClipperLib::cInt x = lines.empty() || lines[0].empty() ? 0 : lines[0][0].X;
    c.AddPath(ClipperLib::Path{{x, lowest - 2}, {x + 1, lowest - 2}, {x + 1, lowest - 1}, {x, lowest - 1}},
              ClipperLib::ptClip, true);
}

Polygons ClipLines(const Polygons& lines, const Polygons& region, FillRule rule, bool keepInside) {
    ClipperLib::Clipper c;
    const ClipperLib::Paths subject = sToPaths(lines), area = sToPaths(region);
    c.AddPaths(subject, ClipperLib::ptSubject, false);
    c.AddPaths(area, ClipperLib::ptClip, true);
    sAddSweepSentinel(c, subject, area);
    ClipperLib::PolyTree tree;
    c.Execute(keepInside ? ClipperLib::ctIntersection : ClipperLib::ctDifference, tree, ClipperLib::pftNonZero,
              sFill(rule));
    ClipperLib::Paths open;
    ClipperLib::OpenPathsFromPolyTree(tree, open);
    return sFromPaths(open);
}

// Clipper decides a piece that lies on the region's edge by the rounding of the two paths: such a piece of an
// outline clipped by its own shape came back or vanished by the direction and start of either. Clipped by the
// region grown by the tolerance, the edge lies wholly inside and every piece along it is kept.
Polygons LinesShown(const Polygons& lines, const Polygons& region, FillRule rule, double edge) {
    const Polygons grown = OffsetArea(region, rule, std::max(edge, 2 / kClipperScale), JoinType::Miter, 2, 0);
    return ClipLines(lines, grown, FillRule::NonZero, true);
}

static void sCollectParts(const ClipperLib::PolyNode* node, std::vector<Polygons>& parts) {
    for (const ClipperLib::PolyNode* child : node->Childs) {
        if (child->IsOpen()) continue;
        // child is an outer ring; its children are holes, whose children are outer rings again
        Polygons part;
        part.push_back(sFromPaths(ClipperLib::Paths{child->Contour})[0]);
        for (const ClipperLib::PolyNode* hole : child->Childs) {
            part.push_back(sFromPaths(ClipperLib::Paths{hole->Contour})[0]);
            sCollectParts(hole, parts);
        }
        parts.push_back(std::move(part));
    }
}

std::vector<Polygons> SplitParts(const Polygons& area) {
    ClipperLib::Clipper c;
    c.AddPaths(sToPaths(area), ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    std::vector<Polygons> parts;
    sCollectParts(&tree, parts);
    return parts;
}

// Bevel joins drawn by hand: Clipper squares corners off at the offset distance, a bevel cuts straight
// from the end of one offset edge to the start of the next. The shape is the union of one band per edge
// and one triangle per corner (on both sides for a stroke), every piece wound counter-clockwise.
static void sAddPiece(Polygons& pieces, Polygon piece) {
    double a = SignedArea(piece);
    if (std::fabs(a) < 1e-12) return;
    if (a < 0) std::reverse(piece.begin(), piece.end());
    pieces.push_back(std::move(piece));
}

static Point sNormal(const Point& a, const Point& b, double d) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len == 0) return Point{0, 0};
    return Point{dy / len * d, -dx / len * d};
}

static Polygons sBevelPieces(const Polygon& line, bool closed, double d, bool bothSides) {
    Polygons pieces;
    size_t n = line.size();
    if (n < 2) return pieces;
    size_t edges = closed ? n : n - 1;
    for (size_t i = 0; i < edges; ++i) {
        const Point& a = line[i];
        const Point& b = line[(i + 1) % n];
        Point nn = sNormal(a, b, d);
        if (bothSides)
            sAddPiece(pieces, {{a.x + nn.x, a.y + nn.y},
                               {b.x + nn.x, b.y + nn.y},
                               {b.x - nn.x, b.y - nn.y},
                               {a.x - nn.x, a.y - nn.y}});
        else
            sAddPiece(pieces, {a, b, {b.x + nn.x, b.y + nn.y}, {a.x + nn.x, a.y + nn.y}});
    }
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
        const Point& prev = line[(i + n - 1) % n];
        const Point& v = line[i];
        const Point& next = line[(i + 1) % n];
        Point n1 = sNormal(prev, v, d), n2 = sNormal(v, next, d);
        sAddPiece(pieces, {v, {v.x + n1.x, v.y + n1.y}, {v.x + n2.x, v.y + n2.y}});
        if (bothSides) sAddPiece(pieces, {v, {v.x - n1.x, v.y - n1.y}, {v.x - n2.x, v.y - n2.y}});
    }
    return pieces;
}

static Polygon sCircle(const Point& c, double r, double flatness) {
    int n = std::clamp((int)std::ceil(M_PI / std::acos(std::max(-1.0, 1 - flatness / r))), 8, 1024);
    Polygon out;
    for (int i = 0; i < n; ++i)
        out.push_back(Point{c.x + r * std::cos(2 * M_PI * i / n), c.y + r * std::sin(2 * M_PI * i / n)});
    return out;
}

// The cap beyond the end point `end` of a line arriving from `from`.
static void sAddCap(Polygons& pieces, const Point& from, const Point& end, double h, CapType cap, double flatness) {
    if (cap == CapType::Round) {
        sAddPiece(pieces, sCircle(end, h, flatness));
    } else if (cap == CapType::Square) {
        double dx = end.x - from.x, dy = end.y - from.y, len = std::hypot(dx, dy);
        double tx = len ? dx / len * h : h, ty = len ? dy / len * h : 0;
        Point nn{-ty, tx};
        double back = len ? 0 : 1;  // a dot: the square reaches both ways
        sAddPiece(pieces, {{end.x + nn.x - back * tx, end.y + nn.y - back * ty},
                           {end.x + nn.x + tx, end.y + nn.y + ty},
                           {end.x - nn.x + tx, end.y - nn.y + ty},
                           {end.x - nn.x - back * tx, end.y - nn.y - back * ty}});
    }
}

static Polygons sBevelStroke(const Polygon& line, bool closed, double h, CapType cap, double flatness) {
    Polygon clean;
    for (const Point& p : line)
        if (clean.empty() || p.x != clean.back().x || p.y != clean.back().y) clean.push_back(p);
    Polygons pieces = sBevelPieces(clean, closed, h, true);
    if (!closed && !clean.empty()) {
        if (clean.size() == 1) {
            sAddCap(pieces, clean[0], clean[0], h, cap, flatness);
        } else {
            sAddCap(pieces, clean[1], clean[0], h, cap, flatness);
            sAddCap(pieces, clean[clean.size() - 2], clean.back(), h, cap, flatness);
        }
    }
    return Unite(pieces, FillRule::NonZero);
}

static ClipperLib::JoinType sJoin(JoinType join) {
    switch (join) {
        case JoinType::Round: return ClipperLib::jtRound;
        default: return ClipperLib::jtMiter;
    }
}

static double sArcTolerance(double flatness) {
    return std::max(0.25, (flatness > 0 ? flatness : kDefaultFlatness) * kClipperScale);
}

Polygons OffsetArea(const Polygons& rings, FillRule rule, double delta, JoinType join, double miterLimit,
                    double flatness) {
    Polygons area = Unite(rings, rule);  // normalised: outer rings counter-clockwise, holes clockwise
    if (delta == 0) return area;
    if (join == JoinType::Bevel) {
        Polygons pieces;
        for (const Polygon& ring : area) {
            Polygons p = sBevelPieces(ring, true, delta, false);
            pieces.insert(pieces.end(), p.begin(), p.end());
        }
        if (delta > 0) {
            pieces.insert(pieces.end(), area.begin(), area.end());
            return Unite(pieces, FillRule::NonZero);
        }
        return Subtract(area, FillRule::NonZero, pieces, FillRule::NonZero);
    }
    ClipperLib::ClipperOffset off(std::max(miterLimit, 1.0), sArcTolerance(flatness));
    off.AddPaths(sToPaths(area), sJoin(join), ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    off.Execute(solution, delta * kClipperScale);
    return sFromPaths(solution);
}

// Cuts a polyline into the pieces that the dash pattern draws.
static Polygons sDashPieces(const Polygon& line, bool closed, const std::vector<double>& dashes, double dashOffset) {
    Polygon path = line;
    if (closed && !line.empty()) path.push_back(line.front());
    double total = 0;
    for (double d : dashes) total += d;
    Polygons pieces;
    if (total <= 0 || path.size() < 2) {
        pieces.push_back(path);
        return pieces;
    }
    // Position inside the pattern at the start of the line.
    double phase = std::fmod(dashOffset, total);
    if (phase < 0) phase += total;
    size_t index = 0;
    while (phase >= dashes[index]) {
        phase -= dashes[index];
        index = (index + 1) % dashes.size();
    }
    double left = dashes[index] - phase;  // length left in the current dash or gap
    bool on = index % 2 == 0;
    Polygon current;
    if (on) current.push_back(path[0]);
    for (size_t i = 1; i < path.size(); ++i) {
        Point a = path[i - 1];
        const Point b = path[i];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        while (len > 0 && left <= len) {
            double t = left / len;
            Point cut{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            if (on) {
                current.push_back(cut);
                pieces.push_back(current);
                current.clear();
            } else {
                current.push_back(cut);
            }
            len -= left;
            a = cut;
            index = (index + 1) % dashes.size();
            on = !on;
            left = dashes[index];
            if (left <= 0 && !on) left = 0;  // zero gaps: the next dash starts here
            if (left <= 0 && on) {           // a zero-length dash: a dot with the caps around it
                pieces.push_back(Polygon{cut});
                current.clear();
                index = (index + 1) % dashes.size();
                on = false;
                left = dashes[index];
                if (left <= 0) break;
            }
        }
        left -= len;
        if (on) current.push_back(b);
    }
    if (on && current.size() >= 2) pieces.push_back(current);
    return pieces;
}

Polygons StrokeOutline(const Polygon& line, bool closed, double width, CapType cap, JoinType join, double miterLimit,
                       const std::vector<double>& dashes, double dashOffset, double flatness) {
    if (line.empty() || width <= 0) return {};
    ClipperLib::ClipperOffset off(std::max(miterLimit, 1.0), sArcTolerance(flatness));
    ClipperLib::EndType end = cap == CapType::Round    ? ClipperLib::etOpenRound
                              : cap == CapType::Square ? ClipperLib::etOpenSquare
                                                       : ClipperLib::etOpenButt;
    bool dashed = false;
    for (double d : dashes) dashed = dashed || d > 0;
    if (join == JoinType::Bevel) {
        Polygons all;
        Polygons pieces = dashed ? sDashPieces(line, closed, dashes, dashOffset) : Polygons{line};
        for (const Polygon& piece : pieces) {
            if (piece.size() == 1 && cap == CapType::Butt) continue;
            Polygons outline = sBevelStroke(piece, closed && !dashed, width / 2, cap, flatness);
            all.insert(all.end(), outline.begin(), outline.end());
        }
        return Unite(all, FillRule::NonZero);
    }
    if (!dashed) {
        ClipperLib::Path path = sToPaths(Polygons{line})[0];
        off.AddPath(path, sJoin(join), closed ? ClipperLib::etClosedLine : end);
    } else {
        for (const Polygon& piece : sDashPieces(line, closed, dashes, dashOffset)) {
            if (piece.size() == 1 && cap == CapType::Butt) continue;  // a butt dot draws nothing
            off.AddPath(sToPaths(Polygons{piece})[0], sJoin(join), end);
        }
    }
    ClipperLib::Paths solution;
    off.Execute(solution, width / 2 * kClipperScale);
    return sFromPaths(solution);
}

std::vector<Piece> UniteShapes(const std::vector<Shape>& shapes) {
    if (shapes.empty()) return {};
    ClipperLib::Clipper c;
    for (const Shape& s : shapes) {
        // each operand is first reduced to its own area, so that its fill rule holds
        Polygons area = Unite(s.rings, s.rule);
        c.AddPaths(sToPaths(area), ClipperLib::ptSubject, true);
    }
    ClipperLib::Paths solution;
    c.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    std::vector<Piece> out;
    Piece piece;
    piece.source = shapes.size() - 1;
    piece.rings = sFromPaths(solution);
    if (!piece.rings.empty()) out.push_back(std::move(piece));
    return out;
}

std::vector<Piece> TrimShapes(const std::vector<Shape>& shapes) {
    std::vector<Piece> out;
    Polygons above;  // the area hidden by the operands above the current one, built from the top down
    std::vector<std::vector<Piece>> perShape(shapes.size());
    for (size_t k = shapes.size(); k-- > 0;) {
        const Shape& s = shapes[k];
        if (s.open) {
            Polygons lines = above.empty() ? s.rings : ClipLines(s.rings, above, FillRule::NonZero, false);
            for (Polygon& l : lines)
                if (l.size() >= 2) perShape[k].push_back(Piece{k, Polygons{std::move(l)}, true});
            continue;
        }
        Polygons area = Unite(s.rings, s.rule);
        if (!s.filled) continue;  // an unfilled area neither stays nor hides anything
        Polygons visible = above.empty() ? area : Subtract(area, FillRule::NonZero, above, FillRule::NonZero);
        for (Polygons& part : SplitParts(visible)) perShape[k].push_back(Piece{k, std::move(part), false});
        above.insert(above.end(), area.begin(), area.end());
        above = Unite(above, FillRule::NonZero);
    }
    for (auto& pieces : perShape)
        for (Piece& p : pieces) out.push_back(std::move(p));
    return out;
}

static bool sOverlap(const Bounds& a, const Bounds& b) {
    return !a.empty && !b.empty && a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

// For each part, the source of the highest piece (of `indices`, in ascending order of source) that shares area
// with it, or `otherwise`. A merge of thousands of pieces (a filled shape under a clip of many small shapes) has
// as many parts: the pieces are sorted into a grid over their bounds, and a part is intersected only with the
// pieces of the cells it covers whose bounds meet its own, highest first, so that the cost grows with the pieces,
// not with their square.
static std::vector<size_t> sHighestOverlapping(const std::vector<Polygons>& parts, const std::vector<Piece>& pieces,
                                               const std::vector<size_t>& indices, size_t otherwise) {
    std::vector<size_t> sources(parts.size(), otherwise);
    std::vector<Bounds> bounds(indices.size());
    Bounds all;
    for (size_t j = 0; j < indices.size(); ++j) {
        const Polygons& rings = pieces[indices[j]].rings;
        if (rings.empty() || rings[0].empty()) continue;
        bounds[j] = PolygonBounds(rings);
        all.Add(bounds[j]);
    }
    if (all.empty) return sources;
    const int side = std::clamp((int)std::ceil(std::sqrt((double)indices.size())), 1, 512);
    const double cellW = std::max(all.Width() / side, 1e-9), cellH = std::max(all.Height() / side, 1e-9);
    auto column = [&](double x) { return std::clamp((int)std::floor((x - all.left) / cellW), 0, side - 1); };
    auto row = [&](double y) { return std::clamp((int)std::floor((y - all.bottom) / cellH), 0, side - 1); };
    std::vector<std::vector<size_t>> cells((size_t)side * side);
    for (size_t j = 0; j < indices.size(); ++j) {
        if (bounds[j].empty) continue;
        for (int y = row(bounds[j].bottom); y <= row(bounds[j].top); ++y)
            for (int x = column(bounds[j].left); x <= column(bounds[j].right); ++x)
                cells[(size_t)y * side + x].push_back(j);
    }
    std::vector<size_t> seen(indices.size(), SIZE_MAX), near;
    for (size_t k = 0; k < parts.size(); ++k) {
        const Bounds b = PolygonBounds(parts[k]);
        if (!sOverlap(b, all)) continue;
        near.clear();
        for (int y = row(b.bottom); y <= row(b.top); ++y)
            for (int x = column(b.left); x <= column(b.right); ++x)
                for (size_t j : cells[(size_t)y * side + x])
                    if (seen[j] != k && sOverlap(b, bounds[j])) {
                        seen[j] = k;
                        near.push_back(j);
                    }
        std::sort(near.begin(), near.end(), std::greater<size_t>());
        for (size_t j : near)
            if (!Intersect(parts[k], FillRule::NonZero, pieces[indices[j]].rings, FillRule::NonZero).empty()) {
                sources[k] = pieces[indices[j]].source;
                break;
            }
    }
    return sources;
}

std::vector<Piece> MergeShapes(const std::vector<Shape>& shapes) {
    std::vector<Piece> trimmed = TrimShapes(shapes);
    std::vector<Piece> out;
    // pieces of one paint are united; the united part takes the paint of its topmost piece
    std::map<int, std::vector<size_t>> byPaint;
    for (size_t i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i].open) {
            out.push_back(trimmed[i]);
            continue;
        }
        byPaint[shapes[trimmed[i].source].paint].push_back(i);
    }
    std::vector<Piece> areas;
    for (auto& [paint, indices] : byPaint) {
        (void)paint;
        Polygons all;
        size_t top = 0;
        for (size_t i : indices) {
            all.insert(all.end(), trimmed[i].rings.begin(), trimmed[i].rings.end());
            top = std::max(top, trimmed[i].source);
        }
        // Pieces that the trim cut apart along a common edge meet again only up to the rounding of the cut
        // points: where many pieces meet (the side faces along a curved outline) hairline gaps would keep
        // slivers apart. A closing by a few grid steps joins what touched and moves no outline further.
        constexpr double kClosing = 4 / kClipperScale;
        all = OffsetArea(OffsetArea(all, FillRule::NonZero, kClosing, JoinType::Miter, 10, 0), FillRule::NonZero,
                         -kClosing, JoinType::Miter, 10, 0);
        // the part takes the paint order of the highest operand it contains
        std::vector<Polygons> parts = SplitParts(all);
        const std::vector<size_t> sources = sHighestOverlapping(parts, trimmed, indices, top);
        for (size_t k = 0; k < parts.size(); ++k) areas.push_back(Piece{sources[k], std::move(parts[k]), false});
    }
    std::stable_sort(areas.begin(), areas.end(), [](const Piece& a, const Piece& b) { return a.source < b.source; });
    out.insert(out.begin(), areas.begin(), areas.end());
    return out;
}

std::vector<Piece> TrapShapes(const std::vector<Shape>& shapes, double thickness, double aspect, bool reverse,
                              double flatness) {
    std::vector<Piece> out;
    if (thickness <= 0) return out;
    if (aspect <= 0) aspect = 1;
    std::vector<Polygons> areas(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i)
        if (!shapes[i].open && shapes[i].filled) areas[i] = Unite(shapes[i].rings, shapes[i].rule);
    // the band grows vertically by thickness x aspect: offset in a space squeezed by the aspect
    auto scaleY = [](Polygons rings, double f) {
        for (Polygon& r : rings)
            for (Point& p : r) p.y *= f;
        return rings;
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (areas[i].empty()) continue;
        Polygons grown =
            scaleY(OffsetArea(scaleY(areas[i], 1 / aspect), FillRule::NonZero, thickness, JoinType::Round, 4, flatness),
                   aspect);
        Polygons ring = Subtract(grown, FillRule::NonZero, areas[i], FillRule::NonZero);
        for (size_t j = 0; j < shapes.size(); ++j) {
            if (j == i || areas[j].empty() || shapes[j].paint == shapes[i].paint) continue;
            bool iSpreads =
                shapes[i].lightness > shapes[j].lightness || (shapes[i].lightness == shapes[j].lightness && i < j);
            if (reverse) iSpreads = !iSpreads;
            if (!iSpreads) continue;
            Polygons band = Intersect(ring, FillRule::NonZero, areas[j], FillRule::NonZero);
            for (Polygons& part : SplitParts(band)) {
                if (std::fabs(TotalArea(part)) < 1e-6) continue;
                out.push_back(Piece{i, std::move(part), false});
            }
        }
    }
    return out;
}

}  // namespace ops
