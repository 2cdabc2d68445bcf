// The copy replay: a spool of 1 MB of plot data (moves, lines and arcs as the plot data writes them)
// replayed for 100 copies into a plot file, through PlotPlot.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "CommandTable.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "Globals.h"
#include "HostSuites.h"
#include "JobFraming.h"
#include "PlotJob.h"

static std::string sFolder;

static ASErr BenchFindFolder(AIFolderType, ASBoolean, char* path, size_t size) {
    std::snprintf(path, size, "%s", sFolder.c_str());
    return 0;
}
static ASErr BenchGetFileName(AIFolderType, char*, size_t) { return kSPUnimplementedError; }
static AIFoldersSuite sFolders = {BenchFindFolder, BenchGetFileName};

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
        state.PauseTiming();
        if (OpenSpoolFile() != 0 || OpenFileOutFile() != 0) {
            state.SkipWithError("cannot open the spool or the plot file");
            break;
        }
        char command[kSpoolCommandMax];
        long written = 0;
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
        int32_t err = WithExceptionFrame([] { PlotPlot(); });
        state.PauseTiming();
        if (err != 0) state.SkipWithError("the replay failed");
        CloseSpoolFile();
        CloseFileOutFile();
        bytesOut = (long)std::filesystem::file_size(g->outputFileName);
        std::remove(g->outputFileName);
        state.ResumeTiming();
    }
    state.counters["plot_file_bytes"] = (double)bytesOut;
    std::filesystem::remove_all(sFolder);
    g = nullptr;
    delete record;
}

BENCHMARK(BM_HundredCopiesOfOneMegabyteSpool)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
