// Drawings of read jobs: the SVG parsed back, the PNG's pixels, the comparison with document geometry,
// and simplotter --render on recorded files.
#include <gtest/gtest.h>

#include <cairo.h>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ChildProcesses.h"
#include "DrawingMatch.h"
#include "JobDrawing.h"
#include "PlotInterpreter.h"

using simplot::Affine;
using simplot::BezierPath;
using simplot::CirclePath;
using simplot::DrawingLayout;
using simplot::DrawingMatch;
using simplot::DrawingOptions;
using simplot::DrawingSvg;
using simplot::ExpectedPath;
using simplot::Interpretation;
using simplot::InterpretStream;
using simplot::kMmPerPoint;
using simplot::LayoutDrawing;
using simplot::MatchDrawing;
using simplot::MatchOptions;
using simplot::MatchRecording;
using simplot::MmPoint;
using simplot::Moved;
using simplot::PlotJob;
using simplot::PointsToMm;
using simplot::PolygonPath;
using simplot::WriteDrawingPng;
namespace fs = std::filesystem;
using testsupport::ShellQuoted;

namespace {

// A 10 mm square at (10, 10), moves before and after, two rows of copies and a sheet cut at 25 mm.
const char kSquareJob[] =
    "IN;IP0,0,1,1;PU400.00,400.00;PD800.00,400.00;PD800.00,800.00;PD400.00,800.00;"
    "PD400.00,400.00;PU;PU1200.00,400.00;PD;AA1400.00,400.00,360.00;PU;;JP1000.00;";

PlotJob ReadJob(const std::string& bytes) {
    Interpretation read = InterpretStream(bytes);
    EXPECT_TRUE(read.ok) << read.error;
    return read.jobs.empty() ? PlotJob{} : read.jobs.front();
}

class TempFolder {
public:
    TempFolder() {
        char folder[] = "/tmp/velosta-drawing-XXXXXX";
        if (mkdtemp(folder)) fPath = folder;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!fPath.empty()) fs::remove_all(fPath, ignored);
    }
    const std::string& Path() const { return fPath; }

private:
    std::string fPath;
};

std::vector<MmPoint> ParsePoints(const std::string& text) {
    std::vector<MmPoint> points;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        size_t comma = pair.find(',');
        points.push_back(MmPoint{std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
    }
    return points;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Simplotter() { return std::string(VELOSTA_SIMPLOTTER); }

}  // namespace

// The SVG parses as XML; its cut polylines are the job's cuts with y turned for the page, its moves are
// dashed, the sheet cut crosses the drawing at 25 mm, and the view box holds every point.
TEST(JobDrawing, SvgHoldsTheCutsMovesAndSheetCuts) {
    PlotJob job = ReadJob(kSquareJob);
    std::istringstream svg(DrawingSvg(job));
    boost::property_tree::ptree tree;
    ASSERT_NO_THROW(boost::property_tree::read_xml(svg, tree));
    const auto& root = tree.get_child("svg");
    std::istringstream box(root.get<std::string>("<xmlattr>.viewBox"));
    double vx, vy, vw, vh;
    box >> vx >> vy >> vw >> vh;
    EXPECT_EQ(root.get<std::string>("<xmlattr>.width"), std::to_string((int)std::lround(vw)) + "mm");

    std::vector<std::vector<MmPoint>> cuts, moves;
    std::vector<double> sheetCuts;
    std::string dashes;
    for (const auto& child : root) {
        if (child.first != "g") continue;
        std::string id = child.second.get<std::string>("<xmlattr>.id");
        if (id == "moves") dashes = child.second.get<std::string>("<xmlattr>.stroke-dasharray", "");
        for (const auto& element : child.second) {
            if (element.first == "polyline") {
                auto points = ParsePoints(element.second.get<std::string>("<xmlattr>.points"));
                (id == "cuts" ? cuts : moves).push_back(points);
            } else if (element.first == "line" && id == "sheet-cuts") {
                sheetCuts.push_back(element.second.get<double>("<xmlattr>.y1"));
            }
        }
    }
    EXPECT_FALSE(dashes.empty()) << "moves with the tool up are dashed";
    ASSERT_EQ(cuts.size(), 2u);
    ASSERT_EQ(cuts[0].size(), 5u);
    const double expected[5][2] = {{10, -10}, {20, -10}, {20, -20}, {10, -20}, {10, -10}};
    for (int k = 0; k < 5; k++) {
        EXPECT_NEAR(cuts[0][k].x, expected[k][0], 1e-4);
        EXPECT_NEAR(cuts[0][k].y, expected[k][1], 1e-4);
    }
    for (const MmPoint& p : cuts[1]) EXPECT_NEAR(std::hypot(p.x - 35, p.y + 10), 5, 1e-3);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(moves[0].front().x, 10, 1e-4);
    EXPECT_NEAR(moves[0].back().x, 30, 1e-4);
    EXPECT_EQ(sheetCuts, std::vector<double>{-25});
    for (const auto& stroke : cuts)
        for (const MmPoint& p : stroke) {
            EXPECT_GE(p.x, vx);
            EXPECT_LE(p.x, vx + vw);
            EXPECT_GE(p.y, vy);
            EXPECT_LE(p.y, vy + vh);
        }
}

// The PNG is drawn where the path is and nowhere else: dark pixels on the square's edges and the
// circle, white inside them, blue along the move, red on the sheet cut.
TEST(JobDrawing, PngPixelsFollowThePath) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    PlotJob job = ReadJob(kSquareJob);
    DrawingOptions options;
    options.pixelsPerMm = 8;
    std::string path = folder.Path() + "/job.png", error;
    ASSERT_TRUE(WriteDrawingPng(job, path, options, &error)) << error;
    DrawingLayout layout = LayoutDrawing(job, options);
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(image), layout.width);
    ASSERT_EQ(cairo_image_surface_get_height(image), layout.height);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    struct Rgb {
        int r, g, b;
    };
    auto pixel = [&](double xMm, double yMm) {
        int x = (int)std::floor(layout.PixelX(xMm)), y = (int)std::floor(layout.PixelY(yMm));
        const uint32_t v = *(const uint32_t*)(data + y * stride + 4 * x);
        return Rgb{(int)(v >> 16 & 0xff), (int)(v >> 8 & 0xff), (int)(v & 0xff)};
    };
    auto dark = [](Rgb c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    auto white = [](Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    struct Probe {
        const char* what;
        double x, y;
        bool expectDark;
    } probes[] = {
        {"bottom edge", 15, 10, true},      {"right edge", 20, 15, true},       {"top edge", 15, 20, true},
        {"left edge", 10, 15, true},        {"circle's right", 40, 10, true},   {"circle's top", 35, 15, true},
        {"square's inside", 15, 15, false}, {"circle's inside", 35, 10, false}, {"above the square", 15, 23, false},
        {"far corner", 43, 28, false},
    };
    for (const Probe& p : probes) {
        Rgb c = pixel(p.x, p.y);
        EXPECT_TRUE(p.expectDark ? dark(c) : white(c)) << p.what << ": " << c.r << "," << c.g << "," << c.b;
    }
    // The move from (20, 10) to (30, 10) is dashed blue: some pixels blue, some white.
    int blue = 0, gaps = 0;
    for (double x = 21; x < 29; x += 1.0 / options.pixelsPerMm) {
        Rgb c = pixel(x, 10);
        if (c.b - c.r > 50) blue++;
        if (white(c)) gaps++;
    }
    EXPECT_GT(blue, 5);
    EXPECT_GT(gaps, 5);
    int red = 0;
    for (double x = 0; x < 40; x += 0.5) {
        Rgb c = pixel(x, 25);
        if (c.r > 150 && c.g < 80 && c.b < 80) red++;
    }
    EXPECT_GT(red, 10) << "the sheet cut crosses the drawing";
    cairo_surface_destroy(image);
}

// Turned a quarter (as the plot dialog's preview shows a sheet whose origin is at its lower right), the
// plotter's first coordinate points up and its second to the left; the sheet turns with the cuts, and the
// legend's band above names the lines.
TEST(JobDrawing, TurnedDrawingWithSheetAndLegend) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    PlotJob job = ReadJob(kSquareJob);
    DrawingOptions options;
    options.pixelsPerMm = 8;
    options.quarterTurns = 1;
    options.legend = true;
    options.sheetWidthMm = 45;
    options.sheetHeightMm = 30;
    std::string path = folder.Path() + "/job.png", error;
    ASSERT_TRUE(WriteDrawingPng(job, path, options, &error)) << error;
    DrawingLayout layout = LayoutDrawing(job, options);
    EXPECT_GT(layout.legendMm, 0);
    EXPECT_LE(layout.left, -30 - options.marginMm + 1e-9) << "the sheet's second side lies to the left";
    EXPECT_GE(layout.top, 45 + layout.legendMm) << "its first side points up";
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    auto rgb = [&](int x, int y) { return *(const uint32_t*)(data + y * stride + 4 * x) & 0xffffff; };
    auto at = [&](double xMm, double yMm) {
        return rgb((int)std::floor(layout.PixelX(xMm)), (int)std::floor(layout.PixelY(yMm)));
    };
    auto dark = [](uint32_t v) { return (v >> 16 & 0xff) < 100 && (v >> 8 & 0xff) < 100 && (v & 0xff) < 100; };
    // The square (10..20, 10..20) on the plotter shows at x -20..-10, y 10..20.
    EXPECT_TRUE(dark(at(-10, 15))) << "the square's bottom edge, turned";
    EXPECT_TRUE(dark(at(-15, 20))) << "its right edge, turned";
    EXPECT_EQ(0xffffffu, at(-15, 15)) << "inside the square";
    const uint32_t sheet = at(-30, 20);
    EXPECT_TRUE(sheet != 0xffffff && !dark(sheet)) << "the sheet's far side is grey: " << std::hex << sheet;
    int inked = 0;
    for (int y = 0; y < (int)(layout.legendMm * layout.pixelsPerMm); ++y)
        for (int x = 0; x < layout.width; ++x) inked += dark(rgb(x, y));
    EXPECT_GT(inked, 50) << "the legend's lines and names";
    cairo_surface_destroy(image);
    const std::string svg = DrawingSvg(job, options);
    for (const char* text : {"id=\"legend\"", ">cut<", ">tool-up move<", ">sheet cut<", ">origin<", "id=\"sheet\""})
        EXPECT_NE(std::string::npos, svg.find(text)) << text;
}

// The comparison with the document: the square and circle match their document paths mapped to the
// sheet; a shifted drawing, a side left uncut and an extra cut are each reported with the worst point
// and the command that cut it.
TEST(DrawingMatch, ComparesTheDrawingWithTheDocument) {
    const std::string bytes = kSquareJob;
    PlotJob job = ReadJob(bytes);
    // The document in points: the square 10 mm wide at 10 mm, the circle of 5 mm radius about (35, 10) mm,
    // as four beziers (the usual circle of a drawing application).
    const double mm = 1 / kMmPerPoint;
    Affine toMm = PointsToMm();
    ExpectedPath square =
        PolygonPath("square", {{10 * mm, 10 * mm}, {20 * mm, 10 * mm}, {20 * mm, 20 * mm}, {10 * mm, 20 * mm}}, toMm);
    const double k = 0.5522847498 * 5 * mm, cx = 35 * mm, cy = 10 * mm, r = 5 * mm;
    ExpectedPath circle = BezierPath("circle",
                                     {{{cx + r, cy}, {cx + r, cy - k}, {cx + r, cy + k}},
                                      {{cx, cy + r}, {cx + k, cy + r}, {cx - k, cy + r}},
                                      {{cx - r, cy}, {cx - r, cy + k}, {cx - r, cy - k}},
                                      {{cx, cy - r}, {cx - k, cy - r}, {cx + k, cy - r}}},
                                     toMm);
    MatchOptions options;
    options.recording = &bytes;
    DrawingMatch same = MatchDrawing(job, {square, circle}, options);
    EXPECT_TRUE(same.ok) << same.report;
    EXPECT_LT(same.worstStrayMm, 0.01);
    EXPECT_LT(same.worstUncoveredMm, 0.01);
    DrawingMatch asCircle = MatchDrawing(job, {square, CirclePath("circle", cx, cy, r, toMm)}, options);
    EXPECT_TRUE(asCircle.ok) << asCircle.report;

    // Moved by 0.2 mm: off on both counts, beyond a 0.1 mm tolerance.
    DrawingMatch shifted = MatchDrawing(job, {Moved(square, 0.2, 0), Moved(circle, 0.2, 0)}, options);
    EXPECT_FALSE(shifted.ok);
    EXPECT_NEAR(shifted.worstStrayMm, 0.2, 0.01);
    EXPECT_NEAR(shifted.worstUncoveredMm, 0.2, 0.01);
    EXPECT_NE(shifted.report.find("knife-down"), std::string::npos) << shifted.report;

    // A square with one side left uncut.
    PlotJob threeSides = ReadJob("IN;PU400.00,400.00;PD800.00,400.00;PD800.00,800.00;PD400.00,800.00;PU;");
    DrawingMatch open = MatchDrawing(threeSides, {square});
    EXPECT_FALSE(open.ok);
    EXPECT_EQ(open.strayPoints, 0u);
    EXPECT_GT(open.uncoveredPoints, 0u);
    EXPECT_NEAR(open.worstUncoveredAt.x, 10, 0.01);
    EXPECT_NEAR(open.worstUncoveredMm, 5, 0.05);
    EXPECT_NE(open.report.find("\"square\""), std::string::npos) << open.report;

    // A cut the document does not hold: reported with its command.
    const std::string extra = std::string(kSquareJob) + "PU0.00,2000.00;PD400.00,2000.00;PU;";
    DrawingMatch stray = MatchDrawing(ReadJob(extra), {square, circle}, MatchOptions{0.1, 0.05, true, &extra});
    EXPECT_FALSE(stray.ok);
    EXPECT_GT(stray.strayPoints, 0u);
    EXPECT_EQ(stray.worstStrayOffset, extra.find("PD400.00,2000.00;"));
    EXPECT_NE(stray.report.find("PD400.00,2000.00;"), std::string::npos) << stray.report;

    // Nothing cut at all is no match.
    EXPECT_FALSE(MatchDrawing(PlotJob{}, {square}).ok);

    // A whole recording: two tiles, each a job of its own, make one drawing; a refused stream is no match.
    const std::string tiles =
        "IN;IP0,0,1,1;PU400.00,400.00;PD800.00,400.00;PD800.00,800.00;PU;;"
        "IN;IP0,0,1,1;PU800.00,800.00;PD400.00,800.00;PD400.00,400.00;PU;;";
    DrawingMatch both = MatchRecording(tiles, {}, {square});
    EXPECT_TRUE(both.ok) << both.report;
    EXPECT_FALSE(MatchRecording(tiles.substr(0, 65), {}, {square}).ok)
        << "without the second tile two sides are missing";
    DrawingMatch refused = MatchRecording("IN;PD1,1;", {}, {square});
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.report.find("offset 3"), std::string::npos) << refused.report;
}

// simplotter --render draws each job of a recorded file beside it, and refuses a stream it cannot read
// with the offset, writing nothing.
TEST(SimplotterRender, DrawsEachJobOfARecordedFile) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string recording = folder.Path() + "/pty.bin";
    {
        std::ofstream out(recording, std::ios::binary);
        out << "OI;ZI;OH;" << kSquareJob << "IN;IP0,0,1,1;JP2000.00;JE;";
    }
    std::string command = ShellQuoted(Simplotter()) + " --render " + ShellQuoted(recording) + " > " +
                          ShellQuoted(folder.Path() + "/out.txt") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Slurp(folder.Path() + "/out.txt");
    for (const char* name : {"pty-1.svg", "pty-1.png", "pty-2.svg", "pty-2.png"})
        EXPECT_TRUE(fs::exists(folder.Path() + "/" + name)) << name;
    EXPECT_FALSE(fs::exists(folder.Path() + "/pty-3.svg"));
    std::string summary = Slurp(folder.Path() + "/out.txt");
    EXPECT_NE(summary.find("job 1: TPL-IIc, 0.025 mm a unit, 2 cuts"), std::string::npos) << summary;
    std::istringstream svg(Slurp(folder.Path() + "/pty-1.svg"));
    boost::property_tree::ptree tree;
    EXPECT_NO_THROW(boost::property_tree::read_xml(svg, tree));

    // TPL-Ic with its own step size, drawn under a chosen name.
    const std::string tpl1 = folder.Path() + "/tpl1.bin";
    {
        std::ofstream out(tpl1, std::ios::binary);
        out << "=\x03\x03M0.00,0.00\x03"
               "D200.00,0.00\x03O0,0\x03";
    }
    command = ShellQuoted(Simplotter()) + " --render " + ShellQuoted(tpl1) + " --step 0.1 --out " +
              ShellQuoted(folder.Path() + "/drawn") + " > " + ShellQuoted(folder.Path() + "/out1.txt") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Slurp(folder.Path() + "/out1.txt");
    EXPECT_NE(Slurp(folder.Path() + "/out1.txt").find("1 cuts (20 mm)"), std::string::npos)
        << Slurp(folder.Path() + "/out1.txt");
    EXPECT_TRUE(fs::exists(folder.Path() + "/drawn-1.svg"));

    const std::string bad = folder.Path() + "/bad.bin";
    {
        std::ofstream out(bad, std::ios::binary);
        out << "IN;PU0,0;PD10,10;QQ;";
    }
    command = ShellQuoted(Simplotter()) + " --render " + ShellQuoted(bad) + " > " +
              ShellQuoted(folder.Path() + "/err.txt") + " 2>&1";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(Slurp(folder.Path() + "/err.txt").find("offset 17 (QQ;): unknown command QQ"), std::string::npos)
        << Slurp(folder.Path() + "/err.txt");
    EXPECT_FALSE(fs::exists(folder.Path() + "/bad-1.svg"));
}

// In recording mode with --render-jobs, the simulated plotter draws what it received on its
// pseudo-terminal when it stops.
TEST(SimplotterRender, RecordingModeDrawsEachJobItRecorded) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    testsupport::PtyPlotter plotter(Simplotter(), folder.Path(), {"--render-jobs"});
    ASSERT_FALSE(plotter.Pty().empty()) << plotter.Child().FirstLine();
    const std::string pty = plotter.Pty();
    {
        std::ofstream port(pty, std::ios::binary);
        port << kSquareJob;
    }
    // Wait until the plotter recorded every byte, then stop it.
    const std::string recorded = folder.Path() + "/pty.bin";
    for (int i = 0; i < 200 && (!fs::exists(recorded) || fs::file_size(recorded) < sizeof kSquareJob - 1); i++)
        usleep(20000);
    const int status = plotter.Child().Stop(SIGTERM);
    const std::string rest = plotter.Child().Output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << rest;
    EXPECT_TRUE(fs::exists(folder.Path() + "/pty-1.svg")) << rest;
    EXPECT_TRUE(fs::exists(folder.Path() + "/pty-1.png")) << rest;
    EXPECT_NE(rest.find("job 1: TPL-IIc"), std::string::npos) << rest;
}

// A recording folder that is missing is made; one that cannot be made is said at once, with the reason.
TEST(SimplotterRender, RecordingFolderIsMadeOrRefusedWithItsReason) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string exe = Simplotter();
    const std::string missing = folder.Path() + "/not/yet";
    std::string line;
    {
        testsupport::PtyPlotter plotter(exe, missing);
        line = plotter.Child().FirstLine();
        plotter.Child().Stop(SIGKILL);  // the folder is made before the line is printed: nothing else is wanted of it
    }
    EXPECT_EQ(line.rfind("pty ", 0), 0u) << line;
    EXPECT_TRUE(fs::is_directory(missing));

    const std::string blocked = folder.Path() + "/a-file/below";
    { std::ofstream(folder.Path() + "/a-file") << "x"; }
    std::string said;
    EXPECT_EQ(testsupport::RunCommand(ShellQuoted(exe) + " --pty --record " + ShellQuoted(blocked), &said), 2) << said;
    EXPECT_NE(said.find("cannot record into " + blocked + ": Not a directory"), std::string::npos) << said;
}
