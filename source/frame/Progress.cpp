// The host's progress bar over the host's user suite; each call does nothing while the suite is absent.
#include "Progress.h"

#include "HostSuites.h"

void OpenProgress() {}

void UpdateProgress(int32_t current, int32_t maximum) {
    if (sAIUser && sAIUser->UpdateProgress) sAIUser->UpdateProgress(current, maximum);
}

void SetProgressText(const char* text) {
    if (sAIUser && sAIUser->SetProgressText) sAIUser->SetProgressText(text);
}

bool ProgressCancel() { return sAIUser && sAIUser->Cancel && sAIUser->Cancel(); }

void CloseProgress() {
    if (sAIUser && sAIUser->CloseProgress) sAIUser->CloseProgress();
}
