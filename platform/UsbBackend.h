// The USB back end: the few device operations the USB port needs, as one struct of function pointers.
#pragma once

#include <cstdint>
#include <vector>

// A back end fills one UsbBackend in its own file: libusb-1.0 for real devices (UsbLibusb.cpp), a
// local socket to the simulated plotter program (UsbSocket.cpp), and the simulated plotter inside a
// test. Devices and open devices are opaque numbers of the back end; 0 is none.
typedef uintptr_t UsbDeviceRef;
typedef uintptr_t UsbDeviceHandle;

// Results: 0 for success, otherwise one of these codes (the system's codes for these conditions, so
// that an alert shows the number a support person knows).
constexpr int32_t kUsbErrGeneral = (int32_t)0xE00002BC;          // any other failure
constexpr int32_t kUsbErrNoDevice = (int32_t)0xE00002C0;         // the device is gone (unplugged)
constexpr int32_t kUsbErrNotPrivileged = (int32_t)0xE00002C1;    // no permission to open it
constexpr int32_t kUsbErrExclusiveAccess = (int32_t)0xE00002C5;  // another client holds the device
constexpr int32_t kUsbErrTimeout = (int32_t)0xE00002D6;          // a transfer did not end in time
constexpr int32_t kUsbErrNotFound = (int32_t)0xE00002F0;         // no such configuration or interface

// Endpoint attributes as the device's descriptors give them.
struct UsbEndpoint {
    uint8_t address;       // bit 7 set for an IN (device-to-host) endpoint
    uint8_t transferType;  // 0 control, 1 isochronous, 2 bulk, 3 interrupt
};

// The first interface of the device's active configuration.
struct UsbInterface {
    uint8_t number;
    uint8_t protocol;
    std::vector<UsbEndpoint> endpoints;
};

struct UsbBackend {
    // Short name for messages ("libusb", "socket", "simulated").
    const char* name;

    // Appends to `out` every attached device with this vendor and product identifier, in the order
    // the system lists them. Each device appended holds a reference that the caller gives back with
    // unrefDevice. Returns 0, or an error code when the system cannot be asked (no USB bus, no
    // permission to list): then nothing is appended.
    int32_t (*listDevices)(uint16_t vendor, uint16_t product, std::vector<UsbDeviceRef>& out);

    // Gives back a reference from listDevices. Null is ignored.
    void (*unrefDevice)(UsbDeviceRef device);

    // Opens the device for this program. Returns 0 and the open device in `handle`, or an error code:
    // kUsbErrExclusiveAccess while another client holds it (the caller may try again),
    // kUsbErrNoDevice when it was unplugged, kUsbErrNotPrivileged when the user may not open it.
    int32_t (*open)(UsbDeviceRef device, UsbDeviceHandle* handle);

    // The configuration value of the device's first configuration descriptor (descriptor 0).
    int32_t (*configurationValue)(UsbDeviceHandle handle, uint8_t* value);

    // Makes `value` the device's active configuration. Setting the configuration that is already
    // active succeeds.
    int32_t (*setConfiguration)(UsbDeviceHandle handle, uint8_t value);

    // Describes the first interface (its first alternate setting) of the active configuration:
    // number, protocol and endpoints. kUsbErrNotFound when the configuration has no interface.
    int32_t (*firstInterface)(UsbDeviceHandle handle, UsbInterface* out);

    // Claims the interface for this program; a kernel driver bound to it is detached first (and
    // attached again at release).
    int32_t (*claimInterface)(UsbDeviceHandle handle, uint8_t number);

    // One control transfer on endpoint 0. `requestType` bit 7 gives the direction (set: the device
    // sends `length` bytes at most into `data`); `data` may be null when `length` is 0. The number of
    // bytes moved goes to `transferred`. Ends with kUsbErrTimeout after `timeoutMs` milliseconds.
    int32_t (*controlTransfer)(UsbDeviceHandle handle, uint8_t requestType, uint8_t request, uint16_t value,
                               uint16_t index, uint8_t* data, uint16_t length, int* transferred, unsigned timeoutMs);

    // One bulk transfer on `endpoint` (bit 7 set: read up to `length` bytes into `data`; clear: write
    // `length` bytes from it). The number of bytes moved goes to `transferred`, also when the transfer
    // ends in an error or after `timeoutMs` milliseconds (kUsbErrTimeout). A time-out of 0 is not
    // allowed: every transfer ends.
    int32_t (*bulkTransfer)(UsbDeviceHandle handle, uint8_t endpoint, uint8_t* data, int length, int* transferred,
                            unsigned timeoutMs);

    // Releases a claimed interface. No result: a device that is gone has nothing left to release.
    void (*releaseInterface)(UsbDeviceHandle handle, uint8_t number);

    // Closes an open device. Null is ignored.
    void (*close)(UsbDeviceHandle handle);
};

// The back end in use: the one set by PlatformSetUsbBackend, else the socket back end when
// VELOSTA_USB_SOCKET names the simulated plotter program's socket, else libusb.
const UsbBackend& PlatformUsbBackend();
// Tests put their own back end in place; null returns to the choice above.
void PlatformSetUsbBackend(const UsbBackend* backend);

// The back ends built here.
extern const UsbBackend kUsbLibusbBackend;
extern const UsbBackend kUsbSocketBackend;
