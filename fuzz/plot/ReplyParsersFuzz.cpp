// Fuzz target: the plotter reply parsers on any bytes a plotter could send.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "PlotterQueries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A reply reaches the parsers in a zero-filled buffer of 64 bytes and one for the zero.
    char reply[kReplyBufferSize + 1];
    std::memset(reply, 0, sizeof reply);
    std::memcpy(reply, data, size < (size_t)kReplyBufferSize ? size : (size_t)kReplyBufferSize);
    double values[4] = {0, 0, 0, 0};
    for (SheetReply form : {SheetReply::OriginAndLimits, SheetReply::LimitsOnly}) {
        ParseSheetReply(form, false, reply, values);
        ParseSheetReply(form, true, reply, values);
    }
    float first = 0, second = 0;
    ParseTomboReply(reply, &first, &second);
    return 0;
}
