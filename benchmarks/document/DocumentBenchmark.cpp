// Times a real job on a large document: open an SVG of 100,000 paths of 4 curves each, select all,
// duplicate every path into a new layer, undo; reports each step and the peak memory. Then the host's
// side of a plot job at 100,000 paths, step by step: opening the drawing, the questions the plug-in asks
// of every path, the copy into a work layer and its disposal, and the memory blocks it takes per path.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "AIArt.h"
#include "AIArtSet.h"
#include "AILayer.h"
#include "AIPath.h"
#include "AIPathConstruction.h"
#include "AIPathStyle.h"
#include "AIUndo.h"
#include "DocumentModel.h"
#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "SvgFiles.h"

namespace {

// Sets both the number of paths written to the SVG and the item counts reported by the benchmarks
// below.
constexpr int kPaths = 100000;

// The file name carries the process id, so runs in separate processes write separate files. Paths
// sit on a grid of 300 columns 10 units apart and rows 9 units apart. Path i = 301 is at column 1,
// row 1, so x = 10 and y = 9.
std::string GenerateSvg() {
    std::string path = "/tmp/velosta-bench-" + std::to_string(getpid()) + ".svg";
    std::ofstream out(path);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3000pt\" height=\"3000pt\" viewBox=\"0 0 3000 3000\">\n"
           "<g xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" inkscape:groupmode=\"layer\" "
           "inkscape:label=\"Art\">\n";
    char buf[256];
    for (int i = 0; i < kPaths; ++i) {
        double x = (i % 300) * 10.0, y = (i / 300) * 9.0;
        // Each path is a closed loop of radius 4 around (x, y) made of four cubic curves. It
        // starts at the top point (x, y + 4) and has control points 2.2 units along each tangent.
        std::snprintf(
            buf, sizeof buf,
            "<path d=\"M%.2f,%.2f C%.2f,%.2f %.2f,%.2f %.2f,%.2f C%.2f,%.2f %.2f,%.2f %.2f,%.2f "
            "C%.2f,%.2f %.2f,%.2f %.2f,%.2f C%.2f,%.2f %.2f,%.2f %.2f,%.2f Z\" fill=\"none\" stroke=\"#000\"/>\n",
            x, y + 4, x + 2.2, y + 4, x + 4, y + 2.2, x + 4, y, x + 4, y - 2.2, x + 2.2, y - 4, x, y - 4, x - 2.2,
            y - 4, x - 4, y - 2.2, x - 4, y, x - 4, y + 2.2, x - 2.2, y + 4, x, y + 4);
        out << buf;
    }
    out << "</g>\n</svg>\n";
    return path;
}

// VmHWM in /proc/self/status is the process's peak resident size in kB. The rfind(..., 0) == 0
// test is a prefix match. stod skips the spaces and stops at " kB", so a value of 2048 kB gives 2
// MB. The function returns 0 when no such line is found.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Returns the pointer that Acquire stored for the named suite and version; it stays nullptr if
// Acquire stores nothing.
template <class S>
const S* Suite(const char* name, int32_t version) {
    const void* s = nullptr;
    HostSuites().Acquire(name, version, &s);
    return static_cast<const S*>(s);
}

void BM_OpenSelectDuplicateUndo(benchmark::State& state) {
    std::string file = GenerateSvg();
    HostInstallDocumentSuites(HostSuites());
    auto* art = Suite<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    auto* sets = Suite<AIArtSetSuite>(kAIArtSetSuite, kAIArtSetSuiteVersion);
    auto* layers = Suite<AILayerSuite>(kAILayerSuite, kAILayerSuiteVersion);
    auto* undo = Suite<AIUndoSuite>(kAIUndoSuite, kAIUndoSuiteVersion);
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    // The iteration count is fixed at 1, so the per-step counters below come from a single run of
    // open, select, duplicate and undo.
    for (auto _ : state) {
        auto t0 = Clock::now();
        hostdoc::Document* d = nullptr;
        std::string error;
        if (hostdoc::OpenSvgDocument(file, &d, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        auto t1 = Clock::now();
        d->SelectAll();
        AIArtSet set = nullptr;
        sets->NewArtSet(&set);
        // Matches path art whose selected attribute is set, which after SelectAll is every path in
        // the document.
        AIArtMatch selectedPaths{kPathArt, kArtSelected, kArtSelected};
        sets->MatchingArtSet(&selectedPaths, 1, set);
        size_t count = 0;
        sets->CountArtSet(set, &count);
        auto t2 = Clock::now();
        // The new layer and all copies are made after this command begins, and UndoChanges below
        // is timed on taking them back.
        d->BeginCommand("duplicate");
        AILayerHandle layer = nullptr;
        layers->InsertLayer(nullptr, kPlaceAboveAll, &layer);
        AIArtHandle group = nullptr;
        // Copies go inside the new layer's first art, each at the bottom, so they keep the order
        // of the set.
        art->GetFirstArtOfLayer(layer, &group);
        for (size_t i = 0; i < count; ++i) {
            AIArtHandle a = nullptr, copy = nullptr;
            sets->IndexArtSet(set, i, &a);
            art->DuplicateArt(a, kPlaceInsideOnBottom, group, &copy);
        }
        auto t3 = Clock::now();
        undo->UndoChanges();
        auto t4 = Clock::now();
        sets->DisposeArtSet(&set);
        state.counters["paths"] = (double)count;
        state.counters["open_ms"] = ms(t0, t1);
        state.counters["select_ms"] = ms(t1, t2);
        state.counters["duplicate_ms"] = ms(t2, t3);
        state.counters["undo_ms"] = ms(t3, t4);
        // Because VmHWM is a high-water mark, this is the peak over the whole process up to this
        // point, not just this iteration.
        state.counters["peak_MB"] = PeakMegabytes();
        hostdoc::CloseAllDocuments();
    }
    std::remove(file.c_str());
}
BENCHMARK(BM_OpenSelectDuplicateUndo)->Iterations(1)->Unit(benchmark::kMillisecond);

// The drawing of 100,000 paths, written once for the benchmarks below.
const std::string& SharedSvg() {
    // The static is initialized on the first call only, so the file is written once per process.
    // The atexit handler removes it at exit by calling SharedSvg again, which then returns the
    // already-built name.
    static const std::string file = [] {
        std::string f = GenerateSvg();
        std::atexit([] { std::remove(SharedSvg().c_str()); });
        return f;
    }();
    return file;
}

// On failure the state is marked skipped and nullptr is returned, so each caller must stop when it
// gets null.
hostdoc::Document* OpenShared(benchmark::State& state) {
    hostdoc::Document* d = nullptr;
    std::string error;
    if (hostdoc::OpenSvgDocument(SharedSvg(), &d, &error)) state.SkipWithError(error.c_str());
    return d;
}

// Opening the drawing and closing it again.
void BM_OpenSvg(benchmark::State& state) {
    // Writing the file here keeps its cost out of the first timed iteration.
    SharedSvg();  // written before the clock starts
    for (auto _ : state) {
        hostdoc::Document* d = OpenShared(state);
        if (!d) break;
        benchmark::DoNotOptimize(d->LivingArtCount());
        hostdoc::CloseAllDocuments();
    }
    // With iterations times kPaths as items, the reported rate reads as paths opened per second.
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_OpenSvg)->Unit(benchmark::kMillisecond);

// What the plug-in asks of every selected path while it collects and plots them: the selected set, then
// per path its type, attributes, parent, bounds, style, closedness, segments and length.
void BM_QuestionsPerPath(benchmark::State& state) {
    HostInstallDocumentSuites(HostSuites());
    auto* art = Suite<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    auto* sets = Suite<AIArtSetSuite>(kAIArtSetSuite, kAIArtSetSuiteVersion);
    auto* paths = Suite<AIPathSuite>(kAIPathSuite, kAIPathSuiteVersion);
    auto* styles = Suite<AIPathStyleSuite>(kAIPathStyleSuite, kAIPathStyleSuiteVersion);
    hostdoc::Document* d = OpenShared(state);
    if (!d) return;
    d->SelectAll();
    // A new selected set is built and disposed in each iteration, so collecting the selection is
    // part of the time.
    for (auto _ : state) {
        AIArtSet set = nullptr;
        sets->NewArtSet(&set);
        sets->SelectedArtSet(set);
        size_t count = 0;
        sets->CountArtSet(set, &count);
        double sum = 0;
        for (size_t i = 0; i < count; ++i) {
            AIArtHandle a = nullptr, parent = nullptr;
            sets->IndexArtSet(set, i, &a);
            int16_t type = 0, segments = 0;
            int32_t attrs = 0;
            art->GetArtType(a, &type);
            art->GetArtUserAttr(a, kArtSelected | kArtLocked | kArtHidden, &attrs);
            art->GetArtParent(a, &parent);
            // Non-path art costs only the type, attribute and parent questions.
            if (type != kPathArt) continue;
            AIRealRect bounds;
            art->GetArtBounds(a, &bounds);
            AIPathStyle style;
            styles->GetPathStyle(a, &style);
            ASBoolean closed = false;
            paths->GetPathClosed(a, &closed);
            paths->GetPathSegmentCount(a, &segments);
            AIPathSegment seg[8];
            // Segments are read only when they fit the eight-element buffer.
            if (segments <= 8) paths->GetPathSegments(a, 0, segments, seg);
            AIReal length = 0;
            paths->GetPathLength(a, &length, (AIReal)0.1);
            // Feeding every result into sum, which goes to DoNotOptimize, keeps the calls from
            // being optimized away.
            sum += length + bounds.right;
        }
        benchmark::DoNotOptimize(sum);
        sets->DisposeArtSet(&set);
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
    hostdoc::CloseAllDocuments();
}
BENCHMARK(BM_QuestionsPerPath)->Unit(benchmark::kMillisecond);

// A plot job's work layer: every selected path copied into a group of a new layer, then each copy
// disposed of and the layer deleted, in one command.
void BM_CopyToWorkLayerAndDispose(benchmark::State& state) {
    HostInstallDocumentSuites(HostSuites());
    auto* art = Suite<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    auto* sets = Suite<AIArtSetSuite>(kAIArtSetSuite, kAIArtSetSuiteVersion);
    auto* layers = Suite<AILayerSuite>(kAILayerSuite, kAILayerSuiteVersion);
    hostdoc::Document* d = OpenShared(state);
    if (!d) return;
    d->SelectAll();
    AIArtSet set = nullptr;
    sets->NewArtSet(&set);
    AIArtMatch selectedPaths{kPathArt, kArtSelected, kArtSelected};
    sets->MatchingArtSet(&selectedPaths, 1, set);
    size_t count = 0;
    sets->CountArtSet(set, &count);
    // The vector is sized once, and each iteration overwrites every slot with that iteration's
    // copies.
    std::vector<AIArtHandle> copies(count);
    for (auto _ : state) {
        d->BeginCommand("plot");
        AILayerHandle layer = nullptr;
        layers->InsertLayer(nullptr, kPlaceAboveAll, &layer);
        AIArtHandle top = nullptr, group = nullptr;
        art->GetFirstArtOfLayer(layer, &top);
        art->NewArt(kGroupArt, kPlaceInsideOnTop, top, &group);
        for (size_t i = 0; i < count; ++i) {
            AIArtHandle a = nullptr;
            sets->IndexArtSet(set, i, &a);
            art->DuplicateArt(a, kPlaceInsideOnBottom, group, &copies[i]);
        }
        // The copies are disposed before their group and the group before its layer, all before
        // EndCommand closes the command.
        for (AIArtHandle c : copies) art->DisposeArt(c);
        art->DisposeArt(group);
        layers->DeleteLayer(layer);
        d->EndCommand();
    }
    sets->DisposeArtSet(&set);
    // The item count uses the matched count, not kPaths.
    state.SetItemsProcessed(state.iterations() * (int64_t)count);
    state.counters["peak_MB"] = PeakMegabytes();
    hostdoc::CloseAllDocuments();
}
BENCHMARK(BM_CopyToWorkLayerAndDispose)->Unit(benchmark::kMillisecond);

// What plot data asks of every path of a job: its curves flattened one by one into points within 0.01 pt
// (a memory object of the caller's holds them) and its length at the same flatness.
void BM_CurvesToPoints(benchmark::State& state) {
    HostInstallDocumentSuites(HostSuites());
    auto* construction = Suite<AIPathConstructionSuite>(kAIPathConstructionSuite, kAIPathConstructionSuiteVersion);
    hostdoc::Document* d = OpenShared(state);
    if (!d) return;
    std::vector<std::vector<AIPathSegment>> paths;
    // Segment lists are copied out of the document once, before timing, so the loop measures only
    // flattening.
    d->WalkPreOrder([&](hostdoc::ArtId id, int32_t) {
        const hostdoc::Art* a = d->ArtAt(id);
        if (a->type == kPathArt) paths.emplace_back(a->segments.begin(), a->segments.end());
    });
    // The allocator lambdas capture nothing, so the buffer is static. Every request resizes this
    // one buffer and the free callback does nothing, so each call's points overwrite the previous
    // ones and only count is kept.
    static std::vector<char> room;
    AIPathConstructionMemoryObject memory{[](size_t size) -> void* {
                                              room.resize(size);
                                              return room.data();
                                          },
                                          [](void*) {}};
    for (auto _ : state) {
        int64_t points = 0;
        for (const auto& s : paths)
            for (size_t i = 0; i + 1 < s.size(); ++i) {
                int32_t count = 0;
                AIPathConstructionPoint* out = nullptr;
                construction->CurvesToPoints(2, &s[i], &count, &out, 0, (AIReal)0.01, &memory);
                points += count;
            }
        benchmark::DoNotOptimize(points);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)paths.size());
    hostdoc::CloseAllDocuments();
}
BENCHMARK(BM_CurvesToPoints)->Unit(benchmark::kMillisecond);

void BM_PathLength(benchmark::State& state) {
    HostInstallDocumentSuites(HostSuites());
    auto* paths = Suite<AIPathSuite>(kAIPathSuite, kAIPathSuiteVersion);
    hostdoc::Document* d = OpenShared(state);
    if (!d) return;
    std::vector<AIArtHandle> handles;
    d->WalkPreOrder([&](hostdoc::ArtId id, int32_t) {
        // Handles are collected once outside the timed loop, so only GetPathLength is measured.
        if (d->ArtAt(id)->type == kPathArt) handles.push_back(hostdoc::ArtHandle(*d, id));
    });
    for (auto _ : state) {
        double sum = 0;
        for (AIArtHandle a : handles) {
            AIReal length = 0;
            paths->GetPathLength(a, &length, (AIReal)0.01);
            sum += length;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)handles.size());
    hostdoc::CloseAllDocuments();
}
BENCHMARK(BM_PathLength)->Unit(benchmark::kMillisecond);

// The memory blocks a plot job takes: eight small blocks per path for 100,000 paths, each freed again.
void BM_MemoryBlocks(benchmark::State& state) {
    // 800,000 slots, allocated once and reused by every iteration.
    std::vector<void*> blocks((size_t)kPaths * 8);
    for (auto _ : state) {
        // Sizes cycle through eight values: i % 8 = 0 gives 24 bytes and i % 8 = 7 gives 24 + 7·16
        // = 136 bytes.
        for (size_t i = 0; i < blocks.size(); ++i) HostAllocateBlock(24 + (i % 8) * 16, "plot data", &blocks[i]);
        // Blocks are freed in the order they were allocated, after all of them exist.
        for (void* b : blocks) HostFreeBlock(b);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)blocks.size());
}
BENCHMARK(BM_MemoryBlocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
