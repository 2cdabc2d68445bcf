// "Plot Selected Paths..." as a user runs it: vhost opens a drawing with the real plug-in, selects all and
// plots to the simulated plotter on a pseudo-terminal; the recording is read back and cutcheck judges it
// against the drawing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ChildProcesses.h"
#include "PlotInterpreter.h"

using testsupport::PtyPlotter;
using testsupport::ReadWholeFile;
using testsupport::RunCommand;

namespace {

// "Plot Selected Paths..." on everything of the document, to the simulated plotter on a pseudo-terminal that
// records into dir: Plot in the plot dialog, Plot in the plot-parameter dialog, then Close.
void PlotAllInVhost(const std::string& document, const std::string& dir, std::string* output) {
    std::ofstream(dir + "/answers.txt") << "click 9\nclick 1\nclick 11\n";
    PtyPlotter plotter(std::string(VELOSTA_BUILD_DIR_FOR_TESTS) + "/testing/plotter/simplotter", dir);
    ASSERT_FALSE(plotter.Pty().empty());
    const std::string build = VELOSTA_BUILD_DIR_FOR_TESTS;
    const std::string command =
        "VELOSTA_SERIAL_DEVICES='sim=" + plotter.Pty() + "' '" + build + "/host/vhost' --batch --plugins '" + build +
        "/plugins' --prefs '" + dir +
        "' --pref Setup=b:1 --pref VersionNumber=s:8.4.1 --pref OnlineInfoCheck=b:0 --pref PortType=0 --pref Port=sim "
        "--pref OpenPath=b:0 --pref LineWidth=b:0 --pref OtherCheck=b:0 --open '" +
        document + "' --select-all --dialog-script '" + dir + "/answers.txt' --menu 'Velosta Select Plot'";
    ASSERT_EQ(RunCommand(command, output), 0) << *output;
    plotter.Stop();
}

// cutcheck's verdict on the recording in dir against the document; a test fails when it finds no match.
std::string CutCheckVerdict(const std::string& dir, const std::string& document) {
    const std::string build = VELOSTA_BUILD_DIR_FOR_TESTS;
    std::string verdict;
    EXPECT_EQ(RunCommand("'" + build + "/testing/plotter/cutcheck' '" + dir + "/pty.bin' '" + document + "'", &verdict),
              0)
        << verdict;
    return verdict;
}

}  // namespace

// Selected symbol instances are cut as the paths they stand for, nested ones too: once the art preparation
// broke each instance into a group that was not selected, and only the rectangle beside them was cut;
// cutcheck read the instances as nothing and found the one cut a match.
TEST(PlotInVhost, SelectedSymbolInstancesAreCutAndJudgedAsTheArtTheyStandFor) {
    char made[] = "/tmp/velosta-vhost-plot-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string dir = made, document = dir + "/symbols.svg";
    std::ofstream(document)
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100mm\"\n"
           "  height=\"100mm\" viewBox=\"0 0 100 100\"><defs><path id=\"s\" d=\"M0,0 L10,0 L10,10 L0,10 Z\" "
           "fill=\"none\"\n  stroke=\"#000\"/><g id=\"two\"><use xlink:href=\"#s\"/><use xlink:href=\"#s\" x=\"0\" "
           "y=\"15\"/></g></defs><g id=\"L1\"><rect x=\"60\" y=\"60\" width=\"20\" height=\"20\" fill=\"none\" "
           "stroke=\"#000\"/>\n  <use xlink:href=\"#s\" x=\"10\" y=\"10\"/><use xlink:href=\"#s\" x=\"30\" "
           "y=\"10\"/><use xlink:href=\"#two\" x=\"10\" y=\"40\"/></g></svg>\n";
    std::string output;
    PlotAllInVhost(document, dir, &output);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(output.find("alert"), std::string::npos) << output;
    const std::string recording = ReadWholeFile(dir + "/pty.bin");
    simplot::Interpretation read = simplot::InterpretStream(recording);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.jobs.size(), 1u) << output;
    EXPECT_EQ(read.jobs[0].CutCount(), 5u) << "the rectangle, two instances and the two of a nested one";
    const std::string verdict = CutCheckVerdict(dir, document);
    EXPECT_NE(verdict.find("of the 5 paths of the art"), std::string::npos) << verdict;
    std::system(("rm -rf '" + dir + "'").c_str());
}

// Art seen through clipping masks (SVG clip-path: a half-hidden disc, a bar through a disc, nested clips, a
// compound clip path, a clip that hides everything, a clip path of its own paint) is cut as far as it shows,
// and cutcheck judges the cuts against what shows.
TEST(PlotInVhost, ClippedArtIsCutAsItShows) {
    char made[] = "/tmp/velosta-vhost-plot-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string dir = made, document = std::string(VELOSTA_DOCUMENTS_FOR_TESTS) + "/clipped-art.svg";
    std::string output;
    PlotAllInVhost(document, dir, &output);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(output.find("alert"), std::string::npos) << output;
    const std::string verdict = CutCheckVerdict(dir, document);
    EXPECT_NE(verdict.find("MATCH: 1 copies"), std::string::npos) << verdict;
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The settings' box that decides whether hidden art is cut says so, in the words a person reads beside it:
// once it read "Show only the layers that hold selected paths", and unticking it made Plot cut a hidden
// layer's square. The box is ticked or unticked in the settings dialog, then the whole document is plotted.
TEST(PlotInVhost, TheSettingsBoxOfHiddenArtSaysWhatPlotThenCuts) {
    const struct {
        const char* language;
        const char* stored;  // the box as the preferences hold it before the dialog
        const char* set;     // what the person makes of it
        const char* label;   // the box's text, UTF-8
        size_t cuts;         // the shown layer's square, and the hidden one's when the box is off
    } cases[] = {
        {"en_US", "b:1", "off", "Cut only visible layers and objects", 2},
        {"en_US", "b:0", "on", "Cut only visible layers and objects", 1},
        {"ja_JP", "b:1", "off",
         "\xE8\xA1\xA8\xE7\xA4\xBA\xE4\xB8\xAD\xE3\x81\xAE\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4\xE3\x83\xBC\xE3\x81\xA8"
         "\xE3\x82\xAA\xE3\x83\x96\xE3\x82\xB8\xE3\x82\xA7\xE3\x82\xAF\xE3\x83\x88\xE3\x81\xA0\xE3\x81\x91\xE3\x82\x92"
         "\xE3\x82\xAB\xE3\x83\x83\xE3\x83\x88\xE3\x81\x99\xE3\x82\x8B",  // 表示中のレイヤーとオブジェクトだけをカットする
         2},
    };
    const std::string build = VELOSTA_BUILD_DIR_FOR_TESTS;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.set);
        char made[] = "/tmp/velosta-vhost-hidden-XXXXXX";
        ASSERT_NE(mkdtemp(made), nullptr);
        const std::string dir = made, document = dir + "/hidden.svg";
        std::ofstream(document)
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
               "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"\n"
               "  width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">\n"
               "  <g inkscape:groupmode=\"layer\" id=\"shown\" inkscape:label=\"Shown\"><rect x=\"10\" y=\"10\" "
               "width=\"20\" height=\"20\" fill=\"none\" stroke=\"#000\"/></g>\n"
               "  <g inkscape:groupmode=\"layer\" id=\"hidden\" inkscape:label=\"Hidden\" style=\"display:none\"><rect "
               "x=\"60\" y=\"60\" width=\"20\" height=\"20\" fill=\"none\" stroke=\"#000\"/></g>\n</svg>\n";
        // The settings: the box, then OK. The plot dialog: Plot, Plot in the plot-parameter dialog, then Close.
        std::ofstream(dir + "/answers.txt") << "set 47 " << c.set << "\nclick 1\nclick 9\nclick 1\nclick 11\n";
        PtyPlotter plotter(build + "/testing/plotter/simplotter", dir);
        ASSERT_FALSE(plotter.Pty().empty());
        const std::string command =
            "VELOSTA_LOOPBACK_ONLY=1 VELOSTA_SERIAL_DEVICES='sim=" + plotter.Pty() + "' '" + build +
            "/host/vhost' --batch --language " + c.language + " --plugins '" + build + "/plugins' --prefs '" + dir +
            "' --pref Setup=b:1 --pref VersionNumber=s:8.4.1 --pref OnlineInfoCheck=b:0 --pref PortType=0 --pref "
            "Port=sim --pref LANBroadcastAddress=127.255.255.255 --pref OpenPath=b:0 --pref LineWidth=b:0 --pref "
            "OtherCheck=b:0 --pref DispLayerOnly=" +
            c.stored + " --open '" + document + "' --dialog-script '" + dir +
            "/answers.txt' --menu 'Velosta Setup' --menu 'Velosta Plot'";
        std::string output;
        ASSERT_EQ(RunCommand(command, &output), 0) << output;
        plotter.Stop();
        EXPECT_NE(output.find(std::string("set 47 \"") + c.set + "\" (\"" + c.label + "\")"), std::string::npos)
            << output;
        EXPECT_EQ(output.find("alert"), std::string::npos) << output;
        const simplot::Interpretation read = simplot::InterpretStream(ReadWholeFile(dir + "/pty.bin"));
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_EQ(read.jobs.size(), 1u) << output;
        EXPECT_EQ(read.jobs[0].CutCount(), c.cuts);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
}
