// Serial port and plotter queries against the simulated plotter on a pseudo-terminal.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "CommandTable.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "PlotTestSupport.h"
#include "PlotterQueries.h"
#include "Ports.h"
#include "SerialDevices.h"
#include "SimulatedPlotter.h"
#include "TestSettings.h"
#include "Ticks.h"

// A clock that moves on by a step at every look: a wait of 180 ticks takes a moment.
static uint32_t sTicks = 0;
static uint32_t sTickStep = 1;
// Stands still while the plotter has work in hand (SimulatedPlotter::HasWorkInHand).
static const SimulatedPlotter* sClockPlotter = nullptr;
static uint32_t SteppingTicks() {
    if (sClockPlotter != nullptr && sClockPlotter->HasWorkInHand()) return sTicks;
    return sTicks += sTickStep;
}
// A clock at the real pace from a tick count the test sets: a question the plotter answers gets its real three
// seconds, however long the machine leaves the simulated plotter's thread waiting.
static uint32_t sPaceBase = 0;
static std::chrono::steady_clock::time_point sPaceStart;
static uint32_t PacedTicks() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sPaceStart).count();
    return sPaceBase + (uint32_t)(seconds * 60.0);
}

class SerialQueries : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        ASSERT_TRUE(fPlotter.StartPty());
        ASSERT_TRUE(fPlotter.Run());
        PlatformSetSerialDevices({{"other", "/dev/null-no-such-device"}, {"sim", fPlotter.PtyPath()}});
    }
    void TearDown() override {
        PortClose(PortEnd::kDrop);
        PlatformSetTickSource(nullptr);
        sClockPlotter = nullptr;
        PlatformClearSerialDevices();
        fPlotter.Stop();
        PlotTest::TearDown();
    }
    void UseFastClock(uint32_t step = 3) {
        sTicks = 0;
        sTickStep = step;
        sClockPlotter = &fPlotter;
        PlatformSetTickSource(SteppingTicks);
    }
    // After a question timed out on the fast clock: the clock moves past the wait for its late answer (one more
    // reply time-out) and runs on at the real pace, so that the next question's answer is waited for in real time.
    void PastTheLateAnswer() {
        sPaceBase = TickCount() + 181;
        sPaceStart = std::chrono::steady_clock::now();
        PlatformSetTickSource(PacedTicks);
    }
    void Reply(std::string SimPlotterReplies::*field, const std::string& text) {
        SimPlotterReplies r;
        r.*field = text;
        fPlotter.SetReplies(r);
    }
    SimulatedPlotter fPlotter;
};

TEST_F(SerialQueries, IdentityAcceptedAsksBothQueries) {
    EXPECT_EQ(CheckTolvarPlotter(), 0);
    EXPECT_EQ(fPlotter.Commands(), (std::vector<std::string>{"OI", "ZI"}));
    EXPECT_EQ(fPlotter.FramesBegun(), 0);
}

TEST_F(SerialQueries, IdentityWithMoreBytesAfterTheSixIsAccepted) {
    SimPlotterReplies r;
    r.identity = "7580B\rextra";  // only the first six bytes count
    fPlotter.SetReplies(r);
    EXPECT_EQ(CheckTolvarPlotter(), 0);
}

TEST_F(SerialQueries, IdentityRefused) {
    struct Case {
        const char* what;
        std::string identity;
    };
    const Case cases[] = {{"other plotter", "7475A\r"},
                          {"last byte differs", "7580C\r"},
                          {"first byte differs", "8580B\r"},
                          {"no CR after the name", "7580BX\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply(&SimPlotterReplies::identity, c.identity);
        EXPECT_EQ(CheckTolvarPlotter(), kNotTolvarPlotterErr);
    }
    fPlotter.SetReplies(SimPlotterReplies());
    fPlotter.SetMisbehaviour(SimMisbehaviour::kWrongIdentity);
    EXPECT_EQ(CheckTolvarPlotter(), kNotTolvarPlotterErr);
}

TEST_F(SerialQueries, SilentPlotterTimesOutAfterThreeSeconds) {
    UseFastClock();
    fPlotter.SetMisbehaviour(SimMisbehaviour::kSilence);
    uint32_t before = sTicks;
    EXPECT_EQ(CheckTolvarPlotter(), kReadTimeOverErr);
    EXPECT_GE(sTicks - before, 180u);
    EXPECT_LT(sTicks - before, 400u);
    // The port was closed on the way out: the next query opens it again.
    fPlotter.SetMisbehaviour(SimMisbehaviour::kNone);
    PastTheLateAnswer();
    EXPECT_EQ(CheckTolvarPlotter(), 0);
}

// A reply without its CR is not complete: the query times out. One longer than a reply can be (no CR within its
// first 31 bytes) is an answer that cannot be used, said at once rather than as a time-out; and what is left of it
// is no answer to the next question.
TEST_F(SerialQueries, ReplyWithoutCarriageReturnTimesOutAndOneTooLongCannotBeUsed) {
    UseFastClock();
    Reply(&SimPlotterReplies::identity, "7580B");
    EXPECT_EQ(CheckTolvarPlotter(), kReadTimeOverErr);
    PlatformSetTickSource(nullptr);
    for (size_t length : {40, 121}) {
        SCOPED_TRACE(length);
        Reply(&SimPlotterReplies::identity, std::string(length - 1, '7') + "\r");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(CheckTolvarPlotter(), kPlotterReplyErr);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 1.5) << "the long answer was taken for no answer";
        std::printf("a reply of %zu bytes was refused after %.3f s\n", length, seconds);
    }
    Reply(&SimPlotterReplies::identity, std::string(120, '7') + "\r");
    ASSERT_EQ(PortOpen(), 0);
    ASSERT_EQ(PortWrite(3, "OI;"), 0);
    char reply[kReplyBufferSize + 1] = {};
    EXPECT_EQ(ReadBuff(reply, sizeof reply), kPlotterReplyErr);
    PortClose(PortEnd::kDrop);
    fPlotter.SetReplies(SimPlotterReplies());
    EXPECT_EQ(CheckTolvarPlotter(), 0) << "the rest of the long reply was taken for the next answer";
}

TEST_F(SerialQueries, SlowReplyTimesOutAndReplyInTwoPiecesIsJoined) {
    fPlotter.SetMisbehaviour(SimMisbehaviour::kSplitReply, 150);
    EXPECT_EQ(CheckTolvarPlotter(), 0);
    double oh, ov, mh, mv;
    ASSERT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), 0);
    EXPECT_NEAR(mh, 40000 * 0.025 * kPointsPerMillimetre, 1e-3);

    UseFastClock(10);
    fPlotter.SetMisbehaviour(SimMisbehaviour::kSlowReply, 1500);
    EXPECT_EQ(CheckTolvarPlotter(), kReadTimeOverErr);
}

TEST_F(SerialQueries, StaleInputIsClearedBeforeTheQuery) {
    // Bytes that no query asked for wait on the line before the port is opened.
    int fd = open(fPlotter.PtyPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const std::string stale = "9999A\r1,2,3,4\rjunk\r";
    fPlotter.SendUnsolicited(stale);
    int waiting = 0;
    for (int i = 0; i < 400 && waiting < (int)stale.size(); i++) {
        usleep(5000);
        ioctl(fd, FIONREAD, &waiting);
    }
    close(fd);
    ASSERT_EQ(waiting, (int)stale.size());
    EXPECT_EQ(CheckTolvarPlotter(), 0);
}

// A plotter that answers after the reply time-out: its late answer is dropped before the next question, which gets
// its own answer or its own time-out, never the earlier question's answer.
TEST_F(SerialQueries, ALateAnswerIsNotTakenForTheNextQuestions) {
    fPlotter.SetMisbehaviour(SimMisbehaviour::kSlowReply, 3300);
    double oh, ov, mh, mv;
    EXPECT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), kReadTimeOverErr);
    EXPECT_EQ(CheckTolvarPlotter(), kReadTimeOverErr) << "the late sheet answer was taken for the identity";
    fPlotter.SetMisbehaviour(SimMisbehaviour::kNone);
    EXPECT_EQ(CheckTolvarPlotter(), 0) << "the late identity answer was taken for the next one";
}

TEST_F(SerialQueries, PrintCutModelsWrapEveryQuery) {
    UsePlotter("<kPXR1Series>");
    EXPECT_EQ(CheckTolvarPlotter(), 0);
    // The last end frame follows the last reply: nothing answers it, so wait until it has arrived.
    const std::string sent("GT\x01\x80OI;GT\x01\x00GT\x01\x80ZI;GT\x01\x00", 22);
    ASSERT_TRUE(fPlotter.WaitForBytes(sent.size(), 5000));
    EXPECT_EQ(fPlotter.FramesBegun(), 2);
    EXPECT_EQ(fPlotter.FramesEnded(), 2);
    EXPECT_EQ(fPlotter.Commands(), (std::vector<std::string>{"OI", "ZI"}));
    EXPECT_TRUE(SameBytes(fPlotter.ReceivedText(), sent));
}

// Sheet replies and what the query makes of them: step 0.025 mm, points = units x 0.025 x 72 / 25.4.
TEST_F(SerialQueries, SheetSizesInBothLanguagesAndOrigins) {
    const double k = 0.025 * kPointsPerMillimetre;
    struct Case {
        const char* what;
        const char* command;
        const char* plotter;
        bool leftBottom;
        std::string reply;
        double oh, ov, mh, mv;
    };
    const Case cases[] = {
        {"four numbers", "<TPL-IIc>", "<kRZSeries>", true, "-100,-200,30000,40000\r", -100 * k, -200 * k, 30000 * k,
         40000 * k},
        {"right-bottom origin swaps", "<TPL-IIc>", "<kRZSeries>", false, "-100,-200,30000,40000\r", -200 * k, -100 * k,
         40000 * k, 30000 * k},
        {"two commas: limits only", "<TPL-IIc>", "<kRZSeries>", true, ",,30000,40000\r", 0, 0, 30000 * k, 40000 * k},
        {"HP-GL asks the same", "<HP-GL>", "<kRZSeries>", true, "0,0,8000,6000\r", 0, 0, 8000 * k, 6000 * k},
        {"milling model: 5 mm inwards", "<TPL-IIc>", "<kBW3Milling>", true, "0,0,30000,40000\r", kMillingMargin,
         kMillingMargin, 30000 * k - kMillingMargin, 40000 * k - kMillingMargin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseCommandLanguage(c.command);
        UsePlotter(c.plotter);
        g->leftBottomOrigin = c.leftBottom;
        Reply(&SimPlotterReplies::sheet, c.reply);
        fPlotter.ClearReceived();
        double oh = 1, ov = 1, mh = 1, mv = 1;
        ASSERT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), 0);
        EXPECT_NEAR(oh, c.oh, 1e-3);
        EXPECT_NEAR(ov, c.ov, 1e-3);
        EXPECT_NEAR(mh, c.mh, 1e-3);
        EXPECT_NEAR(mv, c.mv, 1e-3);
        EXPECT_EQ(fPlotter.Commands(), std::vector<std::string>{"OH"});
    }
    // TPL-Ic asks with its own bytes and hears the limits only.
    UseCommandLanguage("<TPL-Ic>");
    UsePlotter("<kRZSeries>");
    g->leftBottomOrigin = true;
    Reply(&SimPlotterReplies::sheetTpl1, "30000,40000\r");
    fPlotter.ClearReceived();
    double oh = 1, ov = 1, mh = 1, mv = 1;
    ASSERT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), 0);
    EXPECT_EQ(oh, 0);
    EXPECT_EQ(ov, 0);
    EXPECT_NEAR(mh, 30000 * k, 1e-3);
    EXPECT_NEAR(mv, 40000 * k, 1e-3);
    EXPECT_TRUE(SameBytes(fPlotter.ReceivedText(), "=\r\rU"));
}

TEST_F(SerialQueries, ExactFiguresOfTheSheetQuery) {
    Reply(&SimPlotterReplies::sheet, "-100,-200,30000,40000\r");
    double oh, ov, mh, mv;
    ASSERT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), 0);
    EXPECT_NEAR(oh, -7.0866, 1e-4);
    EXPECT_NEAR(ov, -14.1732, 1e-4);
    EXPECT_NEAR(mh, 2125.98, 1e-2);
    EXPECT_NEAR(mv, 2834.64, 1e-2);
    // Rounded to single precision.
    EXPECT_EQ(mh, (double)(float)mh);
}

// The sheet is read in the plot data's steps: a stored step that does not parse, or of 0, falls back to
// 0.025 mm there too (read raw it made the sheet 0 by 0 and every layout off the sheet).
TEST_F(SerialQueries, TheSheetTakesTheStepThePlotDataUses) {
    Reply(&SimPlotterReplies::sheet, "-100,-200,30000,40000\r");
    const double k = 0.025 * kPointsPerMillimetre;
    for (const char* step : {"0mm", "", "-1mm", "mm"}) {
        SCOPED_TRACE(std::string("step \"") + step + "\"");
        std::snprintf(g->stepSize, sizeof g->stepSize, "%s", step);
        double oh = 0, ov = 0, mh = 0, mv = 0;
        ASSERT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), 0);
        EXPECT_NEAR(oh, -100 * k, 1e-3);
        EXPECT_NEAR(ov, -200 * k, 1e-3);
        EXPECT_NEAR(mh, 30000 * k, 1e-2);
        EXPECT_NEAR(mv, 40000 * k, 1e-2);
    }
    std::snprintf(g->stepSize, sizeof g->stepSize, "0.01mm");
    double oh = 0, ov = 0, mh = 0, mv = 0;
    ASSERT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), 0);
    EXPECT_NEAR(mh, 30000 * 0.01 * kPointsPerMillimetre, 1e-2);
}

// Only the silent plotter's questions run on the fast clock: the answers of the others are waited for in real time.
TEST_F(SerialQueries, SheetQueryFailures) {
    double oh, ov, mh, mv;
    // No media in a print-and-cut plotter.
    UsePlotter("<kPXR1Series>");
    Reply(&SimPlotterReplies::sheet, "0,0,0,0\r");
    EXPECT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), kMediaUndetectingErr);
    // A print-and-cut plotter that does not answer is reported as a plot-out error.
    UseFastClock();
    fPlotter.SetMisbehaviour(SimMisbehaviour::kSilence);
    EXPECT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), kPlotOutErr);
    // Another plotter: silence is a read time-out, garbage an answer that cannot be used.
    UsePlotter("<kRZSeries>");
    EXPECT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), kReadTimeOverErr);
    PastTheLateAnswer();
    fPlotter.SetMisbehaviour(SimMisbehaviour::kGarbage);
    EXPECT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), kPlotterReplyErr);
    EXPECT_EQ(mh, 0);
    // The milling model falls back to 5 mm and 51000 mm with the error.
    UsePlotter("<kBW3Milling>");
    PastTheLateAnswer();
    EXPECT_EQ(ReadSheetSizeProc(&oh, &ov, &mh, &mv), kPlotterReplyErr);
    EXPECT_EQ(oh, kMillingMargin);
    EXPECT_EQ(ov, kMillingMargin);
    EXPECT_EQ(mh, kFallbackSheetLimit);
    EXPECT_EQ(mv, kFallbackSheetLimit);
}

TEST_F(SerialQueries, SheetSizeBeforePlotStoresLimitsAndOrigin) {
    Reply(&SimPlotterReplies::sheet, "40,80,30000,40000\r");
    ASSERT_EQ(ReadSheetSizeBeforePlot(), 0);
    const double k = 0.025 * kPointsPerMillimetre;
    EXPECT_NEAR(GetPlotterMaxH(), 30000 * k, 1e-3);
    EXPECT_NEAR(GetPlotterOriginV(), 80 * k, 1e-3);
    // File output still asks the plotter; a silent one leaves the fallback limits and no error.
    UseFastClock();
    g->outputToFile = true;
    fPlotter.SetMisbehaviour(SimMisbehaviour::kSilence);
    ASSERT_EQ(ReadSheetSizeBeforePlot(), 0);
    EXPECT_TRUE(g->outputToFile);
    EXPECT_EQ(GetPlotterMaxH(), kFallbackSheetLimit);
    EXPECT_EQ(GetPlotterOriginH(), 0);
    // A temporary-file run asks nothing.
    fPlotter.SetMisbehaviour(SimMisbehaviour::kNone);
    fPlotter.ClearReceived();
    g->useOutputFileName = true;
    ASSERT_EQ(ReadSheetSizeBeforePlot(), 0);
    EXPECT_TRUE(fPlotter.Received().empty());
    // Port output returns the query's error and stores nothing.
    g->outputToFile = false;
    g->useOutputFileName = false;
    Reply(&SimPlotterReplies::sheet, "1,1,100,100\r");
    ASSERT_EQ(ReadSheetSizeBeforePlot(), 0);
    fPlotter.SetMisbehaviour(SimMisbehaviour::kSilence);
    EXPECT_EQ(ReadSheetSizeBeforePlot(), kReadTimeOverErr);
    EXPECT_NEAR(GetPlotterMaxH(), 100 * k, 1e-3);
}

TEST_F(SerialQueries, RegisterMarkDistance) {
    Reply(&SimPlotterReplies::registerMarks, "20000,10000\r");
    float a = -1, b = -1;
    ASSERT_EQ(ReadTomboSizeProc(&a, &b), 0);
    EXPECT_NEAR(a, 20000 * 0.025 * kPointsPerMillimetre, 1e-2);
    EXPECT_NEAR(b, 10000 * 0.025 * kPointsPerMillimetre, 1e-2);
    g->leftBottomOrigin = false;
    ASSERT_EQ(ReadTomboSizeProc(&a, &b), 0);
    EXPECT_NEAR(a, 10000 * 0.025 * kPointsPerMillimetre, 1e-2);
    Reply(&SimPlotterReplies::registerMarks, "20000\r");
    EXPECT_EQ(ReadTomboSizeProc(&a, &b), kPlotterReplyErr);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

// The plotter goes away as it is asked (switched off, its cable pulled): the line hangs up, reads on it come back
// empty at once, and each query says at once that the connection went away, not that the plotter was late or
// is not supported.
TEST_F(SerialQueries, ALineThatHangsUpAsItIsAskedSaysSoAtOnce) {
    struct Case {
        const char* what;
        std::function<int32_t()> query;
    };
    const Case cases[] = {
        {"identity", [] { return CheckTolvarPlotter(); }},
        {"sheet",
         [] {
             double oh, ov, mh, mv;
             return ReadSheetSizeProc(&oh, &ov, &mh, &mv);
         }},
        {"register marks",
         [] {
             float a, b;
             return ReadTomboSizeProc(&a, &b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedPlotter plotter;  // a line of its own: the one that hung up is gone
        ASSERT_TRUE(plotter.StartPty());
        ASSERT_TRUE(plotter.Run());
        PlatformSetSerialDevices({{"sim", plotter.PtyPath()}});
        plotter.SetMisbehaviour(SimMisbehaviour::kDropConnection);
        ForgetSystemReason();
        const auto start = std::chrono::steady_clock::now();
        const int32_t err = c.query();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(err, kPlotOutErr);
        char text[512] = "";
        ErrorAlertText(err, text, (int32_t)sizeof text);
        EXPECT_EQ(std::string(text), std::string(Tag2Msg("<kPortGoneMsg>")) + " (" + std::strerror(EIO) + ")");
        EXPECT_LT(seconds, 1.0) << "the query went on reading a line that was gone";
        std::printf("%s: the hang-up was said after %.3f s\n", c.what, seconds);
        plotter.Stop();
    }
    ForgetSystemReason();
}

TEST_F(SerialQueries, WritesToALineThatWentAwayFailAsPlotOut) {
    fPlotter.SetMisbehaviour(SimMisbehaviour::kDropConnection);
    ASSERT_EQ(PortOpen(), 0);
    ASSERT_EQ(PortWrite(3, "OI;"), 0);
    // The plotter drops the line in the same step that takes in the query's bytes.
    ASSERT_TRUE(fPlotter.WaitForBytes(3, 2000));
    EXPECT_EQ(PortWrite(3, "PU;"), kPlotOutErr);
}

// The line settings as a table of settings texts.
TEST(SerialSettings, TermiosFromTheSettingsTexts) {
    struct Case {
        const char* what;
        SerialLineTexts texts;
        int32_t err;
        tcflag_t cflag, iflag;
        speed_t speed;
    };
    const Case cases[] = {
        {"8N1 hardware 9600",
         {"9600bps", "38400bps", "<k8bitsData>", "<kNonParity>", "<kHardHandshake>", "<kRZSeries>"},
         0,
         CS8 | CREAD | HUPCL | CRTSCTS,
         0,
         B9600},
        {"7E1 xon/xoff 19200",
         {"19200bps", "38400bps", "<k7bitsData>", "<kEvenParity>", "<kXonXoffHandshake>", "<kRZSeries>"},
         0,
         CS7 | PARENB | CREAD | HUPCL,
         IXON | IXOFF,
         B19200},
        {"8O1 no handshake 2400",
         {"2400bps", "38400bps", "<k8bitsData>", "<kOddParity>", "<kNone>", "<kRZSeries>"},
         0,
         CS8 | PARENB | PARODD | CREAD | HUPCL,
         0,
         B2400},
        {"RZGXIII takes the second speed",
         {"9600bps", "38400bps", "<k8bitsData>", "<kNonParity>", "", "<kRZGXIIISeries>"},
         0,
         CS8 | CREAD | HUPCL,
         0,
         B38400},
        {"57600 is not offered",
         {"57600bps", "38400bps", "<k8bitsData>", "<kNonParity>", "", "<kRZSeries>"},
         kUnknownErr,
         0,
         0,
         0},
        {"unknown parity",
         {"9600bps", "38400bps", "<k8bitsData>", "<kMarkParity>", "", "<kRZSeries>"},
         kUnknownErr,
         0,
         0,
         0},
        {"speed text is case-sensitive",
         {"9600BPS", "38400bps", "<k8bitsData>", "<kNonParity>", "", "<kRZSeries>"},
         kUnknownErr,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct termios t;
        std::memset(&t, 0x5A, sizeof t);
        ASSERT_EQ(MakeSerialSettings(c.texts, &t), c.err);
        if (c.err) continue;
        EXPECT_EQ(t.c_cflag & ~(tcflag_t)CBAUD, c.cflag);
        EXPECT_EQ(t.c_iflag, c.iflag);
        EXPECT_EQ(t.c_oflag, 0u);
        EXPECT_EQ(t.c_lflag, 0u);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);
        EXPECT_EQ(t.c_cc[VSTART], c.iflag ? 0x11 : 0);
        EXPECT_EQ(t.c_cc[VSTOP], c.iflag ? 0x13 : 0);
    }
}

// A pseudo-terminal keeps speed, input flags and local flags (it always runs 8 bits without parity).
TEST_F(SerialQueries, OpenAppliesTheSettingsToTheLine) {
    std::snprintf(g->handshake, sizeof g->handshake, "<kXonXoffHandshake>");
    std::snprintf(g->baudrate, sizeof g->baudrate, "4800bps");
    ASSERT_EQ(PortOpen(), 0);
    int fd = open(fPlotter.PtyPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    struct termios t;
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    close(fd);
    EXPECT_EQ(cfgetospeed(&t), (speed_t)B4800);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), (tcflag_t)(IXON | IXOFF));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
}

TEST_F(SerialQueries, OpenFailures) {
    std::snprintf(g->port, sizeof g->port, "absent");
    EXPECT_EQ(PortOpen(), kPortNotFoundErr);
    EXPECT_FALSE(HasSystemReason(kPortNotFoundErr)) << "a name not listed has no system reason";
    // Listed, but its device is gone (a plotter unplugged): the open fails with the port's code of a failed
    // open, and the alert says in words that the port is not there, with the system's reason.
    std::snprintf(g->port, sizeof g->port, "other");
    EXPECT_EQ(PortOpen(), kSysPortInUseErr);
    char text[512] = "";
    ErrorAlertText(kSysPortInUseErr, text, (int32_t)sizeof text);
    EXPECT_EQ(std::string(text), std::string(Tag2Msg("<kPortNotFoundMsg>")) + " (" + std::strerror(ENOENT) + ")");
    ForgetSystemReason();
    ErrorAlertText(kSysPortInUseErr, text, (int32_t)sizeof text);
    EXPECT_STREQ(text, Tag2Msg("<kPortInUseMsg>"));
    // Listed, but not to be opened for another reason (here a folder): the same code, with the system's reason.
    PlatformSetSerialDevices({{"folder", "/"}, {"sim", fPlotter.PtyPath()}});
    std::snprintf(g->port, sizeof g->port, "folder");
    EXPECT_EQ(PortOpen(), kSysPortInUseErr);
    ErrorAlertText(kSysPortInUseErr, text, (int32_t)sizeof text);
    EXPECT_EQ(std::string(text), std::string(Tag2Msg("<kPortInUseMsg>")) + " (" + std::strerror(EISDIR) + ")");
    std::snprintf(g->port, sizeof g->port, "sim");
    std::snprintf(g->baudrate, sizeof g->baudrate, "57600bps");
    EXPECT_EQ(PortOpen(), kUnknownErr);
    std::snprintf(g->baudrate, sizeof g->baudrate, "9600bps");
    EXPECT_EQ(CheckTolvarPlotter(), 0) << "the failed open left nothing behind";
}

// Two programs plotting to one plotter: while one has the line, the other's open fails with the port in use,
// and after it closed the other gets the line. The other program is played here by an open of the device that
// takes the lock serial programs take.
TEST_F(SerialQueries, TheLineIsOneProgramsAtATime) {
    int other = open(fPlotter.PtyPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(PortOpen(), kSysPortInUseErr);
    char text[512] = "";
    ErrorAlertText(kSysPortInUseErr, text, (int32_t)sizeof text);
    EXPECT_EQ(std::string(text), std::string(Tag2Msg("<kPortInUseMsg>")) + " (" + std::strerror(EBUSY) + ")");
    ForgetSystemReason();
    close(other);

    // Now this program has the line: the other's open with the lock fails.
    ASSERT_EQ(PortOpen(), 0);
    other = open(fPlotter.PtyPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    close(other);
    // Two jobs at once: the second is refused before it sends a byte, the first goes through whole.
    fPlotter.ClearReceived();
    ASSERT_EQ(PortWrite(6, "IN;PG;"), 0);
    PortClose(PortEnd::kDrain);
    ASSERT_TRUE(fPlotter.WaitForBytes(6, 10000));
    EXPECT_EQ(fPlotter.ReceivedText(), "IN;PG;");
    // Closed, the line is free for the next program and for this one again.
    other = open(fPlotter.PtyPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
    EXPECT_EQ(CheckTolvarPlotter(), 0);
}

TEST_F(SerialQueries, FileOutputTouchesNoDeviceAndOtherKindsAreNotFound) {
    PlatformSetSerialDevices({});
    g->outputToFile = true;
    EXPECT_EQ(PortOpen(), 0);
    EXPECT_EQ(PortClose(PortEnd::kDrop), 0);
    g->outputToFile = false;
    EXPECT_EQ(PortOpen(), kPortNotFoundErr);
    for (int32_t kind : {1, 2, 3, -1}) {
        SCOPED_TRACE(kind);
        g->portType = kind;
        EXPECT_EQ(PortOpen(), kPortNotFoundErr);
    }
}

TEST_F(SerialQueries, UsbSerialAdapterDrainsBeforeClosingAfterAWrite) {
    PlatformSetSerialDevices({{"USA28X1b1P1.1", fPlotter.PtyPath()}});
    std::snprintf(g->port, sizeof g->port, "USA28X1b1P1.1");
    std::snprintf(g->baudrate, sizeof g->baudrate, "19200bps");
    UseFastClock(1);
    ASSERT_EQ(PortOpen(), 0);
    ASSERT_EQ(PortWrite(3, "PU;"), 0);
    // The close takes the adapter and its speed from the settings the line was opened with, whatever the settings
    // say by then (another port and another speed, chosen while the job ran).
    std::snprintf(g->port, sizeof g->port, "sim");
    std::snprintf(g->baudrate, sizeof g->baudrate, "2400bps");
    uint32_t before = sTicks;
    PortClose(PortEnd::kDrain);
    uint32_t waited = sTicks - before;
    EXPECT_GE(waited, 190u);
    EXPECT_LE(waited, 192u);
    std::snprintf(g->port, sizeof g->port, "USA28X1b1P1.1");
    std::snprintf(g->baudrate, sizeof g->baudrate, "19200bps");
    // After a read the line closes at once.
    ASSERT_EQ(PortOpen(), 0);
    ASSERT_EQ(PortWrite(3, "OI;"), 0);
    char reply[kReplyBufferSize + 1] = {};
    ASSERT_EQ(ReadBuff(reply, sizeof reply), 0);
    before = sTicks;
    PortClose(PortEnd::kDrop);
    EXPECT_LE(sTicks - before, 1u);
}

TEST_F(SerialQueries, PortNamesAreEnumeratedInOrderAndTheIndexIsShared) {
    PlatformSetSerialDevices({{"a", "/dev/a"}, {"b", "/dev/b"}, {"c", "/dev/c"}});
    char name[256];
    std::vector<std::string> names;
    while (GetPortName(PortKind::Serial, name)) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    // Stopping early leaves the index where it stopped: the next enumeration goes on from there.
    ASSERT_TRUE(GetPortName(PortKind::Serial, name));
    EXPECT_STREQ(name, "a");
    ASSERT_TRUE(GetPortName(PortKind::Serial, name));
    EXPECT_STREQ(name, "b");
    // The index is shared by the kinds: the USB list (empty here) ends and resets it.
    EXPECT_FALSE(GetPortName(PortKind::Usb, name));
    ASSERT_TRUE(GetPortName(PortKind::Serial, name));
    EXPECT_STREQ(name, "a");
    while (GetPortName(PortKind::Serial, name)) {}
}

// A plotter that stops reading and never goes on (a stalled adapter): a pseudo-terminal whose other side nobody
// reads. No timer ends the write; Cancel does, within the half second, and the port then closes without
// waiting for the bytes left in the line.
namespace {

int sCancelAfterLooks = -1;  // < 0: never
int sCancelLooks = 0;
bool LookedCancel() { return sCancelAfterLooks >= 0 && ++sCancelLooks > sCancelAfterLooks; }
void NoProgress() {}
void NoProgressText(const char*) {}
void NoProgressUpdate(int32_t, int32_t) {}
const ProgressProcs kTestProgress = {NoProgress, NoProgressText, NoProgressUpdate, LookedCancel, NoProgress};

class StalledSerialLine : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        fMaster = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(fMaster, 0);
        ASSERT_EQ(grantpt(fMaster), 0);
        ASSERT_EQ(unlockpt(fMaster), 0);
        PlatformSetSerialDevices({{"stalled", ptsname(fMaster)}});
        std::snprintf(g->port, sizeof g->port, "stalled");
        g->portType = 0;
        fHooks = gFrameHooks.progress;
        gFrameHooks.progress = &kTestProgress;
        sCancelLooks = 0;
    }
    void TearDown() override {
        gFrameHooks.progress = fHooks;
        sCancelAfterLooks = -1;
        PortClose(PortEnd::kDrop);
        PlatformSetTickSource(nullptr);
        PlatformClearSerialDevices();
        if (fMaster >= 0) close(fMaster);
        PlotTest::TearDown();
    }
    // A clock that moves on by 72 minutes at every look.
    void UseDayClock() {
        sTicks = 0;
        sTickStep = 72 * 60 * 60;
        PlatformSetTickSource(SteppingTicks);
    }
    // Milliseconds a write of a job far larger than the line holds takes to end, and its result.
    int32_t WriteJob(double* ms) {
        std::string job(4 << 20, 'X');
        auto start = std::chrono::steady_clock::now();
        int32_t err = PortWrite((long)job.size(), job.data());
        *ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return err;
    }
    int fMaster = -1;
    const ProgressProcs* fHooks = nullptr;
};

}  // namespace

TEST_F(StalledSerialLine, OnlyCancelEndsTheWaitAndThePortThenClosesAtOnce) {
    // A clock that runs a day in the looks of a second: no timer ends the wait.
    UseDayClock();
    ASSERT_EQ(PortOpen(), 0);
    sCancelAfterLooks = 20;
    double ms = 0;
    EXPECT_EQ(WriteJob(&ms), kPlotterHeldErr);
    EXPECT_GE(sTicks, 24u * 60 * 60 * 60) << "a day went by";
    EXPECT_GE(sCancelLooks, 20) << "the write waited for the Cancel";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PortClose(PortEnd::kDrop), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    char text[512] = "";
    ErrorAlertText(kPlotterHeldErr, text, (int32_t)sizeof text);
    EXPECT_STREQ(text, Tag2Msg("<kPlotterHeldMsg>"));
}

// A host killed during a job (kill -9) leaves the line to the next host, also for a user who is not the system's
// administrator, while the other end of the line stays open (the simulated plotter, a relay, a virtual serial
// port); a second host is refused while the first one lives. The hosts are child processes that open the line as
// the port layer does; running as root, the second host runs as the user nobody.
namespace {

// What a child host's open came to, as it sends it back.
struct OpenResult {
    int32_t err = -1;
    uid_t user = 0;
    char text[512] = "";
};

class LineAfterAKilledHost : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        // The line's far end, opened and kept open by the test alone: no thread runs while the hosts fork.
        fMaster = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(fMaster, 0);
        ASSERT_EQ(grantpt(fMaster), 0);
        ASSERT_EQ(unlockpt(fMaster), 0);
        fPath = ptsname(fMaster);
        // A user's serial port is theirs to open (the dialout group); so is this one to everyone.
        ASSERT_EQ(chmod(fPath.c_str(), 0666), 0);
        PlatformSetSerialDevices({{"line", fPath}});
        std::snprintf(g->port, sizeof g->port, "line");
        g->portType = 0;
    }
    void TearDown() override {
        if (fHolder > 0) {
            kill(fHolder, SIGKILL);
            waitpid(fHolder, nullptr, 0);
        }
        PortClose(PortEnd::kDrop);
        PlatformClearSerialDevices();
        if (fMaster >= 0) close(fMaster);
        PlotTest::TearDown();
    }
    // Host A: opens the line, sends the start of a job and stays in it until it is killed.
    void StartHolder() {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        fHolder = fork();
        ASSERT_GE(fHolder, 0);
        if (fHolder == 0) {
            close(ready[0]);
            const char state = PortOpen() == 0 && PortWrite(3, "IN;") == 0 ? 'y' : 'n';
            (void)!write(ready[1], &state, 1);
            for (;;) pause();
        }
        close(ready[1]);
        char state = 0;
        ASSERT_EQ(read(ready[0], &state, 1), 1);
        close(ready[0]);
        ASSERT_EQ(state, 'y') << "the first host opened the line";
    }
    void KillHolder() {
        ASSERT_EQ(kill(fHolder, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(fHolder, &status, 0), fHolder);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        fHolder = 0;
    }
    // Host B: a user other than root (nobody, when the test runs as root) opens the line and closes it again.
    OpenResult OpenAsAnotherHost() {
        int answer[2];
        OpenResult result;
        if (pipe(answer) != 0) return result;
        const pid_t child = fork();
        if (child == 0) {
            close(answer[0]);
            OpenResult r;
            const uid_t nobody = 65534;
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
                                   setresuid(nobody, nobody, nobody) != 0))
                _exit(2);
            r.user = geteuid();
            ForgetSystemReason();
            r.err = PortOpen();
            if (r.err) ErrorAlertText(r.err, r.text, (int32_t)sizeof r.text);
            PortClose(PortEnd::kDrop);
            (void)!write(answer[1], &r, sizeof r);
            _exit(0);
        }
        close(answer[1]);
        if (child > 0 && read(answer[0], &result, sizeof result) != (ssize_t)sizeof result) result.err = -1;
        close(answer[0]);
        if (child > 0) waitpid(child, nullptr, 0);
        return result;
    }

    int fMaster = -1;
    std::string fPath;
    pid_t fHolder = 0;
};

}  // namespace

TEST_F(LineAfterAKilledHost, TheNextHostGetsTheLineAndASecondLiveHostIsRefused) {
    StartHolder();
    OpenResult second = OpenAsAnotherHost();
    EXPECT_NE(second.user, 0u) << "the other host runs as a user who is not root";
    EXPECT_EQ(second.err, kSysPortInUseErr) << "a second host while the first one lives";
    EXPECT_EQ(std::string(second.text), std::string(Tag2Msg("<kPortInUseMsg>")) + " (" + std::strerror(EBUSY) + ")");

    KillHolder();
    // At once and a while later: nothing holds the line any more.
    for (int look = 0; look < 2; look++) {
        if (look) sleep(1);
        const OpenResult next = OpenAsAnotherHost();
        EXPECT_NE(next.user, 0u);
        EXPECT_EQ(next.err, 0) << "look " << look << ": " << next.text;
    }
    ASSERT_EQ(PortOpen(), 0);
    ASSERT_EQ(PortWrite(3, "PG;"), 0);
    EXPECT_EQ(PortClose(PortEnd::kDrain), 0);
}
