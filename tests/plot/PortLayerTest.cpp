// The port layer's choice of back end by port kind, and the back ends' tables.
#include <cstring>
#include <string>

#include "ErrorCodes.h"
#include "PlotTestSupport.h"
#include "PortBackend.h"
#include "Ports.h"
#include "SerialDevices.h"

class PortLayer : public PlotTest {};

TEST_F(PortLayer, KindSelectsTheBackEnd) {
    struct Case {
        long kind;
        const char* backend;
    } const cases[] = {{0, "serial"}, {1, "USB"}, {2, "LAN"}, {3, "LAN"}, {-1, "LAN"}, {99, "LAN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_STREQ(PortBackendForKind(c.kind).name, c.backend);
    }
}

TEST_F(PortLayer, EveryBackEndFillsEveryMember) {
    for (long kind : {0L, 1L, 2L}) {
        const PortBackend& b = PortBackendForKind(kind);
        SCOPED_TRACE(b.name);
        EXPECT_TRUE(b.open && b.close && b.write && b.readReply && b.readClear && b.portName);
    }
    const PortBackend& n = kNullPortBackend;
    EXPECT_EQ(n.open(), kPortNotFoundErr);
    char name[256] = "unchanged";
    EXPECT_FALSE(n.portName(1, name));
    EXPECT_EQ(n.write(3, "abc"), kPortNotFoundErr);
}

TEST_F(PortLayer, FileOutputOpensAndClosesNothing) {
    // A serial port that cannot be found would fail the open: with file output nothing is tried.
    PlatformSetSerialDevices({});
    std::strcpy(g->port, "absent");
    g->portType = 0;
    g->outputToFile = true;
    EXPECT_EQ(PortOpen(), 0);
    EXPECT_EQ(PortClose(), 0);
    g->outputToFile = false;
    EXPECT_EQ(PortOpen(), kPortNotFoundErr);
    EXPECT_EQ(PortClose(), 0);
    PlatformClearSerialDevices();
}
