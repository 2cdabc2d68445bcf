// Fuzz target: the discovery reply parsers on any datagram a device on the network could send.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "LanReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A datagram is read into a zero-filled buffer of 256 bytes, 255 at most.
    char reply[kLanReplySize];
    std::memset(reply, 0, sizeof reply);
    size_t n = size < kLanReplySize - 1 ? size : kLanReplySize - 1;
    std::memcpy(reply, data, n);
    ConnectedInfo info;
    if (ParseWhoReply(reply, n, &info)) {
        // What the parser accepts fits the address setting and the name list.
        if (info.address.size() >= kLanAddressSize || info.name.empty() || info.name.size() >= kLanReplySize)
            __builtin_trap();
    }
    PlotterReplyAvailable(reply, n);
    // The parsers also hold when given the datagram's own length beyond the buffer's text.
    ParseWhoReply(reinterpret_cast<const char*>(data), size, &info);
    return 0;
}
