// The output queue's count from the system, with a replaceable source for tests.
#include "OutputQueue.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

static PlatformOutputQueueSource sQueueSource = nullptr;

void PlatformSetOutputQueueSource(PlatformOutputQueueSource source) { sQueueSource = source; }

long PlatformOutputQueued(int descriptor, PlatformQueueKind kind) {
    if (sQueueSource) return sQueueSource(descriptor, kind);
    if (descriptor < 0) return -1;
    int queued = 0;
    if (ioctl(descriptor, kind == PlatformQueueKind::kSocket ? SIOCOUTQ : TIOCOUTQ, &queued) != 0) return -1;
    return queued;
}
