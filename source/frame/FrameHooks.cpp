// The hooks of the higher layers, empty until the entry fills them.
#include "FrameHooks.h"

FrameHooks gFrameHooks = {};

bool IsToolkitRunning() { return gFrameHooks.isToolkitRunning != nullptr && gFrameHooks.isToolkitRunning(); }
