// One file sent as a file plot over the serial line, USB and the network: the plotter gets the same bytes.
#include <cstring>
#include <string>

#include "ErrorCodes.h"
#include "HostSuites.h"
#include "PlotTestSupport.h"
#include "PlotterQueries.h"
#include "Ports.h"
#include "SerialDevices.h"
#include "SimulatedLanPlotter.h"
#include "SimulatedPlotter.h"
#include "SimulatedUsbPlotter.h"

static void NoText(const char*) {}
static ASBoolean NoUpdate(ASInt32, ASInt32) { return true; }
static ASBoolean NoCancel() { return false; }
static void NoClose() {}

class PortsSameBytes : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        std::memset(&fUser, 0, sizeof fUser);
        fUser.SetProgressText = NoText;
        fUser.UpdateProgress = NoUpdate;
        fUser.Cancel = NoCancel;
        fUser.CloseProgress = NoClose;
        sAIUser = &fUser;
    }
    // Sends the golden stream and a longer file made of it (several send blocks) as file plots.
    std::string Send() {
        std::string golden = ReadWholeFile(std::string(VELOSTA_PLOT_GOLDEN_DIR) + "/stream-tpl1c.bin");
        EXPECT_FALSE(golden.empty());
        std::string large;
        while (large.size() < 25000) large += golden;
        std::string sent;
        for (const std::string& bytes : {golden, large}) {
            std::string path = fFolder + "/job.plt";
            WriteWholeFile(path, bytes);
            EXPECT_EQ(PlotFileData(path.data(), 1), 0);
            sent += "OI;ZI;" + bytes;
        }
        return sent;
    }
    AIUserSuite fUser;
};

TEST_F(PortsSameBytes, SerialUsbAndLanCarryTheFileUnchanged) {
    // Serial: the simulated plotter on a pseudo-terminal.
    SimulatedPlotter serial;
    ASSERT_TRUE(serial.StartPty());
    ASSERT_TRUE(serial.Run());
    PlatformSetSerialDevices({{"sim", serial.PtyPath()}});
    g->portType = 0;
    std::string expected = Send();
    EXPECT_TRUE(serial.WaitForBytes(expected.size(), 5000));
    EXPECT_TRUE(SameBytes(serial.ReceivedText(), expected));
    serial.Stop();
    PlatformClearSerialDevices();

    // USB: the simulated USB plotter.
    SimulatedUsbPlotter bus;
    int device = bus.AddDevice(kUsbPlotterIds[0].vendor, kUsbPlotterIds[0].product, "RZ-MV-00");
    bus.Install();
    std::strcpy(g->usbPort, "RZ-MV-00");
    g->portType = 1;
    EXPECT_EQ(Send(), expected);
    EXPECT_TRUE(SameBytes(bus.BulkReceived(device), expected));
    bus.Uninstall();

    // LAN: network plotter 2, found by its name.
    g->lanDiscoveryPort = SimFreeLoopbackPort(true);
    g->lanCommandPort = SimFreeLoopbackPort(false);
    SimulatedLanPlotter network(2, "RZ-GX3");
    ASSERT_TRUE(network.Start((uint16_t)g->lanDiscoveryPort, (uint16_t)g->lanCommandPort));
    std::strcpy(g->lanPort, "RZ-GX3");
    g->portType = 2;
    EXPECT_EQ(Send(), expected);
    EXPECT_TRUE(network.Plotter().WaitForBytes(expected.size(), 5000));
    EXPECT_TRUE(SameBytes(network.Plotter().ReceivedText(), expected));
}
