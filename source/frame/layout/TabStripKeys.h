// The keys of the dialogs' tab strips: a strip with the keyboard focus turns its tabs with the arrow keys, and
// Ctrl+Tab and its like reach it as Page Down and Page Up.
#pragma once

#include <cstdint>

#include "ADMTypes.h"

// The tab that the key of a key tracker asks for on a strip of count tabs with tab current open: the next one
// (after the last, the first) for Right, Down and Page Down, the one before (before the first, the last) for
// Left, Up and Page Up, the first for Home and the last for End. -1 for a mouse tracker, any other key, a strip
// of one tab, or a host whose trackers do not give their keys.
int32_t TabForKey(ADMTrackerRef tracker, int32_t count, int32_t current);
