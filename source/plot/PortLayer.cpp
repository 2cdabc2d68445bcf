// The port layer: one set of port calls, made through the back end of the settings' port kind.
#include <poll.h>

#include <climits>

#include "ErrorCodes.h"
#include "Globals.h"
#include "Language.h"
#include "PortBackend.h"
#include "Ports.h"
#include "Progress.h"
#include "TextFill.h"
#include "Ticks.h"

static_assert(sizeof kPortBackends / sizeof kPortBackends[0] == kPortKindCount, "one back end for each port kind");

const PortBackend& PortBackendForKind(PortKind kind) {
    const int index = (int)kind;
    // A kind outside the enumeration reads as the network, as a stored one does.
    return *kPortBackends[index >= 0 && index < kPortKindCount ? index : (int)PortKind::Lan];
}

static const PortBackend& Current() { return PortBackendForKind(PortKindOf(g->portType)); }

bool PortSendsInBlocks() { return Current().sendsInBlocks; }

// A Cancel seen while the plotter held a write, and the tick by which the plotter must take the rest.
static bool sCancelled = false;
static uint32_t sCancelDeadline = 0;

constexpr int kHoldSliceMs = 50;  // Cancel is looked at this often while the plotter holds a write

bool PortCancelled() { return sCancelled; }

int PortHold::Slice() {
    const uint32_t now = TickCount();
    if (!fHeld) {
        fHeld = true;
        fSince = now;
    }
    if (!sCancelled && ProgressCancel()) {
        sCancelled = true;
        sCancelDeadline = now + kPortCancelGraceTicks;
    }
    if (sCancelled) {
        if (TickPassed(sCancelDeadline)) return -1;
        const long left = (long)(int32_t)(sCancelDeadline - now) * 1000 / 60;
        return (int)(left < kHoldSliceMs ? (left > 1 ? left : 1) : kHoldSliceMs);
    }
    // The text goes to the progress at every slice: a progress window answers its Cancel button when it is
    // given something to show.
    if (now - fSince >= kPortHoldNoticeTicks) {
        static char sText[512];
        const long seconds = (long)((now - fSince) / 60u);
        if (seconds != fShownSeconds) {
            fShownSeconds = seconds;
            FillIntegerPlaceholders(Tag2Msg("<kPlotterWaitingMsg>"), &seconds, 1, sText, sizeof sText);
        }
        SetProgressText(sText);
    }
    return kHoldSliceMs;
}

// How often the queue is looked at while the plotter takes its bytes: a line at 2400 bps moves a dozen bytes in
// that time, so a count that stands still means the plotter holds.
constexpr int kQueueLookMs = 50;

static PortQueueCount sQueueCount = nullptr;

void SetPortQueueCount(PortQueueCount count) { sQueueCount = count; }

static long Queued(int descriptor, PlatformQueueKind kind) {
    return sQueueCount ? sQueueCount(descriptor, kind) : PlatformOutputQueued(descriptor, kind);
}

PortDrain WaitWhileQueued(int descriptor, PlatformQueueKind kind, int* lostReason) {
    *lostReason = 0;
    long queued = Queued(descriptor, kind);
    if (queued <= 0) return PortDrain::kTaken;
    // The bar shows how much of what was queued at the start the plotter has taken.
    const long first = queued;
    PortHold hold;
    int wait = kQueueLookMs;
    const PortDrain result = [&] {
        for (;;) {
            if (const int reason = PlatformOutputLost(descriptor, kind)) {
                *lostReason = reason;
                return PortDrain::kLost;
            }
            const long taken = first - (queued < first ? queued : first);
            UpdateProgress((int32_t)(taken > INT32_MAX ? INT32_MAX : taken),
                           (int32_t)(first > INT32_MAX ? INT32_MAX : first));
            poll(nullptr, 0, wait);
            const long now = Queued(descriptor, kind);
            if (now <= 0) return PortDrain::kTaken;
            if (now < queued) {
                hold.Took();
                wait = kQueueLookMs;
            } else {
                wait = hold.Slice();
                if (wait < 0) return PortDrain::kCancelled;
            }
            queued = now;
        }
    }();
    // The progress the wait showed goes with it.
    CloseProgress();
    return result;
}

int32_t PortOpen() {
    sCancelled = false;
    if (g->outputToFile) return 0;
    return Current().open();
}

int32_t PortClose(PortEnd end) {
    // A Cancel seen while a write was held still counts while the line drains.
    const int32_t err = g->outputToFile ? 0 : Current().close(end);
    sCancelled = false;
    return err;
}

int32_t PortCloseAfterJob(int32_t err) {
    if (err) {
        PortClose(PortEnd::kDrop);
        return err;
    }
    return PortClose(PortEnd::kDrain);
}

int32_t PortWrite(long length, const char* data) { return Current().write(length, data); }

int32_t ReadBuff(char* buffer, long length) { return Current().readReply(buffer, length); }

void ReadBuffClear() { Current().readClear(); }

bool GetPortName(PortKind kind, char* name) {
    // Shared by the three kinds: an enumeration that stops early leaves it where it stopped.
    static int16_t index = 1;
    bool found = PortBackendForKind(kind).portName(index, name);
    if (found)
        index++;
    else
        index = 1;
    return found;
}
