// The plot dialog with 10,000 paths: one preview rendering at 3 x 2 copies into the 284 x 400 preview, and
// the plot command from the menu to the dialog's first paint. A large job of 100,000 paths: the collection
// (MakePathSet) and the dialog's first preview of one copy. The preview of one square 1e6, 1e7 and 1e8 pt
// across at the dialog's first zoom (100 %) and at the largest (6400 %), whose layout frame reaches far beyond the
// preview.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "ADMImage.h"
#include "BenchmarkPlugin.h"
#include "DialogRunner.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "Preferences.h"
#include "ToolServices.h"
#include "document/DocumentModel.h"

namespace {

bool Start() {
    static bool started = StartLayoutHarness();
    if (!started) return false;
    InstallBenchmarkServices();
    g->openPath = g->lineWidth = g->otherCheck = false;
    g->initSheetWidth = 3000;
    g->initSheetHeight = 3000;
    g->dialogBounds = ADMRect{40, 40, 40 + kPlotDialogBaseWidth, 40 + kPlotDialogBaseHeight};
    std::strcpy(g->initDispType, "<kInitDispObjectSizeRadio>");
    std::strcpy(g->plotter, "<kBW2Series>");
    return true;
}

// Times the preview of paths circles (spaced apart in points) laid out across by down copies on a 3000 mm
// sheet, drawn into the dialog's 284 x 400 preview.
void TimePreview(benchmark::State& state, int paths, int spacing, int16_t across, int16_t down) {
    if (!Start()) {
        state.SkipWithError("no display");
        return;
    }
    MakeCirclesDocument(paths, spacing, true);
    InitializeGlobalForPlotDlg();
    if (MakePathSet() != 0) {
        state.SkipWithError("MakePathSet failed");
        return;
    }
    g->repeatCountH = across;
    g->repeatCountV = down;
    g->horizontalSpace = g->verticalSpace = 20;
    g->sheetWidth = g->sheetHeight = 3000;
    CalcObjectSize(0);
    g->zoom = std::min(284.0 / g->objectWidth, 400.0 / g->objectHeight);
    ADMImageRef image = sADMImage->Create(kPreviewBaseWidth, kPreviewBaseHeight);
    for (auto _ : state) {
        ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
        const int32_t error = WithExceptionFrame([&] { MakeOffscreen(drawer); });
        sADMImage->EndADMDrawer(image);
        if (error != 0) state.SkipWithError("the preview failed");
    }
    sADMImage->Destroy(image);
    state.counters["paths"] = paths;
    state.counters["copies"] = across * down;
    DisposePathHandle();
    hostdoc::CloseAllDocuments();
}

void BM_PreviewRendering(benchmark::State& state) { TimePreview(state, 10000, 100, 3, 2); }
BENCHMARK(BM_PreviewRendering)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CollectionOfALargeJob(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        MakeCirclesDocument((int)state.range(0), 300, true);
        InitializeGlobalForPlotDlg();
        state.ResumeTiming();
        const int32_t error = MakePathSet();
        state.PauseTiming();
        if (error != 0) state.SkipWithError("MakePathSet failed");
        DisposePathHandle();
        hostdoc::CloseAllDocuments();
        state.ResumeTiming();
    }
    state.counters["paths"] = (double)state.range(0);
}
BENCHMARK(BM_CollectionOfALargeJob)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstPreviewOfALargeJob(benchmark::State& state) { TimePreview(state, (int)state.range(0), 300, 1, 1); }
BENCHMARK(BM_FirstPreviewOfALargeJob)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One repaint of the preview of a square state.range(0) points across, at state.range(1) percent.
void BM_PreviewOfHugeArt(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("no display");
        return;
    }
    const double side = (double)state.range(0);
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    const AIColor black = hostdoc::GrayColor(1);
    AddPath(doc, doc->LayerAt(doc->NthLayer(0))->group,
            {Corner(0, 0), Corner((AIReal)side, 0), Corner((AIReal)side, (AIReal)side), Corner(0, (AIReal)side)}, true,
            black);
    doc->SelectAll();
    doc->EndCommand();
    InitializeGlobalForPlotDlg();
    if (MakePathSet() != 0) {
        state.SkipWithError("MakePathSet failed");
        return;
    }
    g->sheetWidth = g->sheetHeight = 3000;
    CalcObjectSize(0);
    g->zoom = (double)state.range(1) / 100;
    ADMImageRef image = sADMImage->Create(kPreviewBaseWidth, kPreviewBaseHeight);
    for (auto _ : state) {
        ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
        const int32_t error = WithExceptionFrame([&] { MakeOffscreen(drawer); });
        sADMImage->EndADMDrawer(image);
        if (error != 0) state.SkipWithError("the preview failed");
    }
    sADMImage->Destroy(image);
    state.counters["points"] = side;
    state.counters["zoom"] = g->zoom;
    DisposePathHandle();
    hostdoc::CloseAllDocuments();
}
BENCHMARK(BM_PreviewOfHugeArt)
    ->Args({1000000, 100})
    ->Args({10000000, 100})
    ->Args({100000000, 100})
    ->Args({100000000, 6400})
    ->Unit(benchmark::kMillisecond);

void BM_PlotDialogToFirstPaint(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        MakeCirclesDocument(10000, 100, true);
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        double seconds = 0;
        dialogrunner::Script script;
        script.Do([&](ADMDialogRef) {
            dialogrunner::Flush();  // the dialog and its preview have painted
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        });
        script.Click(kPlotEndButton);
        const auto run = dialogrunner::RunWithScript(
            [] {
                PlotDlg(false);
                return 0;
            },
            script, 60000);
        state.SetIterationTime(seconds);
        if (!run.ok() || seconds == 0) state.SkipWithError("the dialog did not open and close");
    }
    hostdoc::CloseAllDocuments();
}
BENCHMARK(BM_PlotDialogToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
