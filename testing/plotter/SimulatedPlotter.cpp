// The simulated plotter's service thread: pseudo-terminal, loopback listener, query answers, recording.
#include "SimulatedPlotter.h"

#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using Clock = std::chrono::steady_clock;

// One open line the service thread reads: the pseudo-terminal master or an accepted TCP socket.
// The id comes from fConnectionCount, so it stays unique even after other connections are added,
// and a PendingWrite finds its connection by it. A closed connection keeps its object in
// fConnections with fd -1 until Stop deletes it. The name keys fReceivedOn and names the recording
// file.
struct SimulatedPlotter::Connection {
    int id = 0;
    int fd = -1;
    bool isPty = false;
    std::string name;
    std::string token;  // bytes of the command being received
};

// Bytes for the connection with connectionId, to be sent by Loop once due has passed.
struct SimulatedPlotter::PendingWrite {
    int connectionId;
    std::string bytes;
    Clock::time_point due;
};

SimulatedPlotter::SimulatedPlotter() {}

SimulatedPlotter::~SimulatedPlotter() { Stop(); }

// Opens the master, unlocks the slave and registers the master as the "pty" connection. On a
// failure at any step, what was opened so far is closed and false is returned.
bool SimulatedPlotter::StartPty() {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) return false;
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        close(master);
        return false;
    }
    char name[256];
    // The slave's device path, which is what PtyPath gives a client to open.
    if (ptsname_r(master, name, sizeof name) != 0) {
        close(master);
        return false;
    }
    // Our own slave descriptor keeps the line up between clients and lets us start it in raw mode,
    // so that nothing is echoed back before the client sets the line up itself.
    int slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        close(master);
        return false;
    }
    struct termios t;
    // If the attributes cannot be read, the line keeps its default mode.
    if (tcgetattr(slave, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
    }
    std::lock_guard<std::mutex> lock(fLock);
    fPtyMaster = master;
    fPtySlave = slave;
    fPtyPath = name;
    auto* c = new Connection;
    c->id = ++fConnectionCount;
    c->fd = master;
    c->isPty = true;
    c->name = "pty";
    fConnections.push_back(c);
    return true;
}

bool SimulatedPlotter::StartTcp(const char* address, uint16_t port) {
    struct sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (inet_pton(AF_INET, address, &sa.sin_addr) != 1) return false;
    if ((ntohl(sa.sin_addr.s_addr) >> 24) != 127) return false;  // loopback only
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    int one = 1;
    // Lets a port that a just-ended run still holds in its closing state be bound again.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, (struct sockaddr*)&sa, sizeof sa) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return false;
    }
    socklen_t len = sizeof sa;
    // Reads back the port the kernel chose when port was 0, so TcpPort reports the real one.
    getsockname(fd, (struct sockaddr*)&sa, &len);
    std::lock_guard<std::mutex> lock(fLock);
    fListen = fd;
    fTcpPort = ntohs(sa.sin_port);
    return true;
}

void SimulatedPlotter::SetRecordFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(fLock);
    fRecordFolder = folder;
}

// The wake pipe exists only from here on, so before Run the wake writes in the setters are skipped
// by their fWake[1] >= 0 test. A second call returns true without starting another thread.
bool SimulatedPlotter::Run() {
    if (fRunning) return true;
    if (pipe(fWake) != 0) return false;
    fRunning = true;
    fThread = std::thread([this] { Loop(); });
    return true;
}

// fRunning is cleared under the lock and fPassed is notified, so a GoAway waiting on it returns.
// The wake byte ends the loop's poll, so join need not wait out the 1 s timeout. Everything closed
// afterwards is reset to -1, so a second Stop finds nothing left to close.
void SimulatedPlotter::Stop() {
    if (fRunning) {
        {
            std::lock_guard<std::mutex> lock(fLock);
            fRunning = false;
            fPassed.notify_all();
        }
        char b = 1;
        (void)!write(fWake[1], &b, 1);
        fThread.join();
    }
    std::lock_guard<std::mutex> lock(fLock);
    for (Connection* c : fConnections) {
        if (c->fd >= 0) close(c->fd);
        delete c;
    }
    fConnections.clear();
    // The master was already closed as the pty connection's fd in the loop above, so it is only
    // forgotten here.
    fPtyMaster = -1;
    if (fPtySlave >= 0) close(fPtySlave);
    fPtySlave = -1;
    if (fListen >= 0) close(fListen);
    fListen = -1;
    for (int& fd : fWake) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void SimulatedPlotter::SetReplies(const SimPlotterReplies& replies) {
    std::lock_guard<std::mutex> lock(fLock);
    fReplies = replies;
}

// Queued with no delay on every open connection. The wake byte makes the loop rebuild its timeout
// and send at once rather than after up to a second.
void SimulatedPlotter::SendUnsolicited(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(fLock);
    for (Connection* c : fConnections)
        if (c->fd >= 0) Queue(*c, bytes, 0);
    char b = 1;
    if (fWake[1] >= 0) (void)!write(fWake[1], &b, 1);
}

void SimulatedPlotter::SetMisbehaviour(SimMisbehaviour what, int delayMs) {
    std::lock_guard<std::mutex> lock(fLock);
    fMisbehaviour = what;
    fDelayMs = delayMs;
}

// The count is the total in fReceived across all connections. For example, HoldAfter(100) with 80
// bytes already in stops after 20 more. SIZE_MAX means no hold.
void SimulatedPlotter::HoldAfter(size_t bytes) {
    std::lock_guard<std::mutex> lock(fLock);
    fHoldAt = bytes;
}

// Restarts the step count, and the first step may begin at once.
void SimulatedPlotter::ReadInSteps(size_t block, int pauseMs) {
    std::lock_guard<std::mutex> lock(fLock);
    fStepBlock = block;
    fStepPauseMs = pauseMs;
    fStepRead = 0;
    fNextStep = Clock::now();
    char b = 1;
    if (fWake[1] >= 0) (void)!write(fWake[1], &b, 1);
}

// Lifting the hold only takes effect on the next pass; the wake byte starts that pass, so the
// connections go back into the poll set now.
void SimulatedPlotter::Resume() {
    std::lock_guard<std::mutex> lock(fLock);
    fHoldAt = SIZE_MAX;
    char b = 1;
    if (fWake[1] >= 0) (void)!write(fWake[1], &b, 1);
}

// SO_LINGER with a zero timeout makes close reset the TCP connection and discard its unread bytes
// instead of closing in order. For the pseudo-terminal, CloseConnection also drops the slave, so
// the line hangs up.
void SimulatedPlotter::GoAway() {
    std::unique_lock<std::mutex> lock(fLock);
    for (Connection* c : fConnections) {
        if (c->fd < 0) continue;
        if (!c->isPty) {
            linger reset = {1, 0};
            setsockopt(c->fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        CloseConnection(*c);
    }
    char b = 1;
    if (fWake[1] >= 0) (void)!write(fWake[1], &b, 1);
    // A descriptor the service thread waits on is let go (the line hung up, the connection reset) only when its
    // wait returns: the plotter is gone once the thread has come out of the wait it was in.
    if (!fRunning || std::this_thread::get_id() == fThread.get_id()) return;
    const uint64_t pass = fPasses;
    // Waits for the pass after the wake byte, the one in which the thread has left the poll on the
    // closed descriptors. It is bounded by 10 s.
    fPassed.wait_for(lock, std::chrono::seconds(10), [&] { return fPasses > pass || !fRunning; });
}

// With no hold, fHoldAt is SIZE_MAX, so this stays false.
bool SimulatedPlotter::Holding() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fReceived.size() >= fHoldAt;
}

// Set on the listener and inherited by sockets accepted afterwards; connections that are already
// open keep their buffer.
void SimulatedPlotter::SetTcpReceiveBuffer(int bytes) {
    std::lock_guard<std::mutex> lock(fLock);
    if (fListen >= 0) setsockopt(fListen, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

std::vector<uint8_t> SimulatedPlotter::Received() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fReceived;
}

std::string SimulatedPlotter::ReceivedText() const {
    std::lock_guard<std::mutex> lock(fLock);
    return std::string(fReceived.begin(), fReceived.end());
}

std::vector<uint8_t> SimulatedPlotter::ReceivedOn(const std::string& connection) const {
    std::lock_guard<std::mutex> lock(fLock);
    // An unknown connection name gives an empty vector.
    auto it = fReceivedOn.find(connection);
    return it == fReceivedOn.end() ? std::vector<uint8_t>() : it->second;
}

std::vector<std::string> SimulatedPlotter::Commands() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fCommands;
}

int SimulatedPlotter::FramesBegun() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fBegun;
}

int SimulatedPlotter::FramesEnded() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fEnded;
}

int SimulatedPlotter::Connections() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fTcpCount;
}

// The hold threshold and the partly received tokens are kept, so a hold now counts against the
// emptied total.
void SimulatedPlotter::ClearReceived() {
    std::lock_guard<std::mutex> lock(fLock);
    fReceived.clear();
    fReceivedOn.clear();
    fCommands.clear();
    fBegun = fEnded = 0;
}

// Consume notifies fArrived on every read, and the predicate is tested under the lock. A count of
// 0 returns true at once.
bool SimulatedPlotter::WaitForBytes(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(fLock);
    return fArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return fReceived.size() >= count; });
}

// A due write counts even during a hold or a pause, since sending never stops. Bytes waiting to be
// read count only when reading would actually happen now. FIONREAD gives the unread count on each
// open descriptor. A slow reply that is not yet due is no work.
bool SimulatedPlotter::HasWorkInHand() const {
    std::lock_guard<std::mutex> lock(fLock);
    if (!fRunning) return false;
    const auto now = Clock::now();
    for (const PendingWrite& p : fPending)
        if (p.due <= now) return true;
    if (fReceived.size() >= fHoldAt || (fStepBlock > 0 && now < fNextStep)) return false;
    for (const Connection* c : fConnections) {
        int unread = 0;
        if (c->fd >= 0 && ioctl(c->fd, FIONREAD, &unread) == 0 && unread > 0) return true;
    }
    return false;
}

// Called with the lock held.
void SimulatedPlotter::Queue(Connection& c, const std::string& bytes, int delayMs) {
    // A delay of 0 makes the write due on the loop's next pass.
    fPending.push_back({c.id, bytes, Clock::now() + std::chrono::milliseconds(delayMs)});
}

// Called with the lock held.
void SimulatedPlotter::CloseConnection(Connection& c) {
    // The Connection stays listed with fd -1: Loop skips it, and its pending writes are dropped
    // when they fall due.
    if (c.fd >= 0) close(c.fd);
    // Closing the master together with this side's own slave leaves no descriptor holding the
    // line, which is what makes the client see a hang-up.
    if (c.isPty) {
        // The line goes away altogether: a client sees a hang-up.
        if (fPtySlave >= 0) close(fPtySlave);
        fPtySlave = -1;
        fPtyMaster = -1;
    }
    c.fd = -1;
}

// Called with the lock held.
void SimulatedPlotter::Answer(Connection& c, const std::string& command) {
    // Only these five commands get a reply; any other command is recorded by Consume and answered
    // with nothing.
    const std::string* reply = nullptr;
    if (command == "OI")
        reply = &fReplies.identity;
    else if (command == "ZI")
        reply = &fReplies.secondIdentity;
    else if (command == "OH")
        reply = &fReplies.sheet;
    else if (command == "=\r\rU")
        reply = &fReplies.sheetTpl1;
    else if (command == "JO")
        reply = &fReplies.registerMarks;
    if (!reply) return;
    switch (fMisbehaviour) {
        case SimMisbehaviour::kNone: Queue(c, *reply, 0); break;
        case SimMisbehaviour::kSilence: break;
        case SimMisbehaviour::kWrongIdentity: Queue(c, command == "OI" ? fReplies.wrongIdentity : *reply, 0); break;
        case SimMisbehaviour::kGarbage: Queue(c, fReplies.garbage, 0); break;
        // For the default sheet reply "0,0,40000,30000\r" (16 bytes), the first 8 bytes go now and
        // the other 8 after fDelayMs.
        case SimMisbehaviour::kSplitReply: {
            size_t half = reply->size() / 2;
            Queue(c, reply->substr(0, half), 0);
            Queue(c, reply->substr(half), fDelayMs);
            break;
        }
        case SimMisbehaviour::kSlowReply: Queue(c, *reply, fDelayMs); break;
        // Consume sees fd -1 after Answer and drops the rest of the bytes it was given.
        case SimMisbehaviour::kDropConnection: CloseConnection(c); break;
    }
}

// Called with the lock held. Splits the stream into commands: ";" ends a TPL-IIc and HP-GL command,
// ETX a TPL-Ic command; the TPL-Ic sheet query has no terminator; print-and-cut frames are taken out.
void SimulatedPlotter::Consume(Connection& c, const uint8_t* data, size_t length) {
    // Every byte is recorded before parsing, frames and terminators included.
    fReceived.insert(fReceived.end(), data, data + length);
    fArrived.notify_all();
    auto& mine = fReceivedOn[c.name];
    mine.insert(mine.end(), data, data + length);
    // The file is opened in append mode on each read, so it grows as bytes arrive and keeps bytes
    // from earlier runs.
    if (!fRecordFolder.empty()) {
        std::string path = fRecordFolder + "/" + c.name + ".bin";
        if (FILE* f = std::fopen(path.c_str(), "ab")) {
            std::fwrite(data, 1, length, f);
            std::fclose(f);
        } else if (!fRecordFailed) {
            fRecordFailed = true;  // said once, not at every byte
            std::fprintf(stderr, "simplotter: cannot record into %s: %s\n", path.c_str(), std::strerror(errno));
        }
    }
    for (size_t i = 0; i < length; i++) {
        uint8_t b = data[i];
        c.token.push_back((char)b);
        std::string& t = c.token;
        // A frame is the four bytes 'G', 'T', 0x01, then 0x80 for a begin or 0x00 for an end. It
        // is counted and cut out of the token, so a frame in the middle of a command leaves the
        // command's text whole.
        if (t.size() >= 4 && t.compare(t.size() - 4, 2, "GT") == 0 && t[t.size() - 2] == 0x01 &&
            ((uint8_t)t.back() == 0x80 || t.back() == 0x00)) {
            (uint8_t) t.back() == 0x80 ? fBegun++ : fEnded++;
            t.erase(t.size() - 4);
            continue;
        }
        // The terminator and any leading whitespace are stripped: "\r\nOI;" becomes "OI". Empty
        // commands such as the second ";" of ";;" are skipped. A command ended by ETX is recorded
        // but never answered.
        if (b == ';' || b == 0x03) {
            t.pop_back();
            size_t start = t.find_first_not_of("\r\n \t");
            std::string command = start == std::string::npos ? std::string() : t.substr(start);
            t.clear();
            if (command.empty()) continue;
            fCommands.push_back(command);
            if (b == ';') Answer(c, command);
            if (c.fd < 0) return;
            continue;
        }
        // The TPL-Ic sheet query has no terminator, so it is recognised by its four bytes at the
        // token's end.
        if (t.size() >= 4 && t.compare(t.size() - 4, 4, "=\r\rU") == 0) {
            t.clear();
            fCommands.push_back("=\r\rU");
            Answer(c, "=\r\rU");
            if (c.fd < 0) return;
            continue;
        }
        // Keeping 8 bytes is enough for the four-byte frame and sheet-query patterns to still
        // match when they straddle the cut.
        if (t.size() > 4096) t.erase(0, t.size() - 8);  // binary data (firmware): keep only a tail
    }
}

// Each pass builds the poll set under the lock, waits without it, then handles ready descriptors
// and sends due writes under it again. In ids, 0 marks the wake pipe, -1 the listener, and any
// other value a connection id.
void SimulatedPlotter::Loop() {
    std::vector<uint8_t> buffer(65536);
    while (fRunning) {
        std::vector<struct pollfd> fds;
        std::vector<int> ids;
        // Even with no wake byte, fRunning is looked at least once a second.
        int timeoutMs = 1000;
        {
            std::lock_guard<std::mutex> lock(fLock);
            fds.push_back({fWake[0], POLLIN, 0});
            ids.push_back(0);
            if (fListen >= 0) {
                fds.push_back({fListen, POLLIN, 0});
                ids.push_back(-1);
            }
            auto now = Clock::now();
            // Between two steps nothing is read: the wait ends when the next step begins.
            const bool pausing = fStepBlock > 0 && now < fNextStep;
            if (pausing) {
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(fNextStep - now).count();
                // The extra millisecond makes the wait end after fNextStep rather than just before
                // it: 4.7 ms left truncates to 4, so the wait is 5.
                timeoutMs = std::min<int>(timeoutMs, (int)ms + 1);
            }
            // While holding or pausing, no connection is polled. The bytes stay in the kernel's
            // buffers, so the sender's side fills, and a hang-up also goes unseen until reading
            // resumes.
            const bool holding = fReceived.size() >= fHoldAt || pausing;
            for (Connection* c : fConnections) {
                if (c->fd < 0 || holding) continue;
                fds.push_back({c->fd, POLLIN, 0});
                ids.push_back(c->id);
            }
            for (const PendingWrite& p : fPending) {
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(p.due - now).count();
                // A write already overdue gives a negative delay, which is clamped to 0 so the
                // poll returns at once.
                timeoutMs = std::max<int>(0, std::min<int>(timeoutMs, (int)ms + 1));
            }
        }
        // The lock is free during the wait, so setters and test queries are not blocked by it.
        poll(fds.data(), fds.size(), timeoutMs);
        if (!fRunning) break;
        std::lock_guard<std::mutex> lock(fLock);
        // GoAway waits for this counter to move past the value it saw.
        fPasses++;
        fPassed.notify_all();
        for (size_t i = 0; i < fds.size(); i++) {
            // A hang-up or error is handled as readable too, so a closed peer is found by its read
            // returning 0.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            if (ids[i] == 0) {
                char drain[16];
                (void)!read(fWake[0], drain, sizeof drain);
            } else if (ids[i] == -1) {
                // A failed accept is ignored. Connections are named tcp-1, tcp-2, … in the order
                // they were accepted.
                int fd = accept(fListen, nullptr, nullptr);
                if (fd >= 0) {
                    auto* c = new Connection;
                    c->id = ++fConnectionCount;
                    c->fd = fd;
                    c->name = "tcp-" + std::to_string(++fTcpCount);
                    fConnections.push_back(c);
                }
            } else {
                auto it = std::find_if(fConnections.begin(), fConnections.end(),
                                       [&](Connection* c) { return c->id == ids[i]; });
                // The connection may have been closed since the poll set was built, by a drop
                // answer earlier in this pass or by GoAway.
                if (it == fConnections.end() || (*it)->fd < 0) continue;
                Connection& c = **it;
                // A plotter about to pause takes no byte past the hold.
                size_t want = buffer.size();
                // With a hold at 100 and 80 bytes received, at most 20 are read; with 100
                // received, want is 0 and nothing is read.
                if (fHoldAt != SIZE_MAX)
                    want = fReceived.size() < fHoldAt ? std::min(want, fHoldAt - fReceived.size()) : 0;
                // With a block of 512 and 300 read in this step, at most 212 are read. Filling the
                // step starts the pause below.
                if (fStepBlock > 0) want = Clock::now() < fNextStep ? 0 : std::min(want, fStepBlock - fStepRead);
                if (want == 0) continue;
                ssize_t n = read(c.fd, buffer.data(), want);
                if (n > 0 && fStepBlock > 0 && (fStepRead += (size_t)n) >= fStepBlock) {
                    fStepRead = 0;
                    fNextStep = Clock::now() + std::chrono::milliseconds(fStepPauseMs);
                }
                // A zero or failed read never closes the pseudo-terminal, whose line is kept up by
                // this side's own slave. A failed TCP read leaves the connection open as well.
                if (n > 0)
                    Consume(c, buffer.data(), (size_t)n);
                else if (!c.isPty && n == 0)
                    CloseConnection(c);  // the client closed its side
            }
        }
        // Send what is due, in the order it was queued.
        auto now = Clock::now();
        for (auto p = fPending.begin(); p != fPending.end();) {
            if (p->due > now) {
                ++p;
                continue;
            }
            auto it = std::find_if(fConnections.begin(), fConnections.end(),
                                   [&](Connection* c) { return c->id == p->connectionId; });
            // A write for a connection that has closed is dropped, not kept. MSG_NOSIGNAL keeps a
            // send to a reset peer from raising SIGPIPE.
            if (it != fConnections.end() && (*it)->fd >= 0) {
                if ((*it)->isPty)
                    (void)!write((*it)->fd, p->bytes.data(), p->bytes.size());
                else
                    send((*it)->fd, p->bytes.data(), p->bytes.size(), MSG_NOSIGNAL);
            }
            p = fPending.erase(p);
        }
    }
}
