// The LAN port: plotters found by a UDP discovery, the command stream over a TCP connection.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "LanReplies.h"
#include "LoopbackGuard.h"
#include "PortBackend.h"
#include "Ports.h"
#include "Ticks.h"

static std::vector<ConnectedInfo> sConnectedList;
static int sSock = -1;
static bool sBrokenOff = false;  // a write given up while the plotter held it: closed without waiting for the plotter

constexpr uint32_t kWriteSettleTicks = 12;  // 0.2 s before each write
constexpr uint32_t kReadLoopTicks = 60;     // 1 s of reads once input is signalled
constexpr uint32_t kReadRetryTicks = 12;    // between tries of a read that would block
constexpr uint32_t kCloseDrainTicks = 120;  // up to 2 s for the plotter to close its side
constexpr uint32_t kAfterCloseTicks = 36;   // 0.6 s for the plotter to be ready for the next connection

static int Milliseconds(int32_t setting, int fallback) { return setting > 0 ? setting : fallback; }

static bool WaitFor(int socket, short events, int timeoutMs) {
    if (socket < 0) return false;
    pollfd p = {socket, events, 0};
    for (;;) {
        int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        return r > 0 && (p.revents & (events | POLLERR | POLLHUP));
    }
}

static bool IsReceivable(int32_t socket, int timeoutMs) { return WaitFor(socket, POLLIN, timeoutMs); }
static bool IsSendable(int32_t socket, int timeoutMs) { return WaitFor(socket, POLLOUT, timeoutMs); }

static bool SetNonBlocking(int socket) {
    int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

static int32_t LastError() { return errno ? errno : kUnknownErr; }

// A discovery question with its zero byte. A destination the guard refuses fails like a send that
// the system refused.
static int32_t SendQuestion(int socket, const char* text, size_t size, const in_addr& to, uint16_t port) {
    if (!PlatformDestinationAllowed(to)) return EACCES;
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr = to;
    if (sendto(socket, text, size, 0, (sockaddr*)&address, sizeof address) < 0) return LastError();
    return 0;
}

// One datagram into a zero-filled buffer of 256 bytes (255 read at most); returns its length or -1.
static ssize_t ReceiveReply(int socket, char (&buffer)[kLanReplySize], in_addr* from) {
    std::memset(buffer, 0, sizeof buffer);
    sockaddr_in sender;
    socklen_t size = sizeof sender;
    std::memset(&sender, 0, sizeof sender);
    ssize_t n = recvfrom(socket, buffer, sizeof buffer - 1, 0, (sockaddr*)&sender, &size);
    if (n >= 0 && from) *from = sender.sin_addr;
    return n;
}

int32_t GetConnectedInfoList(std::vector<ConnectedInfo>& list) {
    list.clear();
    int sock = -1;
    int32_t err = WithExceptionFrame([&] {
        const uint16_t port = (uint16_t)(g->lanDiscoveryPort > 0 ? g->lanDiscoveryPort : 8002);
        const int wait = Milliseconds(g->lanDiscoveryWait, 100);
        in_addr broadcast;
        if (inet_pton(AF_INET, g->lanBroadcastAddress, &broadcast) != 1) Exception(EINVAL);
        sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (sock < 0) Exception(LastError());
        int one = 1;
        if (!SetNonBlocking(sock) || setsockopt(sock, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0)
            Exception(LastError());
        char buffer[kLanReplySize];
        // Each round ends when no reply came for the wait, and at the latest the wait after its question: a
        // sender that never stops (a stream of malformed replies) cannot hold the search.
        const uint32_t waitTicks = (uint32_t)(wait * 60 / 1000 + 1);
        for (int round = 0; round < 3; round++) {
            Exception(SendQuestion(sock, kWhoQuestion, sizeof kWhoQuestion, broadcast, port));
            const uint32_t roundEnd = TickCount() + waitTicks;
            while (!TickPassed(roundEnd) && IsReceivable(sock, wait)) {
                ssize_t n = ReceiveReply(sock, buffer, nullptr);
                ConnectedInfo info;
                if (n < 0 || !ParseWhoReply(buffer, (size_t)n, &info)) continue;
                bool known = false;
                for (const ConnectedInfo& c : list) known = known || (c.name == info.name && c.address == info.address);
                if (!known) list.push_back(info);
            }
        }
        // Each plotter is asked whether it is free; only its own answer counts.
        for (size_t i = 0; i < list.size();) {
            in_addr to;
            inet_pton(AF_INET, list[i].address.c_str(), &to);  // checked when the reply was read
            bool answered = false, available = false;
            for (int attempt = 0; attempt < 3 && !answered; attempt++) {
                if (SendQuestion(sock, kPlotterQuestion, sizeof kPlotterQuestion, to, port) != 0) break;
                uint32_t deadline = TickCount() + waitTicks;
                while (!answered && IsReceivable(sock, wait)) {
                    in_addr from;
                    ssize_t n = ReceiveReply(sock, buffer, &from);
                    if (n >= 0 && from.s_addr == to.s_addr) {
                        answered = true;
                        available = PlotterReplyAvailable(buffer, (size_t)n);
                    }
                    if (TickPassed(deadline)) break;  // a stream of other senders' datagrams ends the wait
                }
            }
            if (answered && available)
                i++;
            else
                list.erase(list.begin() + (long)i);
        }
    });
    if (sock >= 0) close(sock);
    return err;
}

const std::vector<ConnectedInfo>& ConnectedInfoList() { return sConnectedList; }

static bool GetLANPortNameX(int16_t n, char* name) {
    name[0] = '\0';
    if (n == 1) {
        sConnectedList.clear();
        GetConnectedInfoList(sConnectedList);
    }
    if (n < 1 || (size_t)n > sConnectedList.size()) return false;
    std::snprintf(name, kLanReplySize, "%s", sConnectedList[(size_t)n - 1].name.c_str());
    return true;
}

static bool LANPortCheck(const char* setting, char* address) {
    short parts[4];
    if (std::sscanf(setting, "%hd.%hd.%hd.%hd", &parts[0], &parts[1], &parts[2], &parts[3]) == 4) {
        std::snprintf(address, kLanAddressSize, "%s", setting);
        return true;
    }
    char name[kLanReplySize];
    for (int16_t n = 1; GetLANPortNameX(n, name); n++) {
        if (std::strcmp(name, setting) == 0) {
            std::snprintf(address, kLanAddressSize, "%s", sConnectedList[(size_t)n - 1].address.c_str());
            return true;
        }
    }
    return false;
}

static int32_t LANPortCloseX(PortEnd end) {
    if (sSock == -1) return 0;
    // A job that ended gives the plotter the end of the job before the connection closes: a socket closed with
    // bytes still unsent leaves them to the system, and the job would be said done while the plotter held them.
    // A query or a failed job owes the plotter nothing: bytes still queued are dropped with the connection.
    int32_t err = 0;
    if (end == PortEnd::kDrain && !sBrokenOff) {
        int reason = 0;
        switch (WaitWhileQueued(sSock, PlatformQueueKind::kSocket, &reason)) {
            case PortDrain::kTaken: break;
            case PortDrain::kCancelled:
                err = kPlotterHeldErr;
                sBrokenOff = true;
                break;
            case PortDrain::kLost:
                // The plotter closed or reset the connection before it had the whole job: said as a reset in the
                // middle of the job is.
                NoteErrorCause(reason, "<kLanClosedErrMsg>", reason);
                err = reason;
                sBrokenOff = true;
                break;
        }
    } else if (end == PortEnd::kDrop && PlatformOutputQueued(sSock, PlatformQueueKind::kSocket) > 0) {
        sBrokenOff = true;
    }
    if (sBrokenOff) {
        // The plotter holds the connection and takes nothing, or is owed nothing more: it is reset rather than
        // waited for, and the bytes still queued for it are dropped.
        linger reset = {1, 0};
        setsockopt(sSock, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        close(sSock);
        sSock = -1;
        sBrokenOff = false;
        return err;
    }
    shutdown(sSock, SHUT_WR);
    // The plotter closes its side once it has taken everything: give it up to 2 seconds.
    uint32_t deadline = TickCount() + kCloseDrainTicks;
    char none;
    while (!TickPassed(deadline)) {
        ssize_t n = recv(sSock, &none, 0, 0);
        if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) break;
        usleep(1000);
    }
    close(sSock);
    WaitTicks(kAfterCloseTicks);
    sSock = -1;
    return 0;
}

bool LANPortIsOpen() { return sSock != -1; }

static int32_t LANPortOpenX(const char* setting) {
    int32_t err = WithExceptionFrame([&] {
        LANPortCloseX(PortEnd::kDrop);
        char address[kLanAddressSize];
        if (!LANPortCheck(setting, address)) Exception(kPortNotFoundErr);
        sockaddr_in peer;
        std::memset(&peer, 0, sizeof peer);
        peer.sin_family = AF_INET;
        peer.sin_port = htons((uint16_t)(g->lanCommandPort > 0 ? g->lanCommandPort : 11110));
        // Four numbers that are no address ("300.1.1.1", "1.2.3.4x") name no plotter.
        if (inet_pton(AF_INET, address, &peer.sin_addr) != 1) Exception(kPortNotFoundErr);
        if (!PlatformDestinationAllowed(peer.sin_addr)) Exception(kPortNotFoundErr);
        sSock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (sSock < 0) {
            int32_t code = LastError();
            sSock = -1;
            Exception(code);
        }
        if (!SetNonBlocking(sSock)) Exception(LastError());
        (void)!connect(sSock, (sockaddr*)&peer, sizeof peer);
        if (!IsSendable(sSock, Milliseconds(g->lanConnectTimeout, 5000))) Exception(kPortNotFoundErr);
        // A refused connection also makes the socket writable: only its error tells.
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(sSock, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) Exception(kPortNotFoundErr);
    });
    if (err) {
        // A connection that never came up is not waited for.
        sBrokenOff = true;
        LANPortCloseX(PortEnd::kDrop);
    }
    return err;
}

// The system's code for a failed send or read; a plotter that closed or reset the connection is said as such.
static void ConnectionFailed() {
    const int32_t code = LastError();
    if (code == EPIPE || code == ECONNRESET) NoteErrorCause(code, "<kLanClosedErrMsg>", (int)code);
    Exception(code);
}

// Waits until the socket takes data. A plotter that holds the connection (paused at its panel, busy, its
// buffer full) is waited for as long as it is there: only the person's Cancel ends the wait (PortHold). A
// connection that failed is writable at once, and the send that follows reports why.
static void WaitSendable(PortHold& hold) {
    if (sSock == -1) Exception(kPortNotFoundErr);
    while (!IsSendable(sSock, 0)) {
        const int wait = hold.Slice();
        if (wait < 0) {
            sBrokenOff = true;
            Exception(kPlotterHeldErr);
        }
        if (IsSendable(sSock, wait)) break;
    }
}

static int32_t LANPortWriteX(long length, const char* data) {
    int32_t err = WithExceptionFrame([&] {
        PortHold hold;
        WaitSendable(hold);
        WaitTicks(kWriteSettleTicks);
        long sent = 0;
        while (sent < length) {
            // MSG_NOSIGNAL: a plotter that closed the connection is an error here, not a signal.
            ssize_t n = send(sSock, data + sent, (size_t)(length - sent), MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    WaitSendable(hold);
                else if (errno != EINTR)
                    ConnectionFailed();
                continue;
            }
            sent += n;
            hold.Took();
        }
    });
    if (err) {
        // The job is broken off: what the connection still holds is dropped with it.
        sBrokenOff = true;
        LANPortCloseX(PortEnd::kDrop);
    }
    return err;
}

static int32_t LANReadBuffX(char* buffer, long length) {
    int32_t err = WithExceptionFrame([&] {
        if (length < 2) Exception(kUnknownErr);
        std::memset(buffer, 0, (size_t)length);
        if (!IsReceivable(sSock, Milliseconds(g->lanReplyTimeout, 5000))) Exception(kReadTimeOverErr);
        uint32_t deadline = TickCount() + kReadLoopTicks;
        ssize_t got = 0;
        while (!TickPassed(deadline)) {
            ssize_t n = recv(sSock, buffer, (size_t)(length - 1), 0);
            if (n > 0) {
                got = n;
                buffer[n] = '\0';
                break;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                WaitTicks(kReadRetryTicks);
            else if (n < 0 && errno != EINTR)
                ConnectionFailed();
            else
                usleep(1000);
        }
        if (got == 0) Exception(kReadTimeOverErr);
    });
    if (err) {
        // A plotter that did not answer, or answered on a connection that failed, is not waited for.
        sBrokenOff = true;
        LANPortCloseX(PortEnd::kDrop);
    }
    return err;
}

static void LANReadBuffClearX() {
    if (sSock == -1) return;
    char scratch[256];
    while (recv(sSock, scratch, sizeof scratch, 0) > 0) {}
}

static int32_t LANBackendOpen() { return LANPortOpenX(g->ipAddressCheck ? g->ipAddress : g->lanPort); }

const PortBackend kLANPortBackend = {
    .name = "LAN",
    .sendsInBlocks = true,
    .open = LANBackendOpen,
    .close = LANPortCloseX,
    .write = LANPortWriteX,
    .readReply = LANReadBuffX,
    .readClear = LANReadBuffClearX,
    .portName = GetLANPortNameX,
};
