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
#include "OutputQueue.h"
#include "PortBackend.h"
#include "Ports.h"
#include "Ticks.h"

static std::vector<ConnectedInfo> sConnectedList;

constexpr uint32_t kWriteSettleTicks = 12;  // 0.2 s before each write
constexpr uint32_t kReadLoopTicks = 60;     // 1 s of reads once input is signalled
constexpr uint32_t kReadRetryTicks = 12;    // between tries of a read that would block
constexpr uint32_t kCloseDrainTicks = 120;  // up to 2 s for the plotter to close its side
constexpr uint32_t kAfterCloseTicks = 36;   // 0.6 s for the plotter to be ready for the next connection
constexpr uint32_t kEmptyingTicks = 300;    // 5 s for a plotter that takes data to take what is queued for it
// The connection's count falls in steps as the plotter's acknowledgements open its window (0.3-0.4 s apart for a
// plotter that reads 20 KB/s, further apart for a slower one): three seconds of a count that stands still, within the
// five above, is a plotter that takes nothing.
constexpr uint32_t kStillTicks = 180;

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

// The connection's bytes not yet acknowledged by the plotter (and whether it still delivers, LANLost below).
static long LANQueued(const PortSession& session) {
    return PlatformOutputQueued(session.descriptor, PlatformQueueKind::kSocket);
}

// Closes the connection at once: the plotter holds it and takes nothing, or is owed nothing more. It is reset rather
// than waited for, and the bytes still queued for it are dropped.
static void ResetConnection(PortSession& session) {
    if (session.descriptor == -1) return;
    linger reset = {1, 0};
    setsockopt(session.descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(session.descriptor);
    session.descriptor = -1;
}

// After the end of the job (its bytes all taken) the sending side is shut down, and the plotter closes its side once
// it has read everything: up to 2 seconds are given to it. Its data meanwhile is not wanted. Returns 0 when the
// plotter closed its side in order or kept the connection past the wait, else the system's reason: the plotter
// reset the connection before it had read the job.
static int WaitForThePlottersEnd(int socket) {
    const uint32_t deadline = TickCount() + kCloseDrainTicks;
    char scratch[256];
    while (!TickPassed(deadline)) {
        pollfd p = {socket, POLLIN, 0};
        if (poll(&p, 1, 10) < 0 && errno != EINTR) return 0;
        const ssize_t n = recv(socket, scratch, sizeof scratch, 0);
        if (n == 0) return 0;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return errno;
    }
    return 0;
}

static int32_t LANPortCloseX(PortSession& session, PortEnd end) {
    if (session.descriptor == -1) return 0;
    // A query or a failed job owes the plotter nothing: bytes still queued are dropped with the connection. A job
    // that ended has waited for the plotter to take its last byte (DrainSession).
    if (session.brokenOff || (end == PortEnd::kDrop && SessionQueued(session) > 0)) {
        ResetConnection(session);
        return 0;
    }
    // The connection ends in order. After a query nothing is owed, and the plotter's end is not waited for.
    shutdown(session.descriptor, SHUT_WR);
    const int reason = end == PortEnd::kDrain ? WaitForThePlottersEnd(session.descriptor) : 0;
    // What the connection still counts after a reset: nothing but the end of the sending side (one sequence number)
    // once the plotter's side had acknowledged every byte of the job.
    const long unacknowledged = reason != 0 ? LANQueued(session) : -1;
    close(session.descriptor);
    session.descriptor = -1;
    WaitTicks(kAfterCloseTicks);
    // A plotter that resets the connection instead of ending it may not have read the end of the job: the job
    // fails. Its side had acknowledged every byte, or it had not (said as a reset in the job's middle).
    return reason != 0 ? SessionGone(session, reason, unacknowledged >= 0 && unacknowledged <= 1) : 0;
}

static int32_t LANPortOpenX(PortSession& session) {
    const PortSettings& settings = session.settings;
    int32_t err = WithExceptionFrame([&] {
        char address[kLanAddressSize];
        if (!LANPortCheck(settings.lanSetting.c_str(), address)) Exception(kPortNotFoundErr);
        sockaddr_in peer;
        std::memset(&peer, 0, sizeof peer);
        peer.sin_family = AF_INET;
        peer.sin_port = htons((uint16_t)(settings.lanCommandPort > 0 ? settings.lanCommandPort : 11110));
        // Four numbers that are no address ("300.1.1.1", "1.2.3.4x") name no plotter.
        if (inet_pton(AF_INET, address, &peer.sin_addr) != 1) Exception(kPortNotFoundErr);
        if (!PlatformDestinationAllowed(peer.sin_addr)) Exception(kPortNotFoundErr);
        session.descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (session.descriptor < 0) {
            int32_t code = LastError();
            session.descriptor = -1;
            Exception(code);
        }
        if (!SetNonBlocking(session.descriptor)) Exception(LastError());
        (void)!connect(session.descriptor, (sockaddr*)&peer, sizeof peer);
        if (!IsSendable(session.descriptor, Milliseconds(settings.lanConnectTimeout, 5000)))
            Exception(kPortNotFoundErr);
        // A refused connection also makes the socket writable: only its error tells.
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(session.descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            Exception(kPortNotFoundErr);
    });
    // A connection that never came up is not waited for.
    if (err) ResetConnection(session);
    return err;
}

// The system's code for a failed send or read; a plotter that closed or reset the connection is said as such.
static void ConnectionFailed(PortSession& session) {
    const int32_t code = LastError();
    if (code == EPIPE || code == ECONNRESET) Exception(SessionGone(session, (int)code));
    Exception(code);
}

// Waits until the socket takes data. A plotter that holds the connection (paused at its panel, busy, its
// buffer full) is waited for as long as it is there: only the person's Cancel ends the wait (PortHold). A
// connection that failed is writable at once, and the send that follows reports why.
static void WaitSendable(PortSession& session, PortHold& hold) {
    if (session.descriptor == -1) Exception(kPortNotFoundErr);
    while (!IsSendable(session.descriptor, 0)) {
        const int wait = hold.Slice();
        if (wait < 0) {
            session.brokenOff = true;
            Exception(kPlotterHeldErr);
        }
        if (IsSendable(session.descriptor, wait)) break;
    }
}

static int32_t LANPortWriteX(PortSession& session, long length, const char* data) {
    int32_t err = WithExceptionFrame([&] {
        PortHold hold(session);
        WaitSendable(session, hold);
        WaitTicks(kWriteSettleTicks);
        long sent = 0;
        while (sent < length) {
            // MSG_NOSIGNAL: a plotter that closed the connection is an error here, not a signal.
            ssize_t n = send(session.descriptor, data + sent, (size_t)(length - sent), MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    WaitSendable(session, hold);
                else if (errno != EINTR)
                    ConnectionFailed(session);
                continue;
            }
            sent += n;
            hold.Took();
        }
    });
    // The job is broken off: what the connection still holds is dropped with it.
    if (err) ResetConnection(session);
    return err;
}

static int32_t LANReadBuffX(PortSession& session, char* buffer, long length) {
    int32_t err = WithExceptionFrame([&] {
        if (length < 2) Exception(kUnknownErr);
        std::memset(buffer, 0, (size_t)length);
        if (!IsReceivable(session.descriptor, Milliseconds(session.settings.lanReplyTimeout, 5000)))
            Exception(kReadTimeOverErr);
        uint32_t deadline = TickCount() + kReadLoopTicks;
        ssize_t got = 0;
        while (!TickPassed(deadline)) {
            ssize_t n = recv(session.descriptor, buffer, (size_t)(length - 1), 0);
            if (n > 0) {
                got = n;
                buffer[n] = '\0';
                break;
            }
            // The plotter closed the connection: no reply can come any more.
            if (n == 0) Exception(SessionGone(session, 0));
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                WaitTicks(kReadRetryTicks);
            else if (errno != EINTR)
                ConnectionFailed(session);
        }
        if (got == 0) Exception(kReadTimeOverErr);
    });
    // A plotter that did not answer, or answered on a connection that failed, is not waited for.
    if (err) ResetConnection(session);
    return err;
}

static long LANReadBuffClearX(PortSession& session) {
    if (session.descriptor == -1) return 0;
    char scratch[256];
    long dropped = 0;
    for (ssize_t n; (n = recv(session.descriptor, scratch, sizeof scratch, 0)) > 0;) dropped += n;
    return dropped;
}

static int LANLost(const PortSession& session) {
    return PlatformOutputLost(session.descriptor, PlatformQueueKind::kSocket);
}
// The connection's speed is the plotter's pace, which the host does not know: a plotter that takes data takes what
// one send buffer holds within seconds.
static uint32_t LANEmptyingTicks(const PortSession&, long) { return kEmptyingTicks; }

const PortBackend kLANPortBackend = {
    .name = "LAN",
    .sendsInBlocks = true,
    .open = LANPortOpenX,
    .close = LANPortCloseX,
    .write = LANPortWriteX,
    .readReply = LANReadBuffX,
    .readClear = LANReadBuffClearX,
    .queued = LANQueued,
    .lost = LANLost,
    .goneCode = 0,  // the system's reason (a reset, a broken pipe)
    .goneTag = "<kLanClosedErrMsg>",
    .goneAfterAllTag = "<kLanResetAfterJobMsg>",
    .emptyingTicks = LANEmptyingTicks,
    .stillTicks = kStillTicks,
    .portName = GetLANPortNameX,
};
