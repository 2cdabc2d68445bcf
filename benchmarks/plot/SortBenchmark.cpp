// The plot order of 100,000 small closed paths in one sheet block: ArtSort with the work copies, the
// sort list and its order, on a roll cutter (nearest start) and on a cutting table (inner before outer).
// And the nearest-start order alone on closed paths laid on a regular grid, where every start ties with
// its neighbours, and on circles laid on such a grid as in the large-job run.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "SortOrder.h"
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

// n closed paths (start and end at one point) on a square grid of 1 mm, one run of the nearest-start
// order (one block, one list) from the corner at the origin: listed row by row from that corner, row by
// row from the far corner, or shuffled. And circles on that grid as the large-job run lays them: each
// starts at its rightmost point, a random radius of 0.2 to 0.4 of the pitch from its centre, written to
// 0.01 pt, and listed from the far corner as the sort list holds the rows of a block. The time per
// position is the figure that has to stay flat as runs grow.
enum class Listed { kByRows, kBackwards, kShuffled, kCircles };
void NearestStartOnGrid(benchmark::State& state, Listed listing) {
    const int n = (int)state.range(0);
    const int across = std::max(1, (int)std::lround(std::sqrt((double)n)));
    const double pitch = 2.83;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> radius(0.2 * pitch, 0.4 * pitch);
    std::vector<SortKey> keys((size_t)n);
    for (int k = 0; k < n; ++k) {
        double x = pitch * (k % across + 0.5);
        if (listing == Listed::kCircles) x = std::round((x + radius(random)) * 100) / 100;
        keys[(size_t)k].start = AIRealPoint{(AIReal)x, (AIReal)(pitch * (k / across + 0.5))};
        keys[(size_t)k].end = keys[(size_t)k].start;
    }
    std::vector<int64_t> listed((size_t)n);
    for (int k = 0; k < n; ++k) listed[(size_t)k] = k;
    if (listing == Listed::kBackwards || listing == Listed::kCircles) std::reverse(listed.begin(), listed.end());
    if (listing == Listed::kShuffled) std::shuffle(listed.begin(), listed.end(), random);
    std::vector<int64_t> order;
    for (auto _ : state) {
        order = listed;
        if (!OrderBySteps(keys, order, false, false, AIRealPoint{0, 0}, [](int64_t, int64_t) { return true; }))
            state.SkipWithError("the order stopped");
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["time/position"] = benchmark::Counter((double)n * (double)state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void NearestStartOnGridByRows(benchmark::State& state) { NearestStartOnGrid(state, Listed::kByRows); }
void NearestStartOnGridBackwards(benchmark::State& state) { NearestStartOnGrid(state, Listed::kBackwards); }
void NearestStartOnShuffledGrid(benchmark::State& state) { NearestStartOnGrid(state, Listed::kShuffled); }
void NearestStartOnGridOfCircles(benchmark::State& state) { NearestStartOnGrid(state, Listed::kCircles); }

BENCHMARK(NearestStartOnGridByRows)->Arg(250)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(NearestStartOnGridBackwards)->Arg(250)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(NearestStartOnShuffledGrid)->Arg(250)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(NearestStartOnGridOfCircles)->Arg(250)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
