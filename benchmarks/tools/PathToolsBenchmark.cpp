// Join paths over 2,000 open pieces forming 200 chains (the pieces in a shuffled order), and trapping
// 4 colours x 250 shapes with the colour dialog answered by OK; each iteration on a fresh document.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "BenchmarkPlugin.h"
#include "DialogRunner.h"
#include "Globals.h"
#include "HarnessStart.h"
#include "JoinPath.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "ToolServices.h"
#include "Trapping.h"
#include "document/DocumentModel.h"

namespace {

using hostdoc::ArtId;

// 200 chains of 10 pieces; every piece ends 0.05 pt from the next one's start; half the chains close. The
// set is gone through once, so a chain whose pieces lie in a shuffled order may end as several paths.
void MakeChains() {
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    const ArtId group = doc->LayerAt(doc->NthLayer(0))->group;
    std::vector<std::vector<AIPathSegment>> pieces;
    for (int chain = 0; chain < 200; ++chain) {
        const double cx = (chain % 20) * 60.0, cy = (chain / 20) * 60.0;
        const bool closing = chain % 2 == 0;
        for (int k = 0; k < 10; ++k) {
            const double a0 = k * 0.6, a1 = (k + 1) * 0.6;
            const double r = 20;
            auto at = [&](double a, double shift) {
                return Corner(cx + r * std::cos(a) + shift, cy + r * std::sin(a));
            };
            const bool last = k == 9;
            pieces.push_back(
                {at(a0, k == 0 ? 0 : 0.05), at((a0 + a1) / 2, 0), last && closing ? at(0, 0.03) : at(a1, 0)});
        }
    }
    std::mt19937 random(20);
    std::shuffle(pieces.begin(), pieces.end(), random);
    for (const auto& piece : pieces) AddPath(doc, group, piece, false, hostdoc::GrayColor(1));
    doc->SelectAll();
    doc->EndCommand();
}

void BM_JoinPaths(benchmark::State& state) {
    if (!StartHarnessWithServices()) {
        state.SkipWithError("no display");
        return;
    }
    g->joinPathErrRange = 0.1f;
    for (auto _ : state) {
        state.PauseTiming();
        MakeChains();
        state.ResumeTiming();
        ExecuteJoinPath();
    }
    // The result: 200 paths, 100 of them closed.
    size_t paths = 0, closed = 0;
    hostdoc::Document* doc = hostdoc::CurrentDocument();
    doc->WalkPreOrder([&](ArtId id, int32_t) {
        const hostdoc::Art* a = doc->ArtAt(id);
        if (a->type != kPathArt) return;
        ++paths;
        closed += a->closed ? 1 : 0;
    });
    state.counters["paths"] = (double)paths;
    state.counters["closed"] = (double)closed;
    hostdoc::CloseAllDocuments();
}
BENCHMARK(BM_JoinPaths)->Unit(benchmark::kMillisecond)->Iterations(3);

// 250 cells of four overlapping squares, one per colour, stacked in the same colour order.
void MakeColourCells() {
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    const ArtId group = doc->LayerAt(doc->NthLayer(0))->group;
    const AIColor colours[4] = {hostdoc::GrayColor(0.2), hostdoc::GrayColor(0.4), hostdoc::GrayColor(0.6),
                                hostdoc::GrayColor(0.8)};
    for (int cell = 0; cell < 250; ++cell) {
        const double x = (cell % 25) * 40.0, y = (cell / 25) * 40.0;
        for (int c = 0; c < 4; ++c) {
            const double o = c * 4.0;
            AddPath(doc, group,
                    {Corner(x + o, y + o), Corner(x + o + 16, y + o), Corner(x + o + 16, y + o + 16),
                     Corner(x + o, y + o + 16)},
                    true, colours[c]);
        }
    }
    doc->SelectAll();
    doc->EndCommand();
}

void BM_Trapping(benchmark::State& state) {
    if (!StartHarnessWithServices()) {
        state.SkipWithError("no display");
        return;
    }
    g->trapSize = 1;
    for (auto _ : state) {
        state.PauseTiming();
        MakeColourCells();
        state.ResumeTiming();
        dialogrunner::RunResult run = dialogrunner::RunWithScript(
            [] {
                Trapping();
                return 0;
            },
            dialogrunner::Script().Click(1), 600000);
        if (!run.ok()) state.SkipWithError("the dialog did not run");
    }
    size_t shapes = 0;
    hostdoc::Document* doc = hostdoc::CurrentDocument();
    doc->WalkPreOrder([&](ArtId id, int32_t) { shapes += doc->ArtAt(id)->type == kPathArt ? 1 : 0; });
    state.counters["paths"] = (double)shapes;
    hostdoc::CloseAllDocuments();
}
BENCHMARK(BM_Trapping)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
