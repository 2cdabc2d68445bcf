// Parsers of the plotter's replies to the sheet and register-mark queries.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ErrorCodes.h"
#include "PlotterQueries.h"

namespace {

// Reads count numbers separated by commas into out; every one finite and within the plotter's range.
bool ReadValues(const char* text, int count, double* out) {
    double read[4];
    int n = count == 4 ? std::sscanf(text, "%lf,%lf,%lf,%lf", &read[0], &read[1], &read[2], &read[3])
                       : std::sscanf(text, "%lf,%lf", &read[0], &read[1]);
    if (n < count) return false;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(read[i]) || std::fabs(read[i]) > kMaxReplyUnits) return false;
    std::memcpy(out, read, sizeof(double) * (size_t)count);
    return true;
}

}  // namespace

int32_t ParseSheetReply(SheetReply form, bool printCut, const char* reply, double values[4]) {
    double read[4] = {0, 0, 0, 0};
    bool numbers = false;
    if (form == SheetReply::OriginAndLimits) {
        if (printCut && std::strncmp(reply, "0,0,0,0", 7) == 0) return kMediaUndetectingErr;
        // ",," and two numbers: limits only, the origin stays 0.
        numbers = reply[0] == ',' && reply[1] == ',' ? ReadValues(reply + 2, 2, &read[2]) : ReadValues(reply, 4, read);
    } else {
        numbers = ReadValues(reply, 2, &read[2]);
    }
    if (!numbers) return kPlotterReplyErr;
    // Limits before the origin are no sheet (an empty one is the smallest the dialog takes).
    const bool limitsOnly = form != SheetReply::OriginAndLimits || (reply[0] == ',' && reply[1] == ',');
    const double originH = limitsOnly ? 0 : read[0], originV = limitsOnly ? 0 : read[1];
    if (read[2] < originH || read[3] < originV) return kPlotterReplyErr;
    if (limitsOnly) {
        values[2] = read[2];
        values[3] = read[3];
    } else {
        std::memcpy(values, read, sizeof read);
    }
    return 0;
}

int32_t ParseTomboReply(const char* reply, float* first, float* second) {
    double values[2];
    if (!ReadValues(reply, 2, values)) return kPlotterReplyErr;
    *first = (float)values[0];
    *second = (float)values[1];
    return 0;
}
