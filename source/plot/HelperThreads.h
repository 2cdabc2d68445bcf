// Threads that share the pure work of a long phase of the job (rewriting or formatting commands) with the
// thread that runs the job, which alone calls the host and the port.
#pragma once

#include <condition_variable>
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

    // Threads that take part in Run, the caller's included.
    int Count() const { return (int)fThreads.size() + 1; }
    // Calls work(k) once for every k below parts, on these threads and on the caller's, and returns when
    // every call has returned. work calls neither the host nor the port and throws nothing.
    void Run(int parts, const std::function<void(int)>& work);

private:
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
