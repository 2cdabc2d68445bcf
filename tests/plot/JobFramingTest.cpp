// Copy replay, frame and tile marks, the tile auto cut, step size and unit conversion, against real spool
// and plot files.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "CommandTable.h"
#include "DialogServices.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HelperThreads.h"
#include "JobFraming.h"
#include "LayoutSize.h"
#include "PlotData.h"
#include "PlotJob.h"
#include "PlotLists.h"
#include "PlotTestSupport.h"
#include "PlotterQueries.h"
#include "TestSettings.h"

namespace {

// Points that convert to exactly n plotter units at the 0.025 mm step.
float PointsOfUnits(double n) { return (float)(n * 0.025 / 0.35277777777777775); }

class JobFraming : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        OneCopyAtTheOrigin();
        g->outputToFile = true;
        g->useOutputFileName = true;
    }
    void TearDown() override {
        CloseSpoolFile();
        DiscardFileOutFile();
        PlotTest::TearDown();
    }
    void Spool(const std::string& text) {
        ASSERT_EQ(OpenSpoolFile(), 0);
        ASSERT_EQ(WritePlotData(text.data(), (long)text.size()), 0);
    }
    std::string SpoolText() {
        long size = 0;
        GetSpoolSize(&size);
        RewindSpoolFile();
        std::string text((size_t)size, '\0');
        long count = 0;
        if (size > 0) ReadPlotData(text.data(), size, &count);
        return text;
    }
    // Runs the replay into a plot file; returns the raised code and the file's bytes.
    int32_t Replay(std::string* bytes) {
        EXPECT_EQ(OpenFileOutFile(), 0);
        int32_t err = WithExceptionFrame([] { PlotPlot(); });
        const std::string path = g->outputFileName;
        EXPECT_EQ(CloseFileOutFile(), 0);
        *bytes = ReadWholeFile(path);
        std::remove(path.c_str());
        return err;
    }
};

// The two column kinds of the replay: TPL-IIc's (shared with HP-GL) and TPL-Ic's.
const CommandLanguage* const iic = CommandLanguageOfStoredName("TPL-IIc");
const CommandLanguage* const ic = CommandLanguageOfStoredName("TPL-Ic");

}  // namespace

TEST_F(JobFraming, ReplayRewritesEachFormWithTheCopysOffset) {
    struct Case {
        const char* what;
        const CommandLanguage* language;
        std::string spool;
        std::string sent;  // offset (10, 20)
    } cases[] = {
        {"pen up move", iic, "PU1.50,2.25;", "PU11.50,22.25;"},
        {"pen down move", iic, "PD-1.00,0.00;", "PD9.00,20.00;"},
        {"arc through a middle point", iic, "ZC1.00,2.00,3.00,4.00;", "ZC11.00,22.00,13.00,24.00;"},
        {"full circle keeps its sweep", iic, "AA5.00,6.00,360.00;", "AA15.00,26.00,360.00;"},
        {"spline", iic, "ZS1.00,1.00,2.00,2.00,3.00,3.00;", "ZS11.00,21.00,12.00,22.00,13.00,23.00;"},
        {"pen up", iic, "PU;", "PU;"},
        {"pen down", iic, "PD;", "PD;"},
        {"tool", iic, "SP3;", "SP3;"},
        {"speed", iic, "VS30,3;", "VS30,3;"},
        {"pressure", iic, "ZF120,3;", "ZF120,3;"},
        {"theta", iic, "ZG1.5,2;", "ZG1.5,2;"},
        {"offset", iic, "ZO0.25;", "ZO0.25;"},
        {"spline resolution", iic, "ZD0,0.2;", "ZD0,0.2;"},
        {"reset", iic, "DF1;", "DF1;"},
        {"depth", iic, "JZ15;", "JZ15;"},
        {"spindle", iic, "JM8000;", "JM8000;"},
        {"thickness", iic, "JW30;", "JW30;"},
        {"milling speed", iic, "VS2.5,1;", "VS2.5,1;"},
        {"micro-joint cut", iic, "NR-1;", "NR-1;"},
        {"z speed", iic, "JV5;", "JV5;"},
        {"TPL-Ic move", ic, "M1.00,2.00\x03", "M11.00,22.00\x03"},
        {"TPL-Ic arc with direction and centre", ic, "*-1,0.00,0.00,10.00,0.00,5.00,0.00\x03",
         "*-1,10.00,20.00,20.00,20.00,15.00,20.00\x03"},
        {"TPL-Ic pen up", ic, "O0,0\x03", "O0,0\x03"},
        {"TPL-Ic command without a form is skipped", ic, "SP3\x03", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char out[256];
        long n = ReplayCommand(c.spool.c_str(), (long)c.spool.size(), *c.language, 10, 20, out, sizeof out);
        ASSERT_GE(n, 0);
        EXPECT_TRUE(SameBytes(std::string(out, (size_t)n), c.sent));
    }
    char out[256];
    EXPECT_EQ(ReplayCommand("OH;", 3, *iic, 0, 0, out, sizeof out), -1)
        << "a query in a TPL-IIc spool is no job command";
    EXPECT_EQ(ReplayCommand("PU1.00;", 7, *iic, 0, 0, out, sizeof out), -1) << "a move needs both values";
}

TEST_F(JobFraming, ReplayPrintsAsTheCLibraryDoes) {
    // The replay's own number printing must give the bytes printf gives, ties and signs included.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> value(-200000.f, 200000.f);
    std::vector<float> values = {0.0f, -0.0f, 0.005f, 0.015f, 0.125f, 2.675f, -0.004f, 1e-7f, 123456.789f};
    for (int i = 0; i < 20000; ++i) values.push_back(value(random));
    for (float v : values) {
        char spool[64], expected[64], out[64];
        std::snprintf(spool, sizeof spool, "PU%.6f,0;", (double)v);
        float parsed = 0, zero = 0;
        ASSERT_EQ(std::sscanf(spool, "PU%f,%f;", &parsed, &zero), 2);
        std::snprintf(expected, sizeof expected, "PU%.2f,%.2f;", (double)(float)(parsed + 0.5f),
                      (double)(float)(zero + 0.25f));
        long n = ReplayCommand(spool, (long)std::strlen(spool), *iic, 0.5f, 0.25f, out, sizeof out);
        ASSERT_GT(n, 0);
        ASSERT_STREQ(out, expected) << spool;
    }
}

TEST_F(JobFraming, CopiesAcrossAndDownWithTheirMarginAndRowTerminators) {
    // Pitch across 100 units, down 200 units; a TPL-IIc spool of one move and one line.
    g->originalWidth = PointsOfUnits(100);
    g->originalHeight = PointsOfUnits(200);
    g->repeatCountH = 2;
    g->repeatCountV = 3;
    Spool("PU10.00,20.00;PD30.00,40.00;");
    std::string sent;
    ASSERT_EQ(Replay(&sent), 0);
    // Outside register-mark mode each copy also stands 0.1 mm (4 units) off the origin; each row of
    // copies ends with the terminator alone.
    std::string expected;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            char text[128];
            std::snprintf(text, sizeof text, "PU%.2f,%.2f;PD%.2f,%.2f;", 14.0 + 100 * c, 24.0 + 200 * r, 34.0 + 100 * c,
                          44.0 + 200 * r);
            expected += text;
        }
        expected += ";";
    }
    EXPECT_TRUE(SameBytes(sent, expected));

    // In register-mark mode the marks place the copies: no margin.
    g->plotDlgMode = 1;
    g->repeatCountV = 1;
    ASSERT_EQ(Replay(&sent), 0);
    EXPECT_TRUE(SameBytes(sent, "PU10.00,20.00;PD30.00,40.00;PU110.00,20.00;PD130.00,40.00;;"));
}

namespace {

void NoProgress() {}
void NoProgressText(const char*) {}
void NoProgressUpdate(int32_t, int32_t) {}
bool CancelPressed() { return true; }
const ProgressProcs kCancelAtOnce = {NoProgress, NoProgressText, NoProgressUpdate, CancelPressed, NoProgress};

}  // namespace

TEST_F(JobFraming, ReplayOfAManyWindowSpoolKeepsEveryCommandInItsOrder) {
    // A spool of some 5 MiB, far more than the replay gathers before it writes and than it reads in one
    // batch for its threads, in two copies across: every command comes out once per copy, in the spool's
    // order, with the copy's offset, on one thread as on several. A command that no form reads, placed
    // after the first batch, ends the replay with what came before it sent.
    g->plotDlgMode = 1;  // the marks place the copies: no margin
    g->originalWidth = PointsOfUnits(100);
    g->repeatCountH = 2;
    std::string spool;
    std::vector<double> first, second;
    auto move = [](size_t i, double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, i % 25 == 0 ? "PU%.2f,%.2f;" : "PD%.2f,%.2f;", x, y);
        return std::string(text) + (i % 25 == 24 ? "PU;" : "");
    };
    for (size_t i = 0; spool.size() < 5 * 1024 * 1024; ++i) {
        first.push_back((double)(i * 37 % 400000) * 0.25);
        second.push_back((double)(i * 11 % 97) * 0.25);
        spool += move(i, first.back(), second.back());
    }
    std::string expected;
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < first.size(); ++i) expected += move(i, first[i] + 100 * c, second[i]);
    expected += ";";
    const size_t bad = first.size() * 3 / 5;  // past the first batch (2 MiB)
    std::string broken, before;
    for (size_t i = 0; i < first.size(); ++i) {
        if (i == bad) broken += "OH;";
        broken += move(i, first[i], second[i]);
        if (i < bad) before += move(i, first[i], second[i]);
    }
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        SetHelperThreads(threads);
        CloseSpoolFile();
        Spool(spool);
        std::string sent;
        ASSERT_EQ(Replay(&sent), 0);
        EXPECT_TRUE(SameBytes(sent, expected));
        CloseSpoolFile();
        Spool(broken);
        EXPECT_EQ(Replay(&sent), kUnknownErr);
        EXPECT_TRUE(SameBytes(sent, before));
        // Cancel at the first look, while the threads rewrite and read the batches after: nothing is sent
        // and the copy waits for them before it leaves what they read.
        CloseSpoolFile();
        Spool(spool);
        const ProgressProcs* hooks = gFrameHooks.progress;
        gFrameHooks.progress = &kCancelAtOnce;
        EXPECT_EQ(Replay(&sent), 0);
        gFrameHooks.progress = hooks;
        EXPECT_TRUE(SameBytes(sent, ""));
    }
    SetHelperThreads(0);
}

// Moves as the spool may hold them beyond the short plain decimals plot data writes: each must come out of
// the replay exactly as the table of forms rewrites it (or be refused by both).
const char* const kUnusualMoves[] = {
    "PU1475.37,1141.22;",
    "PU64999.99,-64999.99;",
    "PD65000.00,0.01;",
    "PU-0.01,0.01;",
    "PD40000.5,1.005;",
    "PU-4,-4.00;",
    "PD32767.99,-65535.5;",
    "PU000012.30,-0000.0;",
    "PD-1437.64,-1143.12;",
    "PU-0.00,0;",
    "PD0,-0;",
    "PU.5,5.;",
    "PD-.25,-7.;",
    "PU16777215,16777216;",
    "PD16777217,-16777217;",
    "PU123456789.123,1;",
    "PD0.1234567891,0.12345678912;",
    "PU99999999999999999999999,1;",
    "PD1e3,2;",
    "PU1.5E-2,-3e+1;",
    "PD+1,+2;",
    "PU 1, 2;",
    "PUinf,-nan;",
    "PU1e39,1e-50;",
    "PD1,2",
    "PU1;",
    "PU,;",
    "PU1,2,3;",
    "PD1.2.3,4;",
    "PU1,2;PD3,4;",
    "PD0.005,0.015;",
    "PU2.675,-2.675;",
    "PU1e,2;",
    "M1.5,-2.25\x03",
    "D-.5,1e2\x03",
    "D1,2;",
    "M16777217,3\x03",
    "M1,2",
};

TEST_F(JobFraming, PlainMovesAndUnusualMovesComeOutAsTheTableWritesThem) {
    const float offsets[][2] = {{0, 0},         {10, 20},        {-1475.37f, 0.005f}, {1e7f, -1e7f},   {4.0f, 4.0f},
                                {-0.0f, -0.0f}, {-32768, 65000}, {64999, -64999},     {4.0000005f, 4}, {0.01f, -40000}};
    for (const CommandLanguage* language : {iic, ic}) {
        for (const char* move : kUnusualMoves) {
            for (const auto& offset : offsets) {
                for (size_t size : {(size_t)256, (size_t)12, (size_t)3}) {
                    SCOPED_TRACE(std::string(move) + " size " + std::to_string(size));
                    const long length = (long)std::strlen(move);
                    char fast[256], table[256];
                    std::memset(fast, 'x', sizeof fast);
                    std::memset(table, 'x', sizeof table);
                    const long n = ReplayCommand(move, length, *language, offset[0], offset[1], fast, size);
                    const long m = ReplayCommandByTable(move, length, *language, offset[0], offset[1], table, size);
                    ASSERT_EQ(n, m);
                    if (n >= 0) {
                        EXPECT_EQ(std::string(fast, (size_t)n + 1), std::string(table, (size_t)m + 1));
                    }
                }
            }
        }
    }
    // A plain move is taken the short way and still reads as the table reads it.
    char out[64];
    ASSERT_EQ(ReplayCommand("PD-1437.64,-1143.12;", 20, *iic, 0.5f, 0.25f, out, sizeof out), 20);
    EXPECT_STREQ(out, "PD-1437.14,-1142.87;");
}

TEST_F(JobFraming, MovesInHundredthsWithAWholeOffsetComeOutAsTheTableWritesThem) {
    // Plot data's own moves, two digits after the point, shifted by whole copy offsets, up to and past the
    // largest coordinates the short way takes.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> hundredths(-6600000, 6600000), whole(-70000, 70000), after(0, 2);
    for (int i = 0; i < 200000; ++i) {
        const int h = i < 1000 ? i - 500 : hundredths(random);
        const int k = after(random);
        char move[64], fast[64], table[64];
        const int scale = k == 2 ? 1 : k == 1 ? 10 : 100;
        std::snprintf(move, sizeof move, i % 2 ? "PU%.*f,%.2f;" : "PD%.*f,%.2f;", k,
                      (double)(h / scale) * scale / 100.0, -h / 100.0);
        const float a = (float)(i < 1000 ? 4 : whole(random)), b = (float)(i % 3 == 0 ? -4 : whole(random));
        const long length = (long)std::strlen(move);
        const long n = ReplayCommand(move, length, *iic, a, b, fast, sizeof fast);
        ASSERT_EQ(n, ReplayCommandByTable(move, length, *iic, a, b, table, sizeof table)) << move;
        ASSERT_STREQ(fast, table) << move << " + " << a << ", " << b;
    }
}

TEST_F(JobFraming, UnusualMovesAcrossTheSpoolsWindowsComeOutAsTheTableWritesThem) {
    // The moves the table reads, over and over in a spool of many windows so that each of them lies across
    // a window's edge somewhere, in two copies across; the spool's last move has no terminator.
    g->plotDlgMode = 1;
    g->originalWidth = PointsOfUnits(100);
    g->repeatCountH = 2;
    std::vector<std::string> moves;
    for (const char* move : kUnusualMoves) {
        char out[256];
        const std::string text = move;
        if (text.find('\x03') == std::string::npos && text.back() == ';' && text.find(';') == text.size() - 1 &&
            ReplayCommandByTable(move, (long)text.size(), *iic, 0, 0, out, sizeof out) > 0)
            moves.push_back(text);
    }
    ASSERT_GE(moves.size(), 15u);
    std::vector<std::string> spool;
    size_t bytes = 0;
    for (size_t i = 0; bytes < 40 * 1024; ++i) {
        spool.push_back(moves[i % moves.size()]);
        if (i % 7 == 3) spool.back() = "PD" + std::to_string(i) + "." + std::string(i % 11, '5') + ",-1;";
        bytes += spool.back().size();
    }
    spool.push_back("PD1.25,2.5");
    std::string joined;
    for (const std::string& move : spool) joined += move;
    Spool(joined);
    std::string sent;
    ASSERT_EQ(Replay(&sent), 0);

    const float pitch = g->originalWidth * g->scaleX / 100 + g->horizontalSpace;
    std::string expected;
    for (int c = 0; c < 2; ++c) {
        const float a = ConvPlotUnit((float)c * pitch), b = ConvPlotUnit(0.0f);
        for (const std::string& move : spool) {
            char out[256];
            const long n = ReplayCommandByTable(move.c_str(), (long)move.size(), *iic, a, b, out, sizeof out);
            ASSERT_GE(n, 0) << move;
            expected.append(out, (size_t)n);
        }
    }
    expected += ";";
    EXPECT_TRUE(SameBytes(sent, expected));
}

TEST_F(JobFraming, RightBottomOriginPutsTheCopiesAcrossOnTheSecondCoordinate) {
    g->leftBottomOrigin = false;
    g->plotDlgMode = 1;
    g->originalWidth = PointsOfUnits(100);
    g->originalHeight = PointsOfUnits(200);
    g->repeatCountH = 2;
    Spool("PU10.00,20.00;");
    std::string sent;
    ASSERT_EQ(Replay(&sent), 0);
    EXPECT_TRUE(SameBytes(sent, "PU10.00,20.00;PU10.00,120.00;;"));
}

TEST_F(JobFraming, UnknownSpoolCommandEndsATpl2cReplayAndIsSkippedInTpl1c) {
    Spool("PU1.00,2.00;OH;PD3.00,4.00;");
    std::string sent;
    EXPECT_EQ(Replay(&sent), kUnknownErr);
    UseCommandLanguage("<TPL-Ic>");
    CloseSpoolFile();
    Spool(
        "M1.00,2.00\x03"
        "XYZ\x03"
        "D3.00,4.00\x03");
    ASSERT_EQ(Replay(&sent), 0);
    EXPECT_TRUE(SameBytes(sent,
                          "M5.00,6.00\x03"
                          "D7.00,8.00\x03\x03"));
}

TEST_F(JobFraming, SheetCutsBetweenRowsAndAfterTheJob) {
    UsePlotter("<kRZMVSeries>");  // an automatic cutter
    g->autoCut = true;
    g->autoCutLineCut = true;
    g->originalHeight = PointsOfUnits(200);
    g->verticalSpace = PointsOfUnits(40);
    g->autoCutPosition = PointsOfUnits(8);
    g->repeatCountV = 2;
    Spool("PU0.00,0.00;");
    std::string sent;
    ASSERT_EQ(Replay(&sent), 0);
    // Pitch down 240 units; the cut between the rows lies in the middle of the gap (240 - 20), the one
    // after the job 8 units past the last row plus the 0.1 mm margin (2 × 240 - 40 + 8 + 4).
    EXPECT_TRUE(SameBytes(sent, "PU4.00,4.00;;JP220.00;PU4.00,244.00;;JP452.00;"));
}

TEST_F(JobFraming, HeadMoveStopsAtThePlottersLimit) {
    g->headMove = true;
    std::snprintf(g->headMoveWidthType, sizeof g->headMoveWidthType, "<kHeadMoveWidthMaxType>");
    std::snprintf(g->headMoveHeightType, sizeof g->headMoveHeightType, "<kHeadMoveHeightOriginType>");
    g->headMoveWidthAdder = PointsOfUnits(10000000);  // far beyond the sheet
    g->headMoveHeightAdder = PointsOfUnits(40);
    g->originalWidth = PointsOfUnits(100);
    Spool("PU0.00,0.00;");
    std::string sent;
    ASSERT_EQ(Replay(&sent), 0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "PU4.00,4.00;;PU%.2f,40.00;",
                  (double)ConvPlotUnit((float)GetPlotterMaxH()));
    EXPECT_TRUE(SameBytes(sent, expected));
    // Not the last unit of a tiled job: no move.
    SetTileLast(false);
    ASSERT_EQ(Replay(&sent), 0);
    EXPECT_TRUE(SameBytes(sent, "PU4.00,4.00;;"));
}

TEST_F(JobFraming, FrameWithMarksOnlyWhereTheMarginsHoldThem) {
    g->frame = true;
    g->cornerMark = g->centerMark = true;
    g->originalWidth = PointsOfUnits(400);
    g->originalHeight = PointsOfUnits(200);
    g->frameMarginWidth = PointsOfUnits(40);
    g->frameMarginHeight = PointsOfUnits(40);
    g->markSize = PointsOfUnits(20);
    ASSERT_EQ(OpenSpoolFile(), 0);
    ASSERT_EQ(WriteFrameCommand(0), 0);
    // The frame spans 0..480 by 0..280; the centre lies at (240, 140).
    const std::string all =
        "PU480.00,140.00;PD460.00,120.00;PD460.00,160.00;PD480.00,140.00;"
        "PU460.00,280.00;PD460.00,260.00;PD480.00,260.00;"
        "PU240.00,280.00;PD220.00,260.00;PD260.00,260.00;PD240.00,280.00;"
        "PU0.00,260.00;PD20.00,260.00;PD20.00,280.00;"
        "PU0.00,140.00;PD20.00,120.00;PD20.00,160.00;PD0.00,140.00;"
        "PU0.00,20.00;PD20.00,20.00;PD20.00,0.00;"
        "PU240.00,0.00;PD220.00,20.00;PD260.00,20.00;PD240.00,0.00;"
        "PU460.00,0.00;PD460.00,20.00;PD480.00,20.00;"
        "PU480.00,0.00;PD480.00,280.00;PD0.00,280.00;PD0.00,0.00;PD480.00,0.00;PU480.00,0.00;";
    EXPECT_TRUE(SameBytes(SpoolText(), all));
    CloseSpoolFile();

    const std::string rectangle =
        "PU480.00,0.00;PD480.00,280.00;PD0.00,280.00;PD0.00,0.00;PD480.00,0.00;PU480.00,0.00;";
    // Margins smaller than the marks: the rectangle alone.
    g->markSize = PointsOfUnits(50);
    ASSERT_EQ(OpenSpoolFile(), 0);
    ASSERT_EQ(WriteFrameCommand(0), 0);
    EXPECT_TRUE(SameBytes(SpoolText(), rectangle));
    CloseSpoolFile();
    // Tiles: the rectangle alone as well.
    g->markSize = PointsOfUnits(20);
    g->separation = 2;
    ASSERT_EQ(OpenSpoolFile(), 0);
    ASSERT_EQ(WriteFrameCommand(0), 0);
    EXPECT_TRUE(SameBytes(SpoolText(), rectangle));
}

TEST_F(JobFraming, FrameTooLongForItsCommandBufferIsRefusedNotCut) {
    g->frame = true;
    g->cornerMark = g->centerMark = true;
    g->layoutOriginX = g->layoutOriginY = 1e30f;  // numbers of 32 digits: the marks would pass 1024 bytes
    g->originalWidth = g->originalHeight = PointsOfUnits(400);
    g->frameMarginWidth = g->frameMarginHeight = PointsOfUnits(40);
    g->markSize = PointsOfUnits(20);
    ASSERT_EQ(OpenSpoolFile(), 0);
    EXPECT_EQ(WriteFrameCommand(0), kFixedOverflowErr);
    EXPECT_EQ(SpoolText(), "") << "nothing of a cut frame reaches the spool";
}

TEST_F(JobFraming, TileWithoutMarksWritesOnlyThePenUp) {
    InstallDialogServices();
    TileTableFormat tile{};
    g->tileList = &tile;
    g->tileCount = 1;
    g->currentTile = 0;
    g->separation = 2;
    g->tilMark = true;
    AIRealMatrix identity{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(OpenSpoolFile(), 0);
    ASSERT_EQ(WriteTileMarkCommand(&identity, 0), 0);
    EXPECT_EQ(SpoolText(), "PU;");
    g->tileList = nullptr;
    g->tileCount = 0;
}

TEST_F(JobFraming, TileAutoCutOnlyOnCuttersInTpl2c) {
    std::string sent;
    auto run = [&](const char* plotter, const char* command) {
        UsePlotter(plotter);
        UseCommandLanguage(command);
        EXPECT_EQ(OpenFileOutFile(), 0);
        EXPECT_EQ(TilingAutoCut(PointsOfUnits(1000)), 0);
        const std::string path = g->outputFileName;
        EXPECT_EQ(CloseFileOutFile(), 0);
        sent = ReadWholeFile(path);
        std::remove(path.c_str());
    };
    g->autoCutPosition = PointsOfUnits(20);
    run("<kRZMVSeries>", "<TPL-IIc>");
    EXPECT_TRUE(SameBytes(sent, "IN;IP0,0,1,1;JP1020.00;JE;"));
    run("<kRZMVSeries>", "<TPL-Ic>");
    EXPECT_EQ(sent, "");
    run("<kRZSeries>", "<TPL-IIc>");
    EXPECT_EQ(sent, "");
}

TEST_F(JobFraming, StepSizeAndUnits) {
    struct Case {
        const char* text;
        float step;
    } cases[] = {{"0.01mm", 0.01f}, {"0.025mm", 0.025f}, {"", 0.025f},
                 {"mm", 0.025f},    {"0mm", 0.025f},     {"-0.1mm", 0.025f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::snprintf(g->stepSize, sizeof g->stepSize, "%s", c.text);
        EXPECT_EQ(GetStepSize(), c.step);
        EXPECT_TRUE(std::isfinite(ConvPlotUnit(100)));
    }
    std::snprintf(g->stepSize, sizeof g->stepSize, "0.1mm");
    EXPECT_EQ(ConvPlotUnit(2.834645669f), 10.0f);
}

TEST_F(JobFraming, ProgressPastThirtyTwoBitsIsScaled) {
    // 100 × 100 copies of a 1 MB spool.
    const int64_t total = 100LL * 100 * 1048576;
    int32_t current = 0, maximum = 0;
    ScaleProgress(total / 2, total, &current, &maximum);
    EXPECT_GT(maximum, 0);
    EXPECT_NEAR((double)current / maximum, 0.5, 1e-6);
    ScaleProgress(7, 10, &current, &maximum);
    EXPECT_EQ(current, 7);
    EXPECT_EQ(maximum, 10);
}

// A job limited to fewer cores than the machine has (taskset, a container) shares its work among as many
// threads as it may run on: more would take turns with the job's own thread on the same cores.
TEST(HelperThreads, AreAsManyAsTheProcessorsTheJobMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof all, &all));
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
    EXPECT_EQ(std::min(8, (int)allowed.size()), HelperThreads().PartsFor(1 << 20, 1));
    for (size_t n = 1; n <= std::min<size_t>(2, allowed.size()); ++n) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &some);
        ASSERT_EQ(0, sched_setaffinity(0, sizeof some, &some));
        EXPECT_EQ((int)n, HelperThreads().PartsFor(1 << 20, 1));
        SetHelperThreads(3);  // the tests' own count still holds
        EXPECT_EQ(3, HelperThreads().PartsFor(1 << 20, 1));
        SetHelperThreads(0);
    }
    ASSERT_EQ(0, sched_setaffinity(0, sizeof all, &all));
}
