// The simulated plotter's reading of hand-written TPL-IIc, TPL-Ic and HP-GL streams.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "PlotInterpreter.h"

using simplot::Interpretation;
using simplot::InterpretOptions;
using simplot::InterpretStream;
using simplot::JobEvent;
using simplot::JobEventKind;
using simplot::KnifeStroke;
using simplot::MmPoint;
using simplot::PlotJob;
using simplot::PlotLanguage;

namespace {

const std::string kEtx("\x03", 1);

// The stream's cut strokes, each as its points.
std::vector<std::vector<MmPoint>> Cuts(const PlotJob& job) {
    std::vector<std::vector<MmPoint>> cuts;
    for (const KnifeStroke& s : job.strokes)
        if (s.down) cuts.push_back(s.points);
    return cuts;
}

PlotJob OnlyJob(const std::string& bytes, InterpretOptions options = {}) {
    Interpretation read = InterpretStream(bytes, options);
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.jobs.size(), 1u);
    return read.jobs.empty() ? PlotJob{} : read.jobs[0];
}

// Largest distance of a cut's points from a circle, and whether every point lies on the given side of
// the line y = cy (side +1 above, -1 below, 0 either).
double OffCircle(const std::vector<MmPoint>& points, double cx, double cy, double r) {
    double worst = 0;
    for (const MmPoint& p : points) worst = std::max(worst, std::fabs(std::hypot(p.x - cx, p.y - cy) - r));
    return worst;
}

double Length(const std::vector<MmPoint>& points) {
    double l = 0;
    for (size_t k = 1; k < points.size(); k++)
        l += std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
    return l;
}

}  // namespace

// The same 10 mm square in each language, at the language's default step and at a chosen one: the
// corners land where the units say, closed, cut once, with the tool up before it.
TEST(PlotInterpreter, SquareInEachLanguageAtTheStepSize) {
    struct Case {
        const char* name;
        PlotLanguage language;
        double step;  // 0: the language's default
        std::string stream;
        double side, corner;  // expected millimetres
    } cases[] = {
        {"TPL-IIc", PlotLanguage::kTpl2c, 0,
         "IN;IP0,0,1,1;PU400.00,400.00;PD800.00,400.00;PD800.00,800.00;PD400.00,800.00;PD400.00,400.00;PU;", 10, 10},
        {"TPL-IIc at 0.01 mm", PlotLanguage::kTpl2c, 0.01,
         "IN;IP0,0,1,1;PU400.00,400.00;PD800.00,400.00;PD800.00,800.00;PD400.00,800.00;PD400.00,400.00;PU;", 4, 4},
        {"HP-GL", PlotLanguage::kHpgl, 0,
         "IN;IP0,0,1,1;PU400.00,400.00;PD800.00,400.00;PD800.00,800.00;PD400.00,800.00;PD400.00,400.00;PU;", 10, 10},
        {"TPL-Ic", PlotLanguage::kTpl1c, 0,
         "=\x03\x03M200.00,200.00\x03"
         "D400.00,200.00\x03"
         "D400.00,400.00\x03"
         "D200.00,400.00\x03"
         "D200.00,200.00\x03O0,0\x03",
         10, 10},
        {"TPL-Ic read without a language", PlotLanguage::kAuto, 0,
         "=\x03\x03M200.00,200.00\x03"
         "D400.00,200.00\x03"
         "D400.00,400.00\x03"
         "D200.00,400.00\x03"
         "D200.00,200.00\x03O0,0\x03",
         10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterpretOptions options;
        options.language = c.language;
        options.stepMm = c.step;
        PlotJob job = OnlyJob(c.stream, options);
        auto cuts = Cuts(job);
        ASSERT_EQ(cuts.size(), 1u);
        ASSERT_EQ(cuts[0].size(), 5u);
        EXPECT_DOUBLE_EQ(cuts[0][0].x, c.corner);
        EXPECT_DOUBLE_EQ(cuts[0][0].y, c.corner);
        EXPECT_DOUBLE_EQ(cuts[0][2].x, c.corner + c.side);
        EXPECT_DOUBLE_EQ(cuts[0][2].y, c.corner + c.side);
        EXPECT_DOUBLE_EQ(cuts[0][4].x, cuts[0][0].x);
        EXPECT_DOUBLE_EQ(cuts[0][4].y, cuts[0][0].y);
        EXPECT_NEAR(job.CutLengthMm(), 4 * c.side, 1e-9);
    }
}

// Arcs and circles in both arc forms, each with its turning direction: every point on the circle, the
// right half of it, the length of the turn.
TEST(PlotInterpreter, ArcsAndCirclesFollowTheirCircle) {
    const double r = 5;  // millimetres, about (5, 0) unless said
    struct Case {
        const char* name;
        std::string stream;
        double cx, cy;
        int side;       // +1: every point at y >= cy, -1: at y <= cy, 0: a full circle
        double length;  // millimetres
    } cases[] = {
        {"three-point arc over the top", "IN;PU0.00,0.00;PD;ZC200.00,200.00,400.00,0.00;PU;", 5, 0, 1, M_PI * r},
        {"three-point arc underneath", "IN;PU0.00,0.00;PD;ZC200.00,-200.00,400.00,0.00;PU;", 5, 0, -1, M_PI * r},
        {"full circle about a centre", "IN;PU400.00,0.00;PD;AA200.00,0.00,360.00;PU;", 5, 0, 0, 2 * M_PI * r},
        {"quarter about a centre, counter-clockwise", "IN;PU400.00,0.00;PD;AA200.00,0.00,90.00;PU;", 5, 0, 1,
         M_PI * r / 2},
        {"TPL-Ic clockwise half",
         "=\x03\x03M0.00,0.00\x03"
         "E0,0\x03*1,0.00,0.00,200.00,0.00,100.00,0.00\x03O0,0\x03",
         5, 0, 1, M_PI * r},
        {"TPL-Ic counter-clockwise half",
         "=\x03\x03M0.00,0.00\x03"
         "E0,0\x03*-1,0.00,0.00,200.00,0.00,100.00,0.00\x03O0,0\x03",
         5, 0, -1, M_PI * r},
        {"TPL-Ic full circle",
         "=\x03\x03M200.00,0.00\x03"
         "E0,0\x03*1,200.00,0.00,200.00,0.00,100.00,0.00\x03O0,0\x03",
         5, 0, 0, 2 * M_PI * r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotJob job = OnlyJob(c.stream);
        auto cuts = Cuts(job);
        ASSERT_EQ(cuts.size(), 1u);
        EXPECT_LT(OffCircle(cuts[0], c.cx, c.cy, r), 1e-9);
        for (const MmPoint& p : cuts[0]) {
            if (c.side != 0) {
                EXPECT_GE(c.side * (p.y - c.cy), -1e-9) << p.x << "," << p.y;
            }
        }
        EXPECT_NEAR(Length(cuts[0]), c.length, 0.01);
        // Fine chords: no point strays more than the flatness from the true arc between chords.
        for (size_t k = 1; k < cuts[0].size(); k++) {
            MmPoint mid{(cuts[0][k - 1].x + cuts[0][k].x) / 2, (cuts[0][k - 1].y + cuts[0][k].y) / 2};
            EXPECT_LT(r - std::hypot(mid.x - c.cx, mid.y - c.cy), 0.0021);
        }
        if (c.side == 0) {
            EXPECT_DOUBLE_EQ(cuts[0].front().x, cuts[0].back().x);
            EXPECT_DOUBLE_EQ(cuts[0].front().y, cuts[0].back().y);
        }
    }
}

// A three-point spline passes through its through point and ends at its end point; a chain of them
// follows the flattened curve it came from.
TEST(PlotInterpreter, SplinesPassThroughTheirPoints) {
    PlotJob job = OnlyJob(
        "IN;IP0,0,1,1;ZD0,0.2;PU0.00,0.00;PD;ZS0.00,0.00,200.00,200.00,400.00,0.00;"
        "PD;ZS200.00,200.00,600.00,-200.00,800.00,0.00;PU;");
    auto cuts = Cuts(job);
    ASSERT_EQ(cuts.size(), 1u);
    auto has = [&](double x, double y) {
        for (const MmPoint& p : cuts[0])
            if (std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9) return true;
        return false;
    };
    EXPECT_TRUE(has(5, 5));
    EXPECT_TRUE(has(10, 0));
    EXPECT_TRUE(has(15, -5));
    EXPECT_DOUBLE_EQ(cuts[0].back().x, 20);
    EXPECT_GT(cuts[0].size(), 20u) << "a spline is drawn as a curve, not as two chords";
    for (const MmPoint& p : cuts[0]) {
        if (p.x < 10) {
            EXPECT_GE(p.y, -1e-9);
        }
        if (p.x > 10) {
            EXPECT_LE(p.y, 1e-9);
        }
    }
}

// Copies arrive as rows ended by a lone terminator, with sheet cuts between and after them; conditions
// and tools travel with the cuts; a feed moves the origin on.
TEST(PlotInterpreter, RowsSheetCutsConditionsAndFeed) {
    std::string stream =
        "IN;IP0,0,1,1;JA1,1;SP3;VS30,3;ZF120,3;ZO0.30;PU0.00,0.00;PD400.00,0.00;PU;"
        "PU800.00,0.00;PD1200.00,0.00;PU;;JP1000.00;"
        "SP1;PU0.00,1200.00;PD400.00,1200.00;PU;;JP2400.00;JE;"
        "PU2000.00,0.00;!PG10.00;PU0.00,0.00;PD40.00,0.00;";
    PlotJob job = OnlyJob(stream);
    EXPECT_EQ(job.RowEnds(), 2);
    EXPECT_EQ(job.SheetCuts(), (std::vector<double>{25, 60}));
    auto cuts = Cuts(job);
    ASSERT_EQ(cuts.size(), 4u);
    int tools[4] = {0, 0, 0, 0};
    std::string conditions[4];
    int k = 0;
    for (const KnifeStroke& s : job.strokes)
        if (s.down) tools[k] = s.tool, conditions[k++] = s.condition;
    EXPECT_EQ(tools[0], 3);
    EXPECT_EQ(conditions[0], "SP3;VS30,3;ZF120,3;ZO0.30;");
    EXPECT_EQ(tools[1], 3);
    EXPECT_EQ(tools[2], 1);
    EXPECT_EQ(conditions[2], "SP1;");
    EXPECT_DOUBLE_EQ(cuts[2][0].y, 30);
    // After the feed of 10 mm the origin lies 10 mm further along the first coordinate.
    EXPECT_DOUBLE_EQ(cuts[3][0].x, 10);
    EXPECT_DOUBLE_EQ(cuts[3][1].x, 11);
    // The pen-up moves between the cuts are strokes of their own.
    size_t moves = job.strokes.size() - job.CutCount();
    EXPECT_GE(moves, 3u);
}

// Jobs split at each initialisation; queries and the print-and-cut begin belong to the job they precede,
// also when identity queries in the ";" form come before a TPL-Ic job.
TEST(PlotInterpreter, JobsSplitAtInitialisation) {
    const std::string begin("GT\x01\x80", 4), end("GT\x01\x00", 4);
    std::string stream =
        "OI;OH;" + begin + "IN;IP0,0,1,1;PU0.00,0.00;PD40.00,0.00;PU;;" + end + "IN;IP0,0,1,1;JP2000.00;JE;";
    Interpretation read = InterpretStream(stream);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.jobs.size(), 2u);
    const PlotJob& first = read.jobs[0];
    EXPECT_EQ(first.begin, 0u);
    EXPECT_EQ(first.end, 56u);
    int queries = 0, begins = 0, ends = 0;
    for (const JobEvent& e : first.events) {
        queries += e.kind == JobEventKind::kQuery;
        begins += e.kind == JobEventKind::kPrintCutBegin;
        ends += e.kind == JobEventKind::kPrintCutEnd;
    }
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(first.CutCount(), 1u);
    EXPECT_FALSE(read.jobs[1].HasDrawing());
    EXPECT_EQ(read.jobs[1].SheetCuts(), std::vector<double>{50});

    Interpretation tpl1 = InterpretStream(
        "OI;ZI;=\r\rU=\x03\x03M0.00,0.00\x03"
        "D20.00,0.00\x03\x03");
    ASSERT_TRUE(tpl1.ok) << tpl1.error;
    ASSERT_EQ(tpl1.jobs.size(), 1u);
    EXPECT_EQ(tpl1.jobs[0].language, PlotLanguage::kTpl1c);
    EXPECT_DOUBLE_EQ(tpl1.jobs[0].stepMm, 0.05);
    EXPECT_DOUBLE_EQ(tpl1.jobs[0].CutLengthMm(), 1.0);
    EXPECT_EQ(tpl1.jobs[0].RowEnds(), 1);
}

// Every command a job of ours can carry reads without refusal: the print-and-cut frames, the sheet feed,
// register-mark set-up, the automatic cut, milling conditions, micro-joint heights and the pause, the head
// move with its feed, and the trailer.
TEST(PlotInterpreter, ReadsEveryCommandOfAJob) {
    const std::string begin("GT\x01\x80", 4), end("GT\x01\x00", 4);
    std::string stream = "OI;ZI;OH;JO;" + begin +
                         "IN;IP0,0,1,1;ZX120.50;ZB1;JI3,1;JS8000,6000;JS8000,6000,1;JD5,5;JD1,2,3;"
                         "JD5,5,10,0,0,3,1;IW0.00,0.00,8000.00,6000.00;JA1,0;"
                         "DF1;SP16;JW30;JZ20;JM30;VS3.0,16;JV10;ZD0,0.2;"
                         "PU0.00,0.00;PD400.00,0.00;JZ5;PD800.00,0.00;JZ20;PD1200.00,0.00;PU;"
                         "SP3;VS30,3;ZF120,3;ZO0.30;ZG1.5,1;ZG-0.5,6;PU0.00,400.00;PD400.00,400.00;PU;;"
                         "JP1000.00;PU4000.00,0.00;NR-1;PU;PU0.00,0.00;PD-0.00,400.00;PU;;"
                         "PU5000.00,-40.00;!PG-12.50;JR0,-1,-1;JE;" +
                         end;
    Interpretation read = InterpretStream(stream);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.jobs.size(), 1u);
    const PlotJob& job = read.jobs[0];
    std::map<JobEventKind, int> kinds;
    for (const JobEvent& e : job.events) kinds[e.kind]++;
    EXPECT_EQ(kinds[JobEventKind::kQuery], 4);
    EXPECT_EQ(kinds[JobEventKind::kPrintCutBegin], 1);
    EXPECT_EQ(kinds[JobEventKind::kPrintCutEnd], 1);
    EXPECT_EQ(kinds[JobEventKind::kFeedBeforeCut], 1);
    EXPECT_EQ(kinds[JobEventKind::kPause], 1);
    EXPECT_EQ(kinds[JobEventKind::kFeed], 1);
    EXPECT_EQ(kinds[JobEventKind::kRowEnd], 2);
    EXPECT_EQ(job.SheetCuts(), std::vector<double>{25});
    EXPECT_EQ(job.CutCount(), 5u) << "the milled line breaks where the height changes, then two more cuts";
    EXPECT_NEAR(job.CutLengthMm(), 30 + 10 + 10, 1e-9);
    EXPECT_EQ(job.strokes.front().condition, "DF1;SP16;JW30;JZ20;JM30;VS3.0,16;JV10;");
    EXPECT_EQ(job.strokes.front().tool, 16);

    // The same in HP-GL: the job commands of the maker's plotters are refused there, the drawing is not.
    InterpretOptions hpgl;
    hpgl.language = PlotLanguage::kHpgl;
    Interpretation plain = InterpretStream("IN;IP0,0,1,1;SP1;PU0.00,0.00;PD400.00,0.00;PU;;", hpgl);
    ASSERT_TRUE(plain.ok) << plain.error;
    EXPECT_EQ(plain.jobs.at(0).language, PlotLanguage::kHpgl);
    EXPECT_DOUBLE_EQ(plain.jobs.at(0).CutLengthMm(), 10);
}

// What the reader does not understand is refused at the command's offset, never drawn.
TEST(PlotInterpreter, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        const char* name;
        std::string stream;
        PlotLanguage language;
        size_t offset;
        const char* message;
    } cases[] = {
        {"unknown command", "IN;IP0,0,1,1;PU0.00,0.00;XY1;", PlotLanguage::kAuto, 25, "unknown command XY"},
        {"infinite coordinate", "IN;PU0.00,0.00;PDinf,0.00;", PlotLanguage::kAuto, 15, "\"inf\" is not a number"},
        {"comma decimals", "IN;PU0,50,0,00;", PlotLanguage::kAuto, 3, "expected 0 or 2 values"},
        {"cut before any position", "IN;PD10.00,10.00;", PlotLanguage::kAuto, 3, "position is not known"},
        {"odd coordinate count", "IN;PU0,0;PD1,2,3;", PlotLanguage::kAuto, 9, "expected 0 or 2 values"},
        {"stream ends inside a command", "IN;PU0,0;PD10,10", PlotLanguage::kAuto, 9, "ends inside a command"},
        {"other terminator", "IN;PU0,0;PD10,0\x03", PlotLanguage::kAuto, 9, "other language's terminator"},
        {"line feed between commands", "IN;\nPU0,0;", PlotLanguage::kAuto, 3, "unexpected byte 0x0A"},
        {"relative TPL-Ic move", "=\x03\x03M10,10\x03O5,5\x03", PlotLanguage::kAuto, 10, "O0,0 and E0,0"},
        {"TPL-Ic arc direction", "=\x03\x03M0,0\x03*2,0,0,20,0,10,0\x03", PlotLanguage::kAuto, 8, "direction"},
        {"TPL-Ic arc end off its circle", "=\x03\x03M0,0\x03*1,0,0,30,0,10,0\x03", PlotLanguage::kAuto, 8,
         "not on the circle"},
        {"arc whose middle is not between", "IN;PU0,0;PD;ZC-10,0,10,0;", PlotLanguage::kAuto, 12, "not between"},
        {"arc back to its start", "IN;PU0,0;PD;ZC10,10,0,0;", PlotLanguage::kAuto, 12, "back to its start"},
        {"sheet cut in HP-GL", "IN;PU0,0;JP100.00;", PlotLanguage::kHpgl, 9, "HP-GL plotter does not take"},
        {"\";\" job in a TPL-Ic recording", "IN;PU0,0;", PlotLanguage::kTpl1c, 0, "in a TPL-Ic recording"},
        {"TPL-IIc drawing in a TPL-Ic job", "=\x03\x03PU0,0;", PlotLanguage::kAuto, 3,
         "TPL-IIc command in a TPL-Ic job"},
        {"command never sent", "IN;PR;", PlotLanguage::kAuto, 3, "unknown command PR"},
        {"radius band", "IN;ZG1.5,7;", PlotLanguage::kAuto, 3, "radius band"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterpretOptions options;
        options.language = c.language;
        Interpretation read = InterpretStream(c.stream, options);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.errorOffset, c.offset) << read.error;
        EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
        EXPECT_EQ(read.error.rfind("offset " + std::to_string(c.offset), 0), 0u) << read.error;
    }
}

// An arc of a million turns goes round its circle once more than the rest of its last turn: it is drawn
// as one turn and that rest, at once, and it ends where all its turns end.
TEST(PlotInterpreter, ArcOfManyTurnsIsDrawnAsOneTurnAndItsRest) {
    struct Case {
        const char* name;
        std::string stream;
        double endAngle;  // degrees about (5, 0) from the start at (10, 0)
    } cases[] = {
        {"a million turns", "IN;PU400.00,0.00;PD;AA200.00,0.00,360000000.00;PU;", 0},
        {"a million turns and a quarter back", "IN;PU400.00,0.00;PD;AA200.00,0.00,-360000090.00;PU;", -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotJob job = OnlyJob(c.stream);
        auto cuts = Cuts(job);
        ASSERT_EQ(cuts.size(), 1u);
        EXPECT_LT(cuts[0].size(), 20000u);
        EXPECT_LT(OffCircle(cuts[0], 5, 0, 5), 1e-9);
        EXPECT_GT(Length(cuts[0]), 2 * M_PI * 5 - 0.01);
        const double a = c.endAngle * M_PI / 180;
        EXPECT_NEAR(cuts[0].back().x, 5 + 5 * std::cos(a), 1e-6);
        EXPECT_NEAR(cuts[0].back().y, 5 * std::sin(a), 1e-6);
    }
}
