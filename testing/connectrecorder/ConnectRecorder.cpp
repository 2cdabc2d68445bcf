// Preloaded (LD_PRELOAD) into a program under test: every connect and every sendto with an address is written,
// as "connect ADDRESS PORT", to the file named by VELOSTA_CONNECT_LOG, and every name looked up as
// "lookup NAME". An address outside 127.0.0.0/8 (or ::1), a name server even on loopback (it would ask others)
// and any name but "localhost" are refused here (ENETUNREACH, EAI_NONAME) and never reached, so that a test
// can show what a program would have contacted without contacting it. (The C library's own look-ups call
// its connect from inside, out of a preloaded library's reach: they are stopped at getaddrinfo.)
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kNameServerPort = 53;

void Log(const char* line, size_t size) {
    const char* log = std::getenv("VELOSTA_CONNECT_LOG");
    if (log == nullptr || *log == 0) return;
    int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    (void)!write(fd, line, size);
    close(fd);
}

// Writes the address to the log; true when it may be reached: loopback and no name server (or not a network
// address at all).
bool RecordAndJudge(const char* call, const sockaddr* address, socklen_t size) {
    if (address == nullptr) return true;
    char text[INET6_ADDRSTRLEN] = "";
    unsigned port = 0;
    bool loopback = true;
    if (address->sa_family == AF_INET && size >= (socklen_t)sizeof(sockaddr_in)) {
        const auto* v4 = (const sockaddr_in*)address;
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
        loopback = (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    } else if (address->sa_family == AF_INET6 && size >= (socklen_t)sizeof(sockaddr_in6)) {
        const auto* v6 = (const sockaddr_in6*)address;
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
        loopback = IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    } else {
        return true;
    }
    char line[128];
    int n = std::snprintf(line, sizeof line, "%s %s %u\n", call, text, port);
    Log(line, (size_t)n);
    return loopback && port != kNameServerPort;
}

}  // namespace

extern "C" int connect(int fd, const sockaddr* address, socklen_t size) {
    using Connect = int (*)(int, const sockaddr*, socklen_t);
    static Connect real = (Connect)dlsym(RTLD_NEXT, "connect");
    if (!RecordAndJudge("connect", address, size)) {
        errno = ENETUNREACH;
        return -1;
    }
    return real(fd, address, size);
}

extern "C" ssize_t sendto(int fd, const void* data, size_t length, int flags, const sockaddr* address, socklen_t size) {
    using SendTo = ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t);
    static SendTo real = (SendTo)dlsym(RTLD_NEXT, "sendto");
    if (!RecordAndJudge("sendto", address, size)) {
        errno = ENETUNREACH;
        return -1;
    }
    return real(fd, data, length, flags, address, size);
}

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static GetAddrInfo real = (GetAddrInfo)dlsym(RTLD_NEXT, "getaddrinfo");
    in6_addr literal;
    if (node != nullptr && strcasecmp(node, "localhost") != 0 && inet_pton(AF_INET, node, &literal) != 1 &&
        inet_pton(AF_INET6, node, &literal) != 1) {
        char line[300];
        int n = std::snprintf(line, sizeof line, "lookup %.255s\n", node);
        Log(line, (size_t)n);
        return EAI_NONAME;
    }
    return real(node, service, hints, result);
}
