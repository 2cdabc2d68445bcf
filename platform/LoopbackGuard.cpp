// The loopback guard, read from the environment at each check so that a test can switch it.
#include "LoopbackGuard.h"

#include <arpa/inet.h>
#include <sys/un.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsLoopback(const in_addr& address) { return (ntohl(address.s_addr) >> 24) == 127; }

bool IsLoopback(const in6_addr& address) {
    if (IN6_IS_ADDR_LOOPBACK(&address)) return true;
    // Besides ::1, only a v4-mapped address (::ffff:a.b.c.d) can pass: its last four bytes, from
    // offset 12, hold the IPv4 address, which the IPv4 rule then decides.
    if (!IN6_IS_ADDR_V4MAPPED(&address)) return false;
    in_addr v4;
    std::memcpy(&v4, address.s6_addr + 12, sizeof v4);
    return IsLoopback(v4);
}

// Always false, so a caller can return its result; the sentence goes to the caller's string when
// one is given, else to standard error.
bool Refuse(const std::string& what, std::string* refusal) {
    std::string text = "not contacting " + what + ": VELOSTA_LOOPBACK_ONLY=1 allows 127.0.0.0/8 only";
    if (refusal != nullptr)
        *refusal = text;
    else
        std::fprintf(stderr, "velosta: %s\n", text.c_str());
    return false;
}

// An address of the family (AF_INET or AF_INET6): allowed on loopback, else refused by its text.
template <class Address>
bool LoopbackOrRefuse(int family, const Address& address, std::string* refusal) {
    if (IsLoopback(address)) return true;
    // Starts as "?" so that a refusal still names something if inet_ntop fails.
    char text[INET6_ADDRSTRLEN] = "?";
    inet_ntop(family, &address, text, sizeof text);
    return Refuse(text, refusal);
}

}  // namespace

bool PlatformLoopbackOnly() {
    const char* only = std::getenv("VELOSTA_LOOPBACK_ONLY");
    return only != nullptr && std::strcmp(only, "1") == 0;
}

bool PlatformDestinationAllowed(const in_addr& address) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr = address;
    return PlatformSocketAddressAllowed((const sockaddr*)&socketAddress, sizeof socketAddress);
}

bool PlatformSocketAddressAllowed(const sockaddr* address, socklen_t size, std::string* refusal) {
    // With the guard off every address passes before it is looked at, a null one included.
    if (!PlatformLoopbackOnly()) return true;
    if (address == nullptr || size < (socklen_t)sizeof(sa_family_t)) return Refuse("an unknown address", refusal);
    switch (address->sa_family) {
        case AF_UNIX: return true;
        case AF_INET:
            // A size too short for the family's structure leaves the switch and is refused by its
            // family number instead of being read.
            if (size < (socklen_t)sizeof(sockaddr_in)) break;
            return LoopbackOrRefuse(AF_INET, ((const sockaddr_in*)address)->sin_addr, refusal);
        case AF_INET6:
            if (size < (socklen_t)sizeof(sockaddr_in6)) break;
            return LoopbackOrRefuse(AF_INET6, ((const sockaddr_in6*)address)->sin6_addr, refusal);
        default: break;
    }
    return Refuse("an address of family " + std::to_string(address->sa_family), refusal);
}

bool PlatformAddressHostAllowed(const char* url, std::string* refusal) {
    if (!PlatformLoopbackOnly()) return true;
    if (url == nullptr) return true;
    const char* colon = std::strchr(url, ':');
    // The scheme is the text before the first colon, lowercased so "HTTPS:" matches; without a
    // colon it is empty and the address passes below as a kind without a host.
    std::string scheme(url, colon ? (size_t)(colon - url) : 0);
    for (char& c : scheme) c = (char)std::tolower((unsigned char)c);
    const bool web = scheme == "http" || scheme == "https";
    if (scheme == "file") return true;
    if (colon == nullptr || std::strncmp(colon + 1, "//", 2) != 0) {
        // Browsers read "http:host" and "http:\\host" as "http://host": only other kinds pass without a host.
        return web ? Refuse(std::string("the address ") + url, refusal) : true;
    }
    const char* begin = colon + 3;
    size_t end = std::strcspn(begin, "/?#\\");
    std::string authority(begin, end);
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        // A bracket left unclosed takes the rest of the authority as the host.
        host = authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        in6_addr v6;
        if (inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IsLoopback(v6)) return true;
    } else {
        // The port after ':' is dropped, and the name lowercased so "LOCALHOST" passes.
        host = authority.substr(0, authority.find(':'));
        for (char& c : host) c = (char)std::tolower((unsigned char)c);
        if (host == "localhost") return true;
        // inet_pton reads the four-part dotted form only: "127.1" or "2130706433", which other programs
        // read as addresses too, are refused.
        in_addr v4;
        if (inet_pton(AF_INET, host.c_str(), &v4) == 1 && IsLoopback(v4)) return true;
    }
    // An empty host too: browsers read "http:///host" as "http://host".
    return Refuse(host.empty() ? std::string("the address ") + url : host, refusal);
}
