// The collection of 10,000 and 100,000 selected paths into the plot lists (MakePathSet, with the link
// between the two copies of every path), and the arc fitting of 100,000 quarter circles (BezierToArc).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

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

// The stand-in host with a plug-in record, a settings record and the suites, as inside a host call.
void StartPlugin() {
    static bool started = false;
    if (started) return;
    started = true;
    HostOptions options;
    char folder[] = "/tmp/velosta-bench-artwork-XXXXXX";
    options.pluginsFolder = mkdtemp(folder);
    options.preferencesFolder = folder;
    new Host(options);
    SPPlugin record;
    record.name = "Velosta";
    SPPlugin* plugin = HostAddPlugin(record);
    g = static_cast<PluginGlobals*>(std::calloc(1, sizeof(PluginGlobals)));
    g->pluginRef = plugin;
    acquireSuites(HostBasicSuite());
    InitGlobal();
    InstallToolServices();
    InstallDialogServices();
    g->openPath = g->lineWidth = g->otherCheck = false;
    g->selectPlot = true;
}

// n selected closed paths of four curves each, in four colours, spread over four layers.
void MakeDocument(int n) {
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    std::vector<hostdoc::ArtId> groups;
    for (int l = 0; l < 4; ++l) {
        hostdoc::LayerId layer = doc->NthLayer(0);
        if (l > 0) doc->InsertLayer(0, kPlaceAboveAll, "Layer " + std::to_string(l + 1), &layer);
        groups.push_back(doc->LayerAt(layer)->group);
    }
    const double k = 0.5522847498307936 * 4;
    for (int i = 0; i < n; ++i) {
        const AIReal x = (AIReal)((i % 300) * 10), y = (AIReal)((i / 300) * 9);
        std::vector<AIPathSegment> s = {
            {{x, (AIReal)(y + 4)}, {(AIReal)(x - k), (AIReal)(y + 4)}, {(AIReal)(x + k), (AIReal)(y + 4)}, 0},
            {{(AIReal)(x + 4), y}, {(AIReal)(x + 4), (AIReal)(y + k)}, {(AIReal)(x + 4), (AIReal)(y - k)}, 0},
            {{x, (AIReal)(y - 4)}, {(AIReal)(x + k), (AIReal)(y - 4)}, {(AIReal)(x - k), (AIReal)(y - 4)}, 0},
            {{(AIReal)(x - 4), y}, {(AIReal)(x - 4), (AIReal)(y - k)}, {(AIReal)(x - 4), (AIReal)(y + k)}, 0},
        };
        hostdoc::ArtId id = 0;
        doc->NewArt(kPathArt, kPlaceInsideOnBottom, groups[i % 4], &id);
        doc->SetSegments(id, s);
        doc->SetClosed(id, true);
        AIPathStyle style = hostdoc::DefaultPathStyle();
        style.fillPaint = true;
        style.fill.color = hostdoc::GrayColor((AIReal)((i % 4) / 4.0));
        style.strokePaint = false;
        doc->SetStyle(id, style);
    }
    doc->SelectAll();
    doc->EndCommand();
}

void BM_MakePathSet(benchmark::State& state) {
    StartPlugin();
    const int n = (int)state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        MakeDocument(n);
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
    hostdoc::CloseAllDocuments();   // no document may outlive the host's own tables at exit
}
BENCHMARK(BM_MakePathSet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BezierToArcQuarterCircles(benchmark::State& state) {
    StartPlugin();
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
