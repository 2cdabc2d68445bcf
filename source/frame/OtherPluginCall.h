// Messages to other plug-ins and host commands, found by the name of their menu item.
#pragma once

#include <cstdint>

// Sends caller and selector to the plug-in that owns the host menu item of that name; kFileNotFoundErr when
// no menu item bears it.
int32_t OtherPluginCall(const char* menuItemName, const char* caller, const char* selector);
