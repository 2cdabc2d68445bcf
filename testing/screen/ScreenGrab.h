// Reading a window's pixels back from the X server (the toolkit's screen device cannot be read under GTK 3).
// What the screen shows is only the window's own when no other program's window lies on top: the tests
// that read it run on a display of their own (VELOSTA_PRIVATE_DISPLAY, see cmake/TestEnvironment.cpp).
#pragma once

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/window.h>

// The client area of window as the screen shows it; false when the display cannot be read.
bool GrabScreenPixels(wxWindow* window, wxImage* pixels);

// The colour most pixels of a screenshot have: a dialog's background.
wxColour MostCommonColour(const wxImage& image);
