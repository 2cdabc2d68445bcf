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
    if (form == SheetReply::OriginAndLimits) {
        if (printCut && std::strncmp(reply, "0,0,0,0", 7) == 0) return kMediaUndetectingErr;
        // ",," and two numbers: limits only, the origin stays 0.
        if (reply[0] == ',' && reply[1] == ',') return ReadValues(reply + 2, 2, &values[2]) ? 0 : kReadTimeOverErr;
        return ReadValues(reply, 4, values) ? 0 : kReadTimeOverErr;
    }
    return ReadValues(reply, 2, &values[2]) ? 0 : kReadTimeOverErr;
}

int32_t ParseTomboReply(const char* reply, float* first, float* second) {
    double values[2];
    if (!ReadValues(reply, 2, values)) return kReadTimeOverErr;
    *first = (float)values[0];
    *second = (float)values[1];
    return 0;
}
