// Times a real job on a large document: open an SVG of 100,000 paths of 4 curves each, select all,
// duplicate every path into a new layer, undo; reports each step and the peak memory.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "AIArt.h"
#include "AIArtSet.h"
#include "AILayer.h"
#include "AIUndo.h"
#include "DocumentModel.h"
#include "HostSuiteRegistry.h"
#include "SvgFiles.h"

namespace {

constexpr int kPaths = 100000;

std::string GenerateSvg() {
    std::string path = "/tmp/velosta-bench-" + std::to_string(getpid()) + ".svg";
    std::ofstream out(path);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3000pt\" height=\"3000pt\" viewBox=\"0 0 3000 3000\">\n"
           "<g xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" inkscape:groupmode=\"layer\" "
           "inkscape:label=\"Art\">\n";
    char buf[256];
    for (int i = 0; i < kPaths; ++i) {
        double x = (i % 300) * 10.0, y = (i / 300) * 9.0;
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

double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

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
        AIArtMatch selectedPaths{kPathArt, kArtSelected, kArtSelected};
        sets->MatchingArtSet(&selectedPaths, 1, set);
        size_t count = 0;
        sets->CountArtSet(set, &count);
        auto t2 = Clock::now();
        d->BeginCommand("duplicate");
        AILayerHandle layer = nullptr;
        layers->InsertLayer(nullptr, kPlaceAboveAll, &layer);
        AIArtHandle group = nullptr;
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
        state.counters["peak_MB"] = PeakMegabytes();
        hostdoc::CloseAllDocuments();
    }
    std::remove(file.c_str());
}
BENCHMARK(BM_OpenSelectDuplicateUndo)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
