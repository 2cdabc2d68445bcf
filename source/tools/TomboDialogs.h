// The register-mark dialog "Velosta Tombo Dialog" in its two layouts: square marks (cutting tables) and
// L marks with their options; OK keeps the choices in the settings and the preference store.
#pragma once

#include "ADMTypes.h"

ASErr SquareTomboDlgInitProc(ADMDialogRef dialog);
ASErr InOutTomboDlgInitProc(ADMDialogRef dialog);

void ShapeSquareNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ShapeNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void PreviewSquareNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void PreviewNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void SquareSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void SeparationNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void MidReviseNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TomboSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TomboSizeCautionNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void SquareTomboOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void InOutTomboOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier);

// Refreshes the recommended size and the caution icon beside the size.
void CheckTomboSize(ADMDialogRef dialog);
