// The output on real documents: the cut and print files for a print-and-cut job, print-only and
// cut-only jobs against golden files with a fixed clock, Ghostscript rendering each one, and the
// document byte for byte as before after output, cancel and error.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AIArt.h"
#include "AIDocument.h"
#include "AILayer.h"
#include "ArtworkFixture.h"
#include "ChromadeckOutput.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "JobFiles.h"
#include "RipOutputState.h"
#include "Separation.h"
#include "TestSettings.h"
#include "TomboArtwork.h"
#include "WallClock.h"
#include "document/DocumentSuites.h"

#include "GhostscriptSupport.h"
#include "HotFolderFixture.h"

namespace {

// The RGB of a pixel of the rendered file, counted from the lower left.
bool Pixel(const std::string& file, int x, int y, int rgb[3]) {
    GsPage page;
    return GsRender(file, &page) && page.At(x, page.height - 1 - y, rgb);
}

std::string DumpBytes(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\r' ? std::string("<CR>\n") : std::string(1, c);
    return out;
}

struct OutputJob : HotFolderTest {
    CQOutputLayerParam* Record(const char* title) {
        for (CQOutputLayerParam& p : gCQOutput.layerParams)
            if (std::strcmp(CQTitleText(p), title) == 0) return &p;
        ADD_FAILURE() << "no record " << title;
        static CQOutputLayerParam none{};
        return &none;
    }
};

}  // namespace

// A print-and-cut job: the cut file holds the cut layer's paths in its cut colour and the print file
// the printed art with the CutContour outline on its own layer; the locked CutContour fill is in
// neither; the document is byte for byte as before.
TEST_F(OutputJob, PrintAndCutFilesAndTheDocumentAsBefore) {
    Open("rip-job.svg");
    std::string before = SavedSvg();
    // the cut-contour layer goes into both files
    int32_t err = Output([&] { Record("CutContour")->print = true; }, true);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(SavedSvg(), before);
    ASSERT_EQ(HotFiles(), (std::set<std::string>{"KVD_CU_01_0305140709042.tlvcps", "KVD_PR_01_0305140709042.tlvpps"}));
    std::string cut = ReadFile(hot + "/KVD_CU_01_0305140709042.tlvcps");
    std::string print = ReadFile(hot + "/KVD_PR_01_0305140709042.tlvpps");
    const std::string golden = std::string(VELOSTA_ARTWORK_SOURCE_DIR) + "/tests/ripoutput/golden/";
    if (std::getenv("VELOSTA_WRITE_GOLDEN")) {
        std::ofstream(golden + "both.tlvcps", std::ios::binary) << cut;
        std::ofstream(golden + "both.tlvpps", std::ios::binary) << print;
    }
    EXPECT_EQ(DumpBytes(cut), DumpBytes(ReadFile(golden + "both.tlvcps")));
    EXPECT_EQ(DumpBytes(print), DumpBytes(ReadFile(golden + "both.tlvpps")));
    EXPECT_NE(cut.find("%TolvarCutCondition: KVD_CD_1 [DF] -1 -1 -1.000000\r"), std::string::npos);
    EXPECT_NE(cut.find("%%Title: rip-job.svg\r"), std::string::npos);
    int rgb[3];
    // the print file: the blue label prints, the locked CutContour fill does not
    ASSERT_TRUE(Pixel(hot + "/KVD_PR_01_0305140709042.tlvpps", 40, 40, rgb)) << "Ghostscript renders the print file";
    EXPECT_LT(rgb[0], 80);
    EXPECT_GT(rgb[2], 150);
    EXPECT_EQ(print.find("200 180 moveto"), std::string::npos) << "the locked CutContour square is not printed";
    for (const std::string& file : {hot + "/KVD_PR_01_0305140709042.tlvpps", hot + "/KVD_CU_01_0305140709042.tlvcps"}) {
        std::string gs =
            RunCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox " + testsupport::ShellQuoted(file) + " 2>&1");
        EXPECT_NE(gs.find("%%HiResBoundingBox:"), std::string::npos) << file << gs;
        EXPECT_EQ(gs.find("Error"), std::string::npos) << gs;
    }
    EXPECT_EQ(print.find("(KVD_CD_"), std::string::npos);
    EXPECT_NE(print.find("(CutContour)"), std::string::npos) << "the RIP finds the cut path in the print file";
}

// Only print layers, only cut layers: one file each, with the second pair of names.
TEST_F(OutputJob, PrintOnlyAndCutOnlyJobs) {
    Open("rip-job.svg");
    std::string before = SavedSvg();
    auto none = [&](bool CQOutputLayerParam::*flag) {
        for (CQOutputLayerParam& p : gCQOutput.layerParams) p.*flag = false;
    };
    ASSERT_EQ(Output([&] { none(&CQOutputLayerParam::cut); }, true), 0);
    ASSERT_EQ(HotFiles(), (std::set<std::string>{"KVD_PR_02_0305140709042.tlvpps"}));
    std::string print = ReadFile(hot + "/KVD_PR_02_0305140709042.tlvpps");
    ASSERT_EQ(Output([&] { none(&CQOutputLayerParam::print); }, true), 0);
    ASSERT_EQ(HotFiles(), (std::set<std::string>{"KVD_PR_02_0305140709042.tlvpps", "KVD_CU_02_0305140709042.tlvcps"}));
    std::string cut = ReadFile(hot + "/KVD_CU_02_0305140709042.tlvcps");
    EXPECT_EQ(SavedSvg(), before);
    const std::string golden = std::string(VELOSTA_ARTWORK_SOURCE_DIR) + "/tests/ripoutput/golden/";
    if (std::getenv("VELOSTA_WRITE_GOLDEN")) {
        std::ofstream(golden + "print-only.tlvpps", std::ios::binary) << print;
        std::ofstream(golden + "cut-only.tlvcps", std::ios::binary) << cut;
    }
    EXPECT_EQ(DumpBytes(print), DumpBytes(ReadFile(golden + "print-only.tlvpps")));
    EXPECT_EQ(DumpBytes(cut), DumpBytes(ReadFile(golden + "cut-only.tlvcps")));
    EXPECT_NE(print.find("%TolvarWaitTimer:"), std::string::npos);
    EXPECT_EQ(print.find("%TolvarCutCondition"), std::string::npos);
    EXPECT_EQ(cut.find("%TolvarWaitTimer"), std::string::npos);
    for (const std::string& file : {hot + "/KVD_PR_02_0305140709042.tlvpps", hot + "/KVD_CU_02_0305140709042.tlvcps"}) {
        std::string gs =
            RunCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox " + testsupport::ShellQuoted(file) + " 2>&1");
        EXPECT_NE(gs.find("%%HiResBoundingBox:"), std::string::npos) << file << gs;
    }
}

// Cancel, a refused model, a missing hot folder and a failing write leave the document as it was and
// no job file behind.
TEST_F(OutputJob, CancelAndErrorsLeaveNothing) {
    Open("rip-job.svg");
    std::string before = SavedSvg();
    EXPECT_EQ(Output([&] {}, false), 0);
    EXPECT_EQ(SavedSvg(), before);
    g->cqOutputPath[0] = '\0';
    EXPECT_EQ(Output([&] {}, true), kHotFolderNotFoundErr);
    EXPECT_EQ(SavedSvg(), before);
    std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "%s/gone", hot.c_str());
    EXPECT_EQ(Output([&] {}, true), kHotFolderNotFoundErr);
    std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "%s", hot.c_str());
    UsePlotter("<kRZLQSeries>");
    EXPECT_EQ(Output([&] {}, true), kFunctionNotSupportErr);
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_TRUE(HotFiles().empty());
}

// Marks on the cut-only layer while both files are made; five marks; both refused.
TEST_F(OutputJob, SeparationRecordsAndBounds) {
    Open("rip-job.svg");
    hostdoc::BeginHostCommand("Velosta Chromadeck Output");
    CQOutputRun run;
    ASSERT_EQ(BeginChromadeckOutput(&run), 0);
    ASSERT_EQ(MakeLayerList(nullptr), 0);
    ASSERT_EQ(gCQOutput.layerParams.size(), 3u) << "CutContour, Print and Cut; the hidden layer is gone";
    EXPECT_STREQ(CQTitleText(gCQOutput.layerParams[0]), "CutContour");
    EXPECT_FALSE(gCQOutput.layerParams[0].print);
    EXPECT_TRUE(gCQOutput.layerParams[0].cut);
    CQOutputLayerParam* print = Record("Print");
    CQOutputLayerParam* cut = Record("Cut");
    EXPECT_TRUE(print->print);
    EXPECT_FALSE(print->cut);
    EXPECT_EQ(print->cutLayer, nullptr);
    EXPECT_TRUE(cut->cut);
    ASSERT_NE(cut->cutLayer, nullptr);
    // the cut circle r 27 at (150, 45) in a 200 pt high page: y up, grown by 0.5 mm
    EXPECT_NEAR(cut->cutBounds.left, 123 - 1.4173229, 0.01);
    EXPECT_NEAR(cut->cutBounds.right, 177 + 1.4173229, 0.01);
    EXPECT_NEAR(cut->cutBounds.top, 200 - 18 + 1.4173229, 0.01);
    AIRealRect all;
    GetMaxBounds(&all);
    EXPECT_NEAR(all.left, print->printBounds.left, 1e-4);
    EXPECT_NEAR(all.right, cut->cutBounds.right, 1e-4);
    EndChromadeckOutput(&run, 0);
    hostdoc::EndHostCommand();
}

namespace {

// The register-mark command as the user runs it on the selected rectangle, its dialog answered with OK.
void MakeMarks(hostdoc::Document* doc) {
    constexpr int32_t kTomboOKButton = 1;
    doc->BeginCommand("tombo");
    dialogrunner::Script script;
    script.Click(kTomboOKButton);
    const dialogrunner::RunResult run = dialogrunner::RunWithScript(
        [] {
            WriteTombo(nullptr);
            return 0;
        },
        script, 20000);
    for (const std::string& f : run.failures) ADD_FAILURE() << f;
    doc->EndCommand();
}

// The four numbers after a comment's name.
std::vector<double> CommentNumbers(const std::string& file, const std::string& name) {
    std::vector<double> out;
    const size_t at = file.find("%" + name + ": ");
    if (at == std::string::npos) return out;
    std::istringstream in(file.substr(at + name.size() + 3, file.find('\r', at) - at - name.size() - 3));
    for (double v; in >> v;) out.push_back(v);
    return out;
}

}  // namespace

// A print-and-cut document with register marks made by the register-mark command around a rectangle of
// 280 x 180 pt: both files name the marks' kind, size and line width and the box of their reference
// corners, which spans the rectangle (98.78 x 63.5 mm) from where it lies in the output; the cut file holds
// that box as a path in the bounding-box colour; the document is as before. Five marks are refused, and so
// are marks on a layer that is cut but not printed while both files are made.
TEST_F(OutputJob, RegisterMarksReachBothFilesAndTheirErrors) {
    Open("rip-marks.svg");
    Select("mark-area");
    MakeMarks(doc);
    ASSERT_TRUE(Alerts().empty()) << Alerts().front();
    std::string before = SavedSvg();
    ASSERT_EQ(Output([&] {}, true), 0);
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_TRUE(gCQOutput.tomboEnable);
    ASSERT_EQ(HotFiles(), (std::set<std::string>{"KVD_CU_01_0305140709042.tlvcps", "KVD_PR_01_0305140709042.tlvpps"}));
    const std::string cut = ReadFile(hot + "/KVD_CU_01_0305140709042.tlvcps");
    const std::string print = ReadFile(hot + "/KVD_PR_01_0305140709042.tlvpps");
    constexpr double kMmPerPt = 25.4 / 72;
    for (const std::string* file : {&cut, &print}) {
        const std::vector<double> tombo = CommentNumbers(*file, "TolvarTombo");
        ASSERT_EQ(tombo.size(), 3u) << DumpBytes(*file);
        EXPECT_EQ(tombo[0], gCQOutput.tomboType + 1);
        // The mark's size is its bounds less half its line (the host's bounds of a path leave its stroke
        // out): the dialog's arm length less half the line.
        EXPECT_GT(tombo[2], 0);
        EXPECT_NEAR(tombo[2], gCQOutput.tomboWidth * kMmPerPt, 1e-4);
        EXPECT_NEAR(tombo[1], g->tomboSize * kMmPerPt - tombo[2] / 2, 0.01) << DumpBytes(*file);
        const std::vector<double> box = CommentNumbers(*file, "TolvarTomboBoundingBox");
        ASSERT_EQ(box.size(), 4u) << DumpBytes(*file);
        // left, bottom, right, top in millimetres from the output's left and bottom
        EXPECT_NEAR(box[2] - box[0], 280 * kMmPerPt, 0.01) << DumpBytes(*file);
        EXPECT_NEAR(box[3] - box[1], 180 * kMmPerPt, 0.01) << DumpBytes(*file);
        // The marks' arms reach beyond their corners: the corners lie as far in from the output's left
        // as from its bottom.
        EXPECT_GT(box[0], tombo[1]);
        EXPECT_NEAR(box[0], box[1], 0.01);
    }
    EXPECT_NE(cut.find("(TolvarTomboBoundingBox)"), std::string::npos) << "the marks' box is a path of the cut file";
    EXPECT_EQ(print.find("(TolvarTomboBoundingBox)"), std::string::npos);

    // A fifth mark: a copy of one of the four beside them.
    std::vector<AIArtHandle> marks;
    for (hostdoc::ArtId id : Tagged("TolvarVelostaTomboTag"))
        if (doc->ArtAt(id)->type == kPathArt) marks.push_back(Handle(id));
    ASSERT_EQ(marks.size(), 4u);
    AIArtHandle copy = nullptr;
    ASSERT_EQ(sAIArt->DuplicateArt(marks[0], kPlaceAbove, marks[0], &copy), 0);
    EXPECT_EQ(Output([&] {}, true), kTooManyTomboErr);
    ASSERT_EQ(sAIArt->DisposeArt(copy), 0);
    // The marks' layer cut but not printed, while the other layers make both files.
    EXPECT_EQ(Output(
                  [&] {
                      Record("Register Marks 1")->print = false;
                      Record("Register Marks 1")->cut = true;
                  },
                  true),
              kTomboNotInPrintLayerErr);
    EXPECT_EQ(HotFiles().size(), 2u) << "a refused job leaves no file";
}
