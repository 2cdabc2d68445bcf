// The tick clock: a monotonic count of 1/60 second, replaceable by tests.
#pragma once

#include <cstdint>

// Ticks (1/60 s) since an arbitrary start.
uint32_t TickCount();

// Tests put their own clock in place (null restores the monotonic clock). A clock that advances on
// every call lets a busy wait of seconds finish at once.
typedef uint32_t (*PlatformTickSource)();
void PlatformSetTickSource(PlatformTickSource source);
