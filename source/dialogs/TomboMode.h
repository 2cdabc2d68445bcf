// The plot dialog's register-mark mode: switching it on and off, the measured mark distance, and the
// items that tell the plotter how to find and use the marks.
#pragma once

#include "ADMTypes.h"

// Binds the register-mark items' procedures at the plot dialog's set-up.
void BindTomboItems(ADMDialogRef dialog);

void TomboNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TomboIDModeNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TomboRepeatNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TomboSearchNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TomboSizeAdjustNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TomboCutAreaNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TomboReverseModeNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TomboReverseTypeNotifyProc(ADMItemRef item, ADMNotifierRef notifier);

// Saves the layout when the mode goes on and puts it back when the mode goes off.
void SaveAndRestoreTomboParam();
// The dialog closes in the mode: the layout values the mode fixed (frame, origin lock and the rest) go back to
// the person's own, as switching the mode off gives them, so that the settings stored at the close and shown at
// the next opening (which starts outside the mode) are theirs. Nothing happens outside the mode.
void EndTomboModeAtClose();
void DisplayTombo();
void VerticalReverse(ADMItemRef item);
// The measurement rows: measured (w, h) and data (W, H) distances, with the correction in percent.
void SetTomboInfo(float w, float h, float W, float H);
