// Files of a hostile shape that must still open (or be refused) at once: one element of 100,000
// attributes, 100,000 tags on one path, 5,000 spot colours of one label, and saving 30,000 paths of one name.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DocumentModel.h"
#include "SvgFiles.h"

namespace {

using hostdoc::Document;

std::string AttributeBomb(int count) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<path d=\"M0,0 L1,1\"";
    for (int i = 0; i < count; ++i) s += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return s + "/>\n</svg>\n";
}

std::string TagBomb(int count) {
    std::string s =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:velosta=\"urn:velosta:svg:1\">\n<path d=\"M0,0 L1,1\"";
    for (int i = 0; i < count; ++i)
        s += " velosta:tag-T" + std::to_string(i) + "=\"v\" velosta:tagtype-T" + std::to_string(i) + "=\"string\"";
    return s + "/>\n</svg>\n";
}

std::string SwatchesOfOneLabel(int count) {
    std::string s =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\">\n<defs>\n";
    for (int i = 0; i < count; ++i)
        s += "<linearGradient id=\"s" + std::to_string(i) +
             "\" inkscape:label=\"CutContour\"><stop stop-color=\"red\"/></linearGradient>\n";
    return s + "</defs>\n</svg>\n";
}

std::string PathsOfOneName(int count) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:velosta=\"urn:velosta:svg:1\">\n";
    for (int i = 0; i < count; ++i)
        s += "<path id=\"p" + std::to_string(i) + "\" velosta:name=\"p\" d=\"M0,0 L1,1\"/>\n";
    return s + "</svg>\n";
}

void Open(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        Document* d = nullptr;
        std::string error;
        if (hostdoc::ReadSvgText(text, &d, &error) != kNoErr) state.SkipWithError(error.c_str());
        delete d;
    }
    state.counters["kB"] = (double)text.size() / 1024;
}

void BM_OpenAttributeBomb(benchmark::State& state) { Open(state, AttributeBomb((int)state.range(0))); }
BENCHMARK(BM_OpenAttributeBomb)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenTagBomb(benchmark::State& state) { Open(state, TagBomb((int)state.range(0))); }
BENCHMARK(BM_OpenTagBomb)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenSwatchesOfOneLabel(benchmark::State& state) { Open(state, SwatchesOfOneLabel((int)state.range(0))); }
BENCHMARK(BM_OpenSwatchesOfOneLabel)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SavePathsOfOneName(benchmark::State& state) {
    Document* d = nullptr;
    std::string error;
    if (hostdoc::ReadSvgText(PathsOfOneName((int)state.range(0)), &d, &error) != kNoErr) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<Document> doc(d);
    for (auto _ : state) {
        std::string text;
        if (hostdoc::WriteSvgText(*doc, &text, &error) != kNoErr) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SavePathsOfOneName)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
