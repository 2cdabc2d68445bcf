// The port layer (serial, USB or LAN by the settings' port kind) and the serial port.
#pragma once

#include <termios.h>
#include <cstdint>

#include <vector>

#include "Globals.h"
#include "LanReplies.h"
#include "UsbPlotterIds.h"

// Port layer: calls the back end (PortBackend.h) of the port kind g->portType stores.
int32_t PortOpen();                                // nothing to do with file output
int32_t PortClose();                               // never fails; nothing to do with file output
int32_t PortWrite(long length, const char* data);  // PlotDataOut is its one caller
int32_t ReadBuff(char* buffer, long length);       // one reply; at most length - 1 bytes, then a zero
void ReadBuffClear();                              // discards pending input
bool GetPortName(PortKind kind, char* name);       // one step of an enumeration; name holds 256 bytes
bool PortSendsInBlocks();                          // the current kind takes the plot data in blocks

// Serial port (its operations are its back end's, in SerialPort.cpp; these serve its tests).
constexpr int kSerialNameSize = 128;
// The code of a failed open of a serial device by its errno: a device that is gone is a port not found, any
// other failure (busy, no access) a port in use.
int32_t SerialOpenErrorCode(int systemError);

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
