// The open port: one session owns the line from its opening to its close, with the settings it was opened with.
#pragma once

#include <cstdint>

#include <string>

#include "Globals.h"
#include "UsbBackend.h"

struct PortBackend;
struct PortSession;

// The port settings a line is opened with, taken from the settings record at the opening: the line's writes,
// replies and close read these, whatever the settings become while the line is open.
struct PortSettings {
    PortKind kind = PortKind::Serial;
    // Serial: the device's name and the line's texts (speed, character size, parity, handshake), and the model,
    // whose speed setting may be the other one.
    std::string serialPort;
    std::string baudrate;
    std::string baudrate384;
    std::string datalength;
    std::string parity;
    std::string handshake;
    std::string plotter;
    // USB: the plotter's name and the seconds a transfer may take.
    std::string usbPort;
    int32_t usbTimeout = 0;
    // Network: the plotter's address or name, the command port and the waits (milliseconds; 0 for the defaults).
    std::string lanSetting;
    int32_t lanCommandPort = 0;
    int32_t lanConnectTimeout = 0;
    int32_t lanReplyTimeout = 0;
};
// The port settings of the settings record as they stand.
PortSettings PortSettingsNow();

// One open port. The port layer opens one at a time (PortOpen) and every call on the port until its close acts on
// it; the back end chosen at the opening serves it to the end.
struct PortSession {
    PortSettings settings;
    const PortBackend* backend = nullptr;

    // The serial line or the network connection; -1 when none is held.
    int descriptor = -1;
    // Serial: whether the last call on the line was a write.
    bool lastWasWrite = false;
    // USB: the device, the open device with its claimed interface, the pipes (endpoint addresses, 0 for none) and
    // the interface's protocol.
    UsbDeviceRef usbDevice = 0;
    UsbDeviceHandle usbHandle = 0;
    bool interfaceClaimed = false;
    uint8_t interfaceNumber = 0;
    uint8_t readPipe = 0;
    uint8_t writePipe = 0;
    uint8_t intfProtocol = 255;

    // The session is broken off: a write given up or a line that went away. It closes without waiting for the
    // plotter, and what the line still holds is dropped.
    bool brokenOff = false;
    // The line or connection went away while it was in use (its alert was noted where that was seen).
    bool gone = false;
    // A Cancel was seen while the plotter held the line, and the tick by which the plotter must have taken the rest.
    bool cancelled = false;
    uint32_t cancelDeadline = 0;
};

// Whether the session holds its line (a descriptor or an open device).
bool SessionHoldsLine(const PortSession& session);
// The line's count and state, as its back end reads them.
long SessionQueued(const PortSession& session);
int SessionLost(const PortSession& session);

// The line or connection went away while in use: the session is broken off and its kind's code is returned, with
// the kind's message noted for the alert (the system's `reason`, an errno, when there is one). `allTaken`: the
// plotter's side had acknowledged every byte before it went, which a kind that can tell says in its own words.
int32_t SessionGone(PortSession& session, int reason, bool allTaken = false);

// A plotter that holds a write (its handshake, a full buffer, a pause at its panel) is waited for: no timer ends the
// job while it is there, only the person's Cancel. Each write and the end-of-job wait make one PortHold and tell it
// at every look whether the plotter took bytes. After a Cancel the write under way and the job's trailer still go
// out while the plotter takes them, however it takes them (a block at a time, in steps of acknowledgements): once
// it has taken nothing for its line's still time (the back end's stillTicks, seconds, from the Cancel or from the
// last bytes it took) the wait gives up with kPlotterHeldErr and the port closes without waiting for the plotter. A
// hold is said on the progress after a tenth of a second: a progress window answers its Cancel button only when it
// is given something to show, so the notice and a slice stay within a fraction of a second.
constexpr uint32_t kPortHoldNoticeTicks = 6;  // 0.1 s
class PortHold {
public:
    explicit PortHold(PortSession& session) : fSession(session) {}
    // The plotter took bytes: a hold is over, and after a Cancel the grace runs from now.
    void Took();
    // The plotter took no byte: says on the progress how long it has waited, once that is a tenth of a second,
    // then looks at Cancel (Look).
    int Slice();
    // Asks for the person's Cancel. Returns the milliseconds to wait before the next look, or -1 when the wait
    // gives up (a Cancel that the plotter did not follow within the grace).
    int Look();

private:
    PortSession& fSession;
    bool fHeld = false;
    uint32_t fSince = 0;
    long fShownSeconds = -1;
};

// A Cancel seen elsewhere (a send cancelled between its writes): what the line holds goes on while the plotter
// takes it, as after a Cancel in a held write.
void SessionNoteCancel(PortSession& session);

// A job ends when the plotter has taken its last byte: before a port closes for a job that ended, this waits while
// the line still holds bytes for the plotter (a serial line's output queue, a connection's unacknowledged bytes). At
// every look it reads the count, asks whether the line is gone before it believes an empty or failed count, and asks
// for Cancel whether or not bytes moved. While the count goes down the progress says how much the plotter has taken;
// once it stands still, that the plotter waits. After a Cancel the line is let empty while the plotter takes bytes,
// for as long as the line's speed says what it held at the Cancel needs (the back end's emptyingTicks), so that the
// end of the command under way and the job's trailer arrive. Returns 0 when the plotter has everything (or the line
// keeps no count), kPlotterHeldErr when after a Cancel the plotter took nothing for its line's still time,
// kPlotterCutShortErr when after a Cancel the line still held bytes once that time had passed and the plotter was
// still taking them (one that stands still then is told apart by the still time), or the kind's gone code
// (SessionGone) for a line that went away; on failure the session is broken off.
int32_t DrainSession(PortSession& session);
