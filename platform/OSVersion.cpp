// OS version from uname's release text.
#include "OSVersion.h"

#include <cstdio>
#include <sys/utsname.h>

bool PlatformOSVersion(int* major, int* minor, int* patch) {
    *major = *minor = *patch = 0;
    struct utsname u;
    if (uname(&u) != 0) return false;
    std::sscanf(u.release, "%d.%d.%d", major, minor, patch);
    return true;
}
