// One port kind's operations as one struct of function pointers: the port layer calls through it.
#pragma once

#include <cstdint>

enum class PortEnd;
struct PortSession;

// Each port kind (serial line, USB, network) fills one of these in its own file. The port layer picks the struct
// by the settings' port kind when it opens a port, and the session it opens keeps it to its close. Every member is
// set (a kind with nothing to do for an operation supplies one that does nothing). Each operation takes the session:
// what the port holds (a descriptor, an open device), its settings and its state live there, not in the back end.
struct PortBackend {
    // Short name of the kind, for messages and tests ("serial", "USB", "LAN").
    const char* name;

    // Whether the plot data goes out in blocks of the send buffer (USB, the network) rather than each
    // command as it comes (the serial line).
    bool sendsInBlocks;

    // Opens the port that the session's settings name for this kind (the serial device, the USB plotter, the
    // network plotter's address or name). Returns 0 when the port is open, otherwise an error code
    // (kPortNotFoundErr when no port of that name exists); after a failure the session holds nothing. Any retries
    // the kind needs are made here.
    int32_t (*open)(PortSession& session);

    // Closes what the session holds; with nothing held it does nothing and returns 0. The end-of-job wait while
    // the line holds bytes (DrainSession) has run before, for a job that ended (PortEnd::kDrain) and a session not
    // broken off; after it the kind makes the waits it needs before closing (a draining adapter, the peer's orderly
    // end of the connection). With PortEnd::kDrop (a query, a failed job) or a session broken off, what the line
    // still holds is dropped and nothing is waited for. Returns 0, or the kind's gone code when the line or
    // connection went away during the close's own wait (its cause noted for the alert).
    int32_t (*close)(PortSession& session, PortEnd end);

    // Writes all `length` bytes of `data` to the port, blocking until they are taken. While the plotter holds the
    // write it waits through a PortHold (PortSession.h): no timer ends it, and a Cancel that the plotter does not
    // follow in time ends it with kPlotterHeldErr, the session broken off. Returns 0, or an error code when the
    // bytes could not all be written (the plot is then broken off; a plotter that is gone fails at once with the
    // kind's gone code). The one caller is the send buffer.
    int32_t (*write)(PortSession& session, long length, const char* data);

    // Reads one reply of the plotter into `buffer`, which holds `length` bytes and which the caller has
    // zero-filled. Returns 0 when a reply arrived, kReadTimeOverErr when none came in time, kPlotterReplyErr when
    // the reply is longer than a reply can be, the kind's gone code at once when the line or connection is gone,
    // or another error code. At most `length` - 1 bytes are stored, so the reply stays terminated.
    int32_t (*readReply)(PortSession& session, char* buffer, long length);

    // Discards input that has arrived and not been read. Returns how many bytes it discarded.
    long (*readClear)(PortSession& session);

    // The line's own count and state, the system's answers: the bytes written that the line still holds for the
    // plotter (-1 when the system keeps no count), and 0 while they can still reach it, else the system's reason.
    long (*queued)(const PortSession& session);
    int (*lost)(const PortSession& session);

    // How a line or connection that went away in use is said: the code (0 for the system's reason itself, or
    // ECONNRESET when there is none) and the message tag its alert shows. One row per kind: the end-of-job wait,
    // the writes and the replies all say it alike.
    int32_t goneCode;
    const char* goneTag;
    // How a connection that went away after the plotter's side had acknowledged every byte is said (null: as any
    // that went away): the plotter's system had the whole job, but whether the plotter read it is not known.
    const char* goneAfterAllTag;

    // The ticks the line needs to pass `queued` bytes on to a plotter that takes them at the line's speed: how long
    // a Cancel lets the line empty before what it still holds is dropped.
    uint32_t (*emptyingTicks)(const PortSession& session, long queued);
    // The ticks the line's count may stand still while the plotter still takes data: a plotter under flow control
    // takes a block at a time, a connection's acknowledgements come in steps. After a Cancel a plotter is held
    // (it takes nothing) only once its count has stood still for this long.
    uint32_t stillTicks;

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
