// The port layer's choice of back end by port kind, and the back ends' tables.
#include <cstring>
#include <string>

#include "ErrorCodes.h"
#include "PlotTestSupport.h"
#include "PortBackend.h"
#include "Ports.h"
#include "SerialDevices.h"

class PortLayer : public PlotTest {};

// The stored port kind picks the back end, and with it whether the plot data goes out in blocks.
TEST_F(PortLayer, StoredKindSelectsTheBackEnd) {
    struct Case {
        int32_t stored;
        const char* backend;
        bool blocks;
    } const cases[] = {{0, "serial", false}, {1, "USB", true},  {2, "LAN", true},
                       {3, "LAN", true},     {-1, "LAN", true}, {99, "LAN", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_STREQ(PortBackendForKind(PortKindOf(c.stored)).name, c.backend);
        g->portType = c.stored;
        EXPECT_EQ(PortSendsInBlocks(), c.blocks);
    }
}

TEST_F(PortLayer, EveryBackEndFillsEveryMember) {
    for (PortKind kind : {PortKind::Serial, PortKind::Usb, PortKind::Lan}) {
        const PortBackend& b = PortBackendForKind(kind);
        SCOPED_TRACE(b.name);
        EXPECT_TRUE(b.open && b.close && b.write && b.readReply && b.readClear && b.portName);
    }
}

TEST_F(PortLayer, FileOutputOpensAndClosesNothing) {
    // A serial port that cannot be found would fail the open: with file output nothing is tried.
    PlatformSetSerialDevices({});
    std::strcpy(g->port, "absent");
    g->portType = 0;
    g->outputToFile = true;
    EXPECT_EQ(PortOpen(), 0);
    EXPECT_EQ(PortClose(PortEnd::kDrop), 0);
    g->outputToFile = false;
    EXPECT_EQ(PortOpen(), kPortNotFoundErr);
    EXPECT_EQ(PortClose(PortEnd::kDrop), 0);
    PlatformClearSerialDevices();
}
