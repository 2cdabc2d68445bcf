// The port layer: one set of port calls dispatched on the port kind of the settings.
#include <cstring>

#include "Globals.h"
#include "Ports.h"

int32_t PortOpen() {
    if (g->outputToFile) return 0;
    if (g->portType == 0) {
        // The serial line is tried four times in a row; the last result counts.
        int32_t err = 0;
        for (int attempt = 0; attempt < 4; attempt++) {
            err = SerialPortOpenX();
            if (err == 0) break;
        }
        return err;
    }
    if (g->portType == 1) return USBPortOpenX();
    return LANPortOpenX(g->ipAddressCheck ? g->ipAddress : g->lanPort);
}

int32_t PortClose() {
    if (g->outputToFile) return 0;
    if (g->portType == 0) SerialPortCloseX();
    else if (g->portType == 1) USBPortCloseX();
    else LANPortCloseX();
    return 0;
}

int32_t PortWrite(long length, const char* data) {
    if (g->portType == 0) return SerialPortWriteX(length, data);
    if (g->portType == 1) return USBPortWriteX(length, data);
    return LANPortWriteX(length, data);
}

int32_t ReadBuff(char* buffer, long length) {
    if (g->portType == 0) return SerialReadBuffX(buffer, length);
    if (g->portType == 1) return USBReadBuffX(buffer, length);
    return LANReadBuffX(buffer, length);
}

void ReadBuffClear() {
    if (g->portType == 0) SerialReadBuffClearX();
    else if (g->portType == 1) USBReadBuffClearX();
    else LANReadBuffClearX();
}

bool GetPortName(long kind, char* name) {
    // Shared by the three kinds: an enumeration that stops early leaves it where it stopped.
    static int16_t index = 1;
    bool found;
    if (kind == 0) {
        char path[1024];
        found = GetSerialPortNameX(index, name, path);
    } else if (kind == 1) {
        found = GetUSBPortNameX(index, name);
    } else {
        found = GetLANPortNameX(index, name);
    }
    if (found) index++;
    else index = 1;
    return found;
}
