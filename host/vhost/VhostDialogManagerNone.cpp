// The generations whose plug-ins serve the dialog manager themselves: the host serves none.
#include "VhostDialogManager.h"

bool VhostServeDialogManager(HostSuiteRegistry&) { return true; }
