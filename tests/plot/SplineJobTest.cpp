// Jobs cut with the spline approximation on the plot road: curves drawn by hand, a blob, circles small and
// large, through PlotProc into a plot file and to the simulated plotter, and what the plotter draws from
// the three-point splines against the document's curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "DocumentModel.h"
#include "DrawingMatch.h"
#include "PlotRoad.h"
#include "PlotTestSupport.h"

using plotroad::Job;
using plotroad::Road;

namespace {

class SplineJob : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sReady = plotroad::Start(); }
    void SetUp() override { ASSERT_TRUE(sReady) << "the toolkit did not start (tests run under Xvfb)"; }
    static bool sReady;
};
bool SplineJob::sReady = false;

// The path of the open document whose SVG id is `id`, in millimetres, laid on the sheet as a job of it
// alone: its bounds at the origin, 0.1 mm off it (the plotter's origin at the left bottom).
simplot::ExpectedPath PlacedPath(const hostdoc::Document& d, const std::string& id) {
    simplot::ExpectedPath found;
    d.WalkPreOrder([&](hostdoc::ArtId art, int32_t) {
        const hostdoc::Art* a = d.ArtAt(art);
        const hostdoc::ArtExtra* extra = a ? a->ExtraOrNull() : nullptr;
        if (!a || a->type != kPathArt || !extra || extra->name != id) return;
        std::vector<simplot::BezierAnchor> anchors;
        for (const AIPathSegment& s : a->segments)
            anchors.push_back({{s.p.h, s.p.v}, {s.in.h, s.in.v}, {s.out.h, s.out.v}});
        found = simplot::BezierPath(id, anchors, simplot::PointsToMm(), a->closed);
    });
    double left = std::numeric_limits<double>::max(), bottom = left;
    for (const simplot::MmPoint& p : found.points) left = std::min(left, p.x), bottom = std::min(bottom, p.y);
    return simplot::Moved(found, 0.1 - left, 0.1 - bottom);
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

simplot::DrawingMatch Drawn(const std::string& bytes, const simplot::ExpectedPath& path, double toleranceMm) {
    simplot::InterpretOptions reading;
    reading.language = simplot::PlotLanguage::kTpl2c;
    reading.stepMm = 0.025;
    simplot::MatchOptions match;
    match.toleranceMm = toleranceMm;
    match.recording = &bytes;
    return simplot::MatchRecording(bytes, reading, {path}, match);
}

}  // namespace

// Each curve of spline-shapes.svg cut alone with splines in TPL-IIc: the job sets the spline resolution
// once, before the first cut, and cuts the curve with three-point splines (the pen put down before each);
// the plot file holds what the plotter receives; and the plotter's drawing follows the curve within
// 0.1 mm, and all of it is cut. The splines pass through points that the flattening puts within a tenth of
// a point of the curve; the simulated plotter's parabola through them stayed within 0.02 mm of every
// curve here, the hard ones too, where the job of lines strays up to 0.025 mm.
TEST_F(SplineJob, CurvesBlobsAndCirclesFollowTheArt) {
    for (const char* id : {"blob", "wave", "small", "large", "hairpin", "cusp", "narrow", "loop", "corner"}) {
        SCOPED_TRACE(id);
        Job job;
        job.approximation = "<kSplineApproximation>";
        Road road;
        ASSERT_EQ(road.Open("spline-shapes.svg"), 0);
        road.Select(id);
        std::string file, pty;
        ASSERT_EQ(road.PlotToFile(job, &file), 0);
        ASSERT_EQ(road.PlotToPlotter(job, &pty), 0);
        EXPECT_TRUE(SameBytes(pty, file));
        EXPECT_EQ(Count(file, "ZD0,0.2;"), 1u) << simplot::ReadableBytes(file);
        EXPECT_LT(file.find("ZD0,0.2;"), file.find("ZS")) << "the resolution comes before the first spline";
        const size_t splines = Count(file, "ZS");
        EXPECT_GE(splines, 1u) << simplot::ReadableBytes(file);
        EXPECT_EQ(Count(file, "PD;ZS"), splines) << "the pen goes down before each spline";
        // A spline spans two of the flattened points: a bezier of an odd count of points ends with one
        // line, so lines stay fewer than splines.
        EXPECT_LT(Count(file, "PD") - splines, splines) << simplot::ReadableBytes(file);
        const simplot::DrawingMatch m = Drawn(pty, PlacedPath(*road.Document(), id), 0.1);
        EXPECT_TRUE(m.ok) << m.report;
        EXPECT_TRUE(road.UndoneExactly());
    }
}

// The same curves cut with lines and with splines come out alike on the sheet: the splines' end points
// are the lines' points (every second one), so the two jobs start and end at the same place.
TEST_F(SplineJob, SplinesPassThroughThePointsTheLinesCut) {
    std::string jobs[2];
    const char* approximations[2] = {"<kLineApproximation>", "<kSplineApproximation>"};
    for (int k = 0; k < 2; ++k) {
        Job job;
        job.approximation = approximations[k];
        Road road;
        ASSERT_EQ(road.Open("spline-shapes.svg"), 0);
        road.Select("blob");
        ASSERT_EQ(road.PlotToFile(job, &jobs[k]), 0);
    }
    EXPECT_EQ(jobs[0].find("ZS"), std::string::npos);
    EXPECT_EQ(jobs[0].find("ZD0"), std::string::npos) << "no spline resolution in a job of lines";
    // The first cut's start (the pen-up move) is the same in both.
    const auto firstMove = [](const std::string& bytes) {
        const size_t at = bytes.find("PU");
        return bytes.substr(at, bytes.find(';', at) - at);
    };
    EXPECT_EQ(firstMove(jobs[1]), firstMove(jobs[0]));
    // Every spline's end point is one of the points the lines cut.
    size_t checked = 0;
    for (size_t at = jobs[1].find("ZS"); at != std::string::npos; at = jobs[1].find("ZS", at + 2)) {
        double v[6];
        ASSERT_EQ(
            std::sscanf(jobs[1].c_str() + at, "ZS%lf,%lf,%lf,%lf,%lf,%lf;", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]),
            6);
        char end[64];
        std::snprintf(end, sizeof end, "PD%.2f,%.2f;", v[4], v[5]);
        EXPECT_NE(jobs[0].find(end), std::string::npos) << "a spline ends at " << end;
        ++checked;
    }
    EXPECT_GT(checked, 4u);
}
