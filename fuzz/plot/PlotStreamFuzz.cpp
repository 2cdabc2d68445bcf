// Fuzz target: the simulated plotter's reading of a command stream, on any bytes a port could carry.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "PlotInterpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    simplot::Interpretation read = simplot::InterpretStream(bytes);
    // What is read lies inside the stream, and every point is a number.
    if (!read.ok && read.errorOffset >= size) __builtin_trap();
    for (const simplot::PlotJob& job : read.jobs) {
        if (job.begin > job.end || job.end > size) __builtin_trap();
        for (const simplot::KnifeStroke& s : job.strokes) {
            if (s.points.size() != s.offsets.size()) __builtin_trap();
            for (const simplot::MmPoint& p : s.points)
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) __builtin_trap();
        }
    }
    return 0;
}
