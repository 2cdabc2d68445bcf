// Tiling of the plot dialog as far as the dialog calls it before the tiling procedures are in.
#pragma once

#include <cstdint>

#include "ADMTypes.h"

// Cuts the layout into tiles and builds the tile list; returns its code.
int32_t SeparateTileImage();
// Draws the tile division lines into the preview.
void TilingLineDraw(ADMDrawerRef drawer);
