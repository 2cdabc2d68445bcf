// The open port's session: its settings, its line's count and state, the rule of a held write and the end-of-job
// wait.
#include "PortSession.h"

#include <poll.h>

#include <cerrno>
#include <climits>

#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "Language.h"
#include "PortBackend.h"
#include "Progress.h"
#include "TextFill.h"
#include "Ticks.h"

PortSettings PortSettingsNow() {
    PortSettings s;
    s.kind = PortKindOf(g->portType);
    s.serialPort = g->port;
    s.baudrate = g->baudrate;
    s.baudrate384 = g->baudrate384;
    s.datalength = g->datalength;
    s.parity = g->parity;
    s.handshake = g->handshake;
    s.plotter = g->plotter;
    s.usbPort = g->usbPort;
    s.usbTimeout = g->usbTimeout;
    s.lanSetting = g->ipAddressCheck ? g->ipAddress : g->lanPort;
    s.lanCommandPort = g->lanCommandPort;
    s.lanConnectTimeout = g->lanConnectTimeout;
    s.lanReplyTimeout = g->lanReplyTimeout;
    return s;
}

bool SessionHoldsLine(const PortSession& session) { return session.descriptor >= 0 || session.usbHandle != 0; }

long SessionQueued(const PortSession& session) { return session.backend->queued(session); }

int SessionLost(const PortSession& session) { return session.backend->lost(session); }

int32_t SessionGone(PortSession& session, int reason, bool allTaken) {
    session.brokenOff = true;
    session.gone = true;
    const PortBackend& kind = *session.backend;
    const int32_t code = kind.goneCode != 0 ? kind.goneCode : reason != 0 ? reason : ECONNRESET;
    NoteErrorCause(code, allTaken && kind.goneAfterAllTag ? kind.goneAfterAllTag : kind.goneTag, reason);
    return code;
}

constexpr int kHoldSliceMs = 50;  // Cancel is looked at this often while the plotter holds the line

// How long the line's count may stand still while the plotter still takes data.
static uint32_t StillTicks(const PortSession& session) { return session.backend->stillTicks; }

// After a Cancel: the plotter is held once it has taken nothing from now for its line's still time.
static void GraceFromNow(PortSession& session) {
    const uint32_t deadline = TickCount() + StillTicks(session);
    if ((int32_t)(deadline - session.cancelDeadline) > 0) session.cancelDeadline = deadline;
}

void SessionNoteCancel(PortSession& session) {
    if (session.cancelled) return;
    session.cancelled = true;
    session.cancelDeadline = TickCount() + StillTicks(session);
}

void PortHold::Took() {
    fHeld = false;
    if (fSession.cancelled) GraceFromNow(fSession);
}

int PortHold::Look() {
    if (!fSession.cancelled && ProgressCancel()) SessionNoteCancel(fSession);
    if (!fSession.cancelled) return kHoldSliceMs;
    if (TickPassed(fSession.cancelDeadline)) return -1;
    const long left = (long)(int32_t)(fSession.cancelDeadline - TickCount()) * 1000 / 60;
    return (int)(left < kHoldSliceMs ? (left > 1 ? left : 1) : kHoldSliceMs);
}

int PortHold::Slice() {
    const uint32_t now = TickCount();
    if (!fHeld) {
        fHeld = true;
        fSince = now;
    }
    const int wait = Look();
    // The text goes to the progress at every slice: a progress window answers its Cancel button when it is
    // given something to show.
    if (wait >= 0 && !fSession.cancelled && now - fSince >= kPortHoldNoticeTicks) {
        static char sText[512];
        // Whole seconds, counted up: the first notice comes within the first second.
        const long seconds = (long)((now - fSince + 59u) / 60u);
        if (seconds != fShownSeconds) {
            fShownSeconds = seconds;
            FillIntegerPlaceholders(Tag2Msg("<kPlotterWaitingMsg>"), &seconds, 1, sText, sizeof sText);
        }
        SetProgressText(sText);
    }
    return wait;
}

// How often the count is looked at while the plotter takes the last bytes: a line at 2400 bps moves a dozen bytes
// in that time.
constexpr int kQueueLookMs = kHoldSliceMs;

static int32_t ProgressValue(long value) { return (int32_t)(value > INT32_MAX ? INT32_MAX : value); }

int32_t DrainSession(PortSession& session) {
    long queued = SessionQueued(session);
    // An empty count, or none, means the plotter has everything only while the line is still there.
    if (const int reason = SessionLost(session)) return SessionGone(session, reason, queued == 0);
    if (queued <= 0) return 0;
    // A Cancel seen while the plotter held a write left it the grace to take the end of the job, which was written
    // since (after the network port's pause before each write): that grace runs from now.
    if (session.cancelled) GraceFromNow(session);
    // The bar shows how much of what the line held at the start the plotter has taken.
    const long first = queued;
    PortHold hold(session);
    char text[512] = "";
    long shownPercent = -1;
    bool moved = true;  // at the first look nothing has stood still yet
    // Once a Cancel is seen: the tick by which the line, at its speed, has passed on what it held then.
    bool emptying = false;
    uint32_t emptyBy = 0;
    for (;;) {
        const long taken = first - (queued < first ? queued : first);
        // What the plotter has taken, said when it changes and in place of a notice that the plotter waits.
        const long percent = (long)((double)taken * 100.0 / (double)first);
        if (moved && percent != shownPercent) {
            shownPercent = percent;
            FillIntegerPlaceholders(Tag2Msg("<kPlotterTakingMsg>"), &percent, 1, text, sizeof text);
            SetProgressText(text);
        }
        UpdateProgress(ProgressValue(taken), ProgressValue(first));
        // Cancel is heard at every look, whether or not the plotter takes bytes.
        const int wait = moved ? hold.Look() : hold.Slice();
        if (!moved) shownPercent = -1;  // the notice that it waits may stand in the text's place
        if (wait < 0) {
            session.brokenOff = true;
            return kPlotterHeldErr;
        }
        if (session.cancelled && !emptying) {
            emptying = true;
            emptyBy = TickCount() + session.backend->emptyingTicks(session, queued);
        }
        // Past that time a plotter still taking bytes is cut short; one whose count stands still at that moment may
        // be between two of its steps, and is told apart by its line's still time: it moves (cut short) or is held.
        if (emptying && TickPassed(emptyBy) && moved) {
            session.brokenOff = true;
            return kPlotterCutShortErr;
        }
        poll(nullptr, 0, wait);
        const long now = SessionQueued(session);
        if (const int reason = SessionLost(session)) return SessionGone(session, reason, now == 0);
        if (now <= 0) return 0;
        moved = now < queued;
        if (moved) hold.Took();
        queued = now;
    }
}
