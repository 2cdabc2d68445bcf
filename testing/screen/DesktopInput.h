// Working the windows of another program as a person does, through the X server: real key presses and clicks
// (the X test extension, as the toolkit's own input simulator sends them), the window manager's list of the
// windows shown with the process that owns each, their titles, and which window has the focus. A window that goes
// while it is asked about reads as having no title and no type.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace desktop {

// Presses and releases a key, named as the X server names it ("Return", "space", "Down", "F4"), with the
// modifier keys given held down ("Alt_L", "Control_L", "Shift_L"). False when the display cannot be opened or
// a key has no code.
bool PressKey(const std::string& key, const std::vector<std::string>& modifiers = {});
// Presses or releases keys one after the other, in the order given, as a person's fingers do when they let a
// modifier go before the key: each is a key's name and whether it goes down. False as PressKey is.
struct KeyStroke {
    std::string key;
    bool down;
};
bool StrokeKeys(const std::vector<KeyStroke>& strokes);
// Moves the pointer to the point of the screen and clicks the left button (twice for a double click).
bool ClickAt(int x, int y, int clicks = 1);

// The window manager's client windows (top-level windows shown) that the process owns, or that it does not
// own, bottom to top.
std::vector<unsigned long> WindowsOf(pid_t pid);
std::vector<unsigned long> WindowsNotOf(pid_t pid);
// A window's title (_NET_WM_NAME, else WM_NAME).
std::string TitleOf(unsigned long window);
// The window that has the focus, as the window manager says (0 for none).
unsigned long ActiveWindow();
// Whether the window manager's type of the window is a dialog.
bool IsDialog(unsigned long window);

// Counts the top-level windows mapped on the screen from its creation on: with a window manager each window a
// program shows gets a frame, mapped as a child of the root window, so a window that shows only for a moment
// is counted too.
class MapWatch {
public:
    MapWatch();
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;
    // The windows mapped so far.
    int Mapped();

private:
    void* fDisplay = nullptr;
    int fMapped = 0;
};

}  // namespace desktop
