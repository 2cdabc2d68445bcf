// The dialog manager of the host: in the 32-bit host generations the host itself serves the twelve
// dialog-manager suites to its plug-ins, from the dialog-manager library over the toolkit it starts.
#pragma once

#include <cstdint>
#include <string>

struct HostSuiteRegistry;

// Starts the toolkit and adds the twelve suites to the registry, with the dialog layer reading the host's
// alerts, ruler units, language, window and plug-in bundles. False (and nothing added) when the toolkit
// cannot start. In the generations whose plug-ins serve the suites themselves it does nothing and returns
// true.
bool VhostServeDialogManager(HostSuiteRegistry& registry);

// The operating-system calls of those generations that the host serves in their place (the event queue and
// the file manager, sdk/MacOSStandIns.h); VhostServeDialogManager adds them.
void VhostServeMacOS(HostSuiteRegistry& registry);
// Puts a mouse-down at a global point (vertical, horizontal) into the event queue.
void VhostQueueMouseDown(int16_t v, int16_t h);
// The folder id of a folder (UTF-8 path), given out once and kept for the run; the root folder is 2.
int32_t VhostFolderID(const std::string& folder);
