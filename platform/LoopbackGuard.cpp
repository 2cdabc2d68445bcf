// The loopback guard, read from the environment at each check so that a test can switch it.
#include "LoopbackGuard.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool PlatformDestinationAllowed(const in_addr& address) {
    const char* only = std::getenv("VELOSTA_LOOPBACK_ONLY");
    if (!only || std::strcmp(only, "1") != 0) return true;
    if ((ntohl(address.s_addr) >> 24) == 127) return true;
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address, text, sizeof text);
    std::fprintf(stderr, "velosta: not sending to %s: VELOSTA_LOOPBACK_ONLY=1 allows 127.0.0.0/8 only\n", text);
    return false;
}
