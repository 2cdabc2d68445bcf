// The LAN port and discovery against simulated network plotters on loopback (127.0.0.N).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "LanReplies.h"
#include "LoopbackGuard.h"
#include "PlotTestSupport.h"
#include "PlotterQueries.h"
#include "Ports.h"
#include "Preferences.h"
#include "SimulatedLanPlotter.h"

using Clock = std::chrono::steady_clock;

class LanPort : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        // Whatever runs this, nothing leaves loopback.
        setenv("VELOSTA_LOOPBACK_ONLY", "1", 1);
        g->portType = 2;
        g->lanDiscoveryPort = SimFreeLoopbackPort(true);
        g->lanCommandPort = SimFreeLoopbackPort(false);
        ASSERT_NE(g->lanDiscoveryPort, 0);
        ASSERT_NE(g->lanCommandPort, 0);
    }
    void TearDown() override {
        PortClose(PortEnd::kDrop);
        fPlotters.clear();
        PlotTest::TearDown();
    }
    SimulatedLanPlotter& Add(int n, const std::string& name, SimLanAnswer answer = SimLanAnswer::kAvailable) {
        fPlotters.push_back(std::make_unique<SimulatedLanPlotter>(n, name));
        SimulatedLanPlotter& p = *fPlotters.back();
        EXPECT_TRUE(p.Start((uint16_t)g->lanDiscoveryPort, (uint16_t)g->lanCommandPort));
        p.SetAnswer(answer);
        return p;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        char name[256];
        while (GetPortName(PortKind::Lan, name)) names.push_back(name);
        return names;
    }
    // A plotter of the test's own making: a listener on the command port of 127.0.0.3, which the port is set to.
    // -1 when it cannot listen.
    static int ListenAsPlotter() {
        int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0) return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons((uint16_t)g->lanCommandPort);
        inet_pton(AF_INET, "127.0.0.3", &address.sin_addr);
        if (bind(listener, (sockaddr*)&address, sizeof address) != 0 || listen(listener, 1) != 0) {
            close(listener);
            return -1;
        }
        std::strcpy(g->lanPort, "127.0.0.3");
        return listener;
    }
    std::vector<std::unique_ptr<SimulatedLanPlotter>> fPlotters;
};

TEST(LanReplies, WhoReplyIsCheckedAgainstBothEnds) {
    const std::string p = "netconfig:inf:who?:";
    struct Case {
        const char* what;
        std::string reply;
        bool ok;
        const char* name;
        const char* address;
    };
    const Case cases[] = {
        {"plotter", p + "RZ-GX3 / 127.0.0.2", true, "RZ-GX3", "127.0.0.2"},
        {"name with a slash: the last one counts", p + "A/B / 127.0.0.9", true, "A/B", "127.0.0.9"},
        {"no slash", p + "RZ-GX3 127.0.0.2", false, "", ""},
        {"slash at the end", p + "RZ-GX3 /", false, "", ""},
        {"slash one before the end", p + "RZ-GX3 / ", false, "", ""},
        {"slash before the name's start", "/ 127.0.0.2", false, "", ""},
        {"slash right at the name's start", p + "/ 127.0.0.2", false, "", ""},
        {"empty name", p + " / 127.0.0.2", false, "", ""},
        {"address out of range", p + "X / 300.1.1.1", false, "", ""},
        {"address with a tail", p + "X / 1.2.3.4x", false, "", ""},
        {"address of 64 characters", p + "X / " + std::string(64, '1'), false, "", ""},
        {"empty reply", "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectedInfo info{"unchanged", "unchanged"};
        EXPECT_EQ(ParseWhoReply(c.reply.data(), c.reply.size(), &info), c.ok);
        if (c.ok) {
            EXPECT_EQ(info.name, c.name);
            EXPECT_EQ(info.address, c.address);
        } else {
            EXPECT_EQ(info.name, "unchanged");
        }
    }
    // A reply of 300 bytes is read as its first 255; a zero byte ends the text.
    std::string longReply = p + std::string(240, 'n') + " / 127.0.0.2";
    ConnectedInfo info;
    EXPECT_FALSE(ParseWhoReply(longReply.data(), longReply.size(), &info));
    std::string withZero = p + "N / 127.0.0.2" + std::string(1, '\0') + "junk";
    ASSERT_TRUE(ParseWhoReply(withZero.data(), withZero.size(), &info));
    EXPECT_EQ(info.address, "127.0.0.2");
}

TEST(LanReplies, OnlyExactlyOffMeansUnavailable) {
    const std::string p = "netconfig:inf:Plotter?:";
    EXPECT_FALSE(PlotterReplyAvailable((p + "OFF").data(), p.size() + 3));
    EXPECT_TRUE(PlotterReplyAvailable((p + "ON").data(), p.size() + 2));
    EXPECT_TRUE(PlotterReplyAvailable((p + "OFF ").data(), p.size() + 4));
    EXPECT_TRUE(PlotterReplyAvailable("short", 5));
}

TEST_F(LanPort, DiscoveryListsOnlyPlottersThatSayTheyAreFree) {
    Add(2, "RZ-GX3-A");
    SimulatedLanPlotter& off = Add(3, "RZ-GX3-B", SimLanAnswer::kOff);
    SimulatedLanPlotter& mute = Add(4, "RZ-GX3-C", SimLanAnswer::kNoAvailability);
    EXPECT_EQ(Names(), (std::vector<std::string>{"RZ-GX3-A"}));
    std::vector<ConnectedInfo> list;
    ASSERT_EQ(GetConnectedInfoList(list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].address, "127.0.0.2");
    // Three rounds of "who?" in each search; the OFF one was asked once, the one that never says asked three times.
    EXPECT_EQ(off.WhoQuestions(), 6);
    EXPECT_EQ(off.PlotterQuestions(), 2);
    EXPECT_EQ(mute.PlotterQuestions(), 6);
}

TEST_F(LanPort, DuplicateRepliesGiveOneEntryAndOneNameOnTwoAddressesTwo) {
    Add(2, "Twice", SimLanAnswer::kTwice);
    Add(3, "Same");
    Add(4, "Same");
    std::vector<ConnectedInfo> list;
    ASSERT_EQ(GetConnectedInfoList(list), 0);
    // The list is in the order the replies arrived, which the plotters' threads decide.
    std::vector<std::string> entries;
    for (const ConnectedInfo& c : list) entries.push_back(c.name + "@" + c.address);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Same@127.0.0.3", "Same@127.0.0.4", "Twice@127.0.0.2"}));
}

TEST_F(LanPort, MalformedRepliesAreSkipped) {
    Add(2, "Good");
    Add(3, "Bad", SimLanAnswer::kGarbage);
    Add(4, "Nothing", SimLanAnswer::kSilent);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Good"}));
}

// A plotter that answers every question with a stream of malformed replies for seconds: the search keeps to its
// own deadline and ends while the stream still goes on, and the plotter that answers properly is listed.
TEST_F(LanPort, AStreamOfMalformedRepliesDoesNotHoldTheSearch) {
    SimulatedLanPlotter& noisy = Add(4, "RZ-NOISE", SimLanAnswer::kGarbageStream);
    Add(2, "RZ-GX3");
    EXPECT_EQ(Names(), std::vector<std::string>{"RZ-GX3"});
    EXPECT_GE(noisy.WhoQuestions(), 3);
    EXPECT_TRUE(noisy.Streaming()) << "the search ended while the malformed replies still came";
}

TEST_F(LanPort, AnAddressIsUsedWithoutDiscoveryAndANameIsLookedUpEachTime) {
    SimulatedLanPlotter& p = Add(2, "RZ-GX3");
    // Each question of the search waits half a second for the plotter's answer: its thread may wait that long for a
    // processor on a busy machine.
    g->lanDiscoveryWait = 500;
    std::strcpy(g->ipAddress, "127.0.0.2");
    g->ipAddressCheck = true;
    ASSERT_EQ(PortOpen(), 0);
    ASSERT_EQ(PortWrite(6, "PU0,0;"), 0);
    PortClose(PortEnd::kDrain);
    EXPECT_EQ(p.WhoQuestions(), 0);
    EXPECT_TRUE(p.Plotter().WaitForBytes(6, 2000));
    EXPECT_EQ(p.Plotter().ReceivedText(), "PU0,0;");
    g->ipAddressCheck = false;
    std::strcpy(g->lanPort, "RZ-GX3");
    for (int open = 1; open <= 2; open++) {
        ASSERT_EQ(PortOpen(), 0);
        PortClose(PortEnd::kDrop);
        EXPECT_EQ(p.WhoQuestions(), 3 * open);
    }
}

TEST_F(LanPort, NoPlotterAtTheSettingIsPortNotFound) {
    Add(2, "RZ-GX3");
    struct Case {
        const char* what;
        const char* setting;
    };
    const Case cases[] = {
        {"a name nobody answers to", "Elsewhere"},
        {"an address where nothing listens (refused)", "127.0.0.9"},
        {"four numbers out of range", "300.1.1.1"},
        {"four numbers with a tail", "127.0.0.2x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(g->lanPort, c.setting);
        auto start = Clock::now();
        EXPECT_EQ(PortOpen(), kPortNotFoundErr);
        EXPECT_FALSE(PortIsOpen());
        // A refused connection is known at once, not after the 5-second wait.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    }
    EXPECT_EQ(PortWrite(3, "abc"), kPortNotFoundErr);
}

TEST_F(LanPort, QueriesAndRepliesOverTheConnection) {
    SimulatedLanPlotter& p = Add(2, "RZ-GX3");
    std::strcpy(g->lanPort, "127.0.0.2");
    EXPECT_EQ(CheckTolvarPlotter(), 0);
    EXPECT_EQ(p.Plotter().Commands(), (std::vector<std::string>{"OI", "ZI"}));
    // A reply of 64 bytes read into 64 is cut to 63 and terminated.
    SimPlotterReplies r;
    r.identity = std::string(63, 'i') + "\r";
    p.Plotter().SetReplies(r);
    ASSERT_EQ(PortOpen(), 0);
    ASSERT_EQ(PortWrite(3, "OI;"), 0);
    char buffer[64];
    ASSERT_EQ(ReadBuff(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), std::string(63, 'i'));
    // No reply: a time-out, and the connection is closed before the caller's close.
    p.Plotter().SetMisbehaviour(SimMisbehaviour::kSilence);
    ReadBuffClear();
    g->lanReplyTimeout = 300;
    ASSERT_EQ(PortWrite(3, "OI;"), 0);
    EXPECT_EQ(ReadBuff(buffer, sizeof buffer), kReadTimeOverErr);
    EXPECT_FALSE(PortIsOpen());
    EXPECT_EQ(PortClose(PortEnd::kDrop), 0);
}

TEST_F(LanPort, PlotterClosingMidJobIsAnErrorNotTheHostsDeath) {
    SimulatedLanPlotter& p = Add(2, "RZ-GX3");
    p.Plotter().SetMisbehaviour(SimMisbehaviour::kDropConnection);
    std::strcpy(g->lanPort, "127.0.0.2");
    ASSERT_EQ(PortOpen(), 0);
    ASSERT_EQ(PortWrite(3, "OI;"), 0);  // the plotter drops the connection at the query
    std::string block(10240, 'b');
    int32_t err = 0;
    for (int i = 0; i < 20 && err == 0; i++) err = PortWrite((long)block.size(), block.data());
    EXPECT_NE(err, 0);
    EXPECT_NE(err, kPortNotFoundErr);  // the system's code for a broken connection
    EXPECT_FALSE(PortIsOpen());
    // The alert says that the plotter closed the connection, not "error 32".
    char text[512] = "";
    ErrorAlertText(err, text, (int32_t)sizeof text);
    EXPECT_EQ(std::string(text), std::string("<kLanClosedErrMsg> (") + std::strerror(err) + ")");
    ForgetSystemReason();
}

// A plotter that resets the connection while the port waits for its reply: the alert says that the plotter
// closed the connection, not the system's bare number, and the port is closed.
TEST_F(LanPort, AConnectionResetWhileReadingSaysThePlotterClosedIt) {
    const int listener = ListenAsPlotter();
    ASSERT_GE(listener, 0);
    ASSERT_EQ(PortOpen(), 0);
    int plotter = accept(listener, nullptr, nullptr);
    ASSERT_GE(plotter, 0);
    linger reset = {1, 0};
    ASSERT_EQ(setsockopt(plotter, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    close(plotter);
    char buffer[64];
    const int32_t err = ReadBuff(buffer, sizeof buffer);
    EXPECT_EQ(err, ECONNRESET);
    EXPECT_FALSE(PortIsOpen());
    char text[512] = "";
    ErrorAlertText(err, text, (int32_t)sizeof text);
    EXPECT_EQ(std::string(text), std::string("<kLanClosedErrMsg> (") + std::strerror(ECONNRESET) + ")");
    ForgetSystemReason();
    close(listener);
}

// A plotter that closes the connection as it is asked: each query says at once that the plotter closed it, rather
// than reading an empty connection again and again until the reply time-out.
TEST_F(LanPort, AQueryOnAConnectionThePlotterClosesSaysSoAtOnce) {
    SimulatedLanPlotter& p = Add(2, "RZ-GX3");
    p.Plotter().SetMisbehaviour(SimMisbehaviour::kDropConnection);
    std::strcpy(g->lanPort, "127.0.0.2");
    for (int query = 0; query < 2; query++) {
        SCOPED_TRACE(query == 0 ? "identity" : "sheet");
        const auto start = Clock::now();
        double oh, ov, mh, mv;
        const int32_t err = query == 0 ? CheckTolvarPlotter() : ReadSheetSizeProc(&oh, &ov, &mh, &mv);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(err, ECONNRESET);
        char text[512] = "";
        ErrorAlertText(err, text, (int32_t)sizeof text);
        EXPECT_STREQ(text, "<kLanClosedErrMsg>");
        EXPECT_LT(seconds, 1.5) << "the query went on reading a connection that was closed";
        EXPECT_FALSE(PortIsOpen());
        std::printf("the closed connection was said after %.3f s\n", seconds);
    }
}

// The end of a job on the network: once the plotter has acknowledged every byte, the port shuts its sending side and
// waits up to 2 s for the plotter to end the connection. A plotter that resets it instead (one whose network stack
// ends every connection so, or a relay that dropped the last bytes it held) had the whole job acknowledged, but may
// not have read it: the job fails with an alert that says the plotter received the whole job and ended the
// connection abruptly, not that the job should simply be sent again. One that ends it in order, or keeps it past the
// wait, ends the job well.
TEST_F(LanPort, TheEndOfAJobWaitsForThePlotterToEndTheConnection) {
    enum class Peer { kEndsInOrder, kResetsWithBytesUnread, kKeepsIt };
    struct Case {
        const char* what;
        Peer peer;
        int32_t err;
    };
    const Case cases[] = {
        {"ends the connection in order", Peer::kEndsInOrder, 0},
        {"resets it with the last bytes unread", Peer::kResetsWithBytesUnread, ECONNRESET},
        {"keeps it open past the wait", Peer::kKeepsIt, 0},
    };
    const int listener = ListenAsPlotter();
    ASSERT_GE(listener, 0);
    const std::string job(20000, 'j');
    constexpr size_t kUnread = 2144;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::thread plotter([&] {
            int fd = accept(listener, nullptr, nullptr);
            if (fd < 0) return;
            std::vector<char> buffer(job.size());
            size_t got = 0;
            const size_t want = c.peer == Peer::kResetsWithBytesUnread ? job.size() - kUnread : job.size();
            for (ssize_t n = 1; got < want && n > 0; got += (size_t)(n > 0 ? n : 0))
                n = recv(fd, buffer.data(), want - got, 0);
            // The port's end of its sending side, then the plotter's answer to it.
            pollfd p = {fd, POLLRDHUP, 0};
            poll(&p, 1, 5000);
            if (c.peer == Peer::kKeepsIt) std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            close(fd);  // with bytes unread, the system resets the connection
        });
        ASSERT_EQ(PortOpen(), 0);
        ASSERT_EQ(PortWrite((long)job.size(), job.data()), 0);
        const auto start = Clock::now();
        const int32_t err = PortClose(PortEnd::kDrain);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        plotter.join();
        EXPECT_EQ(err, c.err);
        if (c.err) {
            char text[512] = "";
            ErrorAlertText(err, text, (int32_t)sizeof text);
            EXPECT_EQ(std::string(text), std::string("<kLanResetAfterJobMsg> (") + std::strerror(ECONNRESET) + ")");
            ForgetSystemReason();
        }
        EXPECT_LT(seconds, 4.0) << "the wait for the plotter's end is not capped";
        std::printf("%s: the close took %.2f s\n", c.what, seconds);
    }
    close(listener);
}

// A second identity that does not come in time keeps the code of a plotter that is not supported, and the
// alert says that the plotter did not answer in time.
TEST_F(LanPort, ALateIdentityReplySaysThePlotterDidNotAnswerInTime) {
    SimulatedLanPlotter& p = Add(2, "RZ-GX3");
    std::strcpy(g->lanPort, "127.0.0.2");
    g->lanReplyTimeout = 300;
    SimPlotterReplies late;
    late.secondIdentity = "";
    p.Plotter().SetReplies(late);
    EXPECT_EQ(CheckTolvarPlotter(), kNotTolvarPlotterErr);
    char text[512] = "";
    ErrorAlertText(kNotTolvarPlotterErr, text, (int32_t)sizeof text);
    EXPECT_STREQ(text, "<kReadTimeOverMsg>");
    // A plotter that answers with another identity is still not supported.
    p.Plotter().SetReplies(SimPlotterReplies{});
    p.Plotter().SetMisbehaviour(SimMisbehaviour::kWrongIdentity);
    EXPECT_EQ(CheckTolvarPlotter(), kNotTolvarPlotterErr);
    ErrorAlertText(kNotTolvarPlotterErr, text, (int32_t)sizeof text);
    EXPECT_STREQ(text, "<kNotTolvarPlotterMsg>");
}

TEST_F(LanPort, DestinationsOutsideLoopbackAreRefused) {
    EXPECT_STREQ(std::getenv("VELOSTA_LOOPBACK_ONLY"), "1");
    in_addr outside, inside;
    inet_pton(AF_INET, "0.0.0.0", &outside);
    inet_pton(AF_INET, "127.1.2.3", &inside);
    EXPECT_FALSE(PlatformDestinationAllowed(outside));
    EXPECT_TRUE(PlatformDestinationAllowed(inside));
    // The default broadcast address is refused: the discovery fails and lists nothing.
    std::strcpy(g->lanBroadcastAddress, kDefaultLanBroadcastAddress);
    std::vector<ConnectedInfo> list;
    EXPECT_NE(GetConnectedInfoList(list), 0);
    EXPECT_TRUE(list.empty());
    // A plotter address outside loopback is never connected to.
    std::strcpy(g->lanPort, "0.0.0.0");
    EXPECT_EQ(PortOpen(), kPortNotFoundErr);
    EXPECT_FALSE(PortIsOpen());
}
