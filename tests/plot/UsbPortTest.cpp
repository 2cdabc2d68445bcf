// The USB port against the simulated USB plotter, and the libusb back end on a machine without USB.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "FrameHooks.h"
#include "PlotTestSupport.h"
#include "PlotterQueries.h"
#include "PortBackend.h"
#include "Ports.h"
#include "SimulatedUsbPlotter.h"
#include "Ticks.h"
#include "UsbBackend.h"
#include "UsbSocketServer.h"

static uint32_t sTicks = 0;
static uint32_t SteppingTicks() { return sTicks += 1; }
static uint32_t DayTicks() { return sTicks += 72 * 60 * 60; }  // 72 minutes at every look

// The person presses Cancel after the plotter was looked at a number of times.
static int sLooks = 0;
static int sCancelAfter = 0;
static bool LookedCancel() { return ++sLooks > sCancelAfter; }
static void NoProgress() {}
static void NoProgressText(const char*) {}
static void NoProgressUpdate(int32_t, int32_t) {}
static const ProgressProcs kCancelProgress = {NoProgress, NoProgressText, NoProgressUpdate, LookedCancel, NoProgress};

class UsbPort : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        g->portType = 1;
        fBus.Install();
    }
    void TearDown() override {
        PortClose(PortEnd::kDrop);
        PlatformSetTickSource(nullptr);
        fBus.Uninstall();
        PlotTest::TearDown();
    }
    // One plotter of the first pair, named as the settings name it.
    int OnePlotter(uint8_t protocol = 1) {
        int d = fBus.AddDevice(kUsbPlotterIds[0].vendor, kUsbPlotterIds[0].product, "RZ-MV-00", protocol);
        std::strcpy(g->usbPort, "RZ-MV-00");
        return d;
    }
    void UseFastClock() {
        sTicks = 0;
        PlatformSetTickSource(SteppingTicks);
    }
    static std::vector<uint8_t> RequestNumbers(const std::vector<SimUsbRequest>& requests) {
        std::vector<uint8_t> numbers;
        for (const SimUsbRequest& r : requests) numbers.push_back(r.request);
        return numbers;
    }
    SimulatedUsbPlotter fBus;
};

TEST_F(UsbPort, PlottersAreNumberedByPairThenSystemOrder) {
    // Two of the first pair, one of the third; a device of another maker is no plotter.
    fBus.AddDevice(kUsbPlotterIds[2].vendor, kUsbPlotterIds[2].product, "third-pair");
    fBus.AddDevice(0x1234, 0x5678, "not-a-plotter");
    fBus.AddDevice(kUsbPlotterIds[0].vendor, kUsbPlotterIds[0].product, "first-a");
    fBus.AddDevice(kUsbPlotterIds[0].vendor, kUsbPlotterIds[0].product, "first-b");
    char name[256];
    std::vector<std::string> names;
    while (GetPortName(PortKind::Usb, name)) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"first-a", "first-b", "third-pair"}));
    EXPECT_FALSE(kUSBPortBackend.portName(4, name));
    // Naming opens each device only for the question.
    for (int d = 0; d < 4; d++) EXPECT_FALSE(fBus.IsOpen(d));
}

TEST_F(UsbPort, NameOfSixtyFourBytesWithoutZeroIsTerminated) {
    std::string full(64, 'N');
    fBus.AddDevice(kUsbPlotterIds[1].vendor, kUsbPlotterIds[1].product, full);
    char name[256];
    std::memset(name, 'x', sizeof name);
    ASSERT_TRUE(kUSBPortBackend.portName(1, name));
    EXPECT_EQ(std::string(name), full);
    // The settings' name is compared over its 64 bytes.
    std::memcpy(g->usbPort, full.data(), 63);
    g->usbPort[63] = '\0';
    EXPECT_EQ(PortOpen(), kPortNotFoundErr);
}

TEST_F(UsbPort, OpenWaitsForABusyDeviceUpToFiveSeconds) {
    int d = OnePlotter();
    UseFastClock();
    fBus.SetBusyTicks(d, 60);  // held by another client for 1 s
    EXPECT_EQ(PortOpen(), 0);
    EXPECT_TRUE(fBus.IsClaimed(d));
    PortClose(PortEnd::kDrop);
    EXPECT_FALSE(fBus.IsOpen(d));
    fBus.SetBusyTicks(d, 10 * 60);  // held for 10 s: the name cannot be read, so the plotter is not found
    EXPECT_EQ(PortOpen(), kPortNotFoundErr);
    EXPECT_FALSE(PortIsOpen());
    EXPECT_FALSE(fBus.IsOpen(d));
    // Named, then taken by another client for 10 s as its port opens: still busy after 5 s, with the system's code.
    fBus.SetBusyTicks(d, 10 * 60, 1);
    EXPECT_EQ(PortOpen(), kUsbErrExclusiveAccess);
    EXPECT_FALSE(PortIsOpen());
    EXPECT_FALSE(fBus.IsOpen(d));
}

TEST_F(UsbPort, ProtocolOneAnnouncesStartAndEveryLength) {
    struct Case {
        uint8_t protocol;
        std::vector<SimUsbRequest> expected;
    };
    // 70000 bytes: the length splits into value 70000 & 0xFFFF = 4464 and index 1.
    const Case cases[] = {
        {1, {{0x41, 10, 2, 0}, {0xC1, 9, 0, 0}, {0x41, 11, 4464, 1}}},
        {0, {{0xC1, 9, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.protocol);
        SimulatedUsbPlotter bus;
        bus.Install();
        int d = bus.AddDevice(kUsbPlotterIds[0].vendor, kUsbPlotterIds[0].product, "RZ-MV-00", c.protocol);
        std::strcpy(g->usbPort, "RZ-MV-00");
        ASSERT_EQ(PortOpen(), 0);
        std::string data(70000, 'd');
        ASSERT_EQ(PortWrite((long)data.size(), data.data()), 0);
        std::vector<SimUsbRequest> requests = bus.Requests(d);
        // Naming the device asked its name first; what follows is the port's own talk.
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front().request, 1);
        requests.erase(requests.begin());
        EXPECT_EQ(requests, c.expected);
        EXPECT_EQ(bus.BulkReceived(d), data);
        PortClose(PortEnd::kDrop);
        bus.Uninstall();
    }
    fBus.Install();
}

TEST_F(UsbPort, WriteWaitsForRoomForTheDataAndTwoKilobytesMore) {
    struct Case {
        const char* what;
        std::vector<uint32_t> freeSpace;
        size_t asks;  // free-space requests before the 4000 bytes go
    };
    const Case cases[] = {
        {"exactly enough", {6048}, 1},
        {"one byte short waits", {6047, 6048}, 2},
        {"below the margin waits (no unsigned wrap)", {100, 2047, 0, 6048}, 4},
        {"plenty", {0xFFFFFFFFu}, 1},
    };
    int d = OnePlotter(0);
    ASSERT_EQ(PortOpen(), 0);
    std::string data(4000, 'w');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fBus.SetFreeSpace(d, c.freeSpace);
        fBus.ClearRecords();
        ASSERT_EQ(PortWrite((long)data.size(), data.data()), 0);
        EXPECT_EQ(RequestNumbers(fBus.Requests(d)), std::vector<uint8_t>(c.asks, 9));
        EXPECT_EQ(fBus.BulkReceived(d), data);
    }
}

// A plotter that never frees room (paused at its panel) is waited for whatever the time-out setting says: a day
// of the clock goes by, and only Cancel ends the wait, with the code that says the plotter may hold part of a
// command; the port is closed.
TEST_F(UsbPort, BufferThatNeverFreesWaitsUntilCancel) {
    int d = OnePlotter();
    ASSERT_EQ(PortOpen(), 0);
    sTicks = 0;
    PlatformSetTickSource(DayTicks);
    g->usbTimeout = 2;
    fBus.SetBufferNeverFrees(d, true);
    sLooks = 0;
    sCancelAfter = 20;
    const ProgressProcs* hooks = gFrameHooks.progress;
    gFrameHooks.progress = &kCancelProgress;
    EXPECT_EQ(PortWrite(10, "0123456789"), kPlotterHeldErr);
    gFrameHooks.progress = hooks;
    EXPECT_GE(sLooks, 20);
    EXPECT_GE(sTicks, 24u * 60 * 60 * 60) << "a day went by";
    EXPECT_TRUE(fBus.BulkReceived(d).empty());
    EXPECT_FALSE(PortIsOpen());
}

TEST_F(UsbPort, UnplugMidJobEndsInHardwareErrorAndAClosedPort) {
    int d = OnePlotter();
    ASSERT_EQ(PortOpen(), 0);
    std::string block(10240, 'j');
    ASSERT_EQ(PortWrite((long)block.size(), block.data()), 0);
    fBus.UnplugAfter(d, 5000);
    EXPECT_EQ(PortWrite((long)block.size(), block.data()), kUSBHardwareErr);
    EXPECT_FALSE(PortIsOpen());
    // The alert says that the plotter went away, as on the serial line and the network.
    char text[512] = "";
    ErrorAlertText(kUSBHardwareErr, text, (int32_t)sizeof text);
    EXPECT_STREQ(text, "<kPortGoneMsg>");
    EXPECT_EQ(PortWrite((long)block.size(), block.data()), kUSBHardwareErr);
    EXPECT_EQ(fBus.BulkReceived(d).size(), 10240u + 5000u);
    // Unplugged before a write: the free-space request finds no device.
    SimulatedUsbPlotter bus;
    bus.Install();
    int e = bus.AddDevice(kUsbPlotterIds[0].vendor, kUsbPlotterIds[0].product, "RZ-MV-00");
    ASSERT_EQ(PortOpen(), 0);
    bus.UnplugAfter(e, 0);
    EXPECT_EQ(PortWrite(3, "abc"), kUSBHardwareErr);
    EXPECT_FALSE(PortIsOpen());
    bus.Uninstall();
    fBus.Install();
}

// A plotter unplugged while it is asked: the reply's wait ends at once with the alert of a plotter that went away,
// not after the reply time-out, and the port is closed.
TEST_F(UsbPort, UnpluggedWhileAskedSaysSoAtOnce) {
    int d = OnePlotter();
    fBus.SetSilent(d, true);
    ASSERT_EQ(PortOpen(), 0);
    ASSERT_EQ(PortWrite(3, "OI;"), 0);
    fBus.UnplugAfter(d, 0);
    const auto start = std::chrono::steady_clock::now();
    char buffer[64] = {};
    EXPECT_EQ(ReadBuff(buffer, sizeof buffer), kUSBHardwareErr);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_FALSE(PortIsOpen());
    char text[512] = "";
    ErrorAlertText(kUSBHardwareErr, text, (int32_t)sizeof text);
    EXPECT_STREQ(text, "<kPortGoneMsg>");
}

// A plotter unplugged while its port opens (after it was named, as its interface is claimed): the alert of a plotter
// that went away, as in the middle of a job, and nothing is left open.
TEST_F(UsbPort, UnpluggedWhileThePortOpensSaysThePlotterWentAway) {
    int d = OnePlotter();
    fBus.UnplugAtClaim(d);
    EXPECT_EQ(PortOpen(), kUSBHardwareErr);
    EXPECT_FALSE(PortIsOpen());
    EXPECT_FALSE(fBus.IsOpen(d));
    char text[512] = "";
    ErrorAlertText(kUSBHardwareErr, text, (int32_t)sizeof text);
    EXPECT_STREQ(text, "<kPortGoneMsg>");
}

TEST_F(UsbPort, RepliesAreReadUpToTheBufferLessOneAndTerminated) {
    int d = OnePlotter();
    ASSERT_EQ(PortOpen(), 0);
    struct Case {
        const char* what;
        std::string reply;
        long length;
        std::string expected;
    };
    const Case cases[] = {
        {"20 bytes into 64", std::string(19, 'r') + "\r", 64, std::string(19, 'r') + "\r"},
        {"64 bytes into 64 are cut to 63", std::string(64, 's'), 64, std::string(63, 's')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fBus.QueueReply(d, c.reply);
        char buffer[64];
        std::memset(buffer, 0x7F, sizeof buffer);
        ASSERT_EQ(ReadBuff(buffer, c.length), 0);
        EXPECT_EQ(std::string(buffer), c.expected);
        ReadBuffClear();
    }
    // What is left over is drained; then nothing is held.
    fBus.QueueReply(d, std::string(600, 'x'));
    ReadBuffClear();
    UseFastClock();
    char buffer[64] = {};
    EXPECT_EQ(ReadBuff(buffer, sizeof buffer), kReadTimeOverErr);
    EXPECT_GE(sTicks, 180u);
}

TEST_F(UsbPort, PlotterQueriesRunOverUsb) {
    int d = OnePlotter();
    EXPECT_EQ(CheckTolvarPlotter(), 0);
    EXPECT_EQ(fBus.BulkReceived(d), "OI;ZI;");
    EXPECT_FALSE(PortIsOpen());
    UseFastClock();
    fBus.SetSilent(d, true);
    EXPECT_EQ(CheckTolvarPlotter(), kReadTimeOverErr);
    EXPECT_FALSE(PortIsOpen());
}

TEST_F(UsbPort, NoDeviceOrNoBusMeansNoPlotter) {
    // The bus is empty.
    char name[256];
    EXPECT_FALSE(GetPortName(PortKind::Usb, name));
    EXPECT_EQ(PortOpen(), kPortNotFoundErr);
    // The libusb back end on this machine (no USB bus, or no plotter on it) answers the same way.
    fBus.Uninstall();
    PlatformSetUsbBackend(&kUsbLibusbBackend);
    EXPECT_FALSE(GetPortName(PortKind::Usb, name));
    EXPECT_EQ(PortOpen(), kPortNotFoundErr);
    EXPECT_EQ(PortWrite(3, "abc"), kUSBHardwareErr);
    EXPECT_EQ(PortClose(PortEnd::kDrop), 0);
    PlatformSetUsbBackend(nullptr);
}

TEST_F(UsbPort, SimulatedPlotterProgramIsReachedThroughItsSocket) {
    // What simplotter --usb does: the bus served on a local socket, the plug-in's socket back end on
    // the other side, chosen by VELOSTA_USB_SOCKET.
    int d = OnePlotter();
    UsbSocketServer server;
    std::string path = fFolder + "/usb.sock";
    ASSERT_TRUE(server.Start(path, fBus.Backend()));
    setenv("VELOSTA_USB_SOCKET", path.c_str(), 1);
    PlatformSetUsbBackend(nullptr);
    EXPECT_STREQ(PlatformUsbBackend().name, "socket");
    char name[256];
    ASSERT_TRUE(GetPortName(PortKind::Usb, name));
    EXPECT_STREQ(name, "RZ-MV-00");
    EXPECT_FALSE(GetPortName(PortKind::Usb, name));
    EXPECT_EQ(CheckTolvarPlotter(), 0);
    ASSERT_EQ(PortOpen(), 0);
    std::string data;
    for (int i = 0; i < 30000; i++) data += (char)(i * 13 + 1);
    ASSERT_EQ(PortWrite((long)data.size(), data.data()), 0);
    EXPECT_EQ(PortClose(PortEnd::kDrain), 0);
    EXPECT_EQ(fBus.BulkReceived(d), "OI;ZI;" + data);
    EXPECT_FALSE(fBus.IsOpen(d));
    // The program gone: no plotter, and no hang.
    server.Stop();
    EXPECT_FALSE(GetPortName(PortKind::Usb, name));
    EXPECT_EQ(PortOpen(), kPortNotFoundErr);
    unsetenv("VELOSTA_USB_SOCKET");
    PlatformSetUsbBackend(&fBus.Backend());
}

// A plotter program that takes the connection and never answers: each call ends with the time-out
// (the transfer's own, and a margin), and the next call connects afresh.
TEST_F(UsbPort, SocketOfAProgramThatNeverAnswersTimesOut) {
    std::string path = fFolder + "/mute.sock";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(listener, (sockaddr*)&address, sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    setenv("VELOSTA_USB_SOCKET", path.c_str(), 1);
    uint8_t data[64] = {};
    for (int call = 0; call < 2; ++call) {
        int transferred = -1;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(kUsbSocketBackend.bulkTransfer(1, 0x01, data, (int)sizeof data, &transferred, 200), kUsbErrTimeout);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GT(seconds, 0.2);
        EXPECT_LT(seconds, 3.0);
        EXPECT_EQ(transferred, 0);
    }
    unsetenv("VELOSTA_USB_SOCKET");
    close(listener);
}
