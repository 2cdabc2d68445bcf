// The wall clock: local date and time to the millisecond, replaceable by tests.
#pragma once

#include <cstdint>

struct WallClockTime {
    int16_t year;
    int16_t month;  // 1 .. 12
    int16_t day;    // 1 .. 31
    int16_t hour;   // 0 .. 23
    int16_t minute;
    int16_t second;
    int16_t millisecond;  // 0 .. 999
};

WallClockTime WallClockNow();

// Tests put a fixed or stepping clock in place (null restores the system clock).
typedef WallClockTime (*PlatformWallClockSource)();
void PlatformSetWallClockSource(PlatformWallClockSource source);
