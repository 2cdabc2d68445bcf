// The copy replay: a spool of 1 MB of plot data (moves, lines and arcs as the plot data writes them)
// replayed for 100 copies into a plot file, through PlotPlot.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandTable.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "Globals.h"
#include "HostSuites.h"
#include "JobFraming.h"
#include "PlotJob.h"

// The folder BenchFindFolder reports for every folder type; it is a fresh temporary folder that is
// removed after the loop.
static std::string sFolder;

static ASErr BenchFindFolder(AIFolderType, ASBoolean, char* path, size_t size) {
    std::snprintf(path, size, "%s", sFolder.c_str());
    return 0;
}
static ASErr BenchGetFileName(AIFolderType, char*, size_t) { return kSPUnimplementedError; }
static AIFoldersSuite sFolders = {BenchFindFolder, BenchGetFileName};

// The spool loop stops at the first command that reaches or passes 1,048,576 bytes, so the spool
// ends slightly over 1 MB.
constexpr long kSpoolBytes = 1 << 20;

static void BM_HundredCopiesOfOneMegabyteSpool(benchmark::State& state) {
    auto* record = new PluginGlobals();
    g = record;
    std::snprintf(g->command, sizeof g->command, "<TPL-IIc>");
    std::snprintf(g->plotter, sizeof g->plotter, "<kRZSeries>");
    std::snprintf(g->stepSize, sizeof g->stepSize, "0.025mm");
    g->leftBottomOrigin = true;
    g->outputToFile = true;
    g->useOutputFileName = true;
    // 10 across by 10 down gives the 100 copies the replay writes.
    g->repeatCountH = 10;
    g->repeatCountV = 10;
    g->originalWidth = g->originalHeight = 100;
    g->scaleX = g->scaleY = 100;
    char pattern[] = "/tmp/velosta-bench-XXXXXX";
    sFolder = mkdtemp(pattern);
    sAIFolders = &sFolders;
    SetTileLast(true);

    long bytesOut = 0;
    for (auto _ : state) {
        // The spool is written with timing paused; only PlotPlot is timed.
        state.PauseTiming();
        if (OpenSpoolFile() != 0 || OpenFileOutFile() != 0) {
            state.SkipWithError("cannot open the spool or the plot file");
            break;
        }
        char command[kSpoolCommandMax];
        long written = 0;
        // Every 50th command (i = 0, 50, 100 and so on) is the literal pen-up sequence, every 7th
        // among the rest is an arc, and all others are pen-down moves. i = 0 and i = 350 meet both
        // tests, and the first branch wins; i = 7 is an arc and i = 1 is a move.
        for (long i = 0; written < kSpoolBytes; ++i) {
            long n = 0;
            if (i % 50 == 0)
                n = FormatCommand(command, sizeof command, "SP1;VS30,1;ZF100,1;PU%.2f,%.2f;", (double)(i % 40000),
                                  (double)(i % 977));
            else if (i % 7 == 0)
                n = FormatCommand(command, sizeof command, commandTbl[kCmdArc][0], (double)(i % 4000) * 0.5, 1.25,
                                  (double)(i % 977) * 2.0, 7.75);
            else
                n = FormatCommand(command, sizeof command, commandTbl[kCmdPenDownMove][0], (double)(i % 40000) * 0.25,
                                  (double)(i % 977) * 1.5);
            WritePlotData(command, n);
            written += n;
        }
        WriteBufferClear();
        state.ResumeTiming();
        // PlotPlot runs inside WithExceptionFrame, whose int32_t result is nonzero when the replay
        // fails.
        int32_t err = WithExceptionFrame([] { PlotPlot(); });
        state.PauseTiming();
        if (err != 0) state.SkipWithError("the replay failed");
        CloseSpoolFile();
        CloseFileOutFile();
        // Only the last iteration's file size is reported; each file is deleted after it is
        // measured.
        bytesOut = (long)std::filesystem::file_size(g->outputFileName);
        std::remove(g->outputFileName);
        state.ResumeTiming();
    }
    state.counters["plot_file_bytes"] = (double)bytesOut;
    std::filesystem::remove_all(sFolder);
    g = nullptr;
    delete record;
}

// One move command after another as plot data writes them, rewritten with a copy's offset: the replay's
// own way (arg 0) against the table of forms alone (arg 1), with the whole offset of a single copy (4, 4)
// and with a copy's offset that is no whole number (arg 1 of the second pair: 0 whole, 1 not).
static void BM_MoveRewrite(benchmark::State& state) {
    // The first argument chooses ReplayCommandByTable (1) or ReplayCommand (0); the second chooses
    // the whole offset (0) or the non-whole one (1).
    const bool byTable = state.range(0) == 1;
    const bool whole = state.range(1) == 0;
    const CommandLanguage* language = CommandLanguageOfStoredName("TPL-IIc");
    std::vector<std::string> moves;
    unsigned seed = 7;
    // 4,096 moves from a linear congruential sequence: the seed is multiplied by 1103515245 and
    // increased by 12345, wrapping at 2^32 as unsigned. Every fifth move is PU and the rest are
    // PD, with coordinates (seed >> k) % 4,000,000 / 100, that is 0 to 39,999.99.
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        char text[64];
        std::snprintf(text, sizeof text, i % 5 == 0 ? "PU%.2f,%.2f;" : "PD%.2f,%.2f;", (seed >> 8) % 4000000 / 100.0,
                      (seed >> 3) % 4000000 / 100.0);
        moves.emplace_back(text);
    }
    // Both offsets are 4 when whole; otherwise neither of them is a whole number.
    const float a = whole ? 4.0f : 3.9370079f, b = whole ? 4.0f : 7.8740158f;
    char out[256];
    long bytes = 0;
    for (auto _ : state) {
        for (const std::string& move : moves) {
            const long n = byTable
                               ? ReplayCommandByTable(move.c_str(), (long)move.size(), *language, a, b, out, sizeof out)
                               : ReplayCommand(move.c_str(), (long)move.size(), *language, a, b, out, sizeof out);
            bytes += n;
            // Keeps each write to out in use so the rewrite is not optimised away.
            benchmark::DoNotOptimize(out);
        }
    }
    // Items are iterations × 4,096 moves, so the rate reads as moves rewritten per second.
    state.SetItemsProcessed(state.iterations() * (int64_t)moves.size());
    benchmark::DoNotOptimize(bytes);
}

// All four pairs: each way of rewriting, with the whole offset and with the non-whole one.
BENCHMARK(BM_MoveRewrite)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});
BENCHMARK(BM_HundredCopiesOfOneMegabyteSpool)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
