// The stand-in plot-file import: command streams of the three plotter languages to pen-down runs, and the
// host command that draws a delivered file into the current layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "AIPath.h"
#include "AIPreference.h"
#include "ChildProcesses.h"
#include "core/Host.h"
#include "core/HostServices.h"
#include "core/HostSuiteRegistry.h"
#include "document/DocumentModel.h"
#include "ops/PlotFileImport.h"

using hostdoc::Art;
using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;
using hostdoc::Document;
using hostdoc::LayerId;
using hostdoc::NewDocument;
using ops::PlotRun;

namespace {

// Describe renders the runs as text, one line per run: "closed:" or "open:", then each point as "
// x,y" printed with %g. For example, 10.5 prints as "10.5" and 0.00 prints as "0", so each case
// below can state its expected runs as a short string.
std::string Describe(const std::vector<PlotRun>& runs) {
    std::string out;
    char text[64];
    for (const PlotRun& run : runs) {
        out += run.closed ? "closed:" : "open:";
        for (const ops::PlotStep& p : run.points) {
            std::snprintf(text, sizeof text, " %g,%g", p.x, p.y);
            out += text;
        }
        out += "\n";
    }
    return out;
}

TEST(PlotFileParse, CommandStreamsGiveTheirPenDownRuns) {
    const struct {
        const char* name;
        std::string bytes;
        const char* runs;
    } cases[] = {
        {"TPL-IIc square closes where it began",
         "IN;IP0,0,1,1;SP1;VS10,1;PU0.00,0.00;PD400.00,0.00;PD400.00,400.00;PD0.00,400.00;PD0.00,0.00;PU;",
         "closed: 0,0 400,0 400,400 0,400\n"},
        {"full-precision numbers and several pairs in one command", "PU10.500000,-2.250000;PD20,0,20,30;",
         "open: 10.5,-2.25 20,0 20,30\n"},
        {"TPL-Ic moves end at ETX",
         std::string("=\x03\x03M0.00,0.00\x03"
                     "D100.00,0.00\x03"
                     "D100.00,100.00\x03"),
         "open: 0,0 100,0 100,100\n"},
        {"the print-and-cut frames are skipped, also their zero byte",
         std::string("GT\x01\x80PU1,1;PD2,2;GT\x01\x00", 20), "open: 1,1 2,2\n"},
        {"a pen-up move starts a second run", "PU0,0;PD5,0;PU10,0;PD10,5;PD10,10;",
         "open: 0,0 5,0\nopen: 10,0 10,5 10,10\n"},
        {"DF1 and other commands are not moves", "PU0,0;DF1;ZF30,1;PD7,0;", "open: 0,0 7,0\n"},
        {"a pen-down where the pen stands draws nothing", "PU5,5;PD5,5;PU;", ""},
        {"a malformed or non-finite move is skipped whole", "PU0,0;PD1e5,2;PDnan,1;PD3,x;PD4,0;", "open: 0,0 4,0\n"},
        {"the last command may lack its terminator", "PU0,0;PD10,0", "open: 0,0 10,0\n"},
        {"there and back again is not a closed shape", "PU0,0;PD10,0;PD0,0;", "open: 0,0 10,0 0,0\n"},
        {"nothing at all", "", ""},
    };
    // SCOPED_TRACE adds the case name to any failure inside the loop. Because EXPECT_EQ does not
    // stop the test, one failing case is reported under its name and the remaining cases still
    // run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(ops::ParsePlotCommands(c.bytes)), c.runs);
    }
}

// Each test gets its own temporary folder, a Host that uses it, a new document and the acquired
// preference suite. TearDown undoes them in reverse order.
class PlotFileImport : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the template has to be a writable array. The
        // new empty folder serves as both the plug-ins folder and the preferences folder.
        char tmpl[] = "/tmp/velosta-import-XXXXXX";
        folder = mkdtemp(tmpl);
        HostOptions options;
        options.pluginsFolder = folder;
        options.preferencesFolder = folder;
        host = std::make_unique<Host>(options);
        doc = NewDocument();
        const void* suite = nullptr;
        ASSERT_EQ(HostSuites().Acquire(kAIPreferenceSuite, kAIPreferenceSuiteVersion, &suite), kNoErr);
        prefs = static_cast<const AIPreferenceSuite*>(suite);
    }
    // The suite is released and the documents are closed while the host still exists. The folder
    // is removed last, after the host that used it is gone.
    void TearDown() override {
        HostSuites().Release(kAIPreferenceSuite, kAIPreferenceSuiteVersion);
        CloseAllDocuments();
        host.reset();
        std::system(("rm -rf " + testsupport::ShellQuoted(folder)).c_str());
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder + "/" + name;
        // The temporary ofstream is flushed and closed at the end of this statement, so the file
        // is complete before its path is handed on.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Stores the step size, the file path and a true hide-dialog flag under the import prefix.
    // These are the values the menu command is then run with.
    void HandOver(const std::string& path, double stepSize) {
        ASSERT_EQ(prefs->PutRealPreference(ops::kImportPlotFilePrefix, ops::kImportStepSizeKey, stepSize), kNoErr);
        ASSERT_EQ(prefs->PutStringPreference(ops::kImportPlotFilePrefix, ops::kImportFilePathKey, path.c_str()),
                  kNoErr);
        ASSERT_EQ(prefs->PutBooleanPreference(ops::kImportPlotFilePrefix, ops::kImportHideDialogKey, true), kNoErr);
    }

    // Keeps only the path art of the layer, in the order LayerArt gives it.
    std::vector<ArtId> LayerPaths(LayerId layer) {
        std::vector<ArtId> out;
        for (ArtId id : doc->LayerArt(layer))
            if (doc->ArtAt(id)->type == kPathArt) out.push_back(id);
        return out;
    }

    std::string folder;
    std::unique_ptr<Host> host;
    Document* doc = nullptr;
    const AIPreferenceSuite* prefs = nullptr;
};

TEST_F(PlotFileImport, TheDeliveredFileBecomesPathsOfTheCurrentLayerInPoints) {
    LayerId target = 0;
    // The new layer is made current, so the check below can confirm that the other layer gets no
    // paths.
    ASSERT_EQ(doc->InsertLayer(0, kPlaceAboveAll, "preview", &target), kNoErr);
    doc->SetCurrentLayer(target);
    // 400 steps of 0.025 mm are 10 mm, 28.3465 pt
    HandOver(Write("job.dat", "IN;PU0,0;PD400,0;PD400,400;PD0,400;PD0,0;PU800,0;PD1200,0;PU;"), 0.025);
    ASSERT_EQ(host->RunMenuItem("Velosta Import Plot File"), kNoErr);
    std::vector<ArtId> paths = LayerPaths(target);
    ASSERT_EQ(paths.size(), 2u);
    // each run goes on top: the layer's last art is the file's first run
    const Art* square = doc->ArtAt(paths[1]);
    const Art* line = doc->ArtAt(paths[0]);
    EXPECT_TRUE(square->closed);
    EXPECT_FALSE(line->closed);
    ASSERT_EQ(square->segments.size(), 4u);
    // 10 mm is 10 * 72 / 25.4 = 28.3465 pt. In the second run, PU800 is 800 * 0.025 = 20 mm and
    // PD1200 is 30 mm, which gives the 2x and 3x expected below.
    const double tenMillimetres = 10 * 72 / 25.4;
    EXPECT_NEAR(square->segments[2].p.h, tenMillimetres, 1e-4);
    EXPECT_NEAR(square->segments[2].p.v, tenMillimetres, 1e-4);
    ASSERT_EQ(line->segments.size(), 2u);
    EXPECT_NEAR(line->segments[0].p.h, 2 * tenMillimetres, 1e-4);
    EXPECT_NEAR(line->segments[1].p.h, 3 * tenMillimetres, 1e-4);
    EXPECT_TRUE(LayerPaths(doc->NthLayer(1)).empty()) << "the other layer is left alone";

    // a smaller step size scales the job down
    for (ArtId id : paths) doc->DisposeArt(id);
    // The earlier paths are disposed first, so only the new run is counted. 400 steps of 0.0125 mm
    // make 5 mm, which is half of tenMillimetres.
    HandOver(Write("job.dat", "PU0,0;PD400,0;"), 0.0125);
    ASSERT_EQ(host->RunMenuItem("Velosta Import Plot File"), kNoErr);
    paths = LayerPaths(target);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NEAR(doc->ArtAt(paths[0])->segments[1].p.h, tenMillimetres / 2, 1e-4);
}

TEST_F(PlotFileImport, AMissingFileIsAClearErrorAndDrawsNothing) {
    const size_t before = doc->LivingArtCount();
    // Both a path that does not exist and a directory must return kImportFileNotFoundErr, and the
    // living-art count must stay unchanged.
    HandOver(folder + "/gone.dat", 0.025);
    EXPECT_EQ(host->RunMenuItem("Velosta Import Plot File"), ops::kImportFileNotFoundErr);
    HandOver(folder, 0.025);  // a folder is not a readable file
    EXPECT_EQ(host->RunMenuItem("Velosta Import Plot File"), ops::kImportFileNotFoundErr);
    EXPECT_EQ(doc->LivingArtCount(), before);
}

TEST_F(PlotFileImport, ARunLongerThanAPathHoldsGoesOnInTheNextPath) {
    std::string bytes = "PU0,0;";
    // The PU start plus points - 1 PD moves give exactly points points. Since x grows by one at
    // each move, no move lands where the pen already stands, so none is dropped.
    const int points = kMaxPathSegments + 10;
    for (int k = 1; k < points; ++k) bytes += "PD" + std::to_string(k) + "," + std::to_string(k % 2) + ";";
    // A step of 25.4 / 72 mm is one point, so the move to k lands at k pt.
    ASSERT_EQ(ops::ImportPlotFile(*doc, Write("long.dat", bytes), 25.4 / 72), kNoErr);  // one step, one point
    std::vector<ArtId> paths = LayerPaths(doc->CurrentLayer());
    ASSERT_EQ(paths.size(), 2u);
    const Art* first = doc->ArtAt(paths[1]);
    const Art* rest = doc->ArtAt(paths[0]);
    ASSERT_EQ(first->segments.size(), (size_t)kMaxPathSegments);
    // The second path starts on the last point of the first, so that shared point is counted once.
    // For example, kMaxPathSegments + 11 - 1 = points.
    EXPECT_EQ(first->segments.size() + rest->segments.size() - 1, (size_t)points) << "no point is lost";
    EXPECT_NEAR(rest->segments[0].p.h, first->segments.back().p.h, 1e-6);
    // The last move is PD(points - 1), so the second path must end at x = points - 1.
    EXPECT_NEAR(rest->segments.back().p.h, points - 1, 1e-3);
}

}  // namespace
