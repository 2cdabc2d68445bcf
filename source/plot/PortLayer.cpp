// The port layer: one set of port calls, made on the session that the last opening opened.
#include <string>

#include "ErrorCodes.h"
#include "Globals.h"
#include "PortBackend.h"
#include "Ports.h"
#include "Progress.h"
#include "Ticks.h"

static_assert(sizeof kPortBackends / sizeof kPortBackends[0] == kPortKindCount, "one back end for each port kind");

const PortBackend& PortBackendForKind(PortKind kind) {
    const int index = (int)kind;
    // A kind outside the enumeration reads as the network, as a stored one does.
    return *kPortBackends[index >= 0 && index < kPortKindCount ? index : (int)PortKind::Lan];
}

// The open port: one at a time, from PortOpen to PortClose.
static PortSession sSession;
static bool sSessionOpen = false;

static PortSession* Session() { return sSessionOpen ? &sSession : nullptr; }

bool PortSendsInBlocks() {
    const PortSession* session = Session();
    return (session ? *session->backend : PortBackendForKind(PortKindOf(g->portType))).sendsInBlocks;
}

bool PortIsOpen() { return Session() && SessionHoldsLine(sSession); }

bool PortCancelled() { return Session() && sSession.cancelled; }

void PortNoteCancel() {
    if (Session()) SessionNoteCancel(sSession);
}

bool PortWentAway() { return Session() && sSession.gone; }

// A job that ended waits for the plotter to take the last bytes before its kind closes the line.
static int32_t CloseSession(PortSession& session, PortEnd end) {
    int32_t err = 0;
    if (end == PortEnd::kDrain && !session.brokenOff && SessionHoldsLine(session)) err = DrainSession(session);
    const int32_t closed = session.backend->close(session, end);
    return err ? err : closed;
}

int32_t PortOpen() {
    // A port left open by a call that never closed it is given up first: one port at a time.
    if (sSessionOpen) PortClose(PortEnd::kDrop);
    if (g->outputToFile) return 0;
    sSession = PortSession();
    sSession.settings = PortSettingsNow();
    sSession.backend = &PortBackendForKind(sSession.settings.kind);
    sSessionOpen = true;
    return sSession.backend->open(sSession);
}

int32_t PortClose(PortEnd end) {
    if (!sSessionOpen) return 0;
    const int32_t err = CloseSession(sSession, end);
    sSessionOpen = false;
    return err;
}

int32_t PortCloseAfterJob(int32_t err) {
    int32_t result = err;
    if (err == 0) {
        result = PortClose(PortEnd::kDrain);
    } else if (err == kUserCanceledErr && Session()) {
        // Cancelled between two writes: the plotter is owed what it was sent, as after a Cancel while it held a
        // write; a plotter that does not take it within the grace leaves the held message.
        SessionNoteCancel(sSession);
        const int32_t drained = PortClose(PortEnd::kDrain);
        if (drained) result = drained;
    } else {
        PortClose(PortEnd::kDrop);
    }
    // The job's progress stays up while the plotter takes the end of the job, and goes with the port.
    CloseProgress();
    return result;
}

int32_t PortWrite(long length, const char* data) {
    PortSession* session = Session();
    return session ? session->backend->write(*session, length, data) : kPlotOutErr;
}

// A question given up after its time-out may still be answered, on a line that stays from one opening to the next (a
// serial line, a USB plotter; a network connection goes with its close): its answer would be taken for the next
// question's. It is owed until one more reply time-out has passed.
constexpr uint32_t kLateAnswerTicks = 180;  // 3 s
constexpr uint32_t kLateAnswerQuietTicks = 6;
static struct {
    bool owed = false;
    uint32_t until = 0;
    PortKind kind = PortKind::Serial;
    std::string device;
} sLateAnswer;

static std::string DeviceOf(const PortSession& session) {
    return session.settings.kind == PortKind::Usb ? session.settings.usbPort : session.settings.serialPort;
}

int32_t ReadBuff(char* buffer, long length) {
    PortSession* session = Session();
    if (!session) return kUnknownErr;
    const int32_t err = session->backend->readReply(*session, buffer, length);
    // A reply refused as too long may still be arriving on a slow line: the rest of it is owed as a late answer is.
    if ((err == kReadTimeOverErr || err == kPlotterReplyErr) && SessionHoldsLine(*session)) {
        sLateAnswer.owed = true;
        sLateAnswer.until = TickCount() + kLateAnswerTicks;
        sLateAnswer.kind = session->settings.kind;
        sLateAnswer.device = DeviceOf(*session);
    }
    return err;
}

void ReadBuffClear() {
    PortSession* session = Session();
    if (!session) return;
    long dropped = session->backend->readClear(*session);
    if (!sLateAnswer.owed) return;
    sLateAnswer.owed = false;
    if (sLateAnswer.kind != session->settings.kind || sLateAnswer.device != DeviceOf(*session)) return;
    // The answer still owed to an earlier question is waited for and dropped: once it came, the line is given a
    // moment of quiet for the rest of it.
    uint32_t quietSince = TickCount();
    while (!TickPassed(sLateAnswer.until)) {
        WaitTicks(1);
        const long more = session->backend->readClear(*session);
        if (more > 0) {
            dropped += more;
            quietSince = TickCount();
        } else if (dropped > 0 && TickCount() - quietSince >= kLateAnswerQuietTicks) {
            break;
        }
    }
}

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
