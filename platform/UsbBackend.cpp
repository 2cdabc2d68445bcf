// The choice of USB back end: a test's own, the simulated plotter program's socket, or libusb.
#include <cstdlib>

#include "UsbBackend.h"

static const UsbBackend* sReplacementBackend = nullptr;

void PlatformSetUsbBackend(const UsbBackend* backend) { sReplacementBackend = backend; }

const UsbBackend& PlatformUsbBackend() {
    if (sReplacementBackend) return *sReplacementBackend;
    const char* socketPath = std::getenv("VELOSTA_USB_SOCKET");
    if (socketPath && *socketPath) return kUsbSocketBackend;
    return kUsbLibusbBackend;
}
