// The simulated network plotter: answers discovery on loopback UDP and serves the command stream on TCP.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimulatedPlotter.h"

// How the plotter answers the two discovery questions.
enum class SimLanAnswer {
    kAvailable,       // answers "who?" and says it is free
    kOff,             // answers "who?" and says "OFF"
    kSilent,          // answers nothing
    kNoAvailability,  // answers "who?" but not whether it is free
    kTwice,           // answers every question twice
    kGarbage,         // answers "who?" with malformed replies only
    kGarbageStream,   // answers each question with a malformed reply every 10 ms for 5 s
};

// Plotter N lives on 127.0.0.N: it receives the broadcast on the broadcast address (a socket bound to
// 127.0.0.N does not see it), answers from 127.0.0.N, and listens for the command stream there.
class SimulatedLanPlotter {
public:
    SimulatedLanPlotter(int n, const std::string& name);
    ~SimulatedLanPlotter();
    SimulatedLanPlotter(const SimulatedLanPlotter&) = delete;
    SimulatedLanPlotter& operator=(const SimulatedLanPlotter&) = delete;

    // Binds the discovery sockets and the TCP listener and starts answering. False on failure.
    bool Start(uint16_t discoveryPort, uint16_t commandPort, const char* broadcast = "127.255.255.255");
    void Stop();
    void SetAnswer(SimLanAnswer answer);
    // The "who?" reply as sent (for tests of the parser against what the plotter says).
    std::string WhoReply() const;
    std::string Address() const { return fAddress; }
    int WhoQuestions() const;
    int PlotterQuestions() const;
    // Whether a stream of malformed replies (kGarbageStream) is still going to someone.
    bool Streaming() const;
    // The TCP side: the same plotter that serves the pseudo-terminal, on 127.0.0.N.
    SimulatedPlotter& Plotter() { return fPlotter; }

private:
    void Loop();
    void Reply(int socket, const std::string& bytes, const void* to, unsigned size);
    int fN;
    std::string fName;
    std::string fAddress;
    SimulatedPlotter fPlotter;
    mutable std::mutex fLock;
    SimLanAnswer fAnswer = SimLanAnswer::kAvailable;
    int fBroadcastSocket = -1;
    int fOwnSocket = -1;
    int fWake[2] = {-1, -1};
    std::thread fThread;
    int fWho = 0;
    int fAsked = 0;
    struct Stream {
        sockaddr_storage to;
        unsigned size;
        std::chrono::steady_clock::time_point until;
    };
    std::vector<Stream> fStreams;  // used by the loop's thread alone; fStreaming mirrors whether it is empty
    bool fStreaming = false;
};

// A port on loopback that is free now (for a test's discovery and command ports).
uint16_t SimFreeLoopbackPort(bool udp);
