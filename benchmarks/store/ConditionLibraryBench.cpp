// Load and save of a cut-condition library of 100 media with 100 conditions each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "DOMTree.h"
#include "Globals.h"

namespace {

constexpr int kMedia = 100;
constexpr int kConditions = 100;

struct Library {
    std::string folder;
    std::string path;
    Library() {
        char pattern[] = "/tmp/velosta-bench-store-XXXXXX";
        if (mkdtemp(pattern) == nullptr) abort();
        folder = pattern;
        path = folder + "/CurrentBWCondition.xml";
        g = new PluginGlobals{};
        DOMTreeInitialize(kCutConditionBW);
        char name[32];
        for (int media = 0; media < kMedia; ++media) {
            snprintf(name, sizeof name, "Media %03d", media);
            AddConditionItemValue(kCutConditionBW, media, 0, name);
            for (int pass = 1; pass < kConditions; ++pass) CopyNodeInfo(kCutConditionBW, media, 0, 2);
        }
        if (GetCutConditionCount(kCutConditionBW) != kMedia || GetRepeatCount(kCutConditionBW, kMedia - 1) != kConditions)
            abort();
        if (WriteDOMTree2XMLFile(kCutConditionBW, path.c_str()) != 0) abort();
    }
    ~Library() {
        DeleteDOMTree(kCutConditionBW);
        delete g;
        g = nullptr;
        std::filesystem::remove_all(folder);
    }
};

Library& TheLibrary() {
    static Library library;
    return library;
}

void BM_SaveLibrary(benchmark::State& state) {
    Library& library = TheLibrary();
    for (auto _ : state) {
        if (WriteDOMTree2XMLFile(kCutConditionBW, library.path.c_str()) != 0) state.SkipWithError("save failed");
    }
    state.counters["bytes"] = (double)std::filesystem::file_size(library.path);
}
BENCHMARK(BM_SaveLibrary)->Unit(benchmark::kMillisecond);

void BM_LoadLibrary(benchmark::State& state) {
    Library& library = TheLibrary();
    for (auto _ : state) {
        if (ReadDOMTreeFromXMLFile(kCutConditionBW, library.path.c_str()) != 0) state.SkipWithError("load failed");
    }
    if (GetCutConditionCount(kCutConditionBW) != kMedia) state.SkipWithError("wrong media count");
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

void BM_LoadAndSaveLibrary(benchmark::State& state) {
    Library& library = TheLibrary();
    for (auto _ : state) {
        if (ReadDOMTreeFromXMLFile(kCutConditionBW, library.path.c_str()) != 0 ||
            WriteDOMTree2XMLFile(kCutConditionBW, library.path.c_str()) != 0)
            state.SkipWithError("load or save failed");
    }
}
BENCHMARK(BM_LoadAndSaveLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
