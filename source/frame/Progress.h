// The host's progress bar: open, text, update, cancel poll and close, over the host's user suite.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

void OpenProgress();
void UpdateProgress(int32_t current, int32_t maximum);
void SetProgressText(const char* text);
bool ProgressCancel();
void CloseProgress();

// The pace of a long loop's progress: the bar moves and Cancel is asked at a rate a person sees (the first
// step, then one every kInterval), not at every path or command, each of which would be a host call. Due()
// reads the clock only, so a loop asks it at every step.
class ProgressPace {
public:
    static constexpr std::chrono::milliseconds kInterval{40};
    bool Due() {
        const std::chrono::nanoseconds now = Now();
        if (fStarted && now - fLast < kInterval) return false;
        fStarted = true;
        fLast = now;
        return true;
    }

private:
    // A loop asks at every path: where the system has a coarse clock (a few milliseconds fine, read for a
    // fifth of the precise one's cost) it serves, as the pace needs nothing finer.
    static std::chrono::nanoseconds Now() {
#if defined(CLOCK_MONOTONIC_COARSE)
        timespec ts{};
        if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0)
            return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
#endif
        return std::chrono::steady_clock::now().time_since_epoch();
    }

    bool fStarted = false;
    std::chrono::nanoseconds fLast{};
};
