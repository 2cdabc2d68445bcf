// The tile separation of 1,000 closed paths of four curves each into 3 x 3 tiles: one run of the tile make
// button, with the knife cutting the paths across the four division lines.
#include <benchmark/benchmark.h>

#include <cstring>

#include "AIUndo.h"
#include "DialogServices.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HarnessStart.h"
#include "HostSuites.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "Matrices.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "Preferences.h"
#include "Tiling.h"
#include "ToolServices.h"
#include "document/DocumentModel.h"
#include "document/DocumentSuites.h"

namespace {

// n circles of 8 pt on a 10 pt grid, 40 a row, on one layer.
void MakeDocument(int n) {
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    const hostdoc::ArtId group = doc->LayerAt(doc->NthLayer(0))->group;
    const double k = 0.5522847498307936 * 4;
    for (int i = 0; i < n; ++i) {
        const AIReal x = (AIReal)((i % 40) * 10), y = (AIReal)((i / 40) * 10);
        std::vector<AIPathSegment> s = {
            {{x, (AIReal)(y + 4)}, {(AIReal)(x - k), (AIReal)(y + 4)}, {(AIReal)(x + k), (AIReal)(y + 4)}, 0},
            {{(AIReal)(x + 4), y}, {(AIReal)(x + 4), (AIReal)(y + k)}, {(AIReal)(x + 4), (AIReal)(y - k)}, 0},
            {{x, (AIReal)(y - 4)}, {(AIReal)(x + k), (AIReal)(y - 4)}, {(AIReal)(x - k), (AIReal)(y - 4)}, 0},
            {{(AIReal)(x - 4), y}, {(AIReal)(x - 4), (AIReal)(y - k)}, {(AIReal)(x - 4), (AIReal)(y + k)}, 0},
        };
        hostdoc::ArtId id = 0;
        doc->NewArt(kPathArt, kPlaceInsideOnBottom, group, &id);
        doc->SetSegments(id, s);
        doc->SetClosed(id, true);
        AIPathStyle style = hostdoc::DefaultPathStyle();
        style.fillPaint = false;
        style.strokePaint = true;
        doc->SetStyle(id, style);
    }
    doc->EndCommand();
}

void BM_SeparateTileImage3x3(benchmark::State& state) {
    if (!StartHarnessWithDefaults()) {
        state.SkipWithError("no display");
        return;
    }
    MakeDocument(1000);
    InitializeGlobalForPlotDlg();
    g->leftBottomOrigin = true;
    g->repeatCountH = g->repeatCountV = 1;
    g->frame = false;
    g->tilOverlap = 14.173228f;  // 5 mm
    g->tilBuildOrder = 0;
    int64_t tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hostdoc::BeginHostCommand("Velosta Plot");
        if (MakePathSet() != 0) {
            state.SkipWithError("MakePathSet failed");
            hostdoc::EndHostCommand();
            return;
        }
        g->separation = 1;
        g->plotDlgMode = 2;
        CalcObjectSize(0);
        MakeLayoutMatrices();
        // Three equal columns and rows; the lines fall between the circles' centres, across some of them.
        g->tileWidth = g->objectWidth / 3 + 1;
        g->tileHeight = g->objectHeight / 3 + 1;
        MakeTileLineAll();
        state.ResumeTiming();
        const int32_t error = SeparateTileImage();
        state.PauseTiming();
        tiles = g->tileCount;
        DisposePathHandle();
        sAIUndo->UndoChanges();
        hostdoc::EndHostCommand();
        state.ResumeTiming();
        if (error != 0) {
            state.SkipWithError("the separation failed");
            return;
        }
    }
    state.counters["tiles"] = (double)tiles;
}
BENCHMARK(BM_SeparateTileImage3x3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
