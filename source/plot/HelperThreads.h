// Threads that share the pure work of a long phase of the job (rewriting or formatting commands) with the
// thread that runs the job, which alone calls the host and the port.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class HelperThreads {
public:
    // As many threads as the machine runs at once, at most eight, the caller's among them (fewer when the
    // system gives no more).
    HelperThreads();
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    // The parts Share splits count items into: at most one a thread, the caller's included, and none of
    // fewer than least items (one part when there are fewer).
    int PartsFor(size_t count, size_t least) const;
    // Calls work(part, first, last) for each of parts runs of the count items, on these threads and on the
    // caller's, and returns when every call has returned; throws std::bad_alloc when a part ran out of
    // memory. work calls neither the host nor the port.
    void Share(int parts, size_t count, const std::function<void(int, size_t, size_t)>& work);

private:
    void Run(int parts, const std::function<void(int)>& work);
    void Take();
    void Serve();

    std::vector<std::thread> fThreads;
    std::mutex fMutex;
    std::condition_variable fWake, fFinished;
    const std::function<void(int)>* fWork = nullptr;
    int fParts = 0, fNext = 0, fDone = 0;
    uint64_t fRound = 0;
    bool fQuit = false;
};

// How many threads a HelperThreads has, the caller's included (0: as the machine runs). For the tests.
void SetHelperThreads(int count);
