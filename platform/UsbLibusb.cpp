// The USB back end for real devices, on libusb-1.0.
#include <libusb-1.0/libusb.h>

#include <mutex>

#include "UsbBackend.h"

// One context for the program's life, made at the first use. When the system has no USB bus (a
// container, a machine without the device folder) making it fails; every call then reports an error
// and the next call tries again, so that a bus that appears later is found.
static libusb_context* Context() {
    // The context and its lock are function-local statics, so they live for the whole program and
    // are shared by every back-end call that needs a context.
    static libusb_context* sContext = nullptr;
    static std::mutex sLock;
    // Holding the lock across the test and libusb_init means two threads that arrive first at once
    // make one context, not two.
    std::lock_guard<std::mutex> lock(sLock);
    // Whatever libusb_init left in sContext on failure is cleared, and that null is what makes the
    // next call try again instead of using a context that was never made.
    if (!sContext && libusb_init(&sContext) != 0) sContext = nullptr;
    return sContext;
}

// Only the six results named here keep their own code; every other libusb error becomes
// kUsbErrGeneral. A positive value would also become kUsbErrGeneral, so callers pass it only 0 or
// a negative result.
static int32_t FromLibusb(int result) {
    switch (result) {
        case LIBUSB_SUCCESS: return 0;
        case LIBUSB_ERROR_NO_DEVICE: return kUsbErrNoDevice;
        case LIBUSB_ERROR_ACCESS: return kUsbErrNotPrivileged;
        case LIBUSB_ERROR_BUSY: return kUsbErrExclusiveAccess;
        case LIBUSB_ERROR_TIMEOUT: return kUsbErrTimeout;
        case LIBUSB_ERROR_NOT_FOUND: return kUsbErrNotFound;
        default: return kUsbErrGeneral;
    }
}

// The back end's opaque numbers are the libusb pointers themselves, so a ref or handle of 0 is the
// null pointer.
static libusb_device* Device(UsbDeviceRef ref) { return reinterpret_cast<libusb_device*>(ref); }
static libusb_device_handle* Handle(UsbDeviceHandle h) { return reinterpret_cast<libusb_device_handle*>(h); }

// Without a context it returns kUsbErrGeneral and appends nothing. Devices whose descriptor cannot
// be read are skipped, not reported.
static int32_t LibusbListDevices(uint16_t vendor, uint16_t product, std::vector<UsbDeviceRef>& out) {
    libusb_context* context = Context();
    if (!context) return kUsbErrGeneral;
    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(context, &list);
    // A negative count is a libusb error, and no list was made, so there is nothing to free.
    if (count < 0) return FromLibusb((int)count);
    for (ssize_t i = 0; i < count; i++) {
        libusb_device_descriptor d;
        if (libusb_get_device_descriptor(list[i], &d) != 0) continue;
        if (d.idVendor != vendor || d.idProduct != product) continue;
        // Each match takes its own reference before the list is freed with unref set to 1, which
        // drops the list's references; without it the device could be freed while the caller still
        // holds it.
        out.push_back(reinterpret_cast<UsbDeviceRef>(libusb_ref_device(list[i])));
    }
    libusb_free_device_list(list, 1);
    return 0;
}

// Gives back the reference taken by libusb_ref_device in LibusbListDevices.
static void LibusbUnrefDevice(UsbDeviceRef device) {
    if (device) libusb_unref_device(Device(device));
}

static int32_t LibusbOpen(UsbDeviceRef device, UsbDeviceHandle* handle) {
    libusb_device_handle* h = nullptr;
    int r = libusb_open(Device(device), &h);
    // On failure *handle is not written, so a caller reads it only after a 0 result.
    if (r != 0) return FromLibusb(r);
    // A kernel driver bound to the interface (a printer class driver) is set aside while we hold it.
    libusb_set_auto_detach_kernel_driver(h, 1);
    *handle = reinterpret_cast<UsbDeviceHandle>(h);
    return 0;
}

// Reads configuration descriptor 0, the first one listed, not the active one; LibusbFirstInterface
// reads the active one, so both describe the same configuration only after setConfiguration with
// this value.
static int32_t LibusbConfigurationValue(UsbDeviceHandle handle, uint8_t* value) {
    libusb_config_descriptor* config = nullptr;
    int r = libusb_get_config_descriptor(libusb_get_device(Handle(handle)), 0, &config);
    if (r != 0) return FromLibusb(r);
    *value = config->bConfigurationValue;
    // The descriptor belongs to libusb and is freed once its one byte is copied.
    libusb_free_config_descriptor(config);
    return 0;
}

static int32_t LibusbSetConfiguration(UsbDeviceHandle handle, uint8_t value) {
    // Setting the active configuration again would reset the device's state: leave it when it is set.
    int active = 0;
    // If the active configuration cannot be read, it is set anyway. Example: active 1 and value 1
    // returns 0 without a request to the device.
    if (libusb_get_configuration(Handle(handle), &active) == 0 && active == value) return 0;
    return FromLibusb(libusb_set_configuration(Handle(handle), value));
}

// The type keeps only the two low bits of bmAttributes, so it is 0 to 3. Example: 0x02 gives 2
// (bulk), and 0x0D gives 1 (isochronous).
static int32_t LibusbFirstInterface(UsbDeviceHandle handle, UsbInterface* out) {
    libusb_config_descriptor* config = nullptr;
    int r = libusb_get_active_config_descriptor(libusb_get_device(Handle(handle)), &config);
    if (r != 0) return FromLibusb(r);
    // Starting at kUsbErrNotFound covers a configuration with no interface or no alternate
    // setting, and the descriptor is still freed below.
    int32_t result = kUsbErrNotFound;
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor& d = config->interface[0].altsetting[0];
        out->number = d.bInterfaceNumber;
        out->protocol = d.bInterfaceProtocol;
        // Clearing first keeps a reused UsbInterface from holding endpoints from an earlier call;
        // `out` is written only on success.
        out->endpoints.clear();
        for (int e = 0; e < d.bNumEndpoints; e++)
            out->endpoints.push_back(
                {d.endpoint[e].bEndpointAddress, (uint8_t)(d.endpoint[e].bmAttributes & LIBUSB_TRANSFER_TYPE_MASK)});
        result = 0;
    }
    // Freed on both paths, found or not.
    libusb_free_config_descriptor(config);
    return result;
}

// With auto-detach set in LibusbOpen, a kernel driver bound to the interface is detached here.
static int32_t LibusbClaimInterface(UsbDeviceHandle handle, uint8_t number) {
    return FromLibusb(libusb_claim_interface(Handle(handle), number));
}

static int32_t LibusbControlTransfer(UsbDeviceHandle handle, uint8_t requestType, uint8_t request, uint16_t value,
                                     uint16_t index, uint8_t* data, uint16_t length, int* transferred,
                                     unsigned timeoutMs) {
    *transferred = 0;
    // libusb returns the byte count or a negative error, so `transferred` stays 0 on an error.
    int r = libusb_control_transfer(Handle(handle), requestType, request, value, index, data, length, timeoutMs);
    if (r < 0) return FromLibusb(r);
    *transferred = r;
    return 0;
}

// `transferred` is cleared first so that it reads 0 if libusb fails before writing a count;
// otherwise libusb fills it, also on an error or a time-out.
static int32_t LibusbBulkTransfer(UsbDeviceHandle handle, uint8_t endpoint, uint8_t* data, int length, int* transferred,
                                  unsigned timeoutMs) {
    *transferred = 0;
    if (timeoutMs == 0) timeoutMs = 1;  // libusb reads 0 as "no time-out"
    return FromLibusb(libusb_bulk_transfer(Handle(handle), endpoint, data, length, transferred, timeoutMs));
}

static void LibusbReleaseInterface(UsbDeviceHandle handle, uint8_t number) {
    // The result is dropped, since the interface gives releaseInterface no result.
    libusb_release_interface(Handle(handle), number);
}

static void LibusbClose(UsbDeviceHandle handle) {
    // A 0 handle is skipped, as the back-end contract asks.
    if (handle) libusb_close(Handle(handle));
}

// Designated initializers fill each of the struct's members in declaration order.
const UsbBackend kUsbLibusbBackend = {
    .name = "libusb",
    .listDevices = LibusbListDevices,
    .unrefDevice = LibusbUnrefDevice,
    .open = LibusbOpen,
    .configurationValue = LibusbConfigurationValue,
    .setConfiguration = LibusbSetConfiguration,
    .firstInterface = LibusbFirstInterface,
    .claimInterface = LibusbClaimInterface,
    .controlTransfer = LibusbControlTransfer,
    .bulkTransfer = LibusbBulkTransfer,
    .releaseInterface = LibusbReleaseInterface,
    .close = LibusbClose,
};
