// The progress dialog of the 32-bit generations: a modeless dialog of the host's dialog manager with a
// message line, a bar and Cancel, behind the five progress calls.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "FrameHooks.h"

constexpr int32_t kProgressDialogID = 16059;
constexpr size_t kProgressTextSize = 128;  // at most 127 bytes and the zero

void ProgressDialogOpen();
void ProgressDialogSetText(const char* text);
void ProgressDialogUpdate(int32_t current, int32_t maximum);
bool ProgressDialogCancel();
void ProgressDialogClose();

ASErr ProgressDlgInitProc(ADMDialogRef dialog);
void CancelProgressNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ProgressBarDrawProc(ADMItemRef item, ADMDrawerRef drawer);

// The five calls as the frame's progress procedures.
extern const ProgressProcs kProgressDialogProcs;

// What the dialog last showed, for the tests: the dialog (null when none is open), the text, the fraction
// drawn (-1 before the first) and the cancel flag.
ADMDialogRef ProgressDialogRef();
const char* ProgressDialogText();
float ProgressDialogRate();
bool ProgressDialogCanceled();
