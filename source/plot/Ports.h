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
int32_t PortOpen();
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

// The serial line's settings: the terminal settings for the settings texts, from all-zero values: raw mode, the
// character size, parity, flow control and speed. Returns 0 or kUnknownErr for a text not in the tables.
struct SerialLineTexts {
    const char* baudrate;
    const char* baudrate384;
    const char* datalength;
    const char* parity;
    const char* handshake;
    const char* plotter;
};
int32_t MakeSerialSettings(const SerialLineTexts& texts, struct termios* settings);

// The network discovery: the plotters that answer the broadcast question and say they are free. 0 or an error code.
int32_t GetConnectedInfoList(std::vector<ConnectedInfo>& list);
