#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool GrabScreenPixels(wxWindow* window, wxImage* pixels) {
    if (window == nullptr || pixels == nullptr) return false;
    const wxSize size = window->GetClientSize();
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    if (size.x <= 0 || size.y <= 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XImage* shot = XGetImage(display, DefaultRootWindow(display), origin.x, origin.y, (unsigned)size.x,
                             (unsigned)size.y, AllPlanes, ZPixmap);
    if (shot != nullptr) {
        wxImage image(size.x, size.y);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                image.SetRGB(x, y, (pixel & shot->red_mask) >> 16, (pixel & shot->green_mask) >> 8,
                             pixel & shot->blue_mask);
            }
        XDestroyImage(shot);
        *pixels = image;
    }
    XCloseDisplay(display);
    return shot != nullptr;
}
