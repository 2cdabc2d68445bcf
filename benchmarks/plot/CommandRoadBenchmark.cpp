// 1,000,000 line commands formatted through the command table, spooled, read back and sent through
// the send buffer into a plot file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "CommandTable.h"
#include "FileIO.h"
#include "Globals.h"
#include "HostSuites.h"

// The folder BenchFindFolder reports for every folder type. SetUpRecord sets it to a fresh
// temporary folder, and RunJob removes it at the end.
static std::string sFolder;

static ASErr BenchFindFolder(AIFolderType, ASBoolean, char* path, size_t size) {
    std::snprintf(path, size, "%s", sFolder.c_str());
    return 0;
}
// File-name lookup is not provided and always returns kSPUnimplementedError.
static ASErr BenchGetFileName(AIFolderType, char*, size_t) { return kSPUnimplementedError; }
// Installed as sAIFolders in SetUpRecord, so a folder request made through that suite gets
// sFolder.
static AIFoldersSuite sFolders = {BenchFindFolder, BenchGetFileName};

constexpr long kLines = 1000000;

static void SetUpRecord(PluginGlobals& record) {
    // g points at the caller's record; RunJob owns the record, deletes it, and resets g to null
    // when it finishes.
    g = &record;
    std::snprintf(g->command, sizeof g->command, "<TPL-IIc>");
    g->outputToFile = true;
    g->useOutputFileName = true;
    char pattern[] = "/tmp/velosta-bench-XXXXXX";
    sFolder = mkdtemp(pattern);
    sAIFolders = &sFolders;
}

// replay: each command read back is parsed with its parse form and formatted again with its
// output form, as the copy replay does; otherwise the commands go out as they stand.
static void RunJob(benchmark::State& state, bool replay) {
    auto* record = new PluginGlobals();
    SetUpRecord(*record);
    long bytesOut = 0;
    for (auto _ : state) {
        if (OpenFileOutFile() != 0 || OpenSpoolFile() != 0) {
            state.SkipWithError("cannot open the plot file or the spool");
            break;
        }
        WriteBufferClear();
        char command[kSpoolCommandMax];
        // Each line uses the pen-down move form, with x = (i % 40000) × 0.25 and y = (i % 977) ×
        // 1.5; for example, i = 40001 gives x 0.25 and y 1,381.5.
        const char* penDown = CommandTbl(kCmdPenDownMove);
        for (long i = 0; i < kLines; i++) {
            long n =
                FormatCommand(command, sizeof command, penDown, (double)(i % 40000) * 0.25, (double)(i % 977) * 1.5);
            WritePlotData(command, n);
        }
        long size = 0;
        GetSpoolSize(&size);
        RewindSpoolFile();
        const char terminator = CommandTbl(kCmdTerminator)[0];
        const char* parse = CommandTbl(kCmdPenDownMoveParse);
        // 2048 bytes for data plus one for the zero written at window[have], where sscanf stops.
        char window[2048 + 1];
        long have = 0, pos = 0;
        for (;;) {
            // When fewer than kSpoolCommandMax bytes are still unread, the unread tail moves to
            // the front and the window is topped up. At least that many bytes are then present
            // before a command is cut, unless the spool is nearly done; a failed read adds
            // nothing.
            if (have - pos < kSpoolCommandMax) {
                std::memmove(window, window + pos, (size_t)(have - pos));
                have -= pos;
                pos = 0;
                long count = 0;
                if (ReadPlotData(window + have, 2048 - have, &count) == 0) have += count;
            }
            // The loop ends only when a refill leaves no unread bytes.
            if (pos >= have) break;
            window[have] = '\0';
            const char* start = window + pos;
            const char* end = (const char*)std::memchr(start, terminator, (size_t)(have - pos));
            // A command runs up to and including the terminator; if the window holds no
            // terminator, everything left in it is taken as one command.
            long length = end ? (long)(end - start) + 1 : have - pos;
            if (replay) {
                float x = 0, y = 0;
                // x and y are read with the parse form, and the move is written again 100 units
                // further along x.
                std::sscanf(start, parse, &x, &y);
                long n = FormatCommand(command, sizeof command, penDown, (double)x + 100.0, (double)y);
                PlotDataOut(n, command, 1);
            } else {
                PlotDataOut(length, start, 1);
            }
            pos += length;
        }
        PlotDataOut(0, nullptr, 0);
        CloseSpoolFile();
        CloseFileOutFile();
        // Only the last iteration's file size survives into the counter; each file is deleted once
        // measured.
        bytesOut = (long)std::filesystem::file_size(g->outputFileName);
        std::remove(g->outputFileName);
    }
    state.counters["plot_file_bytes"] = (double)bytesOut;
    std::filesystem::remove_all(sFolder);
    g = nullptr;
    delete record;
}

static void BM_MillionLinesToPlotFile(benchmark::State& state) { RunJob(state, false); }
static void BM_MillionLinesReplayedToPlotFile(benchmark::State& state) { RunJob(state, true); }

// Three iterations each, since every job writes and reads back 1,000,000 commands.
BENCHMARK(BM_MillionLinesToPlotFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MillionLinesReplayedToPlotFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
