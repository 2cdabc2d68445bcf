// One port kind's operations as one struct of function pointers: the port layer calls through it.
#pragma once

#include <cstdint>

enum class PortEnd;

// Each port kind (serial line, USB, network) fills one of these in its own file; the port layer picks
// the struct by the settings' port kind and calls nothing else. Every member is set (a kind with
// nothing to do for an operation supplies one that does nothing). Only one port is open at a time,
// and each back end keeps its open port in file-level state of its own.
struct PortBackend {
    // Short name of the kind, for messages and tests ("serial", "USB", "LAN").
    const char* name;

    // Whether the plot data goes out in blocks of the send buffer (USB, the network) rather than each
    // command as it comes (the serial line).
    bool sendsInBlocks;

    // Opens the port that the settings name for this kind (the serial device `g.port`, the USB
    // plotter `g.usbPort`, the network plotter `g.ipAddress` or `g.lanPort`). Returns 0 when the port
    // is open, otherwise an error code (kPortNotFoundErr when no port of that name exists); after a
    // failure the port is closed. Any retries the kind needs are made here.
    int32_t (*open)();

    // Closes the open port; with no port open it does nothing and returns 0. With PortEnd::kDrain (a
    // job that ended) the waits the kind needs before closing are made here (a draining adapter, a
    // peer's orderly shut-down); first among them, the wait while the line or the connection still
    // holds bytes the plotter has not taken (WaitWhileQueued, Ports.h), under the rule of a held write.
    // With PortEnd::kDrop (a query, a failed job) what the line still holds is dropped and nothing is
    // waited for. The port is closed in every case; the result is 0, kPlotterHeldErr when a Cancel that
    // the plotter did not follow in time ended the drain and the bytes left were dropped, or the kind's
    // code for a line or connection that went away during the drain (its cause noted for the alert).
    int32_t (*close)(PortEnd end);

    // Writes all `length` bytes of `data` to the open port, blocking until they are taken. While the
    // plotter holds the write it waits through a PortHold (Ports.h): no timer ends it, and a Cancel
    // that the plotter does not follow in time ends it with kPlotterHeldErr, the port then closing
    // without waiting for the plotter. Returns 0, or an error code when the bytes could not all be
    // written (the plot is then broken off; a plotter that is gone fails at once). The one caller is
    // the send buffer.
    int32_t (*write)(long length, const char* data);

    // Reads one reply of the plotter into `buffer`, which holds `length` bytes and which the caller
    // has zero-filled. Returns 0 when a reply arrived, kReadTimeOverErr when none came in time, or
    // another error code. At most `length` - 1 bytes are stored, so the reply stays terminated.
    int32_t (*readReply)(char* buffer, long length);

    // Discards input that has arrived and not been read. No result.
    void (*readClear)();

    // The name of the n-th port of this kind (from 1), as the settings hold it, into `name` (256
    // bytes). Returns false when there is no n-th port; n = 1 may start a fresh search (the network
    // kind asks the network again).
    bool (*portName)(int16_t n, char* name);
};

// The back ends, one file each.
extern const PortBackend kSerialPortBackend;  // SerialPort.cpp
extern const PortBackend kUSBPortBackend;     // UsbPort.cpp
extern const PortBackend kLANPortBackend;     // LanPort.cpp

// The back ends in the order of the port kinds (`PortKind`).
inline const PortBackend* const kPortBackends[] = {&kSerialPortBackend, &kUSBPortBackend, &kLANPortBackend};

enum class PortKind : int32_t;
// The back end of a port kind.
const PortBackend& PortBackendForKind(PortKind kind);
