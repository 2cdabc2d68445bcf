// The tick clock: a monotonic count of 1/60 second, replaceable by tests.
#pragma once

#include <cstdint>

// Ticks (1/60 s) since an arbitrary start.
uint32_t TickCount();

// Whether the tick count has reached the deadline (a tick count); the signed difference keeps a wrap of the
// count harmless.
bool TickPassed(uint32_t deadline);
// Waits the given number of ticks, in sleeps of a millisecond.
void WaitTicks(uint32_t ticks);

// Tests put their own clock in place (null restores the monotonic clock). A clock that advances on
// every call lets a busy wait of seconds finish at once.
typedef uint32_t (*PlatformTickSource)();
void PlatformSetTickSource(PlatformTickSource source);
