// A drawing from another program, as large as users send: open it and save it. Reports the sizes of the
// file read and the file written and the peak memory against the file's size (a process of its own, so
// that the peak is this open's). And the refusal of a billion-laughs file.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "DocumentModel.h"
#include "SvgFiles.h"

namespace {

// Megabytes of the drawing; VELOSTA_BENCH_SVG_MB overrides (the figures of the issue used 200).
size_t TargetBytes() {
    const char* mb = std::getenv("VELOSTA_BENCH_SVG_MB");
    return (size_t)(mb ? std::atof(mb) : 50) << 20;
}

// Paths as drawing programs write them: millimetres, relative curves, a style and an id each.
std::string GenerateSvg(size_t bytes) {
    std::string path = "/tmp/velosta-bench-foreign-" + std::to_string(getpid()) + ".svg";
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000mm\" height=\"1000mm\" viewBox=\"0 0 1000 1000\">\n"
           "<g id=\"layer1\">\n";
    char buf[512];
    size_t written = 0;
    for (int i = 0; written < bytes; ++i) {
        double x = (i % 997) * 1.003125, y = (i / 997 % 997) * 1.0046875;
        int n =
            std::snprintf(buf, sizeof buf,
                          "<path style=\"fill:#1a1a1a;stroke:none;stroke-width:0.264583\" id=\"path%d\" "
                          "d=\"m %.4f,%.4f c 0.3175,0 0.47625,0.15875 0.47625,0.47625 0,0.3175 -0.15875,0.47625 "
                          "-0.47625,0.47625 -0.3175,0 -0.47625,-0.15875 -0.47625,-0.47625 0,-0.3175 0.15875,-0.47625 "
                          "0.47625,-0.47625 z\"/>\n",
                          i, x, y);
        out.write(buf, n);
        written += (size_t)n;
    }
    out << "</g>\n</svg>\n";
    return path;
}

double StatusMegabytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
    return 0;
}

double FileMegabytes(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (double)info.st_size / (1 << 20) : 0;
}

// A file whose entities multiply (a billion laughs, 3 GB if expanded) is refused: how fast, and how much
// memory the refusal takes. Registered first, so that the peak is its own.
void BM_RefuseBillionLaughs(benchmark::State& state) {
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n <!ENTITY lol \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        std::string previous = level == 1 ? "lol" : "lol" + std::to_string(level - 1);
        text += " <!ENTITY lol" + std::to_string(level) + " \"";
        for (int k = 0; k < 10; ++k) text += "&" + previous + ";";
        text += "\">\n";
    }
    text += "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&lol9;</text></svg>\n";
    double before = StatusMegabytes("VmRSS:");
    for (auto _ : state) {
        hostdoc::Document* d = nullptr;
        std::string error;
        if (hostdoc::ReadSvgText(text, &d, &error) == kNoErr) {
            delete d;
            state.SkipWithError("the billion laughs were read");
            break;
        }
    }
    state.counters["peak_growth_MB"] = StatusMegabytes("VmHWM:") - before;
}
BENCHMARK(BM_RefuseBillionLaughs)->Unit(benchmark::kMillisecond);

void BM_OpenAndSaveForeignDrawing(benchmark::State& state) {
    std::string file = GenerateSvg(TargetBytes());
    std::string saved = file + ".saved.svg";
    double fileMB = FileMegabytes(file);
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        double before = StatusMegabytes("VmRSS:");
        auto t0 = Clock::now();
        hostdoc::Document* d = nullptr;
        std::string error;
        if (hostdoc::OpenSvgDocument(file, &d, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        auto t1 = Clock::now();
        double peakOpen = StatusMegabytes("VmHWM:") - before;
        if (hostdoc::WriteSvgFile(*d, saved, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        auto t2 = Clock::now();
        state.counters["file_MB"] = fileMB;
        state.counters["saved_MB"] = FileMegabytes(saved);
        state.counters["open_peak_MB"] = peakOpen;
        state.counters["open_peak_per_file"] = peakOpen / fileMB;
        state.counters["open_ms"] = ms(t0, t1);
        state.counters["save_ms"] = ms(t1, t2);
        hostdoc::CloseAllDocuments();
    }
    std::remove(file.c_str());
    std::remove(saved.c_str());
}
BENCHMARK(BM_OpenAndSaveForeignDrawing)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
