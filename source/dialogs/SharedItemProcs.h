// Item procedures that several dialogs share: the default-only notifier and the picture-button drawing.
#pragma once

#include "ADMTypes.h"

// Runs the item's default notification and nothing else.
void DummyNotifyProc(ADMItemRef item, ADMNotifierRef notifier);

// Draws a picture item: the bounds filled with the colour its user datum points to (an ADMRGBColor), or with
// the dialog colour without one; then, when the item is visible, its picture centred: the selected picture
// while its boolean value is set, the disabled picture while it is disabled, else the normal one.
void IconDrawProc(ADMItemRef item, ADMDrawerRef drawer);
