// The null back end: a port kind without any port. Nothing is found, opened, written or read.
#include "ErrorCodes.h"
#include "PortBackend.h"

static int32_t NullOpen() { return kPortNotFoundErr; }
static void NullClose() {}
static int32_t NullWrite(long, const char*) { return kPortNotFoundErr; }
static int32_t NullReadReply(char*, long) { return kPortNotFoundErr; }
static void NullReadClear() {}
static bool NullPortName(int16_t, char*) { return false; }

const PortBackend kNullPortBackend = {
    .name = "none",
    .open = NullOpen,
    .close = NullClose,
    .write = NullWrite,
    .readReply = NullReadReply,
    .readClear = NullReadClear,
    .portName = NullPortName,
};
