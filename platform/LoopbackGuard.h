// The loopback guard: tests and examples send network traffic to 127.0.0.0/8 and nowhere else.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

// Whether VELOSTA_LOOPBACK_ONLY=1 is in the environment (CTest sets it for every test). It is read at
// each check, so that a test can switch it.
bool PlatformLoopbackOnly();

// Whether the port code may send to `address`. With the guard on only 127.0.0.0/8 is allowed, and a
// refusal is written to standard error; without it every address is allowed.
bool PlatformDestinationAllowed(const in_addr& address);

// The same for any socket address: IPv4 in 127.0.0.0/8, IPv6 ::1 or ::ffff:127.x.x.x, and local (AF_UNIX)
// sockets pass the guard. A refusal is a sentence that names the address: kept in refusal when it is
// given (the caller reports it), else written to standard error.
bool PlatformSocketAddressAllowed(const sockaddr* address, socklen_t size, std::string* refusal = nullptr);

// Whether a web address may be handed to a program that would fetch it (a browser, a web-service call).
// With the guard on its host must be an IPv4 literal in 127.0.0.0/8, [::1] or "localhost": a name is not
// looked up, since the look-up itself would go to the name server. A "file:" address and one of another kind
// without a host ("mailto:") pass; an "http:" or "https:" address without a host of its own does not. The
// refusal is treated as above.
bool PlatformAddressHostAllowed(const char* url, std::string* refusal = nullptr);
