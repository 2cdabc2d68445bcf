// USB and LAN ports until they are built: no device of either kind is ever found.
#include "ErrorCodes.h"
#include "Ports.h"

int32_t USBPortOpenX() { return kPortNotFoundErr; }
int32_t USBPortCloseX() { return 0; }
int32_t USBPortWriteX(long, const char*) { return kPortNotFoundErr; }
int32_t USBReadBuffX(char*, long) { return kPortNotFoundErr; }
void USBReadBuffClearX() {}
bool GetUSBPortNameX(int16_t, char*) { return false; }

int32_t LANPortOpenX(const char*) { return kPortNotFoundErr; }
int32_t LANPortCloseX() { return 0; }
int32_t LANPortWriteX(long, const char*) { return kPortNotFoundErr; }
int32_t LANReadBuffX(char*, long) { return kPortNotFoundErr; }
void LANReadBuffClearX() {}
bool GetLANPortNameX(int16_t, char*) { return false; }
