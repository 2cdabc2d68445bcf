// The output queue's count from the system, with a replaceable source for tests.
#include "OutputQueue.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

static PlatformOutputQueueSource sQueueSource = nullptr;

void PlatformSetOutputQueueSource(PlatformOutputQueueSource source) { sQueueSource = source; }

// Whether the connection can still deliver what it holds. A connection that never came up or that the peer
// reset keeps counting the bytes it will never send (and a refused connect its own first byte).
static bool SocketDelivers(int descriptor) {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
    return info.tcpi_state == TCP_ESTABLISHED || info.tcpi_state == TCP_CLOSE_WAIT;
}

long PlatformOutputQueued(int descriptor, PlatformQueueKind kind) {
    if (sQueueSource) return sQueueSource(descriptor, kind);
    if (descriptor < 0) return -1;
    if (kind == PlatformQueueKind::kSocket && !SocketDelivers(descriptor)) return 0;
    int queued = 0;
    if (ioctl(descriptor, kind == PlatformQueueKind::kSocket ? SIOCOUTQ : TIOCOUTQ, &queued) != 0) return -1;
    return queued;
}
