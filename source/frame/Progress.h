// The host's progress bar: open, text, update, cancel poll and close, over the host's user suite.
#pragma once

#include <chrono>
#include <cstdint>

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
        const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        if (fStarted && now - fLast < kInterval) return false;
        fStarted = true;
        fLast = now;
        return true;
    }

private:
    bool fStarted = false;
    std::chrono::steady_clock::time_point fLast{};
};
