// The serial device list: the system's serial ports, or a list that tests and the README put in its place.
#pragma once

#include <string>
#include <vector>

struct PlatformSerialDevice {
    std::string name;     // the device's TTY name as the settings show it ("ttyUSB0")
    std::string callout;  // the path that is opened ("/dev/ttyUSB0")
};

// Lists the serial devices in the system's order. Returns false when the system refused the listing.
// When a replacement list is set (PlatformSetSerialDevices) it is returned instead. Without one, the
// environment variable VELOSTA_SERIAL_DEVICES ("name=path;name=path") is used when it is set, so that
// the simulated plotter's pseudo-terminal can stand in for a real port in the stand-in host.
bool PlatformListSerialDevices(std::vector<PlatformSerialDevice>& out);

// Replaces the system's list (tests). PlatformClearSerialDevices returns to the system's list.
void PlatformSetSerialDevices(const std::vector<PlatformSerialDevice>& devices);
void PlatformClearSerialDevices();
