// The operating system's version, read from uname.
#pragma once

// Fills major, minor and patch from the kernel release ("6.1.0-13-amd64" gives 6, 1, 0).
// Returns false when uname fails; numbers that are missing are 0.
bool PlatformOSVersion(int* major, int* minor, int* patch);

// The system version as one code in the form the plug-in compares against (0x1040 and above: every
// feature they ask about is present). Here it is 0x1000 plus the kernel's major and minor number in the
// low two digits, never below 0x1040. False when it cannot be read.
bool PlatformOSVersionCode(int* code);
// Tests: the code that PlatformOSVersionCode answers from now on (0 ends the override; a negative code
// makes the read fail).
void PlatformOverrideOSVersionCode(int code);
