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

constexpr uint32_t kOpenRetryTicks = 300;     // 5 s while another client holds the device
constexpr uint32_t kReplyWaitTicks = 180;     // 3 s for the first reply byte
constexpr uint32_t kPollTicks = 5;            // between polls of the plotter
constexpr int kHoldPollMs = 50;               // between free-space polls of a plotter without room
constexpr uint64_t kFreeSpaceMargin = 2048;   // room the plotter keeps beyond each transfer
constexpr unsigned kRequestTimeoutMs = 1000;  // a vendor request that takes longer has failed

// The open port. Pipes are endpoint addresses; 0 is none.
static UsbDeviceRef sUsbDevice = 0;
static UsbDeviceHandle sUsbPort = 0;
static bool sInterfaceClaimed = false;
static uint8_t sInterfaceNumber = 0;
static uint8_t readPipe = 0;
static uint8_t writePipe = 0;
static uint8_t sIntfProtocol = 255;

static const UsbBackend& Usb() { return PlatformUsbBackend(); }

// The milliseconds a write or a reply may take at most: the USB time-out setting (seconds).
static unsigned TransferTimeoutMs() {
    int32_t seconds = g->usbTimeout > 0 ? g->usbTimeout : 30;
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
int32_t USBDeviceOpenWithWorkaround(UsbDeviceRef device, UsbDeviceHandle* handle) {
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
bool GetUSBDeviceNameX(UsbDeviceRef device, char* name) {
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

bool GetUSBPortNameX(int16_t n, char* name) {
    UsbDeviceRef device = FindPlotter(n);
    if (!device) return false;
    bool ok = GetUSBDeviceNameX(device, name);
    Usb().unrefDevice(device);
    return ok;
}

// A bulk write ends when the plotter has taken its bytes: nothing is left on the way to wait for or to drop, so
// a job that ended and a query close alike.
static int32_t CloseUsb() {
    readPipe = 0;
    writePipe = 0;
    if (sUsbPort) {
        if (sInterfaceClaimed) Usb().releaseInterface(sUsbPort, sInterfaceNumber);
        Usb().close(sUsbPort);
    }
    sInterfaceClaimed = false;
    sUsbPort = 0;
    if (sUsbDevice) Usb().unrefDevice(sUsbDevice);
    sUsbDevice = 0;
    sIntfProtocol = 255;
    return 0;
}

static int32_t USBPortCloseX(PortEnd) { return CloseUsb(); }

bool USBPortIsOpen() { return sUsbPort != 0; }

int32_t OpenUSBPort(int16_t n) {
    int32_t err = WithExceptionFrame([&] {
        CloseUsb();
        sUsbDevice = FindPlotter(n);
        if (!sUsbDevice) Exception(kPortNotFoundErr);
        Exception(USBDeviceOpenWithWorkaround(sUsbDevice, &sUsbPort));
        Exception(SetFirstConfiguration(sUsbPort));
        UsbInterface intf;
        int32_t found = Usb().firstInterface(sUsbPort, &intf);
        if (found == kUsbErrNotFound) Exception(kUnknownErr);
        Exception(found);
        sIntfProtocol = intf.protocol;
        WaitTicks(5);
        Exception(Usb().claimInterface(sUsbPort, intf.number));
        sInterfaceClaimed = true;
        sInterfaceNumber = intf.number;
        // The last bulk endpoint of each direction is the pipe.
        for (const UsbEndpoint& e : intf.endpoints) {
            if (e.transferType != 2) continue;
            if (e.address & 0x80)
                readPipe = e.address;
            else
                writePipe = e.address;
        }
        if (sIntfProtocol == 1) Exception(Announce(sUsbPort, kRequestStart, 2, 0));
    });
    if (err) CloseUsb();
    return err;
}

static int32_t USBPortOpenX() {
    return WithExceptionFrame([&] {
        char name[kUsbNameSize + 1];
        int16_t n = 1;
        for (;; n++) {
            if (!GetUSBPortNameX(n, name)) Exception(kPortNotFoundErr);
            if (std::strncmp(name, g->usbPort, kUsbNameSize) == 0) break;
        }
        Exception(OpenUSBPort(n));
    });
}

static int32_t USBPortWriteX(long length, const char* data) {
    int32_t err = WithExceptionFrame([&] {
        if (!sUsbPort || !writePipe || length < 0) Exception(kUSBHardwareErr);
        // Room for the data and the plotter's margin, compared in 64 bits so that a small free space never
        // wraps into a large one. A plotter without room (paused at its panel, busy) is waited for as long as it
        // is there: only the person's Cancel ends the wait (PortHold); one that is gone ends it at once.
        PortHold hold;
        for (;;) {
            uint32_t room = 0;
            int32_t asked = AskNumber(sUsbPort, kRequestFreeSpace, &room);
            if (asked == kUsbErrNoDevice) Exception(asked);
            if (asked == 0 && (uint64_t)room >= (uint64_t)length + kFreeSpaceMargin) break;
            const int wait = hold.Slice();
            if (wait < 0) Exception(kPlotterHeldErr);
            usleep((useconds_t)(wait < kHoldPollMs ? wait : kHoldPollMs) * 1000u);
        }
        if (sIntfProtocol == 1)
            Exception(Announce(sUsbPort, kRequestLength, (uint16_t)(length & 0xFFFF), (uint16_t)(length >> 16)));
        int transferred = 0;
        Exception(Usb().bulkTransfer(sUsbPort, writePipe, (uint8_t*)const_cast<char*>(data), (int)length, &transferred,
                                     TransferTimeoutMs()));
        if (transferred != length) Exception(kUsbErrGeneral);
    });
    if (err == 0) return 0;
    // A plotter that is gone cannot take the rest of the job, and one cancelled while it held the write is left
    // alone: the port is closed at once.
    if (err == kUsbErrNoDevice || err == kPlotterHeldErr) CloseUsb();
    return err == kPlotterHeldErr ? err : kUSBHardwareErr;
}

static int32_t USBReadBuffX(char* buffer, long length) {
    return WithExceptionFrame([&] {
        if (!sUsbPort || !readPipe || length < 2) Exception(kUnknownErr);
        uint32_t deadline = TickCount() + kReplyWaitTicks;
        uint32_t count = 0;
        for (;;) {
            Exception(AskNumber(sUsbPort, kRequestReplyBytes, &count));
            if (count > 0 || TickPassed(deadline)) break;
            WaitTicks(kPollTicks);
        }
        if (count == 0) Exception(kReadTimeOverErr);
        // Room for the terminating zero is kept, as the serial port keeps it.
        long want = (long)count < length - 1 ? (long)count : length - 1;
        int transferred = 0;
        int32_t read =
            Usb().bulkTransfer(sUsbPort, readPipe, (uint8_t*)buffer, (int)want, &transferred, TransferTimeoutMs());
        buffer[transferred > 0 && transferred <= want ? transferred : 0] = '\0';
        Exception(read);
    });
}

static void USBReadBuffClearX() {
    if (!sUsbPort) return;
    for (;;) {
        uint32_t count = 0;
        if (AskNumber(sUsbPort, kRequestReplyBytes, &count) != 0 || count == 0) return;
        char scratch[256] = {};
        if (USBReadBuffX(scratch, sizeof scratch) != 0) return;
    }
}

const PortBackend kUSBPortBackend = {
    .name = "USB",
    .sendsInBlocks = true,
    .open = USBPortOpenX,
    .close = USBPortCloseX,
    .write = USBPortWriteX,
    .readReply = USBReadBuffX,
    .readClear = USBReadBuffClearX,
    .portName = GetUSBPortNameX,
};
