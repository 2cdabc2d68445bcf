// The plug-in's curve conversions, written into the spool with the command table's forms and rewritten
// into plotter arcs, read back by the simulated plotter: what it draws is the curve it came from.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AIPath.h"
#include "ArtworkFixture.h"
#include "BezierPrimitives.h"
#include "CommandTable.h"
#include "DrawingMatch.h"
#include "FileIO.h"
#include "Globals.h"
#include "Memory.h"
#include "PlotInterpreter.h"
#include "TestSettings.h"

namespace {

// The enumerators' order gives the numbers the scoped trace prints: 0 for lines, 1 for arcs, 2 for
// splines.
enum class Approximation { kLine, kArc, kSpline };

// One command of the table's current column with its values, as the plot data writes it.
template <typename... Values>
std::string CommandText(int16_t row, Values... values) {
    // The format comes from CommandTbl, whose column is chosen by UseCommandLanguage, so the
    // language must be set before any call; a format of zero or fewer bytes gives an empty string.
    char text[kSpoolCommandMax + 1];
    long n = FormatCommand(text, sizeof text, CommandTbl(row), values...);
    return n > 0 ? std::string(text, (size_t)n) : std::string();
}

// The commands of one path: a move with the tool up to its start, then every bezier's primitives (lines
// as tool-down moves, arcs as arc records, splines as three-point splines), the tool up at the end.
std::string PathCommands(const std::vector<simplot::BezierAnchor>& anchors, bool closed, Approximation kind,
                         float step) {
    std::string out;
    bool penUp = true;
    size_t n = anchors.size();
    // A closed path adds the closing bezier from the last anchor back to the first, so the four
    // anchors of Circle give four beziers; an open path of n anchors gives n - 1.
    for (size_t k = 0; k < (closed ? n : n - 1); k++) {
        const simplot::BezierAnchor& a = anchors[k];
        const simplot::BezierAnchor& b = anchors[(k + 1) % n];
        AIPathSegment s[2];
        // s[0] and s[1] are the bezier's two ends in the segment form the conversions take, each
        // with its anchor, in handle and out handle.
        s[0] = AIPathSegment{{(AIReal)a.anchor.x, (AIReal)a.anchor.y},
                             {(AIReal)a.in.x, (AIReal)a.in.y},
                             {(AIReal)a.out.x, (AIReal)a.out.y},
                             0};
        s[1] = AIPathSegment{{(AIReal)b.anchor.x, (AIReal)b.anchor.y},
                             {(AIReal)b.in.x, (AIReal)b.in.y},
                             {(AIReal)b.out.x, (AIReal)b.out.y},
                             0};
        const AIRealMatrix identity{1, 0, 0, 1, 0, 0};
        // Each bezier's conversion starts from an empty list, and that list is disposed once its
        // records are written.
        DrawData* list = nullptr;
        long count = 0;
        int32_t error = kind == Approximation::kLine  ? BezierToLine(s, &identity, step, &list, &count)
                        : kind == Approximation::kArc ? BezierToArc(s, &identity, step, &list, &count)
                                                      : BezierToSpline(s, &identity, step, &list, &count);
        // EXPECT rather than ASSERT, because gtest allows ASSERT only in functions that return
        // void.
        EXPECT_EQ(error, 0);
        for (long j = 0; j < count; j++) {
            const DrawData& d = list[j];
            // Only the path's very first record lifts the tool to its start; an arc then needs the
            // tool put down, while the line and spline forms put it down themselves.
            if (j == 0 && penUp) {
                out += CommandText(kCmdPenUpMove, d.x1, d.y1);
                if (d.kind == kDrawArc) out += CommandText(kCmdPenDown);
                penUp = false;
            }
            // Record 0 of a line list is the bezier's start, already reached by the tool-up move
            // or as the previous bezier's end, so only the later points draw.
            if (d.kind == kDrawLine && j > 0) out += CommandText(kCmdPenDownMove, d.x1, d.y1);
            if (d.kind == kDrawArc)
                out += CommandText(kCmdArcRecord, (int)d.direction, d.x1, d.y1, d.x2, d.y2, d.x3, d.y3, d.centerX,
                                   d.centerY);
            if (d.kind == kDrawSpline)
                out += CommandText(kCmdPenDown) + CommandText(kCmdSpline, d.x1, d.y1, d.x2, d.y2, d.x3, d.y3);
        }
        if (list) MyDisposePtr(list);
    }
    return out + CommandText(kCmdPenUp);
}

std::vector<simplot::BezierAnchor> Circle(double cx, double cy, double r, bool clockwise) {
    // k is the handle length of a quarter-circle bezier, about 0.5523 of the radius; for r = 30 it
    // is about 16.57.
    const double k = 0.5522847498307936 * r;
    // The anchors run counter-clockwise from (cx + r, cy) over the top, each given as anchor, in
    // handle, out handle.
    std::vector<simplot::BezierAnchor> a = {
        {{cx + r, cy}, {cx + r, cy - k}, {cx + r, cy + k}},
        {{cx, cy + r}, {cx + k, cy + r}, {cx - k, cy + r}},
        {{cx - r, cy}, {cx - r, cy + k}, {cx - r, cy - k}},
        {{cx, cy - r}, {cx - k, cy - r}, {cx + k, cy - r}},
    };
    if (clockwise) {
        std::vector<simplot::BezierAnchor> reversed;
        // Reversing the order and swapping each anchor's in and out handles traces the same circle
        // clockwise.
        for (auto it = a.rbegin(); it != a.rend(); ++it) reversed.push_back({it->anchor, it->out, it->in});
        a = reversed;
    }
    return a;
}

}  // namespace

// Each curve approximation of each language: circles both ways round and an S-curve, converted by the
// plug-in, rewritten into plotter arcs, read by the simulated plotter and compared with the document's
// curves within 0.1 mm.
TEST_F(ArtworkTest, CurvesReadBackAsTheCurvesTheyCameFrom) {
    struct Case {
        const char* language;
        simplot::PlotLanguage reading;
        Approximation kind;
        float step;
    } cases[] = {
        {"<TPL-IIc>", simplot::PlotLanguage::kTpl2c, Approximation::kLine, 0.025f},
        {"<TPL-IIc>", simplot::PlotLanguage::kTpl2c, Approximation::kArc, 0.025f},
        {"<TPL-IIc>", simplot::PlotLanguage::kTpl2c, Approximation::kSpline, 0.01f},
        {"<HP-GL>", simplot::PlotLanguage::kHpgl, Approximation::kLine, 0.025f},
        {"<TPL-Ic>", simplot::PlotLanguage::kTpl1c, Approximation::kLine, 0.05f},
        {"<TPL-Ic>", simplot::PlotLanguage::kTpl1c, Approximation::kArc, 0.1f},
    };
    const std::vector<simplot::BezierAnchor> sCurve = {{{50, 50}, {50, 50}, {100, 130}},
                                                       {{150, 50}, {100, -30}, {150, 50}}};
    struct Shape {
        const char* name;
        std::vector<simplot::BezierAnchor> anchors;
        bool closed;
    } shapes[] = {
        {"circle, counter-clockwise", Circle(100, 200, 30, false), true},
        {"circle, clockwise", Circle(200, 200, 45, true), true},
        {"S-curve", sCurve, false},
    };
    for (const Case& c : cases) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(c.language) + " " + std::to_string((int)c.kind) + " " + shape.name);
            UseCommandLanguage(c.language);
            ASSERT_EQ(OpenSpoolFile(), 0);
            std::string commands = PathCommands(shape.anchors, shape.closed, c.kind, c.step);
            ASSERT_EQ(WritePlotData(commands.data(), (long)commands.size()), 0);
            // Only arc output is rewritten by JoinArcCommand, and this runs while the spool is
            // still open, before its size is taken.
            if (c.kind == Approximation::kArc) {
                ASSERT_EQ(JoinArcCommand(), 0);
            }
            long size = 0;
            ASSERT_EQ(GetSpoolSize(&size), 0);
            ASSERT_EQ(RewindSpoolFile(), 0);
            // The buffer is sized from the spool and then cut back to the count actually read; an
            // empty spool skips the read and leaves an empty string.
            std::string spool((size_t)size, '\0');
            long count = 0;
            if (size > 0) {
                ASSERT_EQ(ReadPlotData(spool.data(), size, &count), 0);
            }
            spool.resize((size_t)count);
            CloseSpoolFile();

            // The spool is read as one whole stream, so the initialize command is put in front, as
            // a job would begin.
            const std::string stream = CommandText(kCmdInitialize) + spool;
            simplot::InterpretOptions options;
            options.language = c.reading;
            // The step comes from the case, so the plotter units read back at the same scale the
            // conversion used.
            options.stepMm = c.step;
            simplot::Interpretation read = simplot::InterpretStream(stream, options);
            ASSERT_TRUE(read.ok) << read.error << "\n" << simplot::ReadableBytes(stream);
            ASSERT_EQ(read.jobs.size(), 1u);
            if (c.kind == Approximation::kArc && shape.closed) {
                // A circle of four beziers is four arcs, no straight piece.
                const bool tpl1 = c.reading == simplot::PlotLanguage::kTpl1c;
                size_t arcs = 0, lines = 0;
                // Every occurrence in the whole stream counts: "*" or "ZC" as an arc, and "D" or
                // "PD" followed by a digit as a drawn line, so a pen-down with no coordinates
                // before an arc is not counted.
                for (size_t at = 0; at < stream.size(); at++) {
                    if (stream.compare(at, tpl1 ? 1 : 2, tpl1 ? "*" : "ZC") == 0) arcs++;
                    if (stream.compare(at, tpl1 ? 1 : 2, tpl1 ? "D" : "PD") == 0 &&
                        at + (tpl1 ? 1 : 2) < stream.size() && std::isdigit((unsigned char)stream[at + (tpl1 ? 1 : 2)]))
                        lines++;
                }
                EXPECT_EQ(arcs, 4u) << simplot::ReadableBytes(stream);
                EXPECT_EQ(lines, 0u) << simplot::ReadableBytes(stream);
            }
            simplot::ExpectedPath expected =
                simplot::BezierPath(shape.name, shape.anchors, simplot::PointsToMm(), shape.closed);
            simplot::MatchOptions match;
            match.recording = &stream;
            simplot::DrawingMatch m = simplot::MatchDrawing(read.jobs[0], {expected}, match);
            EXPECT_TRUE(m.ok) << m.report;
        }
    }
}
