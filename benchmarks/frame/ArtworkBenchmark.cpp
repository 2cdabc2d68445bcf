// The collection of 10,000 and 100,000 selected paths into the plot lists (MakePathSet, with the link
// between the two copies of every path), and the arc fitting of 100,000 quarter circles (BezierToArc).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "BenchmarkPlugin.h"
#include "BezierPrimitives.h"
#include "Globals.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "LayoutSize.h"
#include "Memory.h"
#include "PlotLists.h"
#include "Preferences.h"
#include "ToolServices.h"
#include "core/Host.h"
#include "document/DocumentModel.h"

namespace {

void BM_MakePathSet(benchmark::State& state) {
    StartBenchmarkPlugin("artwork");
    const int n = (int)state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        MakeCirclesDocument(n, 300, false);
        state.ResumeTiming();
        const int32_t err = MakePathSet();
        state.PauseTiming();
        if (err != 0) state.SkipWithError("MakePathSet failed");
        int32_t records = 0;
        for (int16_t i = 0; i < g->layerCount; ++i) records += g->layerList[i].pathCount;
        if (records != n) state.SkipWithError("not every path was collected");
        DisposePathHandle();
        state.ResumeTiming();
    }
    state.counters["paths"] = n;
    hostdoc::CloseAllDocuments();  // no document may outlive the host's own tables at exit
}
BENCHMARK(BM_MakePathSet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BezierToArcQuarterCircles(benchmark::State& state) {
    StartBenchmarkPlugin("artwork");
    const AIRealMatrix identity{1, 0, 0, 1, 0, 0};
    DrawData* list = nullptr;
    for (auto _ : state) {
        long arcs = 0;
        for (int i = 0; i < 100000; ++i) {
            const double r = 5 + (i % 1000) * 0.5, k = 0.5522847498307936 * r;
            AIPathSegment s[2] = {
                {{(AIReal)r, 0}, {(AIReal)r, 0}, {(AIReal)r, (AIReal)k}, 1},
                {{0, (AIReal)r}, {(AIReal)k, (AIReal)r}, {0, (AIReal)r}, 1},
            };
            long count = 0;
            if (BezierToArc(s, &identity, 0.025f, &list, &count) != 0) state.SkipWithError("BezierToArc failed");
            arcs += count;
        }
        if (arcs != 100000) state.SkipWithError("a quarter circle was not one arc");
    }
    MyDisposePtr(list);
}
BENCHMARK(BM_BezierToArcQuarterCircles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
