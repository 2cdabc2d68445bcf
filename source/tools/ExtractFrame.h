// Frame extraction: a cut frame at a chosen distance around the outer contour of the selected artwork, on
// a layer of its own.
#pragma once

#include "ADMTypes.h"

constexpr ADMInt32 kExtractFrameDialogHostID = 16077;

// The menu command; shows its own errors and undoes everything on a failure or a cancel.
void ExtractFrameMain();
ASErr ExtractFrameDlgInitProc(ADMDialogRef dialog);
void ExtractFrameOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ExtractFramePopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
