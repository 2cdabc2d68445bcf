// Window properties read from the X server.
#include "XProperties.h"

namespace {

// Calls take(data, count) with the property's items when it has the type and format asked for.
template <class Take>
void ReadProperty(Display* display, Window window, const char* name, Atom type, int format, Take take) {
    Atom actual = None;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 16, False, type, &actual,
                           &actualFormat, &count, &after, &data) == Success &&
        data != nullptr) {
        if (actual == type && actualFormat == format) take(data, count);
        XFree(data);
    }
}

}  // namespace

std::vector<unsigned long> XPropertyItems(Display* display, Window window, const char* name, Atom type) {
    std::vector<unsigned long> out;
    ReadProperty(display, window, name, type, 32, [&](const unsigned char* data, unsigned long count) {
        // Xlib hands 32-bit items out as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.assign(items, items + count);
    });
    return out;
}

std::string XPropertyText(Display* display, Window window, const char* name, Atom type) {
    std::string out;
    ReadProperty(display, window, name, type, 8, [&](const unsigned char* data, unsigned long count) {
        out.assign(reinterpret_cast<const char*>(data), count);
    });
    return out;
}
