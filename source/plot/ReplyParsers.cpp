// Parsers of the plotter's replies to the sheet and register-mark queries.
#include <cstdio>
#include <cstring>

#include "ErrorCodes.h"
#include "PlotterQueries.h"

int32_t ParseSheetReply(int16_t column, bool printCut, const char* reply, double values[4]) {
    if (column == 0) {
        if (printCut && std::strncmp(reply, "0,0,0,0", 7) == 0) return kMediaUndetectingErr;
        // ",," and two numbers: limits only, the origin stays 0.
        if (reply[0] == ',' && reply[1] == ',')
            return std::sscanf(reply + 2, "%lf,%lf", &values[2], &values[3]) < 2 ? kReadTimeOverErr : 0;
        return std::sscanf(reply, "%lf,%lf,%lf,%lf", &values[0], &values[1], &values[2], &values[3]) < 4
                   ? kReadTimeOverErr
                   : 0;
    }
    return std::sscanf(reply, "%lf,%lf", &values[2], &values[3]) < 2 ? kReadTimeOverErr : 0;
}

int32_t ParseTomboReply(const char* reply, float* first, float* second) {
    return std::sscanf(reply, "%f,%f", first, second) < 2 ? kReadTimeOverErr : 0;
}
