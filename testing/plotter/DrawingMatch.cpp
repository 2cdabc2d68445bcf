// Compares a plotter's drawing with document geometry: a grid of segments answers nearest distances.
#include "DrawingMatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace simplot {

namespace {

// One straight piece of a document path or of a knife-down stroke; owner is the index into the
// document or into job.strokes, depending on which grid holds the segment, and the report uses it
// to name the nearest path.
struct Segment {
    MmPoint a, b;
    size_t owner;  // index of the stroke or path
};

// Projects p onto the line through a and b, clamped to the segment. A zero-length segment takes t
// = 0, which measures to a. For example, a=(0,0), b=(10,0), p=(12,3) gives t=1.2, clamped to 1, so
// q=(10,0) and the distance is hypot(2,3)≈3.606.
double SegmentDistance(MmPoint p, const Segment& s, MmPoint* nearest) {
    double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    MmPoint q{s.a.x + t * dx, s.a.y + t * dy};
    if (nearest) *nearest = q;
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Segments binned into square cells; a query looks at the cells within its radius and falls back to all
// segments when none is that near (only for the points that fail, for the report).
class SegmentGrid {
public:
    // Lists each segment in every cell of its bounding box, not only the cells the line crosses,
    // so a diagonal segment can appear in cells it never touches; that costs extra distance checks
    // but never misses one. With cell 0.5, the segment (0.2,0.1)-(1.3,0.4) goes to cells x 0..2, y
    // 0.
    SegmentGrid(std::vector<Segment> segments, double cell) : fSegments(std::move(segments)), fCell(cell) {
        for (size_t i = 0; i < fSegments.size(); i++) {
            const Segment& s = fSegments[i];
            long x0 = Cell(std::min(s.a.x, s.b.x)), x1 = Cell(std::max(s.a.x, s.b.x));
            long y0 = Cell(std::min(s.a.y, s.b.y)), y1 = Cell(std::max(s.a.y, s.b.y));
            // This is the cell count of the box; for example, 65×65 = 4225 exceeds the limit.
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) {
                fLong.push_back(i);  // a very long segment is checked with every query
                continue;
            }
            for (long x = x0; x <= x1; x++)
                for (long y = y0; y <= y1; y++) fCells[Key(x, y)].push_back(i);
        }
    }

    // MatchDrawing skips a check whose grid is empty, because Nearest would then only return
    // infinity.
    bool Empty() const { return fSegments.empty(); }

    // Distance to the nearest segment; `radius` bounds the cell search before the full fallback.
    // Distance to the nearest segment: the cells within `radius` first, then rings four times as wide
    // until the nearest found lies inside the searched square, or every segment was looked at.
    double Nearest(MmPoint p, double radius, MmPoint* nearest, size_t* owner) const {
        // Stays infinite when there are no segments: an empty grid goes straight to the fallback
        // and loops over nothing.
        double best = std::numeric_limits<double>::infinity();
        auto consider = [&](size_t i) {
            MmPoint q;
            double d = SegmentDistance(p, fSegments[i], &q);
            if (d < best) {
                best = d;
                if (nearest) *nearest = q;
                if (owner) *owner = fSegments[i].owner;
            }
        };
        // Long segments are never binned in fCells, so they are checked once, before any ring.
        for (size_t i : fLong) consider(i);
        // -1 skips nothing on the first pass, since labs is never below 0.
        long searched = -1;  // cells of the square already searched, as a half width around p's cell
        long cx = Cell(p.x), cy = Cell(p.y);
        // Starts at least one cell wide. With tol 0.1 and cell 0.5, the first pass is half=1 (3×3
        // cells), the next r=2 gives half=4 (9×9 cells minus the inner 3×3), then half=16, and so
        // on.
        for (double r = std::max(radius, fCell);; r *= 4) {
            long half = (long)std::ceil(r / fCell);
            // Falls back to every segment once the square would exceed 2048 cells of half width or
            // cover more than four times the occupied cells; the long long cast keeps the product
            // from overflowing.
            if (half > 2048 || (long long)(2 * half + 1) * (2 * half + 1) > (long long)fCells.size() * 4) {
                for (size_t i = 0; i < fSegments.size(); i++) consider(i);
                return best;
            }
            for (long x = cx - half; x <= cx + half; x++)
                for (long y = cy - half; y <= cy + half; y++) {
                    // Cells of the square searched before are skipped. A segment listed in several
                    // cells can still be considered twice, which is harmless because only a
                    // smaller distance replaces best.
                    if (std::labs(x - cx) <= searched && std::labs(y - cy) <= searched) continue;
                    auto it = fCells.find(Key(x, y));
                    if (it != fCells.end())
                        for (size_t i : it->second) consider(i);
                }
            // p may sit anywhere in its own cell, so the searched square reaches at least half
            // whole cells from p. With half=1 and cell 0.5, any segment within 0.5 mm has a box
            // cell in the 3×3 block, so a best of 0.5 or less is final.
            searched = half;
            // Every segment nearer than (half) whole cells has been seen.
            if (best <= (double)half * fCell) return best;
        }
    }

private:
    // floor, not truncation, so -0.1 with cell 0.5 lands in cell -1 rather than sharing cell 0
    // with +0.1.
    long Cell(double v) const { return (long)std::floor(v / fCell); }
    // x goes to the high 32 bits and y's low 32 bits to the low half; the mask stops a negative y
    // from sign-extending over x's bits.
    static long long Key(long x, long y) { return ((long long)x << 32) ^ (long long)(unsigned long)(y & 0xffffffffL); }

    std::vector<Segment> fSegments;
    double fCell;
    // Maps a packed cell key to the indices of the segments whose bounding box touches that cell.
    std::unordered_map<long long, std::vector<size_t>> fCells;
    std::vector<size_t> fLong;
};

// Samples along a polyline: every vertex and points at most `spacing` apart between them.
template <typename Visit>
void Sample(const std::vector<MmPoint>& points, bool closed, double spacing, Visit visit) {
    size_t n = points.size();
    if (n == 0) return;
    // The first vertex is visited on its own, since each later step starts past its segment's
    // start.
    visit(points[0], (size_t)0);
    // A closed polyline adds the wrap segment from the last point back to points[0].
    size_t count = closed ? n : n - 1;
    for (size_t k = 0; k < count; k++) {
        MmPoint a = points[k], b = points[(k + 1) % n];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        // ceil keeps gaps at or below spacing; for example, len 0.12 with spacing 0.05 gives 3
        // steps at t = 1/3, 2/3, 1. A zero-length segment yields no step, and the cap bounds the
        // work on huge lengths.
        int steps = (int)std::min(1e6, std::ceil(len / spacing));
        for (int j = 1; j <= steps; j++) {
            double t = (double)j / steps;
            // Passes the index of the segment's end vertex, which MatchDrawing uses to pick the
            // byte offset of the command that reached it.
            visit(MmPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}, (k + 1) % n);
        }
    }
}

// Three decimals, with any comma turned into a dot so reports read alike under a locale that
// writes a decimal comma.
std::string Mm(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    for (char* c = text; *c; c++)
        if (*c == ',') *c = '.';
    return text;
}

std::string At(MmPoint p) { return "(" + Mm(p.x) + ", " + Mm(p.y) + ")"; }

// Quotes the recording from offset through the first ';' or 0x03 byte, or about 80 bytes when none
// comes sooner. Returns empty without a recording or past its end; the leading space joins it to
// the byte number in the report.
std::string CommandAt(const std::string* recording, size_t offset) {
    if (!recording || offset >= recording->size()) return std::string();
    size_t end = offset;
    while (end < recording->size() && end - offset < 80 && (*recording)[end] != ';' && (*recording)[end] != 0x03) end++;
    if (end < recording->size()) end++;
    return " " + ReadableBytes(recording->substr(offset, end - offset));
}

void AppendCubic(std::vector<MmPoint>& out, MmPoint p0, MmPoint p1, MmPoint p2, MmPoint p3, double flatness) {
    // Chords of n equal parameter steps deviate at most max|B''|/(8n²); |B''| ≤ 6·max of the second
    // differences of the control points.
    double ddx = std::max(std::fabs(p0.x - 2 * p1.x + p2.x), std::fabs(p1.x - 2 * p2.x + p3.x));
    double ddy = std::max(std::fabs(p0.y - 2 * p1.y + p2.y), std::fabs(p1.y - 2 * p2.y + p3.y));
    double bend = 6 * std::hypot(ddx, ddy);
    // For example, second differences of (10, 0) mm and flatness 0.002 give bend 60, and
    // sqrt(60/0.016) ≈ 61.2, so 62 chords.
    int n = (int)std::clamp(std::ceil(std::sqrt(bend / (8 * flatness))), 1.0, 100000.0);
    // Starts at k=1 because p0 is already the last point in out, pushed by the caller or by the
    // previous curve.
    for (int k = 1; k <= n; k++) {
        double t = (double)k / n, u = 1 - t;
        double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        out.push_back(
            MmPoint{b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
    }
}

}  // namespace

// Scales the translation too, so the whole output of the matrix, in points, becomes millimetres.
Affine PointsToMm(const Affine& m) {
    return Affine{m.a * kMmPerPoint, m.b * kMmPerPoint,  m.c * kMmPerPoint,
                  m.d * kMmPerPoint, m.tx * kMmPerPoint, m.ty * kMmPerPoint};
}

ExpectedPath PolygonPath(const std::string& name, const std::vector<MmPoint>& documentPoints, const Affine& toMm,
                         bool closed) {
    ExpectedPath path{name, {}, closed};
    for (const MmPoint& p : documentPoints) path.points.push_back(toMm.Apply(p.x, p.y));
    return path;
}

ExpectedPath BezierPath(const std::string& name, const std::vector<BezierAnchor>& anchors, const Affine& toMm,
                        bool closed, double flatnessMm) {
    ExpectedPath path{name, {}, closed};
    // No anchors gives a path with no points, which adds no segment and no sample.
    if (anchors.empty()) return path;
    auto map = [&](MmPoint p) { return toMm.Apply(p.x, p.y); };
    path.points.push_back(map(anchors[0].anchor));
    size_t n = anchors.size();
    // An open path of n anchors has n-1 curves; a closed one adds the curve from the last anchor
    // back to the first.
    size_t count = closed ? n : n - 1;
    for (size_t k = 0; k < count; k++) {
        const BezierAnchor& a = anchors[k];
        const BezierAnchor& b = anchors[(k + 1) % n];
        AppendCubic(path.points, map(a.anchor), map(a.out), map(b.in), map(b.anchor), flatnessMm);
    }
    // The closing bezier ends on the first anchor, which the closed polyline joins anyway.
    if (closed && path.points.size() > 1) path.points.pop_back();
    return path;
}

ExpectedPath CirclePath(const std::string& name, double cx, double cy, double r, const Affine& toMm,
                        double flatnessMm) {
    // Sample the circle in document space finely enough for the largest scale of the mapping.
    double scale = std::max(std::hypot(toMm.a, toMm.b), std::hypot(toMm.c, toMm.d));
    // The floor keeps a zero radius from dividing by zero below.
    double rMm = std::max(r * scale, 1e-9);
    // step is the central angle whose chord sags by flatnessMm, from r(1−cos(step/2)) = flatness.
    // For example, r=10 mm and flatness 0.002 give step≈0.04 rad, so n=158. The max keeps acos
    // defined when flatness exceeds 2r.
    double step = 2 * std::acos(std::max(-1.0, 1 - flatnessMm / rMm));
    int n = (int)std::clamp(std::ceil(2 * M_PI / std::max(step, 1e-9)), 8.0, 200000.0);
    ExpectedPath path{name, {}, true};
    for (int k = 0; k < n; k++) {
        double a = 2 * M_PI * k / n;
        path.points.push_back(toMm.Apply(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return path;
}

// The suffix tells copies or tiles of one path apart in the report's path name.
ExpectedPath Moved(const ExpectedPath& path, double dxMm, double dyMm, const std::string& suffix) {
    ExpectedPath moved = path;
    moved.name += suffix;
    for (MmPoint& p : moved.points) p = MmPoint{p.x + dxMm, p.y + dyMm};
    return moved;
}

// Language, step and begin come from the first job and end from the last; strokes and events are
// concatenated in job order. An empty list gives a default PlotJob.
PlotJob MergedJobs(const std::vector<PlotJob>& jobs) {
    PlotJob merged;
    if (jobs.empty()) return merged;
    merged.language = jobs.front().language;
    merged.stepMm = jobs.front().stepMm;
    merged.begin = jobs.front().begin;
    merged.end = jobs.back().end;
    for (const PlotJob& j : jobs) {
        merged.strokes.insert(merged.strokes.end(), j.strokes.begin(), j.strokes.end());
        merged.events.insert(merged.events.end(), j.events.begin(), j.events.end());
    }
    return merged;
}

DrawingMatch MatchDrawing(const PlotJob& job, const std::vector<ExpectedPath>& document, const MatchOptions& options) {
    DrawingMatch m;
    // A tolerance of zero or less means 0.1 mm, and a spacing of zero or less means half the
    // tolerance; the cell is at least 4·tol and 0.5 mm, so tol 0.1 gives 0.5.
    double tol = options.toleranceMm > 0 ? options.toleranceMm : 0.1;
    double spacing = options.sampleMm > 0 ? options.sampleMm : tol / 2;
    double cell = std::max(4 * tol, 0.5);

    std::vector<Segment> docSegments;
    for (size_t i = 0; i < document.size(); i++) {
        const std::vector<MmPoint>& p = document[i].points;
        // A single-point path becomes a zero-length segment so it can still be matched and cut.
        if (p.size() == 1) docSegments.push_back(Segment{p[0], p[0], i});
        for (size_t k = 1; k < p.size(); k++) docSegments.push_back(Segment{p[k - 1], p[k], i});
        // Needs more than two points: for two, the closing segment would repeat the only one.
        if (document[i].closed && p.size() > 2) docSegments.push_back(Segment{p.back(), p.front(), i});
    }
    std::vector<Segment> cutSegments;
    for (size_t i = 0; i < job.strokes.size(); i++) {
        const KnifeStroke& s = job.strokes[i];
        // Knife-up moves take part in neither check.
        if (!s.down) continue;
        for (size_t k = 1; k < s.points.size(); k++) cutSegments.push_back(Segment{s.points[k - 1], s.points[k], i});
    }
    SegmentGrid docGrid(docSegments, cell), cutGrid(cutSegments, cell);

    std::string report;
    // These notes make ok false even when no sample is counted.
    if (cutSegments.empty()) report += "nothing was cut. ";
    if (docSegments.empty()) report += "the document holds no path. ";

    // Every knife-down point lies on the document.
    MmPoint strayNearest{};
    size_t strayPath = 0;
    if (!docGrid.Empty()) {
        for (size_t i = 0; i < job.strokes.size(); i++) {
            const KnifeStroke& s = job.strokes[i];
            if (!s.down) continue;
            Sample(s.points, false, spacing, [&](MmPoint p, size_t vertex) {
                MmPoint q;
                size_t owner = 0;
                double d = docGrid.Nearest(p, tol, &q, &owner);
                if (d > tol) m.strayPoints++;
                if (d > m.worstStrayMm) {
                    m.worstStrayMm = d;
                    m.worstStrayAt = p;
                    // Picks the offset of the command that reached the sampled piece's end vertex,
                    // clamped to the last entry.
                    m.worstStrayOffset = s.offsets[std::min(vertex, s.offsets.size() - 1)];
                    strayNearest = q;
                    strayPath = owner;
                }
            });
        }
    }
    // Every document point was cut.
    MmPoint uncoveredNearest{};
    // Coverage is skipped when nothing was cut; "nothing was cut" is already in the report.
    if (options.requireCoverage && !cutGrid.Empty()) {
        for (const ExpectedPath& path : document)
            Sample(path.points, path.closed, spacing, [&](MmPoint p, size_t) {
                MmPoint q;
                double d = cutGrid.Nearest(p, tol, &q, nullptr);
                if (d > tol) m.uncoveredPoints++;
                if (d > m.worstUncoveredMm) {
                    m.worstUncoveredMm = d;
                    m.worstUncoveredAt = p;
                    m.worstUncoveredPath = path.name;
                    uncoveredNearest = q;
                }
            });
    }

    // Computed before the count texts are added, so only the two notes above can make report
    // non-empty here.
    m.ok = report.empty() && m.strayPoints == 0 && m.uncoveredPoints == 0;
    if (m.strayPoints > 0)
        report += std::to_string(m.strayPoints) + " knife-down sample(s) lie off the document; the worst, " +
                  At(m.worstStrayAt) + " mm, cut by the command at byte " + std::to_string(m.worstStrayOffset) +
                  CommandAt(options.recording, m.worstStrayOffset) + ", lies " + Mm(m.worstStrayMm) +
                  " mm from the nearest document path \"" +
                  (strayPath < document.size() ? document[strayPath].name : std::string()) + "\" at " +
                  At(strayNearest) + ". ";
    if (m.uncoveredPoints > 0)
        report += std::to_string(m.uncoveredPoints) + " document sample(s) were not cut; the worst, " +
                  At(m.worstUncoveredAt) + " mm on path \"" + m.worstUncoveredPath + "\", lies " +
                  Mm(m.worstUncoveredMm) + " mm from the nearest cut at " + At(uncoveredNearest) + ". ";
    // On success the whole report is replaced; otherwise a summary with tolerance and counts is
    // put before the details.
    if (m.ok)
        report = "the drawing matches the document within " + Mm(tol) + " mm: worst cut point " + Mm(m.worstStrayMm) +
                 " mm off, worst document point " + Mm(m.worstUncoveredMm) + " mm from a cut.";
    else
        report = "the drawing differs from the document (tolerance " + Mm(tol) + " mm, " +
                 std::to_string(job.CutCount()) + " cut(s), " + std::to_string(document.size()) +
                 " path(s)): " + report;
    m.report = report;
    return m;
}

DrawingMatch MatchRecording(const std::string& bytes, const InterpretOptions& reading,
                            const std::vector<ExpectedPath>& document, MatchOptions options) {
    Interpretation read = InterpretStream(bytes, reading);
    if (!read.ok) {
        DrawingMatch refused;
        // ok stays false by default, so a refused stream never matches.
        refused.report = "the simulated plotter refused the stream: " + read.error;
        return refused;
    }
    // Defaults to the interpreted bytes, so the report can quote the commands at their offsets;
    // options is a copy, so the caller's options are unchanged.
    if (!options.recording) options.recording = &bytes;
    return MatchDrawing(MergedJobs(read.jobs), document, options);
}

}  // namespace simplot
