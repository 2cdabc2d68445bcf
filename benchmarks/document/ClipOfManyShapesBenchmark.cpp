// Times a drawing whose clip path holds many small squares (1,000 and 10,000), as the plug-in prepares it:
// open the SVG, select all, merge the clipping group; for a filled disc under the clip (a part of it in each
// square) and for the outline of the disc (a piece of line in each square).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "DocumentModel.h"
#include "SvgFiles.h"
#include "ops/OperationSuites.h"

namespace {

// squares: a grid of squares over 200 mm, each 0.6 of its cell; under it a disc of 90 mm radius.
std::string WriteClipOfSquares(int squares, bool outline) {
    const std::string path = "/tmp/velosta-bench-clip-" + std::to_string(getpid()) + ".svg";
    std::ofstream out(path);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" height=\"200mm\" viewBox=\"0 0 200 200\">\n"
           "<defs><clipPath id=\"many\">\n";
    const int side = (int)std::ceil(std::sqrt((double)squares));
    const double cell = 200.0 / side;
    char buf[160];
    for (int i = 0; i < squares; ++i) {
        std::snprintf(buf, sizeof buf, "<rect x=\"%.3f\" y=\"%.3f\" width=\"%.3f\" height=\"%.3f\"/>\n",
                      (i % side + 0.2) * cell, (i / side + 0.2) * cell, 0.6 * cell, 0.6 * cell);
        out << buf;
    }
    out << "</clipPath></defs>\n<circle cx=\"100\" cy=\"100\" r=\"90\" "
        << (outline ? "fill=\"none\" stroke=\"#000\" stroke-width=\"0.1\"" : "fill=\"#000\"")
        << " clip-path=\"url(#many)\"/>\n</svg>\n";
    return path;
}

void BM_ClipOfManySquares(benchmark::State& state) {
    const std::string file = WriteClipOfSquares((int)state.range(0), state.range(1) != 0);
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        hostdoc::Document* d = nullptr;
        std::string error;
        if (hostdoc::OpenSvgDocument(file, &d, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        d->SelectAll();
        const auto t1 = Clock::now();
        AIPathfinderData data{};
        data.options.precision = 10;
        if (ops::PathfinderSuite()->operation[kPathfinderMerge](&data, nullptr) != kNoErr)
            state.SkipWithError("the merge failed");
        const auto t2 = Clock::now();
        state.counters["open_ms"] = ms(t0, t1);
        state.counters["merge_ms"] = ms(t1, t2);
        hostdoc::CloseAllDocuments();
    }
    std::remove(file.c_str());
}
// Arguments: the squares of the clip, and 1 for the disc's outline instead of the filled disc.
BENCHMARK(BM_ClipOfManySquares)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
