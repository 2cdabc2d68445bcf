// The path tools and the weeding lines in the real vhost with the real bundle: a dialog answered by a script changes the
// document, a cancel leaves the saved file byte for byte, and undo gives the document back; a clip group
// selected next to unselected art is all that a tool works on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcesses.h"

namespace {

using testsupport::ReadWholeFile;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

// The element of the SVG text that carries the id, from its "<" to its ">" (empty when it is not there).
std::string Element(const std::string& svg, const std::string& id) {
    const size_t at = svg.find("id=\"" + id + "\"");
    if (at == std::string::npos) return std::string();
    const size_t open = svg.rfind('<', at), close = svg.find('>', at);
    return svg.substr(open, close - open + 1);
}

}  // namespace

// Only the clip group is selected: every tool that resolves the clipping works on it and leaves the art
// beside it (and the placed image, which no tool may take) as it was. The stroked clip of the preparation
// fixture brings the stroke caution of trapping and weeding first, which the scripts answer with OK;
// trapping needs two colours that overlap, which the clip group of trap-clip-beside.svg holds, with an
// overlapping red and blue pair beside it that a grown selection would trap too.
TEST(PathToolsInVhost, AClipGroupSelectedNextToOtherArtIsAllThatChanges) {
    char folder[] = "/tmp/velosta-clip-select-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    std::ofstream(dir + "/vhost-preferences.txt")
        << "# vhost preferences 1\ns\tVelosta51\tLanguage\tENGLISH\nb\tVelosta51\tSetup\t1\n"
           "s\tVelosta51\tVersionNumber\t8.4.1\nb\tVelosta51\tOnlineInfoCheck\t0\n";
    // OK of the shadow and of the weeding dialog is item 3, of the trapping dialog item 1.
    std::ofstream(dir + "/ok3.txt") << "click 3\n";
    std::ofstream(dir + "/none.txt") << "";
    std::ofstream(dir + "/trap.txt") << "click 1\n";
    std::ofstream(dir + "/caution-weed.txt") << "caution ok\nclick 3\n";
    const std::string build = VELOSTA_BUILD_DIR_FOR_TESTS,
                      documents = std::string(VELOSTA_ARTWORK_SOURCE_DIR) + "/testing/documents/";
    const std::vector<const char*> preparation = {"photo", "half", "outer", "only", "one", "two", "nopaint", "plain"};
    struct Case {
        const char* menu;
        const char* script;
        const char* document;
        std::vector<const char*> unselected;
        const char* changed;  // a text the changed file holds
    } cases[] = {
        {"Velosta Filter Overlap", "none", "preparation.svg", preparation, "clipgroup"},
        {"Velosta Shadow", "ok3", "preparation.svg", preparation, "clipgroup"},
        {"Velosta Weed Tool", "caution-weed", "preparation.svg", preparation, "TolvarVelostaWeedTag"},
        {"Velosta Filter Trapping",
         "trap",
         "trap-clip-beside.svg",
         {"red", "blue", "outer", "one", "two"},
         "clipgroup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        const std::string command = ShellQuoted(build + "/host/vhost") + " --plugins " +
                                    ShellQuoted(build + "/plugins") + " --prefs " + ShellQuoted(dir) + " --open " +
                                    ShellQuoted(documents + c.document) + " --save " +
                                    ShellQuoted(dir + "/before.svg") + " --select-id clipgroup --dialog-script " +
                                    ShellQuoted(dir + "/" + c.script + ".txt") + " --menu " + ShellQuoted(c.menu) +
                                    " --save " + ShellQuoted(dir + "/after.svg");
        std::string output;
        ASSERT_EQ(RunCommand(command, &output), 0) << output;
        EXPECT_EQ(output.find("alert"), std::string::npos) << output;
        EXPECT_EQ(output.find("cancelled"), std::string::npos) << "every dialog is answered by the script\n" << output;
        EXPECT_NE(output.find("menu: \"" + std::string(c.menu) + "\" returned 0"), std::string::npos) << output;
        const std::string before = ReadWholeFile(dir + "/before.svg"), after = ReadWholeFile(dir + "/after.svg");
        EXPECT_NE(after, before) << "the clip group was worked on";
        EXPECT_NE(after.find(c.changed), std::string::npos) << after;
        for (const char* id : c.unselected) {
            SCOPED_TRACE(id);
            ASSERT_NE(Element(before, id), std::string());
            EXPECT_EQ(Element(after, id), Element(before, id));
        }
        if (std::string(c.changed) == "TolvarVelostaWeedTag") {
            // The weeding frame lies 5 mm (14.17 pt) around what shows of the clip group's art (its circle,
            // 85 to 165 pt across, shows only inside the clip's square, 100 to 150 pt), not around the layer's
            // art, which reaches 240 pt.
            const size_t path = after.find("<path velosta:tag-TolvarVelostaWeedTag");
            ASSERT_NE(path, std::string::npos) << after;
            const size_t d = after.find(" d=\"", path) + 4;
            std::istringstream points(after.substr(d, after.find('"', d) - d));
            double x = 0, y = 0, minX = 1e9, maxX = -1e9;
            char comma = 0, move = 0;
            points >> move;
            while (points >> x >> comma >> y) minX = std::min(minX, x), maxX = std::max(maxX, x);
            EXPECT_NEAR(minX, 100 - 14.173, 0.01);
            EXPECT_NEAR(maxX, 150 + 14.173, 0.01);
        }
    }
    std::system(("rm -rf " + ShellQuoted(dir)).c_str());
}

TEST(PathToolsInVhost, ScriptedDialogsChangeTheDocumentCancelKeepsItAndUndoRestoresIt) {
    char folder[] = "/tmp/velosta-path-tools-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    std::ofstream(dir + "/vhost-preferences.txt")
        << "# vhost preferences 1\ns\tVelosta51\tLanguage\tENGLISH\nb\tVelosta51\tSetup\t1\n"
           "s\tVelosta51\tVersionNumber\t8.4.1\nb\tVelosta51\tOnlineInfoCheck\t0\n";
    std::ofstream(dir + "/ok.txt") << "click 1\n";
    std::ofstream(dir + "/cancel.txt") << "click 2\n";
    // The weeding dialog's OK and Cancel are items 3 and 4.
    std::ofstream(dir + "/weed-ok.txt") << "click 3\n";
    std::ofstream(dir + "/weed-cancel.txt") << "click 4\n";
    const std::string build = VELOSTA_BUILD_DIR_FOR_TESTS,
                      documents = std::string(VELOSTA_ARTWORK_SOURCE_DIR) + "/testing/documents/";
    struct Case {
        const char* menu;
        const char* document;
        const char* changed;       // a text the changed file holds
        const char* scripts = "";  // the prefix of its dialog scripts
    } cases[] = {
        {"Velosta Filter Trapping", "trap-colours.svg", "<g>"},
        {"Velosta Outline", "frame-art.svg", "inkscape:label=\"Outline Layer 1\""},
        {"Velosta Join Path", "join-pieces.svg", " Z\""},
        {"Velosta Weed Tool", "weed-art.svg", "TolvarVelostaWeedTag", "weed-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        for (const char* answer : {"ok", "cancel"}) {
            SCOPED_TRACE(answer);
            const std::string command =
                ShellQuoted(build + "/host/vhost") + " --plugins " + ShellQuoted(build + "/plugins") + " --prefs " +
                ShellQuoted(dir) + " --open " + ShellQuoted(documents + c.document) + " --save " +
                ShellQuoted(dir + "/before.svg") + " --select-all --dialog-script " +
                ShellQuoted(dir + "/" + c.scripts + answer + ".txt") + " --menu " + ShellQuoted(c.menu) + " --save " +
                ShellQuoted(dir + "/after.svg") + " --undo --save " + ShellQuoted(dir + "/undone.svg");
            std::string output;
            ASSERT_EQ(RunCommand(command, &output), 0) << output;
            EXPECT_EQ(output.find("alert"), std::string::npos) << output;
            const std::string before = ReadWholeFile(dir + "/before.svg"), after = ReadWholeFile(dir + "/after.svg");
            if (std::string(answer) == "ok") {
                EXPECT_NE(after, before);
                EXPECT_NE(after.find(c.changed), std::string::npos) << after;
            } else {
                EXPECT_EQ(after, before);
            }
            EXPECT_EQ(ReadWholeFile(dir + "/undone.svg"), before);
        }
    }
    std::system(("rm -rf " + ShellQuoted(dir)).c_str());
}

// Divided weeding lines typed into the real dialog reach the saved document, the lowest ones too: the two
// rectangles of weed-margins.svg with 5 mm margins (the first-run default) and 7 or 8 divisions down put
// the lowest horizontal line in the frame's bottom margin, under both rectangles.
TEST(PathToolsInVhost, DividedWeedingLinesInTheBottomMarginReachTheSavedDocument) {
    char folder[] = "/tmp/velosta-weed-margins-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    std::ofstream(dir + "/vhost-preferences.txt")
        << "# vhost preferences 1\ns\tVelosta51\tLanguage\tENGLISH\nb\tVelosta51\tSetup\t1\n"
           "s\tVelosta51\tVersionNumber\t8.4.1\nb\tVelosta51\tOnlineInfoCheck\t0\n";
    const std::string build = VELOSTA_BUILD_DIR_FOR_TESTS,
                      documents = std::string(VELOSTA_ARTWORK_SOURCE_DIR) + "/testing/documents/";
    for (int down : {7, 8}) {
        SCOPED_TRACE(std::to_string(down) + " down");
        // Divide (17), 1 across (20) and the count down (22) typed into their fields, OK (3).
        std::ofstream(dir + "/divide.txt") << "click 17\nset 20 1\nset 22 " << down << "\nclick 3\n";
        const std::string command = ShellQuoted(build + "/host/vhost") + " --plugins " +
                                    ShellQuoted(build + "/plugins") + " --prefs " + ShellQuoted(dir) + " --open " +
                                    ShellQuoted(documents + "weed-margins.svg") + " --select-all --dialog-script " +
                                    ShellQuoted(dir + "/divide.txt") + " --menu \"Velosta Weed Tool\" --save " +
                                    ShellQuoted(dir + "/after.svg");
        std::string output;
        ASSERT_EQ(RunCommand(command, &output), 0) << output;
        EXPECT_EQ(output.find("alert"), std::string::npos) << output;
        EXPECT_NE(output.find("menu: \"Velosta Weed Tool\" returned 0"), std::string::npos) << output;
        // The tagged paths: the frame (closed) and the pieces of the lines, each "Mx,y x,y".
        const std::string after = ReadWholeFile(dir + "/after.svg");
        double top = 0, bottom = 0;
        bool frame = false;
        std::vector<double> heights;
        for (size_t at = after.find("<path velosta:tag-TolvarVelostaWeedTag"); at != std::string::npos;
             at = after.find("<path velosta:tag-TolvarVelostaWeedTag", at + 1)) {
            const size_t d = after.find(" d=\"", at) + 4;
            const std::string text = after.substr(d, after.find('"', d) - d);
            std::istringstream points(text.substr(1));
            std::vector<std::pair<double, double>> p;
            double x = 0, y = 0;
            char comma = 0;
            while (points >> x >> comma >> y) p.emplace_back(x, y);
            ASSERT_GE(p.size(), 2u) << text;
            if (text.find('Z') != std::string::npos) {
                frame = true;
                top = bottom = p[0].second;
                for (const auto& q : p) top = std::max(top, q.second), bottom = std::min(bottom, q.second);
                continue;
            }
            EXPECT_NEAR(p[0].second, p.back().second, 1e-3) << "1 across makes horizontal lines only: " << text;
            heights.push_back(p[0].second);
        }
        ASSERT_TRUE(frame) << after;
        std::sort(heights.begin(), heights.end());
        heights.erase(
            std::unique(heights.begin(), heights.end(), [](double a, double b) { return std::fabs(a - b) < 0.01; }),
            heights.end());
        ASSERT_EQ(heights.size(), (size_t)down - 1);
        for (int k = 1; k < down; ++k)
            EXPECT_NEAR(heights[(size_t)(down - 1 - k)], top - (top - bottom) * k / down, 0.01) << "line " << k;
        EXPECT_LT(heights.front(), bottom + 14.173) << "the lowest line lies in the bottom margin";
    }
    std::system(("rm -rf " + ShellQuoted(dir)).c_str());
}
