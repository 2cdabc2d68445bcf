// Register-mark recognition over plot lists of 100,000 paths that hold 4 L marks, 2 separation marks
// and 4 rows of pattern-ID bars: the mark rectangle and size, the divisions, the pattern ID and the
// sheet's turn, as the register-mark mode and the plot road ask for them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "AIRealMath.h"
#include "BenchmarkPlugin.h"
#include "DialogServices.h"
#include "Globals.h"
#include "HostSuites.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "PlotLists.h"
#include "Preferences.h"
#include "ToolServices.h"
#include "document/DocumentModel.h"

namespace {

using hostdoc::ArtId;

constexpr int kPaths = 100000;

struct Lists {
    std::vector<PathInfo> records;
    LayerTableFormat entry{};
};

void Add(hostdoc::Document* doc, ArtId group, Lists* lists, const std::vector<AIPathSegment>& segments, const char* tag,
         const char* value) {
    ArtId id = 0;
    doc->NewArt(kPathArt, kPlaceInsideOnBottom, group, &id);
    doc->SetSegments(id, segments);
    doc->SetStyle(id, hostdoc::DefaultPathStyle());
    if (tag != nullptr) doc->SetTag(id, tag, "string", value);
    lists->records.push_back(PathInfo{hostdoc::ArtHandle(*doc, id), nullptr, {}, false, 0, 0, 1});
}

// The marks of an area 0..1000 x 0..600 spread through the list among plain cut paths.
void MakeJob(Lists* lists) {
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    const ArtId group = doc->LayerAt(doc->NthLayer(0))->group;
    std::vector<std::function<void()>> marks;
    const double corners[4][2] = {{0, 600}, {1000, 600}, {0, 0}, {1000, 0}};
    for (const auto& c : corners)
        marks.push_back([=] {
            Add(doc, group, lists, {Corner(c[0] - 20, c[1]), Corner(c[0], c[1]), Corner(c[0], c[1] - 20)},
                "TolvarVelostaTomboTag", "");
        });
    for (double y : {0.0, 600.0})
        marks.push_back([=] {
            Add(doc, group, lists, {Corner(495, y + 5), Corner(505, y + 5), Corner(505, y - 5), Corner(495, y - 5)},
                "TolvarVelostaSquareSepTomboTag", "");
        });
    const int angles[4] = {0, 90, 180, 270};
    for (int row = 0; row < 4; ++row)
        for (int bar = 0; bar < 10; ++bar)
            marks.push_back([=] {
                char value[32];
                std::snprintf(value, sizeof value, "1234_%d", angles[row]);
                const double x = 100 + row * 200 + bar * 6.5;
                Add(doc, group, lists, {Corner(x, -30 + row), Corner(x, -50 + row)}, "TolvarVelostaTomboIDTag", value);
            });
    const int stride = kPaths / (int)marks.size();
    size_t next = 0;
    for (int i = 0; (int)lists->records.size() < kPaths; ++i) {
        if (i % stride == stride / 2 && next < marks.size()) {
            marks[next++]();
            continue;
        }
        const double x = (i % 300) * 3.0, y = (i / 300) * 1.5;
        Add(doc, group, lists, {Corner(x, y), Corner(x + 2, y), Corner(x + 2, y + 1)}, nullptr, nullptr);
    }
    lists->entry.pathInfo = lists->records.data();
    lists->entry.pathCount = (int32_t)lists->records.size();
    g->layerList = &lists->entry;
    g->layerCount = 1;
}

void BM_RecognitionOver100000Paths(benchmark::State& state) {
    if (!StartLayoutHarness()) {
        state.SkipWithError("the toolkit did not start (run under Xvfb)");
        return;
    }
    InitGlobal();
    InstallToolServices();
    InstallDialogServices();
    std::snprintf(g->plotter, sizeof g->plotter, "%s", "<kRZNKSeries>");
    g->separation = 1;
    sAIRealMath->RealMatrixSetIdentity(&g->sheetMatrix);
    Lists lists;
    MakeJob(&lists);
    for (auto _ : state) {
        AIRealRect rect{};
        int32_t size = 0;
        if (GetTomboBoundsAndSize(&rect, &size) != 0) state.SkipWithError("marks not found");
        g->objectBounds = rect;
        if (GetSepTomboInfo() != 0 || g->tomboSepCount != 2) state.SkipWithError("divisions not found");
        char id[31];
        if (!GetTomboPatternIDText(id, sizeof id)) state.SkipWithError("no pattern ID");
        benchmark::DoNotOptimize(GetTurnStateOfPatternTombo());
    }
    g->layerList = nullptr;
    g->layerCount = 0;
}
BENCHMARK(BM_RecognitionOver100000Paths)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
