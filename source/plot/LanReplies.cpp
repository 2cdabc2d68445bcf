// Parsers of the network plotters' discovery replies, checked against both ends of what arrived.
#include "LanReplies.h"

#include <arpa/inet.h>
#include <cstring>

// The reply as a text: up to its first zero byte, within what arrived and the reply buffer.
static size_t TextLength(const char* reply, size_t length) {
    if (length > kLanReplySize - 1) length = kLanReplySize - 1;
    const void* zero = std::memchr(reply, 0, length);
    return zero ? (size_t)(static_cast<const char*>(zero) - reply) : length;
}

bool ParseWhoReply(const char* reply, size_t length, ConnectedInfo* out) {
    if (!reply) return false;
    size_t n = TextLength(reply, length);
    std::string text(reply, n);
    size_t slash = text.rfind('/');
    // The name needs at least one byte between its start and the byte cut before the "/"; the address
    // starts two bytes after the "/" and must lie inside the reply.
    if (slash == std::string::npos || slash < kWhoNameOffset + 2 || slash + 2 >= n) return false;
    std::string name = text.substr(kWhoNameOffset, slash - 1 - kWhoNameOffset);
    std::string address = text.substr(slash + 2);
    if (address.size() >= kLanAddressSize) return false;
    in_addr parsed;
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
    out->name = name;
    out->address = address;
    return true;
}

bool PlotterReplyAvailable(const char* reply, size_t length) {
    size_t n = TextLength(reply, length);
    if (n <= kPlotterStateOffset) return true;  // no state at all is not "OFF"
    return std::strcmp(std::string(reply + kPlotterStateOffset, n - kPlotterStateOffset).c_str(), "OFF") != 0;
}
