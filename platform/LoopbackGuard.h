// The loopback guard: tests and examples send network traffic to 127.0.0.0/8 and nowhere else.
#pragma once

#include <netinet/in.h>

// Whether the port code may send to `address`. With VELOSTA_LOOPBACK_ONLY=1 in the environment (CTest
// sets it for every test) only 127.0.0.0/8 is allowed, and a refusal is written to standard error;
// without it every address is allowed.
bool PlatformDestinationAllowed(const in_addr& address);
