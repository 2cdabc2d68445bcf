// The choice of USB back end: a test's own, the simulated plotter program's socket, or libusb.
#include <cstdlib>

#include "UsbBackend.h"

static const UsbBackend* sReplacement = nullptr;

void PlatformSetUsbBackend(const UsbBackend* backend) { sReplacement = backend; }

const UsbBackend& PlatformUsbBackend() {
    if (sReplacement) return *sReplacement;
    const char* socketPath = std::getenv("VELOSTA_USB_SOCKET");
    if (socketPath && *socketPath) return kUsbSocketBackend;
    return kUsbLibusbBackend;
}
