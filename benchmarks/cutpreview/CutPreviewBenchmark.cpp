// The cut preview's data for 10,000 imported paths, one animation tick's redraw of it, and one arrow-tool
// drag step (layout, limits and the preview's redraw) on 1,000 paths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "ADMImage.h"
#include "AILayer.h"
#include "CutPreviewData.h"
#include "DialogServices.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HarnessStart.h"
#include "HostSuites.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "Preferences.h"
#include "PreviewTools.h"
#include "ToolServices.h"
#include "document/DocumentModel.h"
#include "ops/PlotFileImport.h"

namespace {

bool Start() {
    if (!StartHarnessWithDefaults()) return false;
    std::strcpy(g->plotter, "<kBW2Series>");
    return true;
}

// n squares of 4 mm as a plot file's runs, imported into the current layer.
void ImportSquares(int n) {
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    std::vector<ops::PlotRun> runs;
    for (int i = 0; i < n; ++i) {
        const double x = (i % 100) * 200.0, y = (i / 100) * 200.0;
        ops::PlotRun run;
        run.points = {{x, y}, {x + 160, y}, {x + 160, y + 160}, {x, y + 160}};
        run.closed = true;
        runs.push_back(run);
    }
    ops::DrawPlotRuns(*doc, runs, 0.025);
}

PreviewData sData;

void BM_PreviewDataOf10000ImportedPaths(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    ImportSquares(10000);
    AILayerHandle layer = nullptr;
    sAILayer->GetCurrentLayer(&layer);
    for (auto _ : state) {
        AIRealMatrix m{};
        if (MakeCPPath2ScreenMatrix(layer, nullptr, &m, ADMRect{0, 0, 584, 514}) != 0 ||
            CreatePolygonData(&sData, layer, &m) != 0)
            return state.SkipWithError("the preview data failed");
        benchmark::DoNotOptimize(PreviewDataLength(sData));
    }
    state.counters["paths"] = (double)sData.size();
}
BENCHMARK(BM_PreviewDataOf10000ImportedPaths)->Unit(benchmark::kMillisecond)->Iterations(5);

void ShowEverything() {
    g->pvCutDirection = g->pvArrow = g->pvStartPosition = g->pvEndPosition = g->pvToolUp = g->pvToolPosition = true;
    g->pvOriginal = true;
}

// The timer's tick at the fastest rate (100 pixels of cut a tick) from the middle of the job on, as the
// preview's draw procedure draws it: the kept picture, the paths finished since the last tick, and the rest.
void BM_AnimationTickRedraw(benchmark::State& state) {
    if (!Start() || sData.empty()) return state.SkipWithError("no data");
    ShowEverything();
    const float length = PreviewDataLength(sData);
    ADMImageRef image = sADMImage->Create(584, 514);
    CutPreviewPicture picture;
    float limit = length / 2;
    ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
    picture.Draw(drawer, 584, 514, sData, sData, PreviewDrawState{limit, length});  // the dialog's first paint
    sADMImage->EndADMDrawer(image);
    for (auto _ : state) {
        limit = std::min(limit + 100, length);
        drawer = sADMImage->BeginADMDrawer(image);
        if (picture.Draw(drawer, 584, 514, sData, sData, PreviewDrawState{limit, length}) != 0)
            return state.SkipWithError("the drawing failed");
        sADMImage->EndADMDrawer(image);
    }
    sADMImage->Destroy(image);
}
BENCHMARK(BM_AnimationTickRedraw)->Unit(benchmark::kMillisecond)->Iterations(50);

// A drawing of everything at once: the dialog's first paint, and the first tick after a rewind.
void BM_AnimationWholeRedraw(benchmark::State& state) {
    if (!Start() || sData.empty()) return state.SkipWithError("no data");
    ShowEverything();
    const float length = PreviewDataLength(sData);
    ADMImageRef image = sADMImage->Create(584, 514);
    for (auto _ : state) {
        CutPreviewPicture picture;
        ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
        picture.Draw(drawer, 584, 514, sData, sData, PreviewDrawState{length / 2, length});
        sADMImage->EndADMDrawer(image);
    }
    sADMImage->Destroy(image);
}
BENCHMARK(BM_AnimationWholeRedraw)->Unit(benchmark::kMillisecond)->Iterations(5);

// The layout of 1,000 paths as the arrow tool's drag finds it, and its preview drawn once.
bool PrepareDrag(ADMImageRef* image, float* w0) {
    if (!Start()) return false;
    ImportSquares(1000);
    hostdoc::CurrentDocument()->SelectAll();
    InitializeGlobalForPlotDlg();
    if (MakePathSet() != 0) return false;
    g->sheetWidth = g->sheetHeight = 3000;
    g->chainLock = 1;
    CalcObjectSize(0);
    g->zoom = std::min(284.0 / g->objectWidth, 400.0 / g->objectHeight);
    *w0 = g->objectWidth;
    *image = sADMImage->Create(kPreviewBaseWidth, kPreviewBaseHeight);
    ADMDrawerRef drawer = sADMImage->BeginADMDrawer(*image);
    const int32_t error = WithExceptionFrame([&] { MakeOffscreen(drawer); });
    sADMImage->EndADMDrawer(*image);
    return error == 0;
}

// What a right-edge drag event does: the new width, its limits, and the preview drawn again; during the drag
// (frame on) the preview shows the picture from before it with the layout's frame, at the release (frame off)
// everything is drawn again.
void DragSteps(benchmark::State& state, bool frame) {
    ADMImageRef image = nullptr;
    float w0 = 0;
    if (!PrepareDrag(&image, &w0)) return state.SkipWithError("no layout");
    SetPreviewDragFrame(frame);
    int step = 0;
    for (auto _ : state) {
        g->objectWidth = w0 + (float)(++step % 50);
        CalcObjectSize(kPlotCopyWidth);
        LimitCheck2(kPlotCopyWidth, g->layoutOriginX, g->layoutOriginY);
        ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
        const int32_t error = WithExceptionFrame([&] { MakeOffscreen(drawer); });
        sADMImage->EndADMDrawer(image);
        if (error != 0) state.SkipWithError("the preview failed");
    }
    ForgetPreviewPicture();
    sADMImage->Destroy(image);
    DisposePathHandle();
}

void BM_ArrowDragStepOn1000Paths(benchmark::State& state) { DragSteps(state, true); }
BENCHMARK(BM_ArrowDragStepOn1000Paths)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ArrowDragReleaseOn1000Paths(benchmark::State& state) { DragSteps(state, false); }
BENCHMARK(BM_ArrowDragReleaseOn1000Paths)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
