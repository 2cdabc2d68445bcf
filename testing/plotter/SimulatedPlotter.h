// The simulated plotter: a pseudo-terminal and loopback TCP peer that answers the plotter's queries.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What the simulated plotter does with a query.
enum class SimMisbehaviour {
    kNone,            // answers every query
    kSilence,         // answers nothing
    kWrongIdentity,   // answers the identity query with another plotter's identity
    kGarbage,         // answers every query with bytes that are no reply
    kSplitReply,      // sends each reply in two pieces, the second after the split delay
    kSlowReply,       // sends each reply after the slow delay
    kDropConnection,  // drops the connection instead of answering
};

struct SimPlotterReplies {
    std::string identity = "7580B\r";              // "OI;"
    std::string secondIdentity = "VELOSTA-SIM\r";  // "ZI;"
    std::string sheet = "0,0,40000,30000\r";       // "OH;" (TPL-IIc and HP-GL)
    std::string sheetTpl1 = "40000,30000\r";       // the TPL-Ic sheet query (3D 0D 0D 55)
    std::string registerMarks = "20000,10000\r";   // "JO;"
    std::string wrongIdentity = "7475A\r";
    std::string garbage = "\x7f?#garbage\r";
};

class SimulatedPlotter {
public:
    SimulatedPlotter();
    ~SimulatedPlotter();
    SimulatedPlotter(const SimulatedPlotter&) = delete;
    SimulatedPlotter& operator=(const SimulatedPlotter&) = delete;

    // Opens a pseudo-terminal in raw mode; returns false on failure. PtyPath is the device to open.
    bool StartPty();
    const std::string& PtyPath() const { return fPtyPath; }
    // Listens on a loopback address (port 0 picks a free port); returns false on failure or when the
    // address is not in 127.0.0.0/8.
    bool StartTcp(const char* address = "127.0.0.1", uint16_t port = 0);
    uint16_t TcpPort() const { return fTcpPort; }
    // Every connection's bytes are also appended to <folder>/<connection>.bin ("pty", "tcp-1", ...).
    void SetRecordFolder(const std::string& folder);
    // Starts the service thread after StartPty and/or StartTcp.
    bool Run();
    void Stop();

    void SetReplies(const SimPlotterReplies& replies);
    // Sends bytes that no query asked for to every open connection (stale input on the line).
    void SendUnsolicited(const std::string& bytes);
    void SetMisbehaviour(SimMisbehaviour what, int delayMs = 200);
    // A plotter paused at its panel: it stops reading once `bytes` bytes in all have arrived (from every
    // connection), and the sender's line or socket fills up; Resume reads on. Holding tells whether it has
    // stopped now.
    void HoldAfter(size_t bytes);
    void Resume();
    bool Holding() const;
    // A plotter that reads in steps (one under flow control taking a block at a time, one whose buffer frees as it
    // cuts): it reads at most `block` bytes, then nothing for `pauseMs`, and so on (block 0: reads at once, as
    // default).
    void ReadInSteps(size_t block, int pauseMs);
    // The plotter goes away (switched off, its cable pulled): every open connection closes, bytes it has not read
    // unread (the network connection is reset), and the pseudo-terminal hangs up. When it returns, the other end
    // sees the hang-up and the reset.
    void GoAway();
    // The receive buffer of connections accepted from now on (bytes; the system may round it): a small one
    // makes a held connection fill after a few kilobytes.
    void SetTcpReceiveBuffer(int bytes);

    // Every byte received on every connection, in arrival order.
    std::vector<uint8_t> Received() const;
    std::string ReceivedText() const;
    // Every byte received on one connection ("pty", "tcp-1", ...).
    std::vector<uint8_t> ReceivedOn(const std::string& connection) const;
    // The commands recognised so far, without terminators and print-and-cut framing ("OI", "OH", ...).
    std::vector<std::string> Commands() const;
    // Number of print-and-cut begin and end frames seen.
    int FramesBegun() const;
    int FramesEnded() const;
    int Connections() const;
    void ClearReceived();
    // Waits until at least count bytes arrived in all; returns whether they did within timeoutMs. A
    // client's write returns once the bytes are on the line, before this side has read them: a test
    // that looks at what arrived after a write that gets no reply waits here for the bytes it sent.
    bool WaitForBytes(size_t count, int timeoutMs) const;
    // Whether the plotter has bytes to read now or an answer due now that it has not sent yet: work that its thread,
    // on a busy machine, may not have been given the time to do. A wait it was told to make (a hold, the pause
    // between two steps, a slow answer) is none. A test's fast clock stands still while this holds: on a busy
    // machine the thread may wait for its turn longer than a fast clock's whole time-out, and an answer on its way
    // would be taken for one that never comes.
    bool HasWorkInHand() const;

private:
    struct Connection;
    struct PendingWrite;
    void Loop();
    void Consume(Connection& c, const uint8_t* data, size_t length);
    void Answer(Connection& c, const std::string& command);
    void Queue(Connection& c, const std::string& bytes, int delayMs);
    void CloseConnection(Connection& c);

    mutable std::mutex fLock;
    mutable std::condition_variable fArrived;  // signalled whenever bytes are received
    std::condition_variable fPassed;           // signalled whenever the service thread comes out of its wait
    uint64_t fPasses = 0;
    std::string fPtyPath;
    int fPtyMaster = -1;
    int fPtySlave = -1;  // kept open so that the line stays up between clients
    int fListen = -1;
    uint16_t fTcpPort = 0;
    int fWake[2] = {-1, -1};
    std::thread fThread;
    std::atomic<bool> fRunning{false};  // read by the loop while Stop writes it
    std::string fRecordFolder;
    bool fRecordFailed = false;
    SimPlotterReplies fReplies;
    SimMisbehaviour fMisbehaviour = SimMisbehaviour::kNone;
    int fDelayMs = 200;
    size_t fHoldAt = SIZE_MAX;
    size_t fStepBlock = 0;  // ReadInSteps: bytes a step, the pause, what this step has read, when the next begins
    int fStepPauseMs = 0;
    size_t fStepRead = 0;
    std::chrono::steady_clock::time_point fNextStep;
    std::vector<Connection*> fConnections;
    std::vector<PendingWrite> fPending;
    std::vector<uint8_t> fReceived;
    std::map<std::string, std::vector<uint8_t>> fReceivedOn;
    std::vector<std::string> fCommands;
    int fBegun = 0, fEnded = 0, fTcpCount = 0, fConnectionCount = 0;
};
