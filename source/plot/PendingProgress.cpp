// The host progress bar for the raw file send, over the host's user suite. The frame's own wrappers
// take the place of these weak definitions when they are linked in.
#include <cstdint>

#include "HostSuites.h"

__attribute__((weak)) void OpenProgress() {}

__attribute__((weak)) void UpdateProgress(int32_t current, int32_t maximum) {
    if (sAIUser && sAIUser->UpdateProgress) sAIUser->UpdateProgress(current, maximum);
}

__attribute__((weak)) void SetProgressText(const char* text) {
    if (sAIUser && sAIUser->SetProgressText) sAIUser->SetProgressText(text);
}

__attribute__((weak)) bool ProgressCancel() { return sAIUser && sAIUser->Cancel && sAIUser->Cancel(); }

__attribute__((weak)) void CloseProgress() {
    if (sAIUser && sAIUser->CloseProgress) sAIUser->CloseProgress();
}
