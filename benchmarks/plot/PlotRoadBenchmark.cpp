// The plot road of a large job: MakePathSet and PlotProc of 10,000 and 100,000 closed paths of 8 curves
// each, with arcs and the sort on, into a plot file (in the in-process host; run under Xvfb). The phases of
// the road at 100,000 and 1,000,000 paths with lines, timed by the progress they show: the collection, the copy to the work
// layer, the sort, the plot data and the replay into the plot file, each with its progress updates and the
// longest wait between two of its cancel polls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AIArt.h"
#include "AIPathStyle.h"
#include "FrameHooks.h"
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

// The phases of a job as its progress shows them: each text starts a phase (the same text again does not),
// and so does a new maximum of the bar under the same text (the copy to the work layer and the sort share
// the sort's text); closing the progress ends it.
struct PhaseClock {
    using Clock = std::chrono::steady_clock;
    struct Phase {
        std::string name;
        Clock::time_point begin, end;
        int updates = 0;
        int32_t maximum = 0;
        double longestPoll = 0;  // seconds to a cancel poll from the last (or the progress's opening)
        bool open = true;
    };
    std::vector<Phase> phases;
    Clock::time_point lastClose{};
    // The last cancel poll while the progress shows, whatever phase it was in: a wait that runs from one
    // phase into the next counts in the next.
    Clock::time_point lastPoll{};
    bool showing = false;

    static PhaseClock& The() {
        static PhaseClock clock;
        return clock;
    }
    Phase* Current() { return phases.empty() || !phases.back().open ? nullptr : &phases.back(); }
    // The progress shows from its opening, or its first text or step, to its closing.
    static void Open() {
        PhaseClock& c = The();
        if (!c.showing) c.lastPoll = Clock::now();
        c.showing = true;
    }
    static void SetText(const char* text) {
        Open();
        PhaseClock& c = The();
        const std::string name = std::string(text).substr(0, std::min<size_t>(std::strlen(text), 12));
        Phase* p = c.Current();
        if (p != nullptr && p->name == name) return;
        if (p != nullptr) p->open = false, p->end = Clock::now();
        Phase next;
        next.name = name;
        next.begin = Clock::now();
        c.phases.push_back(next);
    }
    static void Update(int32_t, int32_t maximum) {
        Open();
        PhaseClock& c = The();
        Phase* p = c.Current();
        if (p == nullptr) return;
        if (p->maximum != 0 && p->maximum != maximum) {
            const Clock::time_point now = Clock::now();
            p->open = false;
            p->end = now;
            Phase next;
            next.name = p->name;
            next.begin = now;
            c.phases.push_back(next);
            p = &c.phases.back();
        }
        p->maximum = maximum;
        ++p->updates;
    }
    static bool Cancel() {
        PhaseClock& c = The();
        const Clock::time_point now = Clock::now();
        if (Phase* p = c.Current(); p != nullptr && c.showing)
            p->longestPoll = std::max(p->longestPoll, std::chrono::duration<double>(now - c.lastPoll).count());
        c.lastPoll = now;
        return false;
    }
    static void Close() {
        PhaseClock& c = The();
        c.showing = false;
        if (Phase* p = c.Current()) {
            p->open = false;
            p->end = c.lastClose = Clock::now();
        }
    }
};

const ProgressProcs kPhaseProgress = {PhaseClock::Open, PhaseClock::SetText, PhaseClock::Update, PhaseClock::Cancel,
                                      PhaseClock::Close};

// Seconds between two times.
double Between(PhaseClock::Clock::time_point a, PhaseClock::Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_PhasesOfALargeJob(benchmark::State& state) {
    if (!plotroad::Start()) {
        state.SkipWithError("the toolkit did not start (run under Xvfb)");
        return;
    }
    plotroad::Road road;
    road.Use(CirclesDocument((int)state.range(0)));
    road.SelectAll();
    plotroad::Job job;
    job.sort = true;
    std::string bytes;
    const ProgressProcs* hostProgress = gFrameHooks.progress;
    gFrameHooks.progress = &kPhaseProgress;
    PhaseClock& clock = PhaseClock::The();
    for (auto _ : state) {
        clock.phases.clear();
        if (road.PlotToFile(job, &bytes) != 0) {
            state.SkipWithError("the job failed");
            break;
        }
    }
    gFrameHooks.progress = hostProgress;
    // The phases by their texts; the copy to the work layer runs from the collection's end to the sort.
    auto find = [&](const char* prefix, int nth) -> const PhaseClock::Phase* {
        for (const PhaseClock::Phase& p : clock.phases)
            if (p.name.rfind(prefix, 0) == 0 && nth-- == 0) return &p;
        return nullptr;
    };
    const PhaseClock::Phase* collection = find("Analysing", 0);
    const PhaseClock::Phase* copy = find("Sorting", 0);
    const PhaseClock::Phase* sort = find("Sorting", 1);
    const PhaseClock::Phase* data = find("Making the p", 0);
    const PhaseClock::Phase* replay = find("Plotting cop", 0);
    if (!collection || !copy || !sort || !data || !replay) {
        state.SkipWithError("a phase showed no progress");
        return;
    }
    const struct {
        const char* name;
        const PhaseClock::Phase* phase;
    } shown[] = {{"collection", collection}, {"copy", copy}, {"sort", sort}, {"plot_data", data}, {"replay", replay}};
    for (const auto& s : shown) {
        state.counters[std::string(s.name) + "_ms"] = 1000 * Between(s.phase->begin, s.phase->end);
        state.counters[std::string(s.name) + "_updates"] = s.phase->updates;
        state.counters[std::string(s.name) + "_longest_poll_ms"] = 1000 * s.phase->longestPoll;
    }
    // From the collection's end to the sort: the copy to the work layer with the steps around it.
    state.counters["copy_to_work_layer_ms"] = 1000 * Between(collection->end, sort->begin);
    state.counters["plot_file_bytes"] = (double)bytes.size();
}

}  // namespace

BENCHMARK(BM_PhasesOfALargeJob)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlotRoadOfClosedPaths)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
