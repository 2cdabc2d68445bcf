// Tick clock on the monotonic clock, with a replaceable source for tests.
#include "Ticks.h"

#include <time.h>
#include <unistd.h>

static PlatformTickSource sTickSource = nullptr;

void PlatformSetTickSource(PlatformTickSource source) { sTickSource = source; }

uint32_t TickCount() {
    if (sTickSource) return sTickSource();
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 60 ticks a second; the count wraps like the system's 32-bit tick count.
    uint64_t ticks = (uint64_t)ts.tv_sec * 60u + (uint64_t)ts.tv_nsec * 60u / 1000000000u;
    return (uint32_t)ticks;
}

bool TickPassed(uint32_t deadline) { return (int32_t)(TickCount() - deadline) >= 0; }

void WaitTicks(uint32_t ticks) {
    const uint32_t deadline = TickCount() + ticks;
    while (!TickPassed(deadline)) usleep(1000);
}
