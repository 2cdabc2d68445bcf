// Hooks of the Basic suite for tests: scripted answers in place of the colour chooser.
#pragma once

#include <functional>

#include <wx/colour.h>

// The chooser gets the starting colour, may change it, and returns true for OK. An empty chooser
// shows the toolkit's colour dialog.
void WxSetColourChooser(std::function<bool(wxColour&)> chooser);
