// The job comments inserted into a 200 MB EPS (the file is linked into place before each run, so only the
// insertion is timed), and a whole output of a 10,000-path document: both files, then the undo.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchmarkPlugin.h"
#include "ChromadeckOutput.h"
#include "Globals.h"
#include "HarnessStart.h"
#include "JobFiles.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "Preferences.h"
#include "RipOutputState.h"
#include "Separation.h"
#include "ToolServices.h"
#include "document/DocumentModel.h"
#include "document/DocumentSuites.h"

namespace {

using hostdoc::ArtId;

std::string TempFolder() {
    static std::string folder = [] {
        char tmpl[] = "/tmp/velosta-bench-rip-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    return folder;
}

// The plug-in's record and language as start-up leaves them (the harness needs a display).
void BM_InsertPSComment200MB(benchmark::State& state) {
    if (!StartHarnessWithServices()) {
        state.SkipWithError("no display");
        return;
    }
    const std::string master = TempFolder() + "/master.eps";
    {
        FILE* f = std::fopen(master.c_str(), "wb");
        std::fputs("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%Title: big\n%%EndComments\n", f);
        std::string line = "0 0 moveto 100 100 lineto stroke % filler filler filler filler filler filler\n";
        std::string chunk;
        while (chunk.size() < (1u << 20)) chunk += line;
        for (int i = 0; i < 200; ++i) std::fwrite(chunk.data(), 1, chunk.size(), f);
        std::fclose(f);
    }
    struct stat info;
    stat(master.c_str(), &info);
    const std::string source = TempFolder() + "/job.tmp", destination = TempFolder() + "/job.tlvpps";
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(destination.c_str());
        if (link(master.c_str(), source.c_str()) != 0) state.SkipWithError("cannot link the source");
        state.ResumeTiming();
        if (InsertPSComment(source.c_str(), destination.c_str(), true, "KVD_PR_02_0101000000000", "big") != 0)
            state.SkipWithError("insertion failed");
    }
    state.counters["MB"] = (double)info.st_size / 1e6;
    std::remove(destination.c_str());
    std::remove(master.c_str());
}
BENCHMARK(BM_InsertPSComment200MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// 10,000 squares on the printing layer, each filled and outlined in CutContour: a print-and-cut job.
void MakeJob() {
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    AICustomColor spot{};
    spot.kind = kCustomFourColor;
    spot.c.f = AIFourColorStyle{0, 1, 0, 0};
    spot.flag = kCustomSpotColor;
    uint32_t cutContour = 0;
    doc->NewCustomColor("CutContour", spot, &cutContour);
    AIColor stroke{};
    stroke.kind = kCustomColor;
    stroke.c.c.color = (AICustomColorHandle)(uintptr_t)hostdoc::PackHandle(*doc, cutContour);
    const ArtId group = doc->LayerAt(doc->NthLayer(0))->group;
    for (int i = 0; i < 10000; ++i) {
        const double x = (i % 100) * 12.0, y = (i / 100) * 12.0;
        ArtId id = 0;
        doc->NewArt(kPathArt, kPlaceInsideOnBottom, group, &id);
        doc->SetSegments(id, {Corner(x, y), Corner(x + 10, y), Corner(x + 10, y + 10), Corner(x, y + 10)});
        doc->SetClosed(id, true);
        AIPathStyle style = hostdoc::DefaultPathStyle();
        style.fillPaint = true;
        style.fill.color = hostdoc::GrayColor(0.5);
        style.strokePaint = true;
        style.stroke.color = stroke;
        style.stroke.width = 0.25;
        doc->SetStyle(id, style);
    }
    doc->EndCommand();
}

void BM_FullOutput10000Paths(benchmark::State& state) {
    if (!StartHarnessWithServices()) {
        state.SkipWithError("no display");
        return;
    }
    std::snprintf(g->plotter, sizeof g->plotter, "<kPXR1Series>");
    std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "%s", TempFolder().c_str());
    MakeJob();
    for (auto _ : state) {
        hostdoc::BeginHostCommand("Velosta Chromadeck Output");
        CQOutputRun run;
        int32_t err = BeginChromadeckOutput(&run);
        if (!err) err = MakeLayerList(nullptr);
        if (!err) err = OutputEPS(nullptr);
        EndChromadeckOutput(&run, err);
        hostdoc::EndHostCommand();
        if (err) state.SkipWithError("the output failed");
        state.PauseTiming();
        std::system(("rm -f '" + TempFolder() + "'/KVD_*").c_str());
        state.ResumeTiming();
    }
    hostdoc::CloseAllDocuments();
}
BENCHMARK(BM_FullOutput10000Paths)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
