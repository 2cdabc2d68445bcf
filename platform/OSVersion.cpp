// OS version from uname's release text.
#include "OSVersion.h"

#include <sys/utsname.h>
#include <cstdio>

bool PlatformOSVersion(int* major, int* minor, int* patch) {
    *major = *minor = *patch = 0;
    struct utsname u;
    if (uname(&u) != 0) return false;
    // The outputs are preset to zero, so fields sscanf cannot read stay 0; its count is not
    // checked.
    std::sscanf(u.release, "%d.%d.%d", major, minor, patch);
    return true;
}

static int sOverrideCode = 0;

void PlatformOverrideOSVersionCode(int code) { sOverrideCode = code; }

bool PlatformOSVersionCode(int* code) {
    *code = 0;
    if (sOverrideCode < 0) return false;
    if (sOverrideCode > 0) {
        *code = sOverrideCode;
        return true;
    }
    int major = 0, minor = 0, patch = 0;
    if (!PlatformOSVersion(&major, &minor, &patch)) return false;
    // Each number is clamped to 0..15 to fit one hex digit: kernel 6.1 gives 0x1061, 3.2 gives
    // 0x1032 and is raised to 0x1040, and a major of 20 counts as 15.
    auto digit = [](int n) { return n < 0 ? 0 : n > 15 ? 15 : n; };
    int value = 0x1000 | (digit(major) << 4) | digit(minor);
    *code = value < 0x1040 ? 0x1040 : value;
    return true;
}
