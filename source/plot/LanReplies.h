// The network plotters' discovery replies: one discovered plotter and the parsers of the two answers.
#pragma once

#include <cstddef>
#include <string>

// One plotter found on the local network: its name and its IPv4 address in dotted form.
struct ConnectedInfo {
    std::string name;
    std::string address;
};

// Discovery texts, sent with their terminating zero.
constexpr char kWhoQuestion[] = "netconfig:inf:who?";            // 19 bytes sent
constexpr char kPlotterQuestion[] = "netconfig:inf:Plotter?";    // 23 bytes sent
constexpr size_t kWhoNameOffset = sizeof kWhoQuestion;           // the name starts at byte 19
constexpr size_t kPlotterStateOffset = sizeof kPlotterQuestion;  // the state starts at byte 23
constexpr size_t kLanReplySize = 256;                            // replies are read into 255 bytes and a zero
constexpr size_t kLanAddressSize = 64;                           // an address holds at most 63 characters

// Reads a "who?" reply (the `length` bytes received; the text ends at the first zero byte): the name
// runs from byte 19 up to the byte before the last "/", the address from two bytes after it to the
// end. Returns false, leaving `out` alone, when the reply is too short for these positions, the name
// is empty, or the address is 64 characters or more or no dotted IPv4 address.
bool ParseWhoReply(const char* reply, size_t length, ConnectedInfo* out);

// Whether an availability reply (the `length` bytes received) says the plotter is available: any
// state but exactly "OFF" from byte 23 on.
bool PlotterReplyAvailable(const char* reply, size_t length);
