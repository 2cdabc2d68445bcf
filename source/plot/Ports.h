// The port layer (serial, USB or LAN by the settings' port kind) and the serial port.
#pragma once

#include <termios.h>
#include <cstdint>

#include <vector>

#include "Globals.h"
#include "LanReplies.h"
#include "PortSession.h"
#include "UsbPlotterIds.h"

// How a port is closed: what it is closed for decides what becomes of the bytes the line still holds.
enum class PortEnd {
    // A job (or a file send) that ended: the plotter gets its last byte before the port closes. The wait follows
    // the rule of a held write (PortHold) and counts as progress, so that the progress's Cancel reaches it; a
    // line or connection lost while bytes are still on their way fails the job.
    kDrain,
    // A query, or a job that failed: nothing more is owed to the plotter, so what the line still holds is
    // dropped and the port closes at once.
    kDrop,
};

// Port layer. PortOpen opens a session (PortSession.h) over the port settings as they stand, with the back end of
// the port kind g->portType stores; PortWrite, ReadBuff, ReadBuffClear and PortClose act on that session until its
// close, whatever the settings become meanwhile. A session stays from its opening to its close also when its line
// is gone (a failed opening, a connection dropped after a failed read): the calls then answer as its kind answers
// for a port it does not hold. With file output no session is opened.
// `line` stands for the line's count and state where the caller plays them (null: the system's answers).
int32_t PortOpen(const PortLine* line = nullptr);
// 0, or why the end of a drained job did not reach the plotter (kPlotterHeldErr, a lost line or connection); a
// dropping close returns 0. Nothing to do without an open session.
int32_t PortClose(PortEnd end);
// Closes the port after a job's sending that ended with err, and the job's progress with it: drained when it
// succeeded; when it was cancelled between two writes (kUserCanceledErr), what was written still goes when the
// plotter takes it within the grace of a Cancel; dropped when it failed. Returns err, or the drain's result.
int32_t PortCloseAfterJob(int32_t err);
int32_t PortWrite(long length, const char* data);  // PlotDataOut is its one caller
int32_t ReadBuff(char* buffer, long length);       // one reply; at most length - 1 bytes, then a zero
void ReadBuffClear();                              // discards pending input
bool GetPortName(PortKind kind, char* name);       // one step of an enumeration; name holds 256 bytes
bool PortSendsInBlocks();                          // the open port's kind (else the settings') takes blocks
bool PortIsOpen();                                 // a session is open and holds its line
// Whether the person cancelled while a write of the open session was held: the job sends nothing more but its
// trailer.
bool PortCancelled();
// A Cancel the job heard itself: the end of the job it still sends gets the Cancel's grace at the close.
void PortNoteCancel();
// Whether the open session's line or connection went away while in use: its code (from a write or a read) is
// the gone message's, not a time-out's.
bool PortWentAway();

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
int32_t OpenUSBPort(PortSession& session, int16_t n);  // plotter n into the session; on failure it holds nothing
void CloseUSBPort(PortSession& session);

// LAN port and discovery (its operations are its back end's, in LanPort.cpp; these serve its tests).
int32_t GetConnectedInfoList(std::vector<ConnectedInfo>& list);  // the discovery; 0 or an error code
const std::vector<ConnectedInfo>& ConnectedInfoList();           // what the last name enumeration found
