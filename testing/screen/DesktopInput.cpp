// Real input and the window manager's window list through Xlib and the X test extension.
#include "DesktopInput.h"
#include "XProperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// The X test extension's calls (its header is not installed; the library is, with the toolkit).
extern "C" {
int XTestFakeKeyEvent(Display* display, unsigned int keycode, Bool isPress, unsigned long delay);
int XTestFakeButtonEvent(Display* display, unsigned int button, Bool isPress, unsigned long delay);
int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
}

namespace desktop {

namespace {

// A window of another program may go at any moment, between the listing of the windows and the reading of
// their properties: a request about a window gone fails, and the property reads as missing.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// A connection for one call; while it lasts, a failed request ends nothing (Xlib's own handler would end the
// process), and the handler before it comes back after.
class Connection {
public:
    Connection() : fDisplay(XOpenDisplay(nullptr)), fHandler(XSetErrorHandler(IgnoreError)) {}
    ~Connection() {
        if (fDisplay != nullptr) {
            XSync(fDisplay, False);
            XCloseDisplay(fDisplay);
        }
        XSetErrorHandler(fHandler);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return fDisplay; }

private:
    Display* fDisplay;
    XErrorHandler fHandler;
};

}  // namespace

bool PressKey(const std::string& key, const std::vector<std::string>& modifiers) {
    Connection c;
    if (c.get() == nullptr) return false;
    std::vector<unsigned> held;
    for (const std::string& m : modifiers) {
        const KeyCode code = XKeysymToKeycode(c.get(), XStringToKeysym(m.c_str()));
        if (code == 0) return false;
        held.push_back(code);
    }
    const KeyCode code = XKeysymToKeycode(c.get(), XStringToKeysym(key.c_str()));
    if (code == 0) return false;
    for (unsigned m : held) XTestFakeKeyEvent(c.get(), m, True, CurrentTime);
    XTestFakeKeyEvent(c.get(), code, True, CurrentTime);
    XTestFakeKeyEvent(c.get(), code, False, CurrentTime);
    for (auto m = held.rbegin(); m != held.rend(); ++m) XTestFakeKeyEvent(c.get(), *m, False, CurrentTime);
    XSync(c.get(), False);
    return true;
}

bool StrokeKeys(const std::vector<KeyStroke>& strokes) {
    Connection c;
    if (c.get() == nullptr) return false;
    std::vector<KeyCode> codes;
    for (const KeyStroke& stroke : strokes) {
        const KeyCode code = XKeysymToKeycode(c.get(), XStringToKeysym(stroke.key.c_str()));
        if (code == 0) return false;
        codes.push_back(code);
    }
    for (size_t i = 0; i < strokes.size(); ++i) XTestFakeKeyEvent(c.get(), codes[i], strokes[i].down, CurrentTime);
    XSync(c.get(), False);
    return true;
}

bool ClickAt(int x, int y, int clicks) {
    Connection c;
    if (c.get() == nullptr) return false;
    XTestFakeMotionEvent(c.get(), DefaultScreen(c.get()), x, y, CurrentTime);
    for (int i = 0; i < clicks; ++i) {
        XTestFakeButtonEvent(c.get(), 1, True, CurrentTime);
        XTestFakeButtonEvent(c.get(), 1, False, CurrentTime);
    }
    XSync(c.get(), False);
    return true;
}

namespace {

std::vector<unsigned long> WindowsOwned(pid_t pid, bool owned) {
    std::vector<unsigned long> out;
    Connection c;
    if (c.get() == nullptr) return out;
    const Window root = DefaultRootWindow(c.get());
    for (unsigned long window : XPropertyItems(c.get(), root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
        const std::vector<unsigned long> owner = XPropertyItems(c.get(), window, "_NET_WM_PID", XA_CARDINAL);
        if ((!owner.empty() && owner[0] == static_cast<unsigned long>(pid)) == owned) out.push_back(window);
    }
    return out;
}

}  // namespace

std::vector<unsigned long> WindowsOf(pid_t pid) { return WindowsOwned(pid, true); }
std::vector<unsigned long> WindowsNotOf(pid_t pid) { return WindowsOwned(pid, false); }

std::string TitleOf(unsigned long window) {
    Connection c;
    if (c.get() == nullptr) return std::string();
    std::string title = XPropertyText(c.get(), window, "_NET_WM_NAME", XInternAtom(c.get(), "UTF8_STRING", False));
    return title.empty() ? XPropertyText(c.get(), window, "WM_NAME", XA_STRING) : title;
}

unsigned long ActiveWindow() {
    Connection c;
    if (c.get() == nullptr) return 0;
    const std::vector<unsigned long> active =
        XPropertyItems(c.get(), DefaultRootWindow(c.get()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active[0];
}

bool IsDialog(unsigned long window) {
    Connection c;
    if (c.get() == nullptr) return false;
    const Atom dialog = XInternAtom(c.get(), "_NET_WM_WINDOW_TYPE_DIALOG", False);
    for (unsigned long type : XPropertyItems(c.get(), window, "_NET_WM_WINDOW_TYPE", XA_ATOM))
        if (type == dialog) return true;
    return false;
}

MapWatch::MapWatch() {
    Display* display = XOpenDisplay(nullptr);  // asks only about the root window, which never goes
    fDisplay = display;
    if (display == nullptr) return;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
}

MapWatch::~MapWatch() {
    if (fDisplay != nullptr) XCloseDisplay(static_cast<Display*>(fDisplay));
}

int MapWatch::Mapped() {
    auto* display = static_cast<Display*>(fDisplay);
    if (display == nullptr) return -1;
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display)) ++fMapped;
    }
    return fMapped;
}

}  // namespace desktop
