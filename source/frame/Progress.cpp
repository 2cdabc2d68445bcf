// The progress calls: the host's progress bar over the host's user suite (each call does nothing while the
// suite is absent), or the plug-in's own progress display when a higher layer installed one.
#include "Progress.h"

#include "FrameHooks.h"
#include "HostSuites.h"

void OpenProgress() {
    if (gFrameHooks.progress != nullptr) gFrameHooks.progress->open();
}

void UpdateProgress(int32_t current, int32_t maximum) {
    if (gFrameHooks.progress != nullptr) {
        gFrameHooks.progress->update(current, maximum);
        return;
    }
    if (sAIUser && sAIUser->UpdateProgress) sAIUser->UpdateProgress(current, maximum);
}

void SetProgressText(const char* text) {
    if (gFrameHooks.progress != nullptr) {
        gFrameHooks.progress->setText(text);
        return;
    }
    if (sAIUser && sAIUser->SetProgressText) sAIUser->SetProgressText(text);
}

bool ProgressCancel() {
    if (gFrameHooks.progress != nullptr) return gFrameHooks.progress->cancel();
    return sAIUser && sAIUser->Cancel && sAIUser->Cancel();
}

void CloseProgress() {
    if (gFrameHooks.progress != nullptr) {
        gFrameHooks.progress->close();
        return;
    }
    if (sAIUser && sAIUser->CloseProgress) sAIUser->CloseProgress();
}
