// The operating system's version, read from uname.
#pragma once

// Fills major, minor and patch from the kernel release ("6.1.0-13-amd64" gives 6, 1, 0).
// Returns false when uname fails; numbers that are missing are 0.
bool PlatformOSVersion(int* major, int* minor, int* patch);
