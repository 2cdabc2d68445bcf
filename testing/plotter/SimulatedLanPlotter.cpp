// The simulated network plotter's discovery answers and its TCP command stream.
#include "SimulatedLanPlotter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstring>
#include <vector>

// The simulated network plotter answers discovery datagrams on two loopback UDP sockets, one bound
// to the given broadcast address and one to its own 127.0.0.n address, and leaves the TCP command
// stream to fPlotter. Start opens the sockets and a wake pipe, starts the TCP plotter, then runs
// Loop on its own thread until Stop wakes it through the pipe. SetAnswer picks how Loop answers
// each question, and the question counters and streaming flag are shared with other threads under
// fLock. fStreams is used only by the loop thread.
static constexpr char kWho[] = "netconfig:inf:who?";
static constexpr char kPlotter[] = "netconfig:inf:Plotter?";

SimulatedLanPlotter::SimulatedLanPlotter(int n, const std::string& name)
    : fN(n), fName(name), fAddress("127.0.0." + std::to_string(n)) {}

SimulatedLanPlotter::~SimulatedLanPlotter() { Stop(); }

// Returns -1 for an unparsable address, any address whose first octet is not 127, or a failed
// socket or bind, so that nothing outside loopback is ever bound.
static int BoundUdp(const char* address, uint16_t port) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (inet_pton(AF_INET, address, &a.sin_addr) != 1 || (ntohl(a.sin_addr.s_addr) >> 24) != 127) return -1;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, (sockaddr*)&a, sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Any failed step calls Stop, which closes whatever descriptors were already opened.
bool SimulatedLanPlotter::Start(uint16_t discoveryPort, uint16_t commandPort, const char* broadcast) {
    if (fN < 1 || fN > 254) return false;
    fBroadcastSocket = BoundUdp(broadcast, discoveryPort);
    fOwnSocket = BoundUdp(fAddress.c_str(), discoveryPort);
    if (fBroadcastSocket < 0 || fOwnSocket < 0 || pipe(fWake) != 0) {
        Stop();
        return false;
    }
    if (!fPlotter.StartTcp(fAddress.c_str(), commandPort) || !fPlotter.Run()) {
        Stop();
        return false;
    }
    fThread = std::thread([this] { Loop(); });
    return true;
}

// The byte written to fWake[1] makes poll report fWake[0], so Loop returns; the join comes before
// the closes so the thread never polls a closed descriptor. Each descriptor is set to -1 once it
// is handled, so a second Stop (the destructor after a failed Start) closes nothing twice.
void SimulatedLanPlotter::Stop() {
    if (fThread.joinable()) {
        char b = 1;
        (void)!write(fWake[1], &b, 1);
        fThread.join();
    }
    fPlotter.Stop();
    for (int* fd : {&fBroadcastSocket, &fOwnSocket, &fWake[0], &fWake[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

void SimulatedLanPlotter::SetAnswer(SimLanAnswer answer) {
    std::lock_guard<std::mutex> lock(fLock);
    fAnswer = answer;
}

std::string SimulatedLanPlotter::WhoReply() const {
    // The name from byte 19; one byte before the "/" and one after it; then the address.
    return std::string(kWho) + ":" + fName + " / " + fAddress;
}

int SimulatedLanPlotter::WhoQuestions() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fWho;
}

bool SimulatedLanPlotter::Streaming() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fStreaming;
}

int SimulatedLanPlotter::PlotterQuestions() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fAsked;
}

void SimulatedLanPlotter::Reply(int, const std::string& bytes, const void* to, unsigned size) {
    // Answers go out from the plotter's own address, whichever socket heard the question.
    sendto(fOwnSocket, bytes.data(), bytes.size(), 0, (const sockaddr*)to, size);
}

void SimulatedLanPlotter::Loop() {
    for (;;) {
        pollfd fds[3] = {{fWake[0], POLLIN, 0}, {fBroadcastSocket, POLLIN, 0}, {fOwnSocket, POLLIN, 0}};
        // Without pending streams poll waits indefinitely for a question or the wake byte; with
        // streams it times out after 10 ms, so their datagrams keep going out when nothing
        // arrives.
        const int ready = poll(fds, 3, fStreams.empty() ? -1 : 10);
        // Streams of malformed replies: one datagram each every 10 ms until their end.
        const auto now = std::chrono::steady_clock::now();
        for (auto s = fStreams.begin(); s != fStreams.end();) {
            if (now >= s->until) {
                s = fStreams.erase(s);
                continue;
            }
            Reply(-1, "short", &s->to, s->size);
            ++s;
        }
        {
            std::lock_guard<std::mutex> lock(fLock);
            fStreaming = !fStreams.empty();
        }
        // After a poll error the revents are not read; the loop simply polls again.
        if (ready < 0) continue;
        if (fds[0].revents) return;
        for (int i = 1; i < 3; i++) {
            if (!(fds[i].revents & POLLIN)) continue;
            char buffer[512];
            sockaddr_in from;
            socklen_t size = sizeof from;
            ssize_t n = recvfrom(fds[i].fd, buffer, sizeof buffer, 0, (sockaddr*)&from, &size);
            if (n <= 0) continue;
            std::string question(buffer, (size_t)n);
            SimLanAnswer answer;
            {
                std::lock_guard<std::mutex> lock(fLock);
                answer = fAnswer;
            }
            std::vector<std::string> replies;
            // sizeof kWho counts the terminating zero byte, so only a question that ends in a NUL
            // byte matches; the same holds for kPlotter.
            if (question == std::string(kWho, sizeof kWho)) {
                std::lock_guard<std::mutex> lock(fLock);
                fWho++;
                // Each garbage reply breaks one part of the who reply's form: a missing address, a
                // missing slash, a bad octet, trailing text, an overlong address or an empty name.
                if (answer == SimLanAnswer::kGarbage) {
                    const std::string p = std::string(kWho) + ":";
                    replies = {"short",
                               p + fName + " / ",  // no address after the "/"
                               p + fName + " no slash " + fAddress,
                               "/" + std::string(30, 'x'),  // the "/" before the name's start
                               p + fName + " / 300.1.1.1",
                               p + fName + " / 1.2.3.4x",
                               p + fName + " / " + std::string(64, '1'),
                               p + " / " + fAddress};  // an empty name
                } else if (answer != SimLanAnswer::kSilent) {
                    replies = {WhoReply()};
                }
            } else if (question == std::string(kPlotter, sizeof kPlotter)) {
                std::lock_guard<std::mutex> lock(fLock);
                fAsked++;
                std::string state = answer == SimLanAnswer::kOff ? "OFF" : "ON";
                if (answer != SimLanAnswer::kSilent && answer != SimLanAnswer::kNoAvailability)
                    replies = {std::string(kPlotter) + ":" + state};
            }
            // A garbage stream drops the normal replies and sends "short" to the asker every loop
            // pass for five seconds; any question, even an unknown one, starts a further stream.
            if (answer == SimLanAnswer::kGarbageStream) {
                Stream stream{};
                std::memcpy(&stream.to, &from, size);
                stream.size = size;
                stream.until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                fStreams.push_back(stream);
                std::lock_guard<std::mutex> lock(fLock);
                fStreaming = true;
                replies.clear();
            }
            // kTwice sends the first reply once more, so the same plotter is heard twice.
            if (answer == SimLanAnswer::kTwice && !replies.empty()) replies.push_back(replies.front());
            for (const std::string& r : replies) Reply(fds[i].fd, r, &from, size);
        }
    }
}

// Binding port 0 lets the system choose a free loopback port, which is read back before the socket
// closes; 0 means no port was found.
uint16_t SimFreeLoopbackPort(bool udp) {
    int fd = socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    uint16_t port = 0;
    if (bind(fd, (sockaddr*)&a, sizeof a) == 0 && getsockname(fd, (sockaddr*)&a, &size) == 0) port = ntohs(a.sin_port);
    close(fd);
    return port;
}
