// The keys of the dialogs' tab strips and of their pictures and texts that answer a click: a strip with the
// keyboard focus turns its tabs with the arrow keys, and Ctrl+Tab and its like reach it as Page Down and Page Up;
// Space presses a picture or text with the focus as a click does.
#pragma once

#include <cstdint>

#include "ADMTypes.h"

// The tab that the key of a key tracker asks for on a strip of count tabs with tab current open: the next one
// (after the last, the first) for Right, Down and Page Down, the one before (before the first, the last) for
// Left, Up and Page Up, the first for Home and the last for End. -1 for a mouse tracker, any other key, a strip
// of one tab, or a host whose trackers do not give their keys.
int32_t TabForKey(ADMTrackerRef tracker, int32_t count, int32_t current);

// The track proc of a picture or text that answers a click (a caution icon, a picture that fits the preview, a
// link), bound with a mask of kClickableMask: with it the item takes the keyboard, and Space, pressed on it,
// presses it (the item notifies as after a click). A click goes on as before.
ASBoolean ClickableTrackProc(ADMItemRef item, ADMTrackerRef tracker);
constexpr ADMActionMask kClickableMask = kADMButtonDownMask | kADMKeyUpMask;
// Gives the item ClickableTrackProc with its mask.
void TakeClicksFromKeys(ADMItemRef item);
