// The end-of-job wait of a port session: over lines the test plays (a count and a lost state, look by look), and
// over the simulated plotter's pseudo-terminal and network connection going away from another thread at any moment
// of the wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "Language.h"
#include "OutputQueue.h"
#include "PlotTestSupport.h"
#include "PortBackend.h"
#include "Ports.h"
#include "SerialDevices.h"
#include "SimulatedPlotter.h"
#include "Ticks.h"

namespace {

using SessionClock = std::chrono::steady_clock;

// What the wait showed, and the person's Cancel after so many steps of the bar.
struct Shown {
    std::mutex lock;
    std::condition_variable stepped;
    int updates = 0;
    std::vector<std::string> texts;
    int cancelAfterUpdates = -1;  // -1: never
    SessionClock::time_point pressedAt;
    bool pressed = false;
    // A wait that nothing else ends fails its test rather than holding it: the person gives up by then.
    SessionClock::time_point giveUpAt = SessionClock::now() + std::chrono::seconds(60);
    int Waiting() {
        return (int)std::count_if(texts.begin(), texts.end(),
                                  [](const std::string& t) { return t.rfind("<kPlotterWaitingMsg>", 0) == 0; });
    }
    int Taking() {
        return (int)std::count_if(texts.begin(), texts.end(),
                                  [](const std::string& t) { return t.rfind("<kPlotterTakingMsg>", 0) == 0; });
    }
};
Shown* sShown = nullptr;

void NoSessionProgress() {}
void ShowText(const char* text) {
    std::lock_guard<std::mutex> guard(sShown->lock);
    sShown->texts.push_back(text);
}
void ShowStep(int32_t, int32_t) {
    std::lock_guard<std::mutex> guard(sShown->lock);
    if (++sShown->updates == sShown->cancelAfterUpdates) {
        sShown->pressed = true;
        sShown->pressedAt = SessionClock::now();
    }
    sShown->stepped.notify_all();
}
bool AskCancel() {
    std::lock_guard<std::mutex> guard(sShown->lock);
    return sShown->pressed || SessionClock::now() > sShown->giveUpAt;
}
const ProgressProcs kShownProgress = {NoSessionProgress, ShowText, ShowStep, AskCancel, NoSessionProgress};

// A line the test plays: at each look the next count, and whether the line is gone by then (the last step stays).
// Each look moves the tick clock on by `ticksPerLook`, so that every time the wait keeps is counted in looks, whatever
// the machine's load.
struct Step {
    long queued;
    int lost;
};
struct PlayedLine {
    std::vector<Step> steps;
    uint32_t ticksPerLook = 3;  // a look every 50 ms
    size_t at = 0;
    int looks = 0;
};
PlayedLine* sPlayed = nullptr;
uint32_t sTicks = 0;
uint32_t PlayedTicks() { return sTicks; }

// A back end of the test's: a kind's own operations, with the count and state of the line the test plays.
long PlayedQueued(const PortSession&) {
    sPlayed->at = std::min((size_t)sPlayed->looks++, sPlayed->steps.size() - 1);
    sTicks += sPlayed->ticksPerLook;
    return sPlayed->steps[sPlayed->at].queued;
}
int PlayedLost(const PortSession&) { return sPlayed->steps[sPlayed->at].lost; }
PortBackend Played(const PortBackend& kind) {
    PortBackend backend = kind;
    backend.queued = PlayedQueued;
    backend.lost = PlayedLost;
    return backend;
}

std::vector<Step> Still(long queued, int looks) { return std::vector<Step>((size_t)looks, Step{queued, 0}); }
std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// A count that falls by `perLook` from `from` to nothing.
std::vector<Step> Falling(long from, long perLook) {
    std::vector<Step> steps;
    for (long left = from; left > 0; left -= perLook) steps.push_back({left, 0});
    steps.push_back({0, 0});
    return steps;
}

// A count that falls in steps: `from` stands for `looksPerStep` looks, then falls by `block`, to nothing (a plotter
// under flow control taking a block at a time, a connection acknowledged in steps).
std::vector<Step> Stepped(long from, long block, int looksPerStep) {
    std::vector<Step> steps;
    for (long left = from; left > 0; left -= block) steps = Then(steps, Still(left, looksPerStep));
    steps.push_back({0, 0});
    return steps;
}

class EndOfJobWait : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        setenv("VELOSTA_LOOPBACK_ONLY", "1", 1);
        fHooks = gFrameHooks.progress;
        gFrameHooks.progress = &kShownProgress;
        sShown = &fShown;
    }
    void TearDown() override {
        PortClose(PortEnd::kDrop);
        PlatformSetTickSource(nullptr);
        sPlayed = nullptr;
        gFrameHooks.progress = fHooks;
        sShown = nullptr;
        PlatformClearSerialDevices();
        ForgetSystemReason();
        PlotTest::TearDown();
    }
    // Waits until the wait has made its first step (it has read a count above 0); false after 10 s.
    bool WaitForTheFirstStep() {
        std::unique_lock<std::mutex> guard(fShown.lock);
        return fShown.stepped.wait_for(guard, std::chrono::seconds(10), [&] { return fShown.updates > 0; });
    }
    // The end-of-job wait over the line the test plays, on a session of a kind's settings.
    // `cancelled`: the send was cancelled between two writes (as the port layer notes it for the job's close).
    int32_t DrainPlayed(PlayedLine& played, const PortBackend& kind, const PortSettings& settings = PortSettings(),
                        bool cancelled = false) {
        sPlayed = &played;
        sTicks = 0;
        PlatformSetTickSource(PlayedTicks);
        const PortBackend backend = Played(kind);
        PortSession session;
        session.settings = settings;
        session.backend = &backend;
        if (cancelled) SessionNoteCancel(session);
        const int32_t err = DrainSession(session);
        PlatformSetTickSource(nullptr);
        fBrokenOff = session.brokenOff;
        return err;
    }
    std::string AlertText(int32_t err) {
        char text[512] = "";
        ErrorAlertText(err, text, (int32_t)sizeof text);
        return text;
    }

    Shown fShown;
    const ProgressProcs* fHooks = nullptr;
    bool fBrokenOff = false;
};

}  // namespace

// Every look reads the count, asks whether the line is gone before it believes an empty or failed count, and says
// how much the plotter has taken while the count goes down, and that it waits only once the count stands still.
TEST_F(EndOfJobWait, EachLookBelievesAnEmptyCountOnlyOnALineStillThere) {
    const std::string gone = std::string("<kPortGoneMsg> (") + std::strerror(EIO) + ")";
    const std::string reset = std::string("<kLanClosedErrMsg> (") + std::strerror(ECONNRESET) + ")";
    const std::string resetAfterAll = std::string("<kLanResetAfterJobMsg> (") + std::strerror(ECONNRESET) + ")";
    struct Case {
        const char* what;
        PortKind kind;
        std::vector<Step> steps;
        int32_t err;
        std::string alert;  // of err, when it fails
        bool waiting;       // the plotter was said to wait
    };
    const Case cases[] = {
        {"empty at the first look", PortKind::Serial, {{0, 0}}, 0, "", false},
        {"a line whose system keeps no count", PortKind::Serial, {{-1, 0}}, 0, "", false},
        {"a line that hung up: no count", PortKind::Serial, {{-1, EIO}}, kPlotOutErr, gone, false},
        {"a connection reset after every byte was acknowledged",
         PortKind::Lan,
         {{0, ECONNRESET}},
         ECONNRESET,
         resetAfterAll,
         false},
        {"a connection reset with bytes unacknowledged",
         PortKind::Lan,
         {{5, 0}, {4, ECONNRESET}},
         ECONNRESET,
         reset,
         false},
        {"drains steadily", PortKind::Serial, {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}, 0, "", false},
        {"stands still, then drains", PortKind::Lan, Then(Still(3, 8), {{2, 0}, {1, 0}, {0, 0}}), 0, "", true},
        {"hangs up while it drains: no count",
         PortKind::Serial,
         {{5, 0}, {4, 0}, {3, 0}, {-1, EIO}},
         kPlotOutErr,
         gone,
         false},
        {"hangs up while it holds: the count stays", PortKind::Serial, Then(Still(3, 5), {{3, EIO}}), kPlotOutErr, gone,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fShown.texts.clear();
        fShown.updates = 0;
        PlayedLine played{c.steps};
        const int32_t err = DrainPlayed(played, PortBackendForKind(c.kind));
        EXPECT_EQ(err, c.err);
        if (c.err) {
            EXPECT_EQ(AlertText(err), c.alert);
        }
        EXPECT_EQ(fBrokenOff, c.err != 0);
        EXPECT_EQ(played.looks, (int)c.steps.size()) << "the wait ended before the line said it could";
        EXPECT_EQ(fShown.Waiting() > 0, c.waiting);
        // A drain shows what the plotter has taken from its first look, and again once the count moves on.
        if (c.steps.size() > 1) {
            EXPECT_GT(fShown.Taking(), 0);
        }
        if (c.waiting && !c.err) {
            EXPECT_EQ(fShown.texts.back().rfind("<kPlotterTakingMsg>", 0), 0u) << "said to wait while it takes bytes";
        }
        ForgetSystemReason();
    }
}

// The notice that the plotter waits counts whole seconds up from its first showing, a tenth of a second into the
// hold: it never says that the plotter has waited for 0 s. Each look is a quarter of a second of the clock.
TEST_F(EndOfJobWait, TheNoticeThatThePlotterWaitsCountsFromTheFirstSecond) {
    // The language table holds the notice alone, in the test's own memory.
    LanguageEntry entry{"[PLOT]", "<kPlotterWaitingMsg>", "waiting for %d s"};
    g->languageTable = &entry;
    g->languageCount = 1;
    PlayedLine played{Then(Still(3, 12), {{0, 0}}), 15};
    EXPECT_EQ(DrainPlayed(played, kSerialPortBackend), 0);
    g->languageTable = nullptr;
    g->languageCount = 0;
    std::vector<std::string> waiting;
    for (const std::string& text : fShown.texts)
        if (text.rfind("waiting for ", 0) == 0 && (waiting.empty() || waiting.back() != text)) waiting.push_back(text);
    EXPECT_EQ(waiting, (std::vector<std::string>{"waiting for 1 s", "waiting for 2 s", "waiting for 3 s"}));
}

// A Cancel while the plotter still takes the last bytes: the line is let empty for as long as its speed says what it
// held needs (serial: the bits of each character at the line's speed, and a second; the network: 5 s), and the job
// ends as any Cancel does. A line that still holds bytes by then has them dropped, with a message that says the job
// was cancelled before the plotter had taken all of it. A plotter that takes nothing after the Cancel gets the held
// message, once its count has stood still for its line's still time (2 s on a serial line, 3 s on the network): a
// count that falls in steps, a block every 0.4 s or acknowledgements 0.35 s apart, is a plotter that takes data. A
// send cancelled between two of its writes (Send Plot File, the firmware send) ends the same way. Every time is
// counted in looks of the wait (a look every 3 ticks, 50 ms; every 15 on the network where it reads steadily).
TEST_F(EndOfJobWait, ACancelWhileThePlotterTakesDataLetsTheLineEmptyAsItsSpeedAllows) {
    PortSettings serial;  // 38400 bps, 8 data bits, no parity: 200 bytes take 52 ms, and a second (63 ticks)
    serial.baudrate = "38400bps";
    serial.datalength = "<k8bitsData>";
    serial.parity = "<kNonParity>";
    PortSettings slow = serial;  // 2400 bps, 8 data bits, even parity: 11 bits a character
    slow.baudrate = "2400bps";
    slow.parity = "<kEvenParity>";
    struct Case {
        const char* what;
        const PortBackend& kind;
        PortSettings settings;
        uint32_t ticksPerLook;
        std::vector<Step> steps;
        int32_t err;
        const char* alert;
        bool betweenWrites = false;  // cancelled before the wait (Send Plot File, the firmware send)
    };
    const Case cases[] = {
        {"a serial line that empties in time", kSerialPortBackend, serial, 3, Falling(200, 20), 0, ""},
        {"a serial line too slow to empty in time", kSerialPortBackend, serial, 3, Falling(200, 1), kPlotterCutShortErr,
         "<kPlotterCutShortMsg>"},
        // 176 bytes left at the Cancel: 1.81 s (109 ticks, 36 looks) at 2400 bps 8E1, where 38400 bps would give 21.
        {"a slow serial line that empties in the time its speed gives", kSerialPortBackend, slow, 3, Falling(200, 6), 0,
         ""},
        {"a network plotter that reads steadily", kLANPortBackend, PortSettings(), 15, Falling(60000, 4000), 0, ""},
        {"a network plotter too slow to read it all", kLANPortBackend, PortSettings(), 15, Falling(60000, 1000),
         kPlotterCutShortErr, "<kPlotterCutShortMsg>"},
        // 200 bytes at 2400 bps 8E1: 1.92 s (115 ticks); 50 bytes every 0.4 s take 1.6 s, 20 bytes every 0.4 s 4 s.
        {"a serial plotter under flow control that takes a block every 0.4 s", kSerialPortBackend, slow, 3,
         Stepped(200, 50, 8), 0, ""},
        {"a serial plotter under flow control too slow for its line", kSerialPortBackend, slow, 3, Stepped(200, 20, 8),
         kPlotterCutShortErr, "<kPlotterCutShortMsg>"},
        // 60000 bytes acknowledged in steps of 6000, 0.35 s apart: 3.5 s of the 5.
        {"a network plotter whose acknowledgements come in steps", kLANPortBackend, PortSettings(), 3,
         Stepped(60000, 6000, 7), 0, ""},
        {"a network plotter that stops taking data after the Cancel", kLANPortBackend, PortSettings(), 3,
         Then(Still(60000, 7), Then(Still(54000, 7), Still(48000, 200))), kPlotterHeldErr, "<kPlotterHeldMsg>"},
        {"a plotter that stops taking data after the Cancel", kSerialPortBackend, serial, 3,
         Then({{200, 0}, {190, 0}, {180, 0}, {170, 0}, {160, 0}, {150, 0}, {140, 0}}, Still(140, 200)), kPlotterHeldErr,
         "<kPlotterHeldMsg>"},
        {"a send cancelled between its chunks, on a line that empties in time", kSerialPortBackend, serial, 3,
         Falling(200, 20), 0, "", true},
        {"a send cancelled between its chunks, on a plotter that takes nothing", kSerialPortBackend, serial, 3,
         Still(200, 100), kPlotterHeldErr, "<kPlotterHeldMsg>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fShown.texts.clear();
        fShown.updates = 0;
        fShown.pressed = false;
        fShown.cancelAfterUpdates = 5;
        PlayedLine played{c.steps, c.ticksPerLook};
        const int32_t err = DrainPlayed(played, c.kind, c.settings, c.betweenWrites);
        ASSERT_TRUE(fShown.pressed || c.betweenWrites);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(fBrokenOff, c.err != 0) << "what the line holds is dropped at the close only when the wait failed";
        if (c.err) {
            EXPECT_EQ(AlertText(err), c.alert);
            EXPECT_LT(played.looks, (int)c.steps.size()) << "the wait went on past its time";
            ForgetSystemReason();
        } else {
            EXPECT_EQ(played.looks, (int)c.steps.size()) << "the line was not let empty";
        }
    }
}

// The line's count where a test back end plays it over a real line.
std::function<long(const PortSession&)> sHangUpCount;

// The serial line hangs up (the plotter switched off, its adapter pulled) at moments spread over two looks of the
// wait, from another thread while the wait sleeps. The line counts three bytes held while it is up, as a real line
// held by its handshake does (a pseudo-terminal passes its bytes on at once), and the system's own count once it is
// down, which a terminal that hung up no longer gives. Every job fails with the message of a line that went away,
// within a look of the hang-up.
TEST_F(EndOfJobWait, ASerialLineThatHangsUpAtAnyMomentOfTheWaitFailsTheJob) {
    g->portType = 0;
    std::snprintf(g->port, sizeof g->port, "sim");
    const std::string gone = std::string("<kPortGoneMsg> (") + std::strerror(EIO) + ")";
    std::vector<double> endedMs;
    int systemCounts = 0;  // jobs whose wait read the system's count of the line that was down
    for (int moment = 0; moment < 100; moment += 5) {
        SCOPED_TRACE(moment);
        SimulatedPlotter plotter;
        ASSERT_TRUE(plotter.StartPty());
        ASSERT_TRUE(plotter.Run());
        PlatformSetSerialDevices({{"sim", plotter.PtyPath()}});
        fShown.updates = 0;
        std::atomic<bool> down{false};
        std::atomic<long> countWhenDown{1};
        const auto until = SessionClock::now() + std::chrono::seconds(20);  // a wait that never ends fails, not hangs
        sHangUpCount = [&](const PortSession& s) -> long {
            if (SessionClock::now() > until) return 0;
            if (!down) return 3;
            const long system = PlatformOutputQueued(s.descriptor, PlatformQueueKind::kTerminal);
            countWhenDown = system;
            return system;
        };
        PortBackend backend = kSerialPortBackend;
        backend.queued = [](const PortSession& s) { return sHangUpCount(s); };
        PortSession session;
        session.settings = PortSettingsNow();
        session.backend = &backend;
        ASSERT_EQ(backend.open(session), 0);
        ASSERT_EQ(backend.write(session, 3, "PG;"), 0);
        SessionClock::time_point hungUp;
        std::thread hangUp([&] {
            if (!WaitForTheFirstStep()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(moment));
            plotter.GoAway();
            hungUp = SessionClock::now();
            down = true;
        });
        const int32_t err = DrainSession(session);
        backend.close(session, PortEnd::kDrain);
        const auto ended = SessionClock::now();
        hangUp.join();
        ASSERT_GT(fShown.updates, 0) << "the wait never started";
        EXPECT_EQ(err, kPlotOutErr);
        EXPECT_EQ(AlertText(err), gone);
        ForgetSystemReason();
        endedMs.push_back(std::chrono::duration<double, std::milli>(ended - hungUp).count());
        if (countWhenDown <= 0) systemCounts++;
        plotter.Stop();
    }
    EXPECT_GE(systemCounts, (int)endedMs.size() / 2) << "the wait seldom read the count of a line that was down";
    std::sort(endedMs.begin(), endedMs.end());
    std::printf(
        "%zu hang-ups: the wait ended %.1f ms after the hang-up at the median, %.1f ms at most; %d waits read "
        "the system's count of the line that was down\n",
        endedMs.size(), endedMs[endedMs.size() / 2], endedMs.back(), systemCounts);
    EXPECT_LT(endedMs.back(), 1000) << "the wait went on for a line that was gone";
}

// The network plotter goes away (switched off: the connection reset) at moments spread over two looks of the wait
// for the bytes it has not acknowledged, which the system counts; every job fails with the alert of a closed
// connection.
TEST_F(EndOfJobWait, ANetworkPlotterThatGoesAwayAtAnyMomentOfTheWaitFailsTheJob) {
    g->portType = 2;
    std::strcpy(g->lanPort, "127.0.0.2");
    const std::string reset = std::string("<kLanClosedErrMsg> (") + std::strerror(ECONNRESET) + ")";
    const std::string job(8000, 'j');
    std::vector<double> endedMs;
    for (int moment = 0; moment < 100; moment += 10) {
        SCOPED_TRACE(moment);
        SimulatedPlotter plotter;
        ASSERT_TRUE(plotter.StartTcp("127.0.0.2", 0));
        plotter.SetTcpReceiveBuffer(1);  // the smallest window: most of the job stays on this side
        plotter.HoldAfter(1);
        ASSERT_TRUE(plotter.Run());
        g->lanCommandPort = plotter.TcpPort();
        fShown.updates = 0;
        ASSERT_EQ(PortOpen(), 0);
        ASSERT_EQ(PortWrite((long)job.size(), job.data()), 0);
        // The plotter has taken the connection (and its first byte) before it can go away with it.
        ASSERT_TRUE(plotter.WaitForBytes(1, 10000));
        SessionClock::time_point wentAway;
        std::thread goAway([&] {
            if (!WaitForTheFirstStep()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(moment));
            plotter.GoAway();
            wentAway = SessionClock::now();
        });
        const int32_t err = PortCloseAfterJob(0);
        const auto ended = SessionClock::now();
        goAway.join();
        ASSERT_GT(fShown.updates, 0) << "the plotter acknowledged the whole job";
        EXPECT_EQ(err, ECONNRESET);
        EXPECT_EQ(AlertText(err), reset);
        ForgetSystemReason();
        endedMs.push_back(std::chrono::duration<double, std::milli>(ended - wentAway).count());
        plotter.Stop();
    }
    std::sort(endedMs.begin(), endedMs.end());
    std::printf("%zu resets: the wait ended %.1f ms after the reset at the median, %.1f ms at most\n", endedMs.size(),
                endedMs[endedMs.size() / 2], endedMs.back());
    EXPECT_LT(endedMs.back(), 1000) << "the wait went on for a connection that was gone";
}
