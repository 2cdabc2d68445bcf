// The USB port: plotters found by identifier pair and named by a vendor request; bulk writes paced by
// the plotter's free buffer space, replies read by polling the bytes it holds ready.
#include <unistd.h>
#include <cstdio>
#include <cstring>

#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "PortBackend.h"
#include "Ports.h"
#include "Ticks.h"
#include "UsbBackend.h"

// Vendor requests: the request type is the direction (0x80 device-to-host), type vendor (0x40) and
// the recipient (0 device, 1 interface).
constexpr uint8_t kToHostDevice = 0x80 | 0x40 | 0x00;
constexpr uint8_t kToHostInterface = 0x80 | 0x40 | 0x01;
constexpr uint8_t kToDeviceInterface = 0x00 | 0x40 | 0x01;
constexpr uint8_t kRequestName = 1;         // 64 bytes: the plotter's name
constexpr uint8_t kRequestFreeSpace = 9;    // 4 bytes: free receive buffer, little-endian
constexpr uint8_t kRequestStart = 10;       // value 2: protocol 1's announcement after opening
constexpr uint8_t kRequestLength = 11;      // value, index: low and high half of the next transfer's length
constexpr uint8_t kRequestReplyBytes = 13;  // 4 bytes: reply bytes held ready, little-endian

constexpr int kUsbNameSize = 64;              // the name request's bytes; name buffers hold one more for the zero
constexpr uint32_t kOpenRetryTicks = 300;     // 5 s while another client holds the device
constexpr uint32_t kReplyWaitTicks = 180;     // 3 s for the first reply byte
constexpr uint32_t kPollTicks = 5;            // between polls of the plotter
constexpr int kHoldPollMs = 50;               // between free-space polls of a plotter without room
constexpr uint64_t kFreeSpaceMargin = 2048;   // room the plotter keeps beyond each transfer
constexpr unsigned kRequestTimeoutMs = 1000;  // a vendor request that takes longer has failed

static const UsbBackend& Usb() { return PlatformUsbBackend(); }

// The milliseconds a write or a reply may take at most: the USB time-out setting (seconds).
static unsigned TransferTimeoutMs(const PortSession& session) {
    int32_t seconds = session.settings.usbTimeout > 0 ? session.settings.usbTimeout : 30;
    return (unsigned)seconds * 1000u;
}

static uint32_t LittleEndian32(const uint8_t* b) {
    return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

// A 4-byte vendor request of the interface, decoded byte by byte. A short answer is a failure.
static int32_t AskNumber(UsbDeviceHandle handle, uint8_t request, uint32_t* value) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    int transferred = 0;
    int32_t err = Usb().controlTransfer(handle, kToHostInterface, request, 0, 0, bytes, sizeof bytes, &transferred,
                                        kRequestTimeoutMs);
    if (err) return err;
    if (transferred != (int)sizeof bytes) return kUsbErrGeneral;
    *value = LittleEndian32(bytes);
    return 0;
}

static int32_t Announce(UsbDeviceHandle handle, uint8_t request, uint16_t value, uint16_t index) {
    int transferred = 0;
    return Usb().controlTransfer(handle, kToDeviceInterface, request, value, index, nullptr, 0, &transferred,
                                 kRequestTimeoutMs);
}

// Plotter n (from 1) over the identifier pairs in order; 0 when there is none. The caller gives the
// reference back with unrefDevice.
static UsbDeviceRef FindPlotter(int16_t n) {
    if (n < 1) return 0;
    int count = 0;
    for (const UsbIdentifierPair& pair : kUsbPlotterIds) {
        std::vector<UsbDeviceRef> devices;
        if (Usb().listDevices(pair.vendor, pair.product, devices) != 0) continue;
        UsbDeviceRef found = 0;
        for (UsbDeviceRef d : devices) {
            if (!found && ++count == n)
                found = d;
            else
                Usb().unrefDevice(d);
        }
        if (found) return found;
    }
    return 0;
}

// Opens the device; while another client holds it, tries again for up to 5 seconds. Returns the last
// answer (0 when opened).
static int32_t USBDeviceOpenWithWorkaround(UsbDeviceRef device, UsbDeviceHandle* handle) {
    uint32_t deadline = TickCount() + kOpenRetryTicks;
    for (;;) {
        int32_t err = Usb().open(device, handle);
        if (err != kUsbErrExclusiveAccess || TickPassed(deadline)) return err;
        usleep(1000);
    }
}

static int32_t SetFirstConfiguration(UsbDeviceHandle handle) {
    uint8_t value = 0;
    int32_t err = Usb().configurationValue(handle, &value);
    if (err == 0) err = Usb().setConfiguration(handle, value);
    return err;
}

// The plotter's name: the device is opened only for the question. The name may fill all 64 bytes
// without a zero, so it is read into 65 and terminated.
static bool GetUSBDeviceNameX(UsbDeviceRef device, char* name) {
    UsbDeviceHandle handle = 0;
    if (USBDeviceOpenWithWorkaround(device, &handle) != 0) return false;
    bool ok = false;
    if (SetFirstConfiguration(handle) == 0) {
        uint8_t bytes[kUsbNameSize + 1] = {};
        int transferred = 0;
        if (Usb().controlTransfer(handle, kToHostDevice, kRequestName, 0, 0, bytes, kUsbNameSize, &transferred,
                                  kRequestTimeoutMs) == 0) {
            bytes[transferred > 0 && transferred <= kUsbNameSize ? transferred : 0] = 0;
            std::memcpy(name, bytes, sizeof bytes);
            ok = true;
        }
    }
    Usb().close(handle);
    return ok;
}

// name holds at least kUsbNameSize + 1 bytes.
static bool GetUSBPortNameX(int16_t n, char* name) {
    UsbDeviceRef device = FindPlotter(n);
    if (!device) return false;
    bool ok = GetUSBDeviceNameX(device, name);
    Usb().unrefDevice(device);
    return ok;
}

// A bulk write ends when the plotter has taken its bytes: nothing is left on the way to wait for or to drop, so
// a job that ended and a query close alike.
static void CloseUSBPort(PortSession& session) {
    session.readPipe = 0;
    session.writePipe = 0;
    if (session.usbHandle) {
        if (session.interfaceClaimed) Usb().releaseInterface(session.usbHandle, session.interfaceNumber);
        Usb().close(session.usbHandle);
    }
    session.interfaceClaimed = false;
    session.usbHandle = 0;
    if (session.usbDevice) Usb().unrefDevice(session.usbDevice);
    session.usbDevice = 0;
    session.intfProtocol = 255;
}

static int32_t USBPortCloseX(PortSession& session, PortEnd) {
    CloseUSBPort(session);
    return 0;
}

// Plotter n into the session; on failure it holds nothing.
static int32_t OpenUSBPort(PortSession& session, int16_t n) {
    int32_t err = WithExceptionFrame([&] {
        CloseUSBPort(session);
        session.usbDevice = FindPlotter(n);
        if (!session.usbDevice) Exception(kPortNotFoundErr);
        Exception(USBDeviceOpenWithWorkaround(session.usbDevice, &session.usbHandle));
        Exception(SetFirstConfiguration(session.usbHandle));
        UsbInterface intf;
        int32_t found = Usb().firstInterface(session.usbHandle, &intf);
        if (found == kUsbErrNotFound) Exception(kUnknownErr);
        Exception(found);
        session.intfProtocol = intf.protocol;
        WaitTicks(5);
        Exception(Usb().claimInterface(session.usbHandle, intf.number));
        session.interfaceClaimed = true;
        session.interfaceNumber = intf.number;
        // The last bulk endpoint of each direction is the pipe.
        for (const UsbEndpoint& e : intf.endpoints) {
            if (e.transferType != 2) continue;
            if (e.address & 0x80)
                session.readPipe = e.address;
            else
                session.writePipe = e.address;
        }
        if (session.intfProtocol == 1) Exception(Announce(session.usbHandle, kRequestStart, 2, 0));
    });
    if (err) CloseUSBPort(session);
    return err;
}

static int32_t USBPortOpenX(PortSession& session) {
    const int32_t err = WithExceptionFrame([&] {
        char name[kUsbNameSize + 1];
        int16_t n = 1;
        for (;; n++) {
            if (!GetUSBPortNameX(n, name)) Exception(kPortNotFoundErr);
            if (std::strncmp(name, session.settings.usbPort.c_str(), kUsbNameSize) == 0) break;
        }
        Exception(OpenUSBPort(session, n));
    });
    // A plotter unplugged while its port opens is said as one that went away in use.
    return err == kUsbErrNoDevice ? SessionGone(session, 0) : err;
}

static int32_t USBPortWriteX(PortSession& session, long length, const char* data) {
    int32_t err = WithExceptionFrame([&] {
        if (!session.usbHandle || !session.writePipe || length < 0) Exception(kUSBHardwareErr);
        // Room for the data and the plotter's margin, compared in 64 bits so that a small free space never
        // wraps into a large one. A plotter without room (paused at its panel, busy) is waited for as long as it
        // is there: only the person's Cancel ends the wait (PortHold); one that is gone ends it at once.
        PortHold hold(session);
        for (;;) {
            uint32_t room = 0;
            int32_t asked = AskNumber(session.usbHandle, kRequestFreeSpace, &room);
            if (asked == kUsbErrNoDevice) Exception(asked);
            if (asked == 0 && (uint64_t)room >= (uint64_t)length + kFreeSpaceMargin) break;
            const int wait = hold.Slice();
            if (wait < 0) Exception(kPlotterHeldErr);
            usleep((useconds_t)(wait < kHoldPollMs ? wait : kHoldPollMs) * 1000u);
        }
        if (session.intfProtocol == 1)
            Exception(
                Announce(session.usbHandle, kRequestLength, (uint16_t)(length & 0xFFFF), (uint16_t)(length >> 16)));
        int transferred = 0;
        Exception(Usb().bulkTransfer(session.usbHandle, session.writePipe, (uint8_t*)const_cast<char*>(data),
                                     (int)length, &transferred, TransferTimeoutMs(session)));
        if (transferred != length) Exception(kUsbErrGeneral);
    });
    if (err == 0) return 0;
    // A plotter that is gone cannot take the rest of the job, and one cancelled while it held the write is left
    // alone: the port is closed at once. An unplugged plotter is said as a line that went away.
    if (err == kUsbErrNoDevice || err == kPlotterHeldErr) CloseUSBPort(session);
    if (err == kPlotterHeldErr) {
        session.brokenOff = true;
        return err;
    }
    return err == kUsbErrNoDevice ? SessionGone(session, 0) : kUSBHardwareErr;
}

static int32_t USBReadBuffX(PortSession& session, char* buffer, long length) {
    int32_t err = WithExceptionFrame([&] {
        if (!session.usbHandle || !session.readPipe || length < 2) Exception(kUnknownErr);
        uint32_t deadline = TickCount() + kReplyWaitTicks;
        uint32_t count = 0;
        for (;;) {
            Exception(AskNumber(session.usbHandle, kRequestReplyBytes, &count));
            if (count > 0 || TickPassed(deadline)) break;
            WaitTicks(kPollTicks);
        }
        if (count == 0) Exception(kReadTimeOverErr);
        // Room for the terminating zero is kept, as the serial port keeps it.
        long want = (long)count < length - 1 ? (long)count : length - 1;
        int transferred = 0;
        int32_t read = Usb().bulkTransfer(session.usbHandle, session.readPipe, (uint8_t*)buffer, (int)want,
                                          &transferred, TransferTimeoutMs(session));
        buffer[transferred > 0 && transferred <= want ? transferred : 0] = '\0';
        Exception(read);
    });
    // An unplugged plotter is said as a line that went away, and no reply can come any more.
    if (err != kUsbErrNoDevice) return err;
    CloseUSBPort(session);
    return SessionGone(session, 0);
}

static long USBReadBuffClearX(PortSession& session) {
    long dropped = 0;
    while (session.usbHandle) {
        uint32_t count = 0;
        if (AskNumber(session.usbHandle, kRequestReplyBytes, &count) != 0 || count == 0) break;
        char scratch[256] = {};
        if (USBReadBuffX(session, scratch, sizeof scratch) != 0) break;
        dropped += (long)(count < sizeof scratch - 1 ? count : sizeof scratch - 1);
    }
    return dropped;
}

// Nothing is on the way once a bulk write has ended, and a plotter that went away says so at the next transfer.
static long USBQueued(const PortSession&) { return 0; }
static int USBLost(const PortSession&) { return 0; }
static uint32_t USBEmptyingTicks(const PortSession&, long) { return 0; }

// A plotter that frees its buffer as it cuts reports room a block at a time.
constexpr uint32_t kUsbStillTicks = 120;

const PortBackend kUSBPortBackend = {
    .name = "USB",
    .sendsInBlocks = true,
    .open = USBPortOpenX,
    .close = USBPortCloseX,
    .write = USBPortWriteX,
    .readReply = USBReadBuffX,
    .readClear = USBReadBuffClearX,
    .queued = USBQueued,
    .lost = USBLost,
    .goneCode = kUSBHardwareErr,
    .goneTag = "<kPortGoneMsg>",
    .goneAfterAllTag = nullptr,
    .emptyingTicks = USBEmptyingTicks,
    .stillTicks = kUsbStillTicks,
    .portName = GetUSBPortNameX,
};
