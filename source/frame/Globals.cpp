// The pointer to the plug-in's global record; the record itself is a host memory block.
#include "Globals.h"

PluginGlobals* g = nullptr;
