// What a person sees of an open dialog, checked from its pixels and its controls: every picture item shows a
// picture of the bundle, every text and value is shown whole, and the toolkit warned of nothing.
#pragma once

#include <string>
#include <vector>

#include "ADMTypes.h"

namespace screens {

// Starts catching the toolkit's warnings and critical messages (once per process); they still reach
// standard error.
void CatchToolkitWarnings();
// The warnings caught since the last call.
std::vector<std::string> TakeToolkitWarnings();

// Saves the dialog's screenshot under the name and returns one line per fault found on it: a picture item
// without a picture of the bundle or that drew nothing, a text, edit, spin or popup value that its item
// cannot show whole.
std::vector<std::string> CheckScreen(ADMDialogRef dialog, const std::string& name);

}  // namespace screens
