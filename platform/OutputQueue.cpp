// The output queue's count from the system, and whether the line or connection that holds it is gone.
#include "OutputQueue.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <cerrno>

static PlatformTerminalQueueCount sTerminalCount = nullptr;

void PlatformSetTerminalQueueCount(PlatformTerminalQueueCount count) { sTerminalCount = count; }

long PlatformOutputQueued(int descriptor, PlatformQueueKind kind) {
    if (descriptor < 0) return -1;
    if (kind == PlatformQueueKind::kTerminal && sTerminalCount) return sTerminalCount(descriptor);
    int queued = 0;
    if (ioctl(descriptor, kind == PlatformQueueKind::kSocket ? SIOCOUTQ : TIOCOUTQ, &queued) != 0) return -1;
    return queued;
}

int PlatformOutputLost(int descriptor, PlatformQueueKind kind) {
    if (descriptor < 0) return EBADF;
    if (kind == PlatformQueueKind::kSocket) {
        tcp_info info{};
        socklen_t size = sizeof info;
        if (getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return errno ? errno : ENOTCONN;
        // A peer that closed only its sending side still reads: its half of the connection is open.
        if (info.tcpi_state == TCP_ESTABLISHED || info.tcpi_state == TCP_CLOSE_WAIT) return 0;
        int error = 0;
        size = sizeof error;
        if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error == 0) error = ECONNRESET;
        return error;
    }
    // A terminal whose device went away, or whose far end closed, reports a hang-up or an error.
    pollfd p = {descriptor, POLLOUT, 0};
    if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return EIO;
    return 0;
}
