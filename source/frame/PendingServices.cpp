// Stand-ins for functions other parts of the plug-in provide; each owner deletes its entry when the real
// function lands.

#include "Commands.h"
#include "ErrorCodes.h"

// Dialog layer: the launcher's button view inside the host panel.
int32_t LoadLauncherView(void* /*panelWindow*/) {
    return kFunctionNotSupportErr;
}
