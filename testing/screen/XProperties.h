// Window properties as the X server holds them: lists of 32-bit items (windows, cardinals, atoms) and texts.
#pragma once

#include <string>
#include <vector>

#include <X11/Xlib.h>

// The items of a 32-bit property of the given type; empty when the window lacks it (or is gone).
std::vector<unsigned long> XPropertyItems(Display* display, Window window, const char* name, Atom type);
// The bytes of an 8-bit property of the given type; empty when the window lacks it (or is gone).
std::string XPropertyText(Display* display, Window window, const char* name, Atom type);
