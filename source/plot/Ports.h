// The port layer (serial, USB or LAN by the settings' port kind) and the serial port.
#pragma once

#include <termios.h>
#include <cstdint>

#include <vector>

#include "Globals.h"
#include "LanReplies.h"
#include "OutputQueue.h"
#include "UsbPlotterIds.h"

// How a port is closed: what it is closed for decides what becomes of the bytes the line still holds.
enum class PortEnd {
    // A job (or a file send) that ended: the plotter gets its last byte before the port closes. The wait follows
    // the rule of a held write (below) and counts as progress, so that the progress's Cancel reaches it; a
    // line or connection lost while bytes are still on their way fails the job.
    kDrain,
    // A query, or a job that failed: nothing more is owed to the plotter, so what the line still holds is
    // dropped and the port closes at once.
    kDrop,
};

// Port layer: calls the back end (PortBackend.h) of the port kind g->portType stores.
int32_t PortOpen();  // nothing to do with file output
// 0, or why the end of a drained job did not reach the plotter (kPlotterHeldErr below, a lost line or
// connection); a dropping close returns 0. Nothing to do with file output.
int32_t PortClose(PortEnd end);
// Closes the port after a job's sending that ended with err: drained when it succeeded, dropped when it failed.
// Returns err, or the drain's result.
int32_t PortCloseAfterJob(int32_t err);
int32_t PortWrite(long length, const char* data);  // PlotDataOut is its one caller
int32_t ReadBuff(char* buffer, long length);       // one reply; at most length - 1 bytes, then a zero
void ReadBuffClear();                              // discards pending input
bool GetPortName(PortKind kind, char* name);       // one step of an enumeration; name holds 256 bytes
bool PortSendsInBlocks();                          // the current kind takes the plot data in blocks

// A plotter that holds a write (its handshake, a full buffer, a pause at its panel) is waited for: no timer
// ends the job while it is there, only the person's Cancel. The back ends' writes make one PortHold for each
// call and ask it what to do whenever the plotter took no byte. After a Cancel the write under way and the
// job's trailer still go out when the plotter takes them within kPortCancelGraceTicks of the Cancel; past
// that the write gives up with kPlotterHeldErr and the port is closed without waiting for the plotter.
// A hold is said on the progress after a tenth of a second: a progress window answers its Cancel button only
// when it is given something to show, so the notice, the grace, a slice and the close stay within 0.5 s.
constexpr uint32_t kPortCancelGraceTicks = 15;  // 0.25 s
constexpr uint32_t kPortHoldNoticeTicks = 6;    // 0.1 s
class PortHold {
public:
    // The plotter took bytes: a hold is over.
    void Took() { fHeld = false; }
    // The plotter took no byte. Returns the milliseconds to wait for it before the next try, or -1 when the
    // write gives up. Looks at Cancel, and says on the progress how long the plotter has waited.
    int Slice();

private:
    bool fHeld = false;
    uint32_t fSince = 0;
    long fShownSeconds = -1;
};
// Whether the person cancelled while a write of the port's current opening was held: the job sends nothing
// more but its trailer.
bool PortCancelled();
// A job ends when the plotter has taken its last byte: before a port closes for a job that ended, it waits
// while the system still holds bytes written to `descriptor` (the line's output queue, the connection's
// unacknowledged bytes). The wait follows the rule of a held write: the progress says the plotter waits, and a
// Cancel that the plotter does not follow within the grace ends it. Each look at the queue is a step of the
// progress, so the progress's Cancel (and a host that cancels after so many steps) reaches it; the progress the
// wait showed is closed when it ends.
enum class PortDrain {
    kTaken,      // the queue is empty (or the system keeps no count)
    kCancelled,  // a Cancel ended the wait: the caller drops what is left
    kLost,       // the line or the connection went away with bytes still queued; *lostReason says why
};
PortDrain WaitWhileQueued(int descriptor, PlatformQueueKind kind, int* lostReason);

// The count of the bytes queued on a port's descriptor, the system's by default. A pseudo-terminal passes its
// bytes on at once, so its queue reads as empty even while the other side reads nothing: tests give the drain
// a count of their own (null restores the system's).
typedef long (*PortQueueCount)(int descriptor, PlatformQueueKind kind);
void SetPortQueueCount(PortQueueCount count);

// Serial port (its operations are its back end's, in SerialPort.cpp; these serve its tests).
constexpr int kSerialNameSize = 128;

// The line settings for the settings texts, from all-zero values: raw mode, the character size,
// parity, flow control and speed. Returns 0 or kUnknownErr for a text not in the tables.
struct SerialLineTexts {
    const char* baudrate;
    const char* baudrate384;
    const char* datalength;
    const char* parity;
    const char* handshake;
    const char* plotter;
};
int32_t MakeSerialSettings(const SerialLineTexts& texts, struct termios* settings);

// USB port (its operations are its back end's, in UsbPort.cpp; these serve its tests).
constexpr int kUsbNameSize = 64;              // the name request's bytes; name buffers hold one more for the zero
bool GetUSBPortNameX(int16_t n, char* name);  // name holds at least kUsbNameSize + 1 bytes
int32_t OpenUSBPort(int16_t n);
bool USBPortIsOpen();

// LAN port and discovery (its operations are its back end's, in LanPort.cpp; these serve its tests).
int32_t GetConnectedInfoList(std::vector<ConnectedInfo>& list);  // the discovery; 0 or an error code
const std::vector<ConnectedInfo>& ConnectedInfoList();           // what the last name enumeration found
bool LANPortIsOpen();
