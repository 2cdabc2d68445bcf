// Times vhost's document view: a repaint of a 100,000-path document, a zoom and a scroll of a 10,000-path
// document (each a full repaint through the host's rasterizer), and the start-point tool's marks over
// 10,000 paths drawn by the real plug-in into the view's pixels. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>

#include "AIMessages.h"
#include "Host.h"
#include "HostServices.h"
#include "VhostDialogScript.h"
#include "VhostWindow.h"
#include "WxUnattended.h"
#include "document/DocumentModel.h"

namespace {

using hostdoc::ArtId;
using hostdoc::Document;

// Shared by every benchmark: Start creates the host, frame and view once, and each benchmark then
// builds its own document with MakeDocument before it uses the view.
Host* sHost = nullptr;
wxFrame* sFrame = nullptr;
vhostwin::DocumentView* sView = nullptr;

// A grid of small five-anchor paths, every other one closed, black 1 pt strokes.
Document* MakeDocument(int paths) {
    while (Document* d = hostdoc::CurrentDocument()) hostdoc::CloseDocument(d);
    // The loop above closes documents until none is current, so each benchmark works on a fresh
    // document and not on one an earlier benchmark left.
    Document* d = hostdoc::NewDocument();
    // The paths are added while the journal is suspended; it is resumed at the end, before the
    // artboard is set.
    d->SuspendJournal(true);
    // Every path goes into the group of the first layer.
    const ArtId layerGroup = d->LayerAt(d->NthLayer(0))->group;
    const int columns = 400;
    for (int i = 0; i < paths; ++i) {
        // Path i sits in column i % 400 and row i / 400 on a 12 pt pitch; for example, i = 1234
        // gives x = 34 * 12 = 408 and y = 3 * 12 = 36, and 100,000 paths make 250 rows.
        const double x = (i % columns) * 12.0, y = (i / columns) * 12.0;
        std::vector<AIPathSegment> segments;
        // The five anchor offsets stay within a 10 by 10 box, which leaves a 2 pt gap to the next
        // cell.
        const double px[5] = {0, 8, 10, 5, 1}, py[5] = {0, 1, 7, 10, 6};
        for (int k = 0; k < 5; ++k) {
            AIRealPoint p{(AIReal)(x + px[k]), (AIReal)(y + py[k])};
            // Both handles equal the anchor, so every segment is a straight line.
            segments.push_back(AIPathSegment{p, p, p, true});
        }
        ArtId id = 0;
        d->NewArt(kPathArt, kPlaceInsideOnBottom, layerGroup, &id);
        d->SetSegments(id, segments);
        // Even-numbered paths are closed and odd-numbered ones are left open.
        d->SetClosed(id, i % 2 == 0);
    }
    d->SuspendJournal(false);
    // The artboard is 400 * 12 = 4800 wide and has one row more than paths / 400, so a partial
    // last row fits; for 10,000 paths it is 26 * 12 = 312 high, with top 312 and bottom 0.
    d->TouchState().artboard = AIRealRect{0, (AIReal)((paths / columns + 1) * 12.0), (AIReal)(columns * 12.0), 0};
    return d;
}

// This can be called by every benchmark; after the first success it returns at once, and it
// returns false only when the toolkit cannot start.
bool Start() {
    if (sHost) return true;
    if (!vhostwin::StartToolkit()) return false;
    LogToStandardError();
    const char* build = std::getenv("VELOSTA_BUILD_DIR");
    HostOptions options;
    // The plug-ins come from VELOSTA_BUILD_DIR when it is set and not empty, and otherwise from
    // the default folder compiled in.
    options.pluginsFolder = std::string(build && *build ? build : VELOSTA_BUILD_DIR_DEFAULT) + "/plugins";
    char folder[] = "/tmp/velosta-bench-vhost-XXXXXX";
    // A new temporary preferences folder is used for each run.
    options.preferencesFolder = mkdtemp(folder);
    options.unloadAtExit = false;
    sHost = new Host(options);
    // These preferences are set before LoadPlugins and Startup, so the plug-ins find them when
    // they start up.
    HostSetPreferenceText("Velosta51", "VersionNumber", "s:8.4.1");
    HostSetPreferenceText("Velosta51", "Setup", "b:true");
    HostSetPreferenceText("Velosta51", "OnlineInfoCheck", "b:false");
    sHost->LoadPlugins();
    sHost->Startup();
    std::string error;
    VhostLoadDialogScript("", true, &error);
    sFrame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxDefaultSize);
    sView = new vhostwin::DocumentView(sFrame);
    // The view is 1200 by 900, which matches the cairo surface of the marks benchmark and the zoom
    // centre (600, 450).
    sFrame->SetClientSize(1200, 900);
    sView->SetSize(1200, 900);
    sFrame->Show();
    return true;
}

void BM_RepaintView100000Paths(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("no display");
        return;
    }
    // The document is built outside the timed loop, so only Render is measured.
    MakeDocument(100000);
    sView->ZoomToFit();
    for (auto _ : state) benchmark::DoNotOptimize(sView->Render());
}
BENCHMARK(BM_RepaintView100000Paths)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ZoomView10000Paths(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("no display");
        return;
    }
    MakeDocument(10000);
    sView->ZoomToFit();
    bool in = true;
    for (auto _ : state) {
        // The factors alternate between 1.25 and 0.8, whose product is 1, so every two iterations
        // the scale comes back to the fitted one, about the centre of the view.
        sView->ZoomBy(in ? 1.25 : 0.8, wxPoint(600, 450));
        in = !in;
        benchmark::DoNotOptimize(sView->Render());
    }
}
BENCHMARK(BM_ZoomView10000Paths)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScrollView10000Paths(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("no display");
        return;
    }
    MakeDocument(10000);
    sView->ZoomToFit();
    int step = 40;
    for (auto _ : state) {
        // The step alternates between (40, 20) and (-40, -20), so the view moves back and forth
        // between two positions.
        sView->ScrollByPixels(step, step / 2);
        step = -step;
        benchmark::DoNotOptimize(sView->Render());
    }
}
BENCHMARK(BM_ScrollView10000Paths)->Unit(benchmark::kMillisecond)->Iterations(20);

// This returns null when the registry has no currentView entry.
void* CurrentView() { return HostSuites().currentView ? HostSuites().currentView() : nullptr; }

// The plug-in's annotator over 10,000 paths: its calls alone (argument 0), and with every mark painted
// into a view-sized image by the host's drawer (argument 1).
void BM_StartPointMarks10000Paths(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("no display");
        return;
    }
    MakeDocument(10000);
    sView->ZoomToFit();
    // The tool must be selected before its annotator draws; if the selection fails, the run is
    // skipped.
    if (HostSendToolEvent("Velosta Start Point Tool", kSelectorAISelectTool, 0, 0, 0) != kNoErr) {
        state.SkipWithError("the start-point tool is not there");
        return;
    }
    const bool paint = state.range(0) != 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1200, 900);
    std::vector<std::string> drawing;
    // One untimed call with no cairo context collects the drawing calls as text, and their count
    // becomes the "marks" counter.
    HostDrawAnnotationsTo(CurrentView(), nullptr, &drawing);
    state.counters["marks"] = (double)drawing.size();
    for (auto _ : state) {
        // Without painting: the plug-in's own work (the art, its anchors, the drawer calls).
        cairo_t* cr = paint ? cairo_create(surface) : nullptr;
        ASErr err = HostDrawAnnotationsTo(CurrentView(), cr, nullptr);
        if (cr) cairo_destroy(cr);
        if (err != kNoErr) state.SkipWithError("the annotator failed");
    }
    cairo_surface_destroy(surface);
    // This deselects the tool that was selected at the start of this run.
    HostSendToolEvent("Velosta Start Point Tool", kSelectorAIDeselectTool, 0, 0, 0);
}
// The benchmark is registered twice: argument 0 without painting and argument 1 with painting.
BENCHMARK(BM_StartPointMarks10000Paths)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
