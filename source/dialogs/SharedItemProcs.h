// Item procedures that several dialogs share: the default-only notifier and the picture-button drawing.
#pragma once

#include <cstdint>

#include "ADMTypes.h"

// Runs the item's default notification and nothing else.
void DummyNotifyProc(ADMItemRef item, ADMNotifierRef notifier);

// Draws a picture item: the bounds filled with the colour its user datum points to (an ADMRGBColor), or with
// the dialog colour without one; then, when the item is visible, its picture centred: the selected picture
// while its boolean value is set, the disabled picture while it is disabled, else the normal one.
void IconDrawProc(ADMItemRef item, ADMDrawerRef drawer);

// Draws a row of tabs over a panel in the drawer's bounds: the strip is the top 15 pixels, the panel the rest.
// borders receives count + 1 x positions: borders[0] is 5, borders[i + 1] the right border of tab i, so that
// tab i spans [borders[i], borders[i + 1]). The selected tab (the only one when count is 1) is drawn open
// onto the panel; the others in grey, or in the disabled colour when enabled is 0. rightInset keeps that
// many pixels at the strip's right end unpainted.
void DrawTabImage(ADMDrawerRef drawer, const char* const* captions, int count, int selected, int32_t* borders,
                  uint8_t enabled, int rightInset);
