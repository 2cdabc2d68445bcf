// The messages of the USB back end over a local socket: each back-end call as one request and one reply.
#pragma once

#include <cstdint>

// A request is this header followed by `length` bytes (the data of an OUT transfer); a reply is
// UsbWireReply followed by its `length` bytes (the device list, the interface, the data of an IN
// transfer). Both sides run on one machine, so the fields are in its byte order.
enum UsbWireOp : uint32_t {
    kUsbWireList = 1,           // a vendor, b product -> list of uint64 devices
    kUsbWireUnref = 2,          // ref
    kUsbWireOpen = 3,           // ref -> value: handle
    kUsbWireConfiguration = 4,  // ref: handle -> value: configuration value
    kUsbWireSetConfiguration = 5,
    kUsbWireFirstInterface = 6,  // -> number, protocol, count, then count pairs (address, type)
    kUsbWireClaim = 7,           // a interface number
    kUsbWireControl = 8,         // a type, b request, c value, d index, e length; OUT data follows
    kUsbWireBulk = 9,            // a endpoint, b length, e time-out; OUT data follows
    kUsbWireRelease = 10,        // a interface number
    kUsbWireClose = 11,
};

struct UsbWireRequest {
    uint32_t op;
    uint32_t a, b, c, d, e;
    uint64_t ref;     // device or handle
    uint32_t length;  // bytes that follow
    uint32_t reserved;
};

struct UsbWireReply {
    int32_t result;
    uint32_t value;   // handle, configuration value, or bytes transferred
    uint32_t length;  // bytes that follow
    uint32_t reserved;
};

// Payloads are bounded: the largest transfer the port makes is one send block (10240 bytes), and a
// peer that announces more than this is broken.
constexpr uint32_t kUsbWireMaxPayload = 1u << 20;
