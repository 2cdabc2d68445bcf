// The collection of 10,000 and 100,000 selected paths into the plot lists (MakePathSet, with the link
// between the two copies of every path), and the arc fitting (BezierToArc) of 100,000 quarter circles and
// of 100,000 beziers drawn by hand.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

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
            const double r = 5 + (i % 700) * 0.5, k = 0.5522847498307936 * r;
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

// The arc fitting of 100,000 beziers as a hand draws them: bulges and S-curves with uneven handles up to
// one and a half chords long, and nearly straight pieces, of 3 to 280 points.
void BM_BezierToArcHandDrawn(benchmark::State& state) {
    StartBenchmarkPlugin("artwork");
    const AIRealMatrix identity{1, 0, 0, 1, 0, 0};
    std::mt19937 random(115);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    std::vector<AIRealBezier> beziers;
    for (int i = 0; i < 100000; ++i) {
        const double size = std::exp(uniform(1, std::log(280.0))), a = uniform(0, 6.283185307179586);
        const double c = size * std::cos(a), s = size * std::sin(a), x = uniform(0, 1000), y = uniform(0, 800);
        const double h = i % 3 == 2 ? uniform(-1e-3, 1e-3) : uniform(0.02, 1), g = i % 3 == 1 ? -h : h;
        const double u[4][2] = {{0, 0}, {uniform(-0.2, 1.5), h}, {uniform(-0.5, 1.2), g}, {1, 0}};
        AIRealPoint p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = {(AIReal)(x + u[k][0] * c - u[k][1] * s), (AIReal)(y + u[k][0] * s + u[k][1] * c)};
        beziers.push_back({p[0], p[1], p[2], p[3]});
    }
    DrawData* list = nullptr;
    for (auto _ : state) {
        long records = 0;
        for (const AIRealBezier& b : beziers) {
            AIPathSegment s[2] = {{b.p0, b.p0, b.p1, 1}, {b.p3, b.p2, b.p3, 1}};
            long count = 0;
            if (BezierToArc(s, &identity, 0.025f, &list, &count) != 0) state.SkipWithError("BezierToArc failed");
            records += count;
        }
        state.counters["records"] = (double)records;
    }
    MyDisposePtr(list);
}
BENCHMARK(BM_BezierToArcHandDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
