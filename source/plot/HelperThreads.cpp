// Threads that share the pure work of a long phase of the job.
#include "HelperThreads.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "Processors.h"

namespace {

// Set by SetHelperThreads and counts the caller, so a value of 1 starts no helper at all.
int sHelperThreads = 0;  // 0: as the processors the job may run on

}  // namespace

void SetHelperThreads(int count) { sHelperThreads = std::max(0, count); }

HelperThreads::HelperThreads() {
    // E.g. four usable processors and no setting: count 4, the loop starts 3 helpers, and the
    // caller makes the fourth.
    const int count = sHelperThreads > 0 ? sHelperThreads : std::min(8, UsableProcessors());
    for (int i = 1; i < count; ++i) {
        try {
            fThreads.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            break;  // fewer helpers: the caller always takes part
        }
    }
}

HelperThreads::~HelperThreads() {
    {
        std::lock_guard<std::mutex> lock(fMutex);
        // Set under the lock so that a helper between its check and its wait cannot miss the
        // wake-up; each helper then returns from Serve and is joined.
        fQuit = true;
    }
    fWake.notify_all();
    for (std::thread& t : fThreads) t.join();
}

int HelperThreads::PartsFor(size_t count, size_t least) const {
    // E.g. 3 helpers, 10,000 items and least 512 give min(4, 20) = 4 parts, while 100 items give
    // min(4, 1) = 1; a least of 0 counts as 1.
    return (int)std::min<size_t>(fThreads.size() + 1, count / std::max<size_t>(least, 1) + 1);
}

void HelperThreads::Share(int parts, size_t count, const std::function<void(int, size_t, size_t)>& work) {
    Begin(parts, count, work);
    Take();  // the caller takes parts too
    Finish();
}

void HelperThreads::Start(int parts, const std::function<void(int)>& work) {
    {
        std::lock_guard<std::mutex> lock(fMutex);
        // Only a pointer is kept, so work must outlive the round; WaitForParts clears it.
        fWork = &work;
        fParts = parts;
        fNext = fDone = 0;
        // A new round number is what wakes Serve; fNext and fDone restart so that each part is
        // handed out once.
        ++fRound;
    }
    fWake.notify_all();
}

void HelperThreads::WaitForParts() {
    std::unique_lock<std::mutex> lock(fMutex);
    // Clearing fWork after every part is done stops any Take that is still looping from picking up
    // the finished round.
    fFinished.wait(lock, [this] { return fDone == fParts; });
    fWork = nullptr;
}

void HelperThreads::Begin(int parts, size_t count, std::function<void(int, size_t, size_t)> work) {
    fLater = std::move(work);
    fLaterCount = count;
    fLaterParts = parts;
    // One flag per part, so each part writes only its own slot.
    fLaterFailed.assign((size_t)parts, 0);
    fLaterPart = [this](int k) {
        try {
            // Part k takes items count·k/parts up to count·(k+1)/parts; e.g. 10 items in 3 parts
            // give runs [0,3), [3,6) and [6,10).
            fLater(k, fLaterCount * (size_t)k / (size_t)fLaterParts,
                   fLaterCount * (size_t)(k + 1) / (size_t)fLaterParts);
        } catch (const std::bad_alloc&) {
            // Recorded for Finish to rethrow once every part has ended.
            fLaterFailed[(size_t)k] = 1;
        }
    };
    Start(parts, fLaterPart);
    // With no helpers, nothing else would run the parts, so the caller runs them all before
    // returning.
    if (fThreads.empty()) Take();
}

void HelperThreads::Finish() {
    Take();  // the parts no thread has begun yet are the caller's
    WaitForParts();
    for (char f : fLaterFailed)
        if (f) throw std::bad_alloc();
}

void HelperThreads::Take() {
    for (;;) {
        int k = 0;
        const std::function<void(int)>* work = nullptr;
        {
            std::lock_guard<std::mutex> lock(fMutex);
            // Parts are claimed under the lock but run outside it; the loop stops once no round is
            // active or every part is claimed.
            if (fWork == nullptr || fNext >= fParts) return;
            k = fNext++;
            work = fWork;
        }
        (*work)(k);
        std::lock_guard<std::mutex> lock(fMutex);
        // The part that finishes last wakes WaitForParts.
        if (++fDone == fParts) fFinished.notify_all();
    }
}

void HelperThreads::Serve() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(fMutex);
    for (;;) {
        // Comparing fRound with the round last served keeps a helper from waking twice for one
        // round.
        fWake.wait(lock, [&] { return fQuit || fRound != seen; });
        if (fQuit) return;
        seen = fRound;
        lock.unlock();
        Take();
        lock.lock();
    }
}
