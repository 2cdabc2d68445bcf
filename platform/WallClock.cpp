// Wall clock on the system's real-time clock in local time, with a replaceable source for tests.
#include "WallClock.h"

#include <time.h>

static PlatformWallClockSource sWallClockSource = nullptr;

void PlatformSetWallClockSource(PlatformWallClockSource source) { sWallClockSource = source; }

WallClockTime WallClockNow() {
    if (sWallClockSource) return sWallClockSource();
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local;
    localtime_r(&ts.tv_sec, &local);
    WallClockTime t;
    t.year = (int16_t)(local.tm_year + 1900);
    t.month = (int16_t)(local.tm_mon + 1);
    t.day = (int16_t)local.tm_mday;
    t.hour = (int16_t)local.tm_hour;
    t.minute = (int16_t)local.tm_min;
    t.second = (int16_t)(local.tm_sec > 59 ? 59 : local.tm_sec);  // a leap second stays in its minute
    t.millisecond = (int16_t)(ts.tv_nsec / 1000000);
    return t;
}
