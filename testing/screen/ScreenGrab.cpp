#include "ScreenGrab.h"

#include <map>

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

wxColour MostCommonColour(const wxImage& image) {
    std::map<unsigned long, int> counts;
    const unsigned char* p = image.GetData();
    for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n; ++i, p += 3)
        ++counts[(unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2]];
    unsigned long most = 0;
    int best = -1;
    for (const auto& [colour, count] : counts)
        if (count > best) most = colour, best = count;
    return wxColour((unsigned char)(most >> 16), (unsigned char)(most >> 8), (unsigned char)most);
}
