// The host's progress bar: open, text, update, cancel poll and close, over the host's user suite.
#pragma once

#include <cstdint>

void OpenProgress();
void UpdateProgress(int32_t current, int32_t maximum);
void SetProgressText(const char* text);
bool ProgressCancel();
void CloseProgress();
