// Stand-ins for functions other parts of the plug-in provide; each owner deletes its entry when the real
// function lands.

#include "Commands.h"
#include "ErrorCodes.h"

