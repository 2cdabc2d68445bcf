// Fuzz target of the plot-file import: any bytes as a plot file. Every run it gives holds finite points, at
// least two of them, and draws into a document without an error.
// The seeds (fuzz/seeds/plot_import) hold a job of each plotter language.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/DocumentModel.h"
#include "ops/PlotFileImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<ops::PlotRun> runs = ops::ParsePlotCommands(bytes);
    for (const ops::PlotRun& run : runs) {
        if (run.points.size() < 2 || (run.closed && run.points.size() < 3)) abort();
        for (const ops::PlotStep& p : run.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) abort();
    }
    hostdoc::Document* doc = hostdoc::NewDocument();
    if (ops::DrawPlotRuns(*doc, runs, 0.025) != kNoErr) abort();
    hostdoc::CloseAllDocuments();
    return 0;
}
