// Load and save of a cut-condition library of 100 media with 100 conditions each, and the start-up
// conversion of a roll-cutter library of 100,000 conditions.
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
        if (GetCutConditionCount(kCutConditionBW) != kMedia ||
            GetRepeatCount(kCutConditionBW, kMedia - 1) != kConditions)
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

// Start-up with a roll-cutter library of 100,000 conditions read for the CT1-to-CT7 family: the file is
// read, converted into that family's list (every name made unique) and its tools renamed.
constexpr int kRollCutterConditions = 100000;

struct RollCutterLibrary {
    std::string folder;
    std::string path;
    RollCutterLibrary() {
        char pattern[] = "/tmp/velosta-bench-rz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) abort();
        folder = pattern;
        path = folder + "/CurrentRZCondition.xml";
        FILE* f = fopen(path.c_str(), "wb");
        if (f == nullptr) abort();
        fputs("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<RZCutConditionList version=\"1.00\">\r", f);
        for (int i = 0; i < kRollCutterConditions; ++i) {
            // Every tenth name repeats the one before, as lists merged from two plotters do.
            int number = i % 10 == 9 ? i - 1 : i;
            fprintf(f,
                    "\t<CutCondition>\r\t\t<Name>Media %06d</Name>\r\t\t<Condition>\r\t\t\t<Tool>%s</Tool>\r"
                    "\t\t\t<Speed>20</Speed>\r\t\t\t<Press>60</Press>\r\t\t\t<Offset>0.25</Offset>\r"
                    "\t\t</Condition>\r\t</CutCondition>\r",
                    number, i % 2 ? "CT4" : "PIN");
        }
        fputs("</RZCutConditionList>\r", f);
        fclose(f);
        if (g == nullptr) g = new PluginGlobals{};
    }
    ~RollCutterLibrary() { std::filesystem::remove_all(folder); }
};

void BM_StartUpConvertsRollCutterLibrary(benchmark::State& state) {
    RollCutterLibrary library;
    for (auto _ : state) {
        if (ReadDOMTreeFromXMLFile(kCutConditionRZ2, library.path.c_str()) != 0)
            state.SkipWithError("conversion failed");
    }
    if (GetCutConditionCount(kCutConditionRZ2) != kRollCutterConditions) state.SkipWithError("wrong condition count");
    state.counters["conditions"] = kRollCutterConditions;
    DeleteDOMTree(kCutConditionRZ2);
}
BENCHMARK(BM_StartUpConvertsRollCutterLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
