// A plotter that pauses in the middle of a job (paused at its panel, busy with a long command), on the serial
// line, USB and the network: the job waits for it however long it holds, Cancel leaves it at a command boundary,
// and the next job starts clean.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "CommandTable.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "JobFraming.h"
#include "OutputQueue.h"
#include "PlotData.h"
#include "PlotJob.h"
#include "PlotTestSupport.h"
#include "PlotterQueries.h"
#include "PortBackend.h"
#include "Ports.h"
#include "SerialDevices.h"
#include "SimulatedPlotter.h"
#include "SimulatedUsbPlotter.h"
#include "UsbPlotterIds.h"

namespace {

using Clock = std::chrono::steady_clock;

// The progress window as the job sees it: what the person does when the plotter is said to be waiting.
enum class OnWaiting { kWaitForIt, kCancelAndResume, kCancel };
struct ProgressState {
    OnWaiting onWaiting = OnWaiting::kWaitForIt;
    int waitingShown = 0;
    int waitingTexts = 0;  // every text that said the plotter waits, held where the test made it hold or not
    bool cancelPressed = false;
    Clock::time_point pressedAt;
    std::function<void()> resume;      // lets the plotter take bytes again
    std::function<void()> takesAgain;  // waits until the plotter has taken bytes since (none: it takes them at once)
    std::function<bool()> holding;     // whether the plotter has paused where the test made it pause
    bool resumed = false;              // the plotter went on by itself after the waiting was shown
    // The plotter goes away once the waiting has been shown this often (0: never).
    int goAwayAt = 0;
    std::function<void()> goAway;
    // A host that reports a Cancel after so many steps of its bar (-1: never), counted while the plotter holds.
    int cancelAfterUpdates = -1;
    int updatesWhileHeld = 0;
    // The progress closed, and steps of it shown after it closed (a window opened anew, its elapsed time at 0).
    int closes = 0;
    int updatesAfterClose = 0;
};
ProgressState sProgress;

void NoProgress() {}
void ProgressClose() { sProgress.closes++; }
void ProgressUpdate(int32_t, int32_t) {
    if (sProgress.closes > 0) sProgress.updatesAfterClose++;
    if (!sProgress.holding || !sProgress.holding()) return;
    if (++sProgress.updatesWhileHeld == sProgress.cancelAfterUpdates) {
        sProgress.cancelPressed = true;
        sProgress.pressedAt = Clock::now();
    }
}
void ProgressText(const char* text) {
    if (std::strncmp(text, "<kPlotterWaitingMsg>", 20) != 0) return;
    ++sProgress.waitingTexts;
    // Only the pause the test made counts: a busy machine may hold the line for a moment anywhere.
    if (!sProgress.holding || !sProgress.holding()) return;
    if (++sProgress.waitingShown == 1 && sProgress.onWaiting != OnWaiting::kWaitForIt) {
        sProgress.cancelPressed = true;
        sProgress.pressedAt = Clock::now();
    }
    if (sProgress.waitingShown == sProgress.goAwayAt && sProgress.goAway) sProgress.goAway();
    // A hold of three seconds, three times what used to end a network job: the plotter goes on by itself.
    if (sProgress.onWaiting == OnWaiting::kWaitForIt && sProgress.waitingShown == 60 && sProgress.resume) {
        sProgress.resume();
        sProgress.resumed = true;
    }
}
bool ProgressCancelled() {
    if (!sProgress.cancelPressed) return false;
    // The plotter takes bytes again only once the Cancel has been seen while it held the line.
    if (sProgress.onWaiting == OnWaiting::kCancelAndResume && sProgress.resume) {
        auto resume = sProgress.resume;
        sProgress.resume = nullptr;
        resume();
        // The Cancel is seen once the plotter takes bytes again: the grace is the plotter's, not what a busy
        // machine takes to run the simulated plotter again.
        if (sProgress.takesAgain) sProgress.takesAgain();
    }
    return true;
}
const ProgressProcs kProgress = {NoProgress, ProgressText, ProgressUpdate, ProgressCancelled, ProgressClose};

// Enough commands to fill every buffer on the way to the plotter several times over.
std::string SpoolOfCommands(int count) {
    std::string spool = "PU0.00,0.00;";
    char text[64];
    for (int i = 0; i < count; i++) {
        std::snprintf(text, sizeof text, "PD%d.00,%d.00;", 1000 + i % 7000, 2000 + (i * 7) % 5000);
        spool += text;
    }
    return spool;
}

constexpr const char* kTrailer = "PG;";

// The serial line's count where the test plays it in place of the system's (none: the system's).
std::function<long()> sLineCount;
long PlayedLineCount(int) { return sLineCount(); }
void PlayLineCount(std::function<long()> count) {
    sLineCount = std::move(count);
    PlatformSetTerminalQueueCount(sLineCount ? PlayedLineCount : nullptr);
}

enum class Kind { kSerial, kUsb, kLan };

class PlotterHold : public PlotTest, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        setenv("VELOSTA_LOOPBACK_ONLY", "1", 1);
        OneCopyAtTheOrigin();
        fHooks = gFrameHooks.progress;
        gFrameHooks.progress = &kProgress;
        sProgress = ProgressState();
        switch (GetParam()) {
            case Kind::kSerial:
                ASSERT_TRUE(fPlotter.StartPty());
                ASSERT_TRUE(fPlotter.Run());
                PlatformSetSerialDevices({{"sim", fPlotter.PtyPath()}});
                g->portType = 0;
                break;
            case Kind::kUsb:
                fDevice = fBus.AddDevice(kUsbPlotterIds[0].vendor, kUsbPlotterIds[0].product, "RZ-MV-00");
                std::strcpy(g->usbPort, "RZ-MV-00");
                fBus.Install();
                g->portType = 1;
                break;
            case Kind::kLan:
                ASSERT_TRUE(fPlotter.StartTcp("127.0.0.2", 0));
                fPlotter.SetTcpReceiveBuffer(1);  // the smallest window: a held connection fills at once
                ASSERT_TRUE(fPlotter.Run());
                g->lanCommandPort = fPlotter.TcpPort();
                std::strcpy(g->lanPort, "127.0.0.2");
                g->portType = 2;
                break;
        }
        ASSERT_EQ(OpenSpoolFile(), 0);
        // Enough for the hold to come well inside the job; the network port pauses before each block it sends.
        const std::string spool = SpoolOfCommands(GetParam() == Kind::kLan ? 7000 : 15000);
        ASSERT_EQ(WritePlotData(spool.data(), (long)spool.size()), 0);
    }
    void TearDown() override {
        PortClose(PortEnd::kDrop);
        PlayLineCount(nullptr);
        CloseSpoolFile();
        gFrameHooks.progress = fHooks;
        if (GetParam() == Kind::kUsb) fBus.Uninstall();
        fPlotter.Stop();
        PlatformClearSerialDevices();
        PlotTest::TearDown();
    }

    // The plotter pauses once it has `bytes` more bytes of this job.
    void HoldAfter(size_t bytes) {
        if (GetParam() == Kind::kUsb) {
            fBus.HoldAfter(fDevice, Received().size() + bytes);
            sProgress.resume = [this] { fBus.Resume(fDevice); };
            sProgress.holding = [this] { return fBus.Holding(fDevice); };
        } else {
            fPlotter.HoldAfter(Received().size() + bytes);
            sProgress.resume = [this] { fPlotter.Resume(); };
            sProgress.takesAgain = [this] { fPlotter.WaitForBytes(fPlotter.Received().size() + 1, 10000); };
            sProgress.holding = [this] { return fPlotter.Holding(); };
        }
    }
    std::string Received() {
        if (GetParam() == Kind::kUsb) return fBus.BulkReceived(fDevice);
        const std::vector<uint8_t> bytes = fPlotter.Received();
        return std::string(bytes.begin(), bytes.end());
    }
    // The bytes since `before` once they end with the trailer and hold at least `least` bytes: the simulated
    // plotter reads on a thread of its own, after the port has been closed.
    std::string JobBytesSince(size_t before, size_t least = 0) {
        const size_t trailer = std::strlen(kTrailer);
        std::string got;
        for (int i = 0; i < 6000; i++) {
            got = Received().substr(before);
            if (got.size() >= std::max(least, trailer) && got.compare(got.size() - trailer, trailer, kTrailer) == 0)
                break;
            if (GetParam() != Kind::kUsb) fPlotter.WaitForBytes(before + got.size() + 1, 10);
        }
        return got;
    }

    // The job as the job driver sends it: header, the replay of the spool, the trailer, on a port opened for
    // the job and closed after it (drained when the job ended, dropped when it failed). Returns the code and the bytes of the job.
    int32_t RunJob() {
        const int32_t err = WithExceptionFrame([&] {
            Exception(PortOpen());
            if (GetParam() == Kind::kLan) SetOwnSendBuffer(fOwnSendBuffer);
            WriteBufferClear();
            Exception(PlotDataOut(3, "IN;", 0));
            PlotPlot();
            Exception(PlotDataOut((long)std::strlen(kTrailer), kTrailer, 0));
            Exception(PlotDataOut(0, "", 0));
        });
        return PortCloseAfterJob(err);
    }
    // The send buffer of the plug-in's side of the connection: the smallest by default, so that it fills after
    // a few blocks and not after the megabytes the system grows it to.
    void SetOwnSendBuffer(int bytes) {
        for (int fd = 3; fd < 1024; fd++) {
            sockaddr_in peer{};
            socklen_t size = sizeof peer;
            if (getpeername(fd, (sockaddr*)&peer, &size) == 0 && peer.sin_family == AF_INET &&
                ntohs(peer.sin_port) == fPlotter.TcpPort()) {
                setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
                return;
            }
        }
        ADD_FAILURE() << "the port's connection was not found";
    }
    // The job's bytes when nothing holds it.
    std::string ReferenceJob() {
        const size_t before = Received().size();
        EXPECT_EQ(RunJob(), 0);
        return JobBytesSince(before);
    }

    // The time the line's count may stand still while the plotter still takes data, in milliseconds.
    double StillMs() const {
        const Kind kind = GetParam();
        return PortBackendForKind(kind == Kind::kSerial ? PortKind::Serial
                                  : kind == Kind::kUsb  ? PortKind::Usb
                                                        : PortKind::Lan)
                   .stillTicks *
               1000.0 / 60.0;
    }
    // The alert of a plotter that went away while it held the job (after sProgress.goAwayAt waiting texts).
    void ExpectGoneAlert(int32_t err);

    SimulatedPlotter fPlotter;
    SimulatedUsbPlotter fBus;
    int fDevice = 0;
    const ProgressProcs* fHooks = nullptr;
    int fOwnSendBuffer = 1;
};

// Whether `bytes` is the start of `job` cut after a whole command, followed by the trailer.
::testing::AssertionResult WholeCommandsThenTrailer(const std::string& bytes, const std::string& job) {
    const size_t trailer = std::strlen(kTrailer);
    if (bytes.size() < trailer || bytes.compare(bytes.size() - trailer, trailer, kTrailer) != 0)
        return ::testing::AssertionFailure()
               << "the trailer is not last: ..." << bytes.substr(bytes.size() > 80 ? bytes.size() - 80 : 0);
    const std::string sent = bytes.substr(0, bytes.size() - trailer);
    if (sent.empty() || sent.back() != ';' || job.compare(0, sent.size(), sent) != 0)
        return ::testing::AssertionFailure() << "the job is not cut after a whole command: ..."
                                             << sent.substr(sent.size() > 80 ? sent.size() - 80 : 0);
    return ::testing::AssertionSuccess() << sent.size() << " of " << job.size() << " bytes, then the trailer";
}

}  // namespace

// A hold of seconds (a plotter paused at its panel) ends with every byte of the job and the trailer last; the
// progress said all along that the plotter waits.
TEST_P(PlotterHold, AHoldOfSecondsLosesNoByte) {
    const std::string reference = ReferenceJob();
    ASSERT_GT(reference.size(), 100000u);
    ASSERT_EQ(reference.compare(reference.size() - std::strlen(kTrailer), std::strlen(kTrailer), kTrailer), 0);
    const size_t before = Received().size();
    HoldAfter(60000);
    EXPECT_EQ(RunJob(), 0);
    EXPECT_GE(sProgress.waitingShown, 60) << "the plotter was said to wait while it held the job";
    EXPECT_TRUE(SameBytes(JobBytesSince(before, reference.size()), reference));
}

// Cancel while the plotter holds, and the plotter goes on: it gets the rest of the command under way and the
// trailer, and nothing after them.
TEST_P(PlotterHold, CancelDuringAHoldThatEndsLeavesAWholeCommandAndTheTrailer) {
    const std::string reference = ReferenceJob();
    const size_t before = Received().size();
    sProgress.closes = sProgress.updatesAfterClose = 0;  // the reference job's
    sProgress.onWaiting = OnWaiting::kCancelAndResume;
    HoldAfter(60005);  // in the middle of a command
    EXPECT_EQ(RunJob(), 0) << "a cancel is no error";
    ASSERT_TRUE(sProgress.cancelPressed);
    const std::string got = JobBytesSince(before);
    EXPECT_TRUE(WholeCommandsThenTrailer(got, reference));
    EXPECT_LT(got.size(), reference.size()) << "the job stopped at the Cancel";
    EXPECT_EQ(sProgress.closes, 1) << "the job's progress closes once, with the port";
    EXPECT_EQ(sProgress.updatesAfterClose, 0) << "the wait showed its steps after the job's progress closed";
}

// Cancel while the plotter holds and never goes on: the answer comes once the plotter has taken nothing for its line's
// still time (2 s on the serial line and USB, 3 s on the network), says that the plotter may hold part of a command,
// and the next job starts clean once the plotter is reset.
TEST_P(PlotterHold, CancelDuringAHoldThatNeverEndsAnswersAtOnceAndTheNextJobStartsClean) {
    const std::string reference = ReferenceJob();
    sProgress.onWaiting = OnWaiting::kCancel;
    HoldAfter(60005);
    auto resume = sProgress.resume;
    const int32_t err = RunJob();
    const double answeredMs = std::chrono::duration<double, std::milli>(Clock::now() - sProgress.pressedAt).count();
    ASSERT_TRUE(sProgress.cancelPressed);
    EXPECT_EQ(err, kPlotterHeldErr);
    char text[512] = "";
    ErrorAlertText(err, text, (int32_t)sizeof text);
    EXPECT_STREQ(text, "<kPlotterHeldMsg>");
    std::printf("Cancel answered in %.0f ms\n", answeredMs);
    EXPECT_GE(answeredMs, StillMs() - 50) << "a count that stood still for less than its line's still time";
    EXPECT_LT(answeredMs, StillMs() + 3000) << "a generous bound: the machine may be busy";

    // The plotter is reset at its panel (what it held is its own) and takes bytes again.
    resume();
    sProgress = ProgressState();
    const size_t before = Received().size();
    EXPECT_EQ(RunJob(), 0);
    const std::string got = JobBytesSince(before, reference.size());
    EXPECT_GE(got.size(), reference.size());
    EXPECT_TRUE(SameBytes(got.substr(got.size() - reference.size()), reference)) << "the next job whole";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlotterHold, ::testing::Values(Kind::kSerial, Kind::kUsb, Kind::kLan),
                         [](const ::testing::TestParamInfo<Kind>& kind) {
                             return std::string(kind.param == Kind::kSerial ? "Serial"
                                                : kind.param == Kind::kUsb  ? "Usb"
                                                                            : "Lan");
                         });

// The end of a job: the plotter pauses at its panel with the last bytes of the job on their way. The serial line's
// output queue is counted as a real line counts it: the bytes of the job that the plotter has not read (a
// pseudo-terminal passes them on at once, and its own count reads as empty). The network's count is the
// system's own: the bytes on the loopback connection that the plotter's side has not acknowledged.
namespace {

class LineDrain : public PlotterHold {
protected:
    void SetUp() override {
        PlotterHold::SetUp();
        fOwnSendBuffer = 1 << 18;  // the tail goes out whole and waits on this side
        fCountUntil = Clock::now() + std::chrono::seconds(20);
    }
    // The tail held: on the serial line it lies in the pseudo-terminal; on the network it is larger than the
    // plotter's receive window, so that part of it stays on this side.
    size_t Tail() const { return GetParam() == Kind::kSerial ? 2000 : 8000; }
    // What may still lie in the plotter's own receive buffer when its side has acknowledged everything.
    size_t PlotterWindow() const { return GetParam() == Kind::kSerial ? 0 : 4096; }
    void HoldTheTail(const std::string& reference) {
        const size_t before = Received().size();
        HoldAfter(reference.size() - Tail());
        if (GetParam() != Kind::kSerial) return;
        // The line counts the bytes of the job that the plotter has not read. A wait that never ends fails its test
        // rather than holding it: the count reads empty after a while.
        const size_t jobEnd = before + reference.size();
        PlayLineCount([this, jobEnd]() -> long {
            if (Clock::now() > fCountUntil) return 0;
            const size_t received = fPlotter.Received().size();
            return received < jobEnd ? (long)(jobEnd - received) : 0;
        });
    }
    static double SecondsSince(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    Clock::time_point fCountUntil;
};

}  // namespace

// The plotter holds the last bytes for three seconds and then takes them: the job waits for it, says that the
// plotter waits, and ends only when the plotter has the whole job. The job's progress stays up through the wait
// (its elapsed time runs on) and closes once, with the port.
TEST_P(LineDrain, TheJobEndsWhenThePlotterHasTakenItsLastByte) {
    const std::string reference = ReferenceJob();
    const size_t before = Received().size();
    HoldTheTail(reference);
    sProgress.closes = 0;
    EXPECT_EQ(RunJob(), 0);
    EXPECT_EQ(sProgress.closes, 1);
    EXPECT_EQ(sProgress.updatesAfterClose, 0) << "the wait showed its steps after the job's progress closed";
    const size_t atTheEnd = Received().size() - before;
    EXPECT_TRUE(sProgress.resumed) << "the job ended while the plotter still held its last bytes";
    EXPECT_GE(sProgress.waitingShown, 60) << "the plotter was said to wait";
    EXPECT_GE(atTheEnd + PlotterWindow(), reference.size()) << "the job ended with bytes still on their way";
    EXPECT_TRUE(SameBytes(JobBytesSince(before, reference.size()), reference));
}

// Cancel while the plotter holds the last bytes and never goes on: the job ends after the line's still time with the
// held message, the bytes left are dropped, and the next job starts clean once the plotter goes on.
TEST_P(LineDrain, CancelWhileThePlotterHoldsTheLastBytesEndsTheJobWithTheHeldMessage) {
    const std::string reference = ReferenceJob();
    const size_t before = Received().size();
    sProgress.onWaiting = OnWaiting::kCancel;
    HoldTheTail(reference);
    auto resume = sProgress.resume;
    const int32_t err = RunJob();
    const double answeredMs = std::chrono::duration<double, std::milli>(Clock::now() - sProgress.pressedAt).count();
    ASSERT_TRUE(sProgress.cancelPressed) << "the plotter was never said to wait";
    EXPECT_EQ(err, kPlotterHeldErr);
    char text[512] = "";
    ErrorAlertText(err, text, (int32_t)sizeof text);
    EXPECT_STREQ(text, "<kPlotterHeldMsg>");
    std::printf("Cancel answered in %.0f ms\n", answeredMs);
    EXPECT_GE(answeredMs, StillMs() - 50) << "a count that stood still for less than its line's still time";
    EXPECT_LT(answeredMs, StillMs() + 3000) << "a generous bound: the machine may be busy";

    // The plotter goes on: the next job comes whole after what it had. On the network what was dropped never
    // reaches it; a pseudo-terminal keeps what was written to it (a line's flush does not reach its far end).
    PlayLineCount(nullptr);
    resume();
    sProgress = ProgressState();
    EXPECT_EQ(RunJob(), 0);
    const std::string got = JobBytesSince(before, 2 * reference.size() - Tail());
    ASSERT_GE(got.size(), reference.size());
    EXPECT_TRUE(SameBytes(got.substr(got.size() - reference.size()), reference)) << "the next job whole";
    if (GetParam() == Kind::kLan) {
        const size_t held = got.size() - reference.size();
        EXPECT_LT(held, reference.size()) << "the held job's last bytes were dropped";
        EXPECT_LE(held, reference.size() - Tail() + PlotterWindow());
    }
}

// Cancel while the plotter holds the last bytes, and the plotter goes on reading in steps (a block, then a pause of
// 0.4 s, as a plotter under flow control takes them; on the network its acknowledgements come as steps): a count
// that stands still between steps is a plotter that takes data, and the whole job arrives, trailer last, with no
// alert. The serial line runs at 2400 bps, whose 2000 bytes the line needs 9 s for.
TEST_P(LineDrain, CancelWhileThePlotterTakesTheLastBytesInStepsLetsThemArrive) {
    g->baudrate[0] = '\0';
    std::strncat(g->baudrate, "2400bps", sizeof g->baudrate - 1);
    const std::string reference = ReferenceJob();
    const size_t before = Received().size();
    sProgress.onWaiting = OnWaiting::kCancelAndResume;
    HoldTheTail(reference);
    const auto resume = sProgress.resume;
    sProgress.resume = [this, resume] {
        fPlotter.ReadInSteps(GetParam() == Kind::kSerial ? 500 : 2000, 400);
        resume();
    };
    const auto start = Clock::now();
    EXPECT_EQ(RunJob(), 0) << "a Cancel while the plotter takes the job is no error";
    ASSERT_TRUE(sProgress.cancelPressed) << "the plotter was never said to wait";
    std::printf("the job ended %.2f s after the Cancel\n", SecondsSince(sProgress.pressedAt));
    EXPECT_GE(Received().size() - before + PlotterWindow(), reference.size())
        << "the job ended before the plotter had it";
    EXPECT_TRUE(SameBytes(JobBytesSince(before, reference.size()), reference));
    EXPECT_LT(SecondsSince(start), 20);
}

// The plotter goes away (switched off, the connection reset, the line hung up) while it holds the job: the job fails
// at once with the alert of a reset connection, or of a line that went away (it was there when the job began).
void PlotterHold::ExpectGoneAlert(int32_t err) {
    ASSERT_GE(sProgress.waitingShown, sProgress.goAwayAt) << "the plotter never held the job";
    char text[512] = "";
    ErrorAlertText(err, text, (int32_t)sizeof text);
    if (GetParam() == Kind::kSerial) {
        EXPECT_EQ(err, kPlotOutErr);
        EXPECT_NE(std::strstr(text, "<kPortGoneMsg>"), nullptr) << text;
    } else {
        EXPECT_EQ(err, ECONNRESET);
        EXPECT_NE(std::strstr(text, "<kLanClosedErrMsg>"), nullptr) << text;
    }
    EXPECT_LT(sProgress.waitingShown, 40) << "the job went on waiting for a plotter that was gone";
}

TEST_P(LineDrain, APlotterThatGoesAwayInTheMiddleOfTheJobFailsIt) {
    HoldAfter(60000);
    sProgress.goAwayAt = 5;
    sProgress.goAway = [this] { fPlotter.GoAway(); };
    ExpectGoneAlert(RunJob());
}

// ... and while the last bytes of the job wait for it: never a quiet success.
TEST_P(LineDrain, APlotterThatGoesAwayDuringTheWaitFailsTheJob) {
    HoldTheTail(ReferenceJob());
    sProgress.goAwayAt = 5;
    sProgress.goAway = [this] { fPlotter.GoAway(); };
    ExpectGoneAlert(RunJob());
}

// Each look at the queue while the last bytes wait is a step of the progress: a host that reports a Cancel after
// so many steps of its bar (as vhost --cancel-progress-after does) reaches the wait, which ends with the held
// message.
TEST_P(LineDrain, TheWaitIsProgressSoTheHostsCancelReachesIt) {
    const std::string reference = ReferenceJob();
    HoldTheTail(reference);
    sProgress.cancelAfterUpdates = 20;
    const auto start = Clock::now();
    const int32_t err = RunJob();
    EXPECT_TRUE(sProgress.cancelPressed) << "the wait made " << sProgress.updatesWhileHeld << " steps";
    EXPECT_EQ(err, kPlotterHeldErr);
    EXPECT_LT(SecondsSince(start), 10) << "the wait ended by itself, not by the Cancel";
}

// A query on a line that holds its bytes (a plotter switched off behind a hardware handshake): the plotter does not
// answer, and the query ends after its reply time-out; its close drops what the line holds at once, with nothing
// said about a plotter that waits. The query is made as the identity query makes it, on a line whose three bytes
// stay queued (the serial line's count is played; on the network the failed read resets the connection).
TEST_P(LineDrain, AQueryThatFailsOnALineThatHoldsItsBytesEndsAtOnce) {
    PlayLineCount([]() -> long { return 3; });
    fPlotter.SetMisbehaviour(SimMisbehaviour::kSilence);
    g->lanReplyTimeout = 1000;
    const double replySeconds = GetParam() == Kind::kSerial ? 3 : 1;
    const auto start = Clock::now();
    ASSERT_EQ(PortOpen(), 0);
    ASSERT_EQ(PortWrite(3, "OI;"), 0);
    char reply[kReplyBufferSize + 1] = {};
    EXPECT_EQ(ReadBuff(reply, sizeof reply), kReadTimeOverErr);
    const auto closing = Clock::now();
    EXPECT_EQ(PortClose(PortEnd::kDrop), 0);
    const double closeSeconds = SecondsSince(closing), seconds = SecondsSince(start);
    EXPECT_LT(closeSeconds, 0.5) << "the close waited for the line";
    EXPECT_LT(seconds, replySeconds + 1);
    EXPECT_EQ(sProgress.waitingTexts, 0) << "a query said that the plotter waits";
    std::printf("the query ended after %.2f s, its close took %.3f s\n", seconds, closeSeconds);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineDrain, ::testing::Values(Kind::kSerial, Kind::kLan),
                         [](const ::testing::TestParamInfo<Kind>& kind) {
                             return std::string(kind.param == Kind::kSerial ? "Serial" : "Lan");
                         });
