// Golden jobs of both-sides cutting and of milling with micro joints, end to end: an SVG in the
// in-process host, PlotProc into a plot file and to the simulated plotter, byte for byte, and the
// simulated plotter's drawing against the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ConditionFields.h"
#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "DrawingMatch.h"
#include "Globals.h"
#include "PlotRoad.h"
#include "PlotTestSupport.h"

using plotroad::Job;
using plotroad::Road;

namespace {

class PrepRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sReady = plotroad::Start(); }
    void SetUp() override { ASSERT_TRUE(sReady) << "the toolkit did not start (tests run under Xvfb)"; }
    void TearDown() override {
        for (int16_t t = 0; t < kCutConditionTypeCount; t++) DeleteDOMTree(t);
    }
    static bool sReady;
};
bool PrepRoad::sReady = false;

// One named condition of a type for the whole job.
void UseCondition(int16_t type, const char* name, std::initializer_list<std::pair<int16_t, const char*>> items) {
    SetCutConditionType(type);
    if (!g->domTree[type]) {
        ASSERT_EQ(DOMTreeInitialize(type), 0);
    }
    const int64_t entry = GetCutConditionCount(type);
    ASSERT_EQ(AddConditionItemValue(type, entry, 0, name), 0);
    for (const auto& item : items) ASSERT_EQ(SetConditionItemValue(type, entry, 0, item.first, item.second), 0);
    g->cutConditionType = 1;
    std::snprintf(g->cutConditionName, sizeof g->cutConditionName, "%s", name);
}

}  // namespace

// The window of both-sides.svg on a cutting table, sorted (the hole before the frame around it), with a
// condition that splits stretches of at least 15 mm before corners bent by more than 30 degrees, 5 mm
// after the stretch's start. In plotter units (0.025 mm, the art 0.1 mm off the origin) the frame runs
// (4,4)-(2404,4)-(2404,1604)-(4,1604) and the hole (404,404)-(2004,404)-(2004,1204)-(404,1204). The hole is
// an inside path turning left at every corner, so each of its sides is cut in two strokes: from the
// side's start to the split point, then from the corner at its end back to the split point. The split
// point lies 5 mm (200 units) along the side: 604 on the bottom side, 604 up the right side, 1804 back
// along the top and 1004 down the left side. The frame, an outside path, is cut whole. HP-GL and TPL-Ic
// have no cut conditions: the plot-parameter dialog plots them with the plotter's own condition, which
// names no split, so there both paths are cut whole, each in one stroke from its first corner.
TEST_F(PrepRoad, BothSidesCutting) {
    const std::string hole =
        "PU404.00,404.00;PD604.00,404.00;PU2004.00,404.00;PD604.00,404.00;"
        "PU2004.00,404.00;PD2004.00,604.00;PU2004.00,1204.00;PD2004.00,604.00;"
        "PU2004.00,1204.00;PD1804.00,1204.00;PU404.00,1204.00;PD1804.00,1204.00;"
        "PU404.00,1204.00;PD404.00,1004.00;PU404.00,404.00;PD404.00,1004.00;PU;";
    const std::string frame = "PU4.00,4.00;PD2404.00,4.00;PD2404.00,1604.00;PD4.00,1604.00;PD4.00,4.00;PU;";
    const std::string wholeHole =
        "PU404.00,404.00;PD2004.00,404.00;PD2004.00,1204.00;PD404.00,1204.00;PD404.00,404.00;PU;";
    struct Case {
        const char* command;
        std::string expected;
    } cases[] = {
        {"<TPL-IIc>", "IN;IP0,0,1,1;SP1;VS30,1;ZF100,1;ZO0.30;" + hole + frame + ";"},
        {"<HP-GL>", "IN;IP0,0,1,1;" + wholeHole + frame + ";"},
        {"<TPL-Ic>",
         "=\x03\x03"
         "M404.00,404.00\x03"
         "D2004.00,404.00\x03"
         "D2004.00,1204.00\x03"
         "D404.00,1204.00\x03"
         "D404.00,404.00\x03"
         "O0,0\x03"
         "M4.00,4.00\x03"
         "D2404.00,4.00\x03"
         "D2404.00,1604.00\x03"
         "D4.00,1604.00\x03"
         "D4.00,4.00\x03"
         "O0,0\x03\x03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Job job;
        job.command = c.command;
        job.plotter = "<kBWSeries>";
        job.sort = true;
        job.prepare = [] {
            UseCondition(kCutConditionBW, "Split", {{kFieldDivideCut, "Available=1,[0][15.0][30.0][1][5.0]"}});
        };
        Road road;
        ASSERT_EQ(road.Open("both-sides.svg"), 0);
        road.SelectAll();
        std::string file, pty;
        ASSERT_EQ(road.PlotToFile(job, &file), 0);
        EXPECT_TRUE(SameBytes(file, c.expected));
        ASSERT_EQ(road.PlotToPlotter(job, &pty), 0);
        EXPECT_TRUE(SameBytes(pty, file)) << "the plot file holds what the plotter receives";
        EXPECT_TRUE(road.UndoneExactly());
    }
}

// The 10 mm square milled without offset (Milling -1), two micro joints of 2 mm raised to 1 mm (the
// cutting depth equals the thickness, so the tool would cut through). The milling table's origin is at
// the right bottom: its first coordinate runs up the sheet and its second across from the right edge, so
// the square's point (x, y) is sent as (y, 10 mm - x). The model keeps a 5 mm margin (204 units with the
// 0.1 mm off the origin): the square's anchors, from its bottom left corner counter-clockwise on the
// sheet, are (204,604)-(204,204)-(604,204)-(604,604). Its 40 mm give joints ending at 20 and 40 mm: from
// 18 mm (524 along the second side) to the third anchor, and from 38 mm (284 along the fourth side) to the
// start, both ending on those anchors. At each joint start "JZ10;" lifts the tool to 1 mm; at its end
// "JZ0;" lowers it again, for the second joint at the path's first anchor, before the move to it. After
// the path the joints are milled on their own: the condition again in full (the lift cleared it), then
// each joint path after a "PU;".
TEST_F(PrepRoad, MillingWithMicroJoints) {
    const std::string condition = "DF1;SP16;JW30;JZ0;JM30;VS3.0,16;JV10;";
    const std::string expected = "IN;IP0,0,1,1;" + condition +
                                 "JZ0;PU204.00,604.00;PD204.00,204.00;PD524.00,204.00;JZ10;PD604.00,204.00;JZ0;"
                                 "PD604.00,604.00;PD284.00,604.00;JZ10;PD204.00,604.00;PU;"
                                 "PU;" +
                                 condition +
                                 "PU524.00,204.00;PD604.00,204.00;"
                                 "PU;PU284.00,604.00;PD204.00,604.00;;";
    Job job;
    job.plotter = "<kBW3Milling>";
    job.prepare = [] {
        UseCondition(kCutConditionBW3M, "Mill",
                     {{kFieldMilling, "-1"}, {kFieldThickness, "3"}, {kFieldCuttingDepth, "3"}});
        g->microJoint = true;
        g->microJointNumber = 2;
        g->microJointLength = 2;
        g->microJointHeight = 1;
        g->microJointSuspend = false;
        g->offsetJointLength = false;
    };
    Road road;
    ASSERT_EQ(road.Open("square-10mm.svg"), 0);
    road.SelectAll();
    std::string file, pty;
    ASSERT_EQ(road.PlotToFile(job, &file), 0);
    EXPECT_TRUE(SameBytes(file, expected));
    ASSERT_EQ(road.PlotToPlotter(job, &pty), 0);
    EXPECT_TRUE(SameBytes(pty, file)) << "the plot file holds what the plotter receives";
    // What the simulated plotter milled, on its own axes: the square 5.1 mm off the origin both ways, the
    // joints milled again over its sides.
    simplot::InterpretOptions reading;
    reading.stepMm = 0.025;
    const simplot::ExpectedPath square =
        simplot::PolygonPath("square", {{5.1, 5.1}, {15.1, 5.1}, {15.1, 15.1}, {5.1, 15.1}}, simplot::Affine{});
    const simplot::DrawingMatch drawn = simplot::MatchRecording(pty, reading, {square}, {.toleranceMm = 0.1});
    EXPECT_TRUE(drawn.ok) << drawn.report;
    EXPECT_TRUE(road.UndoneExactly());
}

namespace {

// The points of the moves of one stretch of a job (PU and PD), in plotter units.
std::vector<std::pair<double, double>> Moves(const std::string& bytes) {
    std::vector<std::pair<double, double>> out;
    for (size_t at = bytes.find('P'); at != std::string::npos; at = bytes.find('P', at + 1)) {
        double x = 0, y = 0;
        if (std::sscanf(bytes.c_str() + at, "P%*[UD]%lf,%lf;", &x, &y) == 2) out.push_back({x, y});
    }
    return out;
}

}  // namespace

// A 10 mm square milled in three passes of one condition (a 3 mm cutter, the last pass's cutter given as
// 4 mm), up-cut and down-cut: each pass is milled round the square with the lead-in the condition asks
// for, 1.5 mm out (the cutter's radius: 13 mm across, 520 units); the second pass goes on from where the
// first ended with the tool down (no PU between them); the third, offset by half the cutters' difference
// (0.5 mm further out: 14 mm, 560 units), starts with the tool up. Up-cut mills every pass counter-
// clockwise on the sheet, down-cut clockwise.
TEST_F(PrepRoad, MillingPassesDirectionAndOffsets) {
    const std::string condition = "DF1;SP16;JW30;JZ0;JM30;VS3.0,16;JV10;";
    for (const char* direction : {"0", "1"}) {
        SCOPED_TRACE(direction[0] == '0' ? "up-cut" : "down-cut");
        Job job;
        job.plotter = "<kBW3Milling>";
        job.prepare = [direction] {
            UseCondition(kCutConditionBW3M, "Passes",
                         {{kFieldMilling, "3"},
                          {kFieldThickness, "3"},
                          {kFieldCuttingDepth, "3"},
                          {kFieldCutDirection, direction}});
            const int64_t entry = GetCutConditionCount(kCutConditionBW3M) - 1;
            // Two more passes, as the condition dialog adds them: copies of the first.
            for (int pass = 1; pass < 3; ++pass) ASSERT_EQ(CopyNodeInfo(kCutConditionBW3M, entry, 0, 2), 0);
            ASSERT_EQ(GetRepeatCount(kCutConditionBW3M, entry), 3);
            ASSERT_EQ(SetConditionItemValue(kCutConditionBW3M, entry, 2, kFieldMilling, "4"), 0);
        };
        Road road;
        ASSERT_EQ(road.Open("square-10mm.svg"), 0);
        road.SelectAll();
        std::string file, pty;
        ASSERT_EQ(road.PlotToFile(job, &file), 0);
        ASSERT_EQ(road.PlotToPlotter(job, &pty), 0);
        EXPECT_TRUE(SameBytes(pty, file));
        // The three passes: what follows each of the first three conditions.
        std::vector<size_t> starts;
        for (size_t at = file.find(condition); at != std::string::npos; at = file.find(condition, at + 1))
            starts.push_back(at + condition.size());
        ASSERT_GE(starts.size(), 4u) << simplot::ReadableBytes(file);
        for (int pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE("pass " + std::to_string(pass + 1));
            const std::string stretch = file.substr(starts[pass], starts[pass + 1] - starts[pass]);
            const auto moves = Moves(stretch);
            ASSERT_GE(moves.size(), 6u) << stretch;
            // The contour without the lead-in's way in and out.
            double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9, area = 0;
            for (size_t k = 1; k + 1 < moves.size(); ++k) {
                left = std::min(left, moves[k].first), right = std::max(right, moves[k].first);
                bottom = std::min(bottom, moves[k].second), top = std::max(top, moves[k].second);
                const auto& a = moves[k];
                const auto& b = moves[k + 2 < moves.size() ? k + 1 : 1];
                area += a.first * b.second - b.first * a.second;
            }
            const double across = pass == 2 ? 560 : 520;
            EXPECT_NEAR(right - left, across, 0.1) << stretch;
            EXPECT_NEAR(top - bottom, across, 0.1) << stretch;
            EXPECT_NEAR(left, pass == 2 ? 124 : 144, 0.1) << stretch;
            if (direction[0] == '0')
                EXPECT_GT(area, 0) << "up-cut mills counter-clockwise: " << stretch;
            else
                EXPECT_LT(area, 0) << "down-cut mills clockwise: " << stretch;
            const std::string opening = stretch.substr(stretch.find('P'), 2);
            if (pass == 1) {
                EXPECT_EQ(opening, "PD") << "the second pass goes on with the tool down: " << stretch;
                EXPECT_EQ(moves.front(), Moves(file.substr(starts[0], starts[1] - starts[0])).back());
            } else {
                EXPECT_EQ(opening, "PU") << stretch;
            }
        }
        EXPECT_EQ(file.substr(starts[2] - condition.size() - 3, 3), "PU;") << "the tool rises before the offset pass";
        EXPECT_TRUE(road.UndoneExactly());
    }
}

// A roll-cutter library whose numbers lie beyond the model's limits, read as start-up reads the current file
// and imported as the tool dialog imports one: the job sends the limits (speed 120, pressure 500, offset 2.5),
// a field whose box is off (-1) sends nothing, and an offset that is not a number sends the default 0.30.
// No wrapped, negative, "nan" or "inf" number reaches the plotter.
TEST_F(PrepRoad, ALibrarysNumbersBeyondTheLimitsNeverReachThePlotter) {
    char folder[] = "/tmp/velosta-limits-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/library.xml";
    WriteWholeFile(path,
                   "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<RZCutConditionList version=\"1.00\">\r"
                   "\t<CutCondition>\r\t\t<Name>Fast</Name>\r\t\t<Condition>\r\t\t\t<Tool>CT2</Tool>\r"
                   "\t\t\t<Speed>99999</Speed>\r\t\t\t<Press>1000000000</Press>\r\t\t\t<Offset>1e309</Offset>\r"
                   "\t\t</Condition>\r\t</CutCondition>\r"
                   "\t<CutCondition>\r\t\t<Name>Odd</Name>\r\t\t<Condition>\r\t\t\t<Tool>CT2</Tool>\r"
                   "\t\t\t<Speed>-7</Speed>\r\t\t\t<Press>-1</Press>\r\t\t\t<Offset>nan</Offset>\r"
                   "\t\t</Condition>\r\t</CutCondition>\r</RZCutConditionList>\r");
    const std::string square = "PU4.00,4.00;PD404.00,4.00;PD404.00,404.00;PD4.00,404.00;PD4.00,4.00;PU;";
    struct Case {
        const char* how;
        const char* entry;
        std::string expected;
    } cases[] = {
        {"read", "Fast", "IN;IP0,0,1,1;SP3;VS120,3;ZF500,3;ZO2.50;" + square + ";"},
        {"read", "Odd", "IN;IP0,0,1,1;SP3;VS1,3;ZO0.30;" + square + ";"},
        {"import", "Fast", "IN;IP0,0,1,1;SP3;VS120,3;ZF500,3;ZO2.50;" + square + ";"},
        {"import", "Odd", "IN;IP0,0,1,1;SP3;VS1,3;ZO0.30;" + square + ";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.entry);
        Job job;
        job.prepare = [&] {
            SetCutConditionType(kCutConditionRZ);
            if (std::string(c.how) == "read") {
                ASSERT_EQ(ReadDOMTreeFromXMLFile(kCutConditionRZ, path.c_str()), 0);
            } else {
                ASSERT_EQ(DOMTreeInitialize(kCutConditionRZ), 0);
                ASSERT_EQ(ImportDOMTree(kCutConditionRZ, path.c_str()), 0);
            }
            g->cutConditionType = 1;
            std::snprintf(g->cutConditionName, sizeof g->cutConditionName, "%s", c.entry);
        };
        Road road;
        ASSERT_EQ(road.Open("square-10mm.svg"), 0);
        road.SelectAll();
        std::string pty;
        ASSERT_EQ(road.PlotToPlotter(job, &pty), 0);
        EXPECT_TRUE(SameBytes(pty, c.expected));
        for (const char* never : {"VS-", "ZF-", "ZO-", "nan", "inf"})
            EXPECT_EQ(pty.find(never), std::string::npos) << never;
        EXPECT_TRUE(road.UndoneExactly());
    }
    std::filesystem::remove_all(folder);
}
