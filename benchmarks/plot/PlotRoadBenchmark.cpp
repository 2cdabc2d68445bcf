// The plot road of a large job: MakePathSet and PlotProc of 10,000 and 100,000 closed paths of 8 curves
// each, with arcs and the sort on, into a plot file (in the in-process host; run under Xvfb).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AIArt.h"
#include "AIPathStyle.h"
#include "PlotRoad.h"
#include "document/DocumentModel.h"

namespace {

// A document of count circles of 8 beziers each (3 mm radius) on a grid 8 mm apart.
hostdoc::Document* CirclesDocument(int count) {
    hostdoc::Document* doc = hostdoc::NewDocument();
    const hostdoc::ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    const double r = 3 * 72 / 25.4, pitch = 8 * 72 / 25.4;
    const double pi = std::acos(-1.0);
    const double k = 4.0 / 3.0 * std::tan(pi / 16) * r;  // handle length of an eighth of a circle
    const int across = 200;
    for (int i = 0; i < count; ++i) {
        const double cx = (i % across) * pitch + r, cy = (i / across) * pitch + r;
        std::vector<AIPathSegment> segments;
        for (int s = 0; s < 8; ++s) {
            const double a = s * pi / 4;
            const double px = cx + r * std::cos(a), py = cy + r * std::sin(a);
            const double tx = -std::sin(a) * k, ty = std::cos(a) * k;
            segments.push_back(AIPathSegment{{(AIReal)px, (AIReal)py},
                                             {(AIReal)(px - tx), (AIReal)(py - ty)},
                                             {(AIReal)(px + tx), (AIReal)(py + ty)},
                                             0});
        }
        hostdoc::ArtId id = 0;
        doc->NewArt(kPathArt, kPlaceInsideOnBottom, layerGroup, &id);
        doc->SetSegments(id, segments);
        doc->SetClosed(id, true);
        AIPathStyle style = hostdoc::DefaultPathStyle();
        style.fillPaint = false;
        style.strokePaint = true;
        style.stroke.width = 0.25;
        doc->SetStyle(id, style);
    }
    doc->EndCommand();
    return doc;
}

void BM_PlotRoadOfClosedPaths(benchmark::State& state) {
    if (!plotroad::Start()) {
        state.SkipWithError("the toolkit did not start (run under Xvfb)");
        return;
    }
    plotroad::Road road;
    road.Use(CirclesDocument((int)state.range(0)));
    road.SelectAll();
    plotroad::Job job;
    job.approximation = "<kArcApproximation>";
    job.sort = true;
    std::string bytes;
    for (auto _ : state) {
        if (road.PlotToFile(job, &bytes) != 0) {
            state.SkipWithError("the job failed");
            break;
        }
    }
    state.counters["plot_file_bytes"] = (double)bytes.size();
}

}  // namespace

BENCHMARK(BM_PlotRoadOfClosedPaths)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
