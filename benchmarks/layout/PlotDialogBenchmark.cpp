// Timing of the largest dialog: build the plot dialog from its two layouts, show it, close it.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "DialogLayout.h"
#include "HostSuites.h"
#include "LayoutHarness.h"

namespace {

// Times the whole round trip of the dialog: built from both layouts, shown, then destroyed, with
// the event queue flushed after showing and after destroying so that the work the toolkit queues
// for each step falls inside the timed loop.
void BuildShowClosePlotDialog(benchmark::State& state) {
    static const int layouts[] = {kPlotDlgLeftID, kPlotDlgID, -1};
    for (auto _ : state) {
        ADMDialogRef dialog = CreateLayoutDialog(layouts, false);
        sADMDialog->Show(dialog, true);
        HarnessFlushEvents();
        sADMDialog->Destroy(dialog);
        HarnessFlushEvents();
    }
}
BENCHMARK(BuildShowClosePlotDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Only CreateLayoutDialog is timed; destroying and flushing run with timing paused, so the gap
// between this result and the one above is the cost of showing and closing.
void BuildPlotDialogLayoutsOnly(benchmark::State& state) {
    static const int layouts[] = {kPlotDlgLeftID, kPlotDlgID, -1};
    for (auto _ : state) {
        ADMDialogRef dialog = CreateLayoutDialog(layouts, false);
        state.PauseTiming();
        sADMDialog->Destroy(dialog);
        HarnessFlushEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BuildPlotDialogLayoutsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

// The harness must start before any benchmark runs; if it cannot, the program exits with status 2
// and runs none.
int main(int argc, char** argv) {
    if (!StartLayoutHarness()) {
        std::fprintf(stderr, "the toolkit cannot start: run under Xvfb\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
