// Scripted answers of the plug-in's modal dialogs (vhost --dialog-script FILE).
#pragma once

#include <cstddef>
#include <string>

// Reads the steps (one a line: set ITEM TEXT, click ITEM, caution ok|cancel, return, escape, end RESULT;
// # starts a comment) and starts answering modal dialogs with them; an empty path gives no steps. In a
// batch run a dialog with no step left ends as a cancel. False with the reason when the file is wrong.
// Needs the toolkit.
bool VhostLoadDialogScript(const std::string& path, bool batch, std::string* error);
size_t VhostDialogStepsLeft();
void VhostEndDialogScript();
