// The simulated plotter's loopback TCP side: answers, records every byte, drops on request.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "SimulatedPlotter.h"

static int Connect(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    if (connect(fd, (struct sockaddr*)&sa, sizeof sa) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads until a CR, the peer closes or a second passes; returns what came.
static std::string ReadReply(int fd) {
    std::string reply;
    char c;
    // The loop only stops on a CR once at least one byte has arrived, so a reply without a CR is
    // returned when the wait or the peer ends it.
    while (reply.empty() || reply.back() != '\r') {
        struct pollfd p = {fd, POLLIN, 0};
        // Each byte waits up to 1000 ms; a time-out, a poll error, or read returning 0 because the
        // peer closed all end the loop with what came so far.
        if (poll(&p, 1, 1000) <= 0 || read(fd, &c, 1) != 1) break;
        reply += c;
    }
    return reply;
}

TEST(SimulatedPlotter, AnswersOverLoopbackAndRecordsEveryConnection) {
    char folder[] = "/tmp/velosta-sim-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    SimulatedPlotter plotter;
    EXPECT_FALSE(plotter.StartTcp("0.0.0.0")) << "only loopback addresses, never every interface";
    // Port 0 lets the system pick a free port, which TcpPort then reports for Connect.
    ASSERT_TRUE(plotter.StartTcp("127.0.0.1", 0));
    plotter.SetRecordFolder(folder);
    ASSERT_TRUE(plotter.Run());
    int fd = Connect(plotter.TcpPort());
    ASSERT_GE(fd, 0);
    // The explicit length of 11 keeps the trailing zero byte, which a plain C string would cut
    // off.
    const std::string query("GT\x01\x80OI;GT\x01\x00", 11);
    ASSERT_EQ(send(fd, query.data(), query.size(), MSG_NOSIGNAL), (ssize_t)query.size());
    EXPECT_EQ(ReadReply(fd), "7580B\r");
    ASSERT_EQ(send(fd, "OH;", 3, MSG_NOSIGNAL), 3);
    EXPECT_EQ(ReadReply(fd), "0,0,40000,30000\r");
    close(fd);
    int second = Connect(plotter.TcpPort());
    ASSERT_GE(second, 0);
    ASSERT_EQ(send(second, "JO;", 3, MSG_NOSIGNAL), 3);
    EXPECT_EQ(ReadReply(second), "20000,10000\r");
    close(second);
    EXPECT_EQ(plotter.Connections(), 2);
    EXPECT_EQ(plotter.Commands(), (std::vector<std::string>{"OI", "OH", "JO"}));
    EXPECT_EQ(plotter.FramesBegun(), 1);
    EXPECT_EQ(plotter.FramesEnded(), 1);
    plotter.Stop();
    std::ifstream first(std::string(folder) + "/tcp-1.bin", std::ios::binary);
    std::string recorded((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    // The first connection's recording is the 11-byte query followed by "OH;", 14 bytes; the
    // second connection's "JO;" is not in this file.
    EXPECT_EQ(recorded, query + "OH;");
    std::filesystem::remove_all(folder);
}

TEST(SimulatedPlotter, DropsTheConnectionInsteadOfAnswering) {
    SimulatedPlotter plotter;
    ASSERT_TRUE(plotter.StartTcp());
    plotter.SetMisbehaviour(SimMisbehaviour::kDropConnection);
    ASSERT_TRUE(plotter.Run());
    int fd = Connect(plotter.TcpPort());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, "OI;", 3, MSG_NOSIGNAL), 3);
    char c;
    struct pollfd p = {fd, POLLIN, 0};
    // A peer that closes also makes the socket readable, so poll returns 1 and the read then
    // returns 0 bytes.
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    EXPECT_EQ(read(fd, &c, 1), 0) << "the peer closed without a reply";
    close(fd);
}
