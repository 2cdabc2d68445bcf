// Compares what the plotter drew with the geometry of the document it came from, within a tolerance.
//
// Two checks, both in millimetres on the plotter's sheet:
//   - every point where the knife was down (sampled along every cut) lies within the tolerance of the
//     document's paths: nothing was cut that the document does not hold;
//   - every point of every document path (sampled along it) lies within the tolerance of a cut: nothing of
//     the document was left uncut.
// The report names the worst point of each check, the command that drew it and the path it belongs to.
//
// Typical use in a golden job:
//   simplot::Interpretation read = simplot::InterpretStream(bytes, {simplot::PlotLanguage::kTpl2c});
//   simplot::Affine toMm = simplot::PointsToMm(plotMatrix);        // document points -> sheet mm
//   simplot::ExpectedPath square = simplot::PolygonPath("square", {{0,0},{28.35,0},...}, toMm);
//   simplot::DrawingMatch m = simplot::MatchDrawing(read.jobs.at(0), {square}, {.toleranceMm = 0.1});
//   EXPECT_TRUE(m.ok) << m.report;
// or, for every job of a recording at once (tiles, copies):
//   EXPECT_TRUE(simplot::MatchRecording(bytes, {}, paths).ok) << ...report;
#pragma once

#include "PlotInterpreter.h"

#include <string>
#include <vector>

namespace simplot {

constexpr double kMmPerPoint = 0.35277777777777775;  // 25.4 mm / 72 points

// x' = a·x + c·y + tx, y' = b·x + d·y + ty (the drawing host's matrix layout).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    MmPoint Apply(double x, double y) const { return MmPoint{a * x + c * y + tx, b * x + d * y + ty}; }
};

// The plot matrix (document points to sheet points, plotter origin applied) followed by points to mm.
Affine PointsToMm(const Affine& plotMatrix = {});

// A document path in sheet millimetres, as a polyline.
struct ExpectedPath {
    std::string name;
    std::vector<MmPoint> points;
    bool closed = false;
};

// Path builders: document coordinates (points) mapped by `toMm`. Curves are flattened within
// `flatnessMm` after mapping.
ExpectedPath PolygonPath(const std::string& name, const std::vector<MmPoint>& documentPoints, const Affine& toMm,
                         bool closed = true);
// A path of cubic beziers: anchors[i] with out-handle outs[i] and in-handle ins[i] (document points).
// The bezier from anchor i to anchor i+1 uses outs[i] and ins[i+1]; a closed path also joins the last to
// the first.
struct BezierAnchor {
    MmPoint anchor, in, out;
};
ExpectedPath BezierPath(const std::string& name, const std::vector<BezierAnchor>& anchors, const Affine& toMm,
                        bool closed = true, double flatnessMm = 0.002);
// A circle of radius r about (cx, cy), document points.
ExpectedPath CirclePath(const std::string& name, double cx, double cy, double r, const Affine& toMm,
                        double flatnessMm = 0.002);
// The same path moved by (dx, dy) millimetres (a copy's or a tile's offset).
ExpectedPath Moved(const ExpectedPath& path, double dxMm, double dyMm, const std::string& suffix = "");

// All jobs of a recording as one drawing (a tiled job arrives as one job a tile).
PlotJob MergedJobs(const std::vector<PlotJob>& jobs);

struct MatchOptions {
    double toleranceMm = 0.1;
    double sampleMm = 0.05;                  // spacing of the samples along cuts and document paths
    bool requireCoverage = true;             // false: only check that every cut lies on the document
    const std::string* recording = nullptr;  // when given, the report quotes the command at an offset
};

struct DrawingMatch {
    bool ok = false;
    double worstStrayMm = 0;  // farthest knife-down point from the document
    MmPoint worstStrayAt;
    size_t worstStrayOffset = 0;  // byte offset of the command that drew it
    size_t strayPoints = 0;       // knife-down samples beyond the tolerance
    double worstUncoveredMm = 0;  // farthest document point from any cut
    MmPoint worstUncoveredAt;
    std::string worstUncoveredPath;
    size_t uncoveredPoints = 0;  // document samples beyond the tolerance
    std::string report;          // one readable paragraph, for a test's failure message
};

DrawingMatch MatchDrawing(const PlotJob& job, const std::vector<ExpectedPath>& document,
                          const MatchOptions& options = {});

// The whole recording at once: every job read (tiles too) against the document. A stream the reader
// refuses is no match, and the report is the reader's message with its offset.
DrawingMatch MatchRecording(const std::string& bytes, const InterpretOptions& reading,
                            const std::vector<ExpectedPath>& document, MatchOptions options = {});

}  // namespace simplot
