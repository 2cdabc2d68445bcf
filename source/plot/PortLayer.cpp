// The port layer: one set of port calls, made through the back end of the settings' port kind.
#include "Globals.h"
#include "PortBackend.h"
#include "Ports.h"

static_assert(sizeof kPortBackends / sizeof kPortBackends[0] == kPortKindCount, "one back end for each port kind");

const PortBackend& PortBackendForKind(PortKind kind) {
    const int index = (int)kind;
    // A kind outside the enumeration reads as the network, as a stored one does.
    return *kPortBackends[index >= 0 && index < kPortKindCount ? index : (int)PortKind::Lan];
}

static const PortBackend& Current() { return PortBackendForKind(PortKindOf(g->portType)); }

bool PortSendsInBlocks() { return Current().sendsInBlocks; }

int32_t PortOpen() {
    if (g->outputToFile) return 0;
    return Current().open();
}

int32_t PortClose() {
    if (g->outputToFile) return 0;
    Current().close();
    return 0;
}

int32_t PortWrite(long length, const char* data) { return Current().write(length, data); }

int32_t ReadBuff(char* buffer, long length) { return Current().readReply(buffer, length); }

void ReadBuffClear() { Current().readClear(); }

bool GetPortName(PortKind kind, char* name) {
    // Shared by the three kinds: an enumeration that stops early leaves it where it stopped.
    static int16_t index = 1;
    bool found = PortBackendForKind(kind).portName(index, name);
    if (found)
        index++;
    else
        index = 1;
    return found;
}
