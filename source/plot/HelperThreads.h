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
    // As many threads as the processors the job may run on, at most eight, the caller's among them (fewer
    // when the system gives no more).
    HelperThreads();
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    // The parts Share splits count items into: at most one a thread, the caller's included, and none of
    // fewer than least items (one part when there are fewer).
    int PartsFor(size_t count, size_t least) const;
    // The threads beside the caller: Begin's parts go on at once on as many.
    int Beside() const { return (int)fThreads.size(); }
    // Calls work(part, first, last) for each of parts runs of the count items, on these threads and on the
    // caller's, and returns when every call has returned; throws std::bad_alloc when a part ran out of
    // memory. work calls neither the host nor the port.
    void Share(int parts, size_t count, const std::function<void(int, size_t, size_t)>& work);
    // Share on the threads beside the caller, while the caller goes on: Begin starts the parts (runs them
    // itself when there is no thread beside it), Finish runs those no thread has begun yet, waits for the
    // others and throws std::bad_alloc when a part ran out of memory. One run at a time, and nothing that
    // work reads changes before Finish.
    void Begin(int parts, size_t count, std::function<void(int, size_t, size_t)> work);
    void Finish();

private:
    void Start(int parts, const std::function<void(int)>& work);
    void WaitForParts();
    void Take();
    void Serve();

    std::vector<std::thread> fThreads;
    std::mutex fMutex;
    std::condition_variable fWake, fFinished;
    const std::function<void(int)>* fWork = nullptr;
    int fParts = 0, fNext = 0, fDone = 0;
    uint64_t fRound = 0;
    bool fQuit = false;
    // Begin's run: its work, the items and parts, and which parts ran out of memory.
    std::function<void(int, size_t, size_t)> fLater;
    std::function<void(int)> fLaterPart;
    size_t fLaterCount = 0;
    int fLaterParts = 0;
    std::vector<char> fLaterFailed;
};

// How many threads a HelperThreads has, the caller's included (0: as the processors the job may run on). For the
// tests.
void SetHelperThreads(int count);
