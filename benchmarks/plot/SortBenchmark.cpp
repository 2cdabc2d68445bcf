// The plot order of 100,000 small closed paths in one sheet block: ArtSort with the work copies, the
// sort list and its order, on a roll cutter (nearest start) and on a cutting table (inner before outer).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "AIArt.h"
#include "AILayer.h"
#include "BenchmarkPlugin.h"
#include "Globals.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "LayoutSize.h"
#include "PlotLists.h"
#include "PlotSort.h"
#include "Preferences.h"
#include "ToolServices.h"
#include "core/Host.h"
#include "document/DocumentModel.h"

namespace {

// n squares at random places inside one block (x and y in [0, size)), listed in one layer entry; with
// tied, the squares start at the points of a 10 x 10 grid only, a thousand at each point for 100,000.
std::vector<PathInfo> MakeJob(int n, double size, double side, bool tied) {
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    const hostdoc::ArtId top = doc->LayerAt(doc->NthLayer(0))->group;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, size - side);
    std::vector<PathInfo> records((size_t)n);
    for (int k = 0; k < n; ++k) {
        AIReal x = (AIReal)at(random), y = (AIReal)at(random);
        if (tied) {
            x = (AIReal)(std::floor(x / (size / 10)) * (size / 10));
            y = (AIReal)(std::floor(y / (size / 10)) * (size / 10));
        }
        const AIReal s = (AIReal)side;
        std::vector<AIPathSegment> corners;
        for (AIRealPoint p :
             {AIRealPoint{x, y}, AIRealPoint{x + s, y}, AIRealPoint{x + s, y + s}, AIRealPoint{x, y + s}})
            corners.push_back(AIPathSegment{p, p, p, 1});
        hostdoc::ArtId id = 0;
        doc->NewArt(kPathArt, kPlaceInsideOnBottom, top, &id);
        doc->SetSegments(id, corners);
        doc->SetClosed(id, true);
        records[(size_t)k] = PathInfo{ArtHandle(*doc, id), nullptr, {}, false, 0, 0, 1};
    }
    return records;
}

void SortJob(benchmark::State& state, const char* plotter, double blockSize, bool tied = false) {
    StartBenchmarkPlugin("sort");
    std::snprintf(g->plotter, sizeof g->plotter, "%s", plotter);
    g->sheetWidth = g->sheetHeight = 5000;
    g->sortFlg = true;
    g->sortType = 0;
    g->separation = 1;
    g->cutConditionType = 0;
    std::vector<PathInfo> records = MakeJob((int)state.range(0), blockSize, 0.05, tied);
    LayerTableFormat entry{};
    entry.output = true;
    entry.pathInfo = records.data();
    entry.pathCount = (int32_t)records.size();
    g->layerList = &entry;
    g->layerCount = 1;
    const AIRealMatrix matrix{1, 0, 0, 1, 0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        AILayerHandle layer = nullptr;
        sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &layer);
        SetWorkLayer(layer);
        state.ResumeTiming();
        bool cancel = false;
        if (ArtSort(&matrix, &cancel) != 0 || cancel || GetNumberOfPath() != state.range(0))
            state.SkipWithError("the sort failed");
        state.PauseTiming();
        DisposeSortMemory();
        sAILayer->DeleteLayer(layer);
        SetWorkLayer(nullptr);
        state.ResumeTiming();
    }
    g->layerList = nullptr;
    g->layerCount = 0;
}

// A roll cutter's block is 50 mm (141.7 pt), a cutting table's 10 mm (28.3 pt).
void NearestStartInOneBlock(benchmark::State& state) { SortJob(state, "<kRZSeries>", 141); }
void InnerFirstInOneBlock(benchmark::State& state) { SortJob(state, "<kBWSeries>", 28); }
// Many paths starting at the same points: the order of equally near starts follows every exchange.
void NearestStartOfTiedStarts(benchmark::State& state) { SortJob(state, "<kRZSeries>", 141, true); }

BENCHMARK(NearestStartInOneBlock)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InnerFirstInOneBlock)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NearestStartOfTiedStarts)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
