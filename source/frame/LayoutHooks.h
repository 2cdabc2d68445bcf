// What the plotting dialogs serve the artwork model and the plot engine of the layout on the sheet: the
// tiles, their marks and the object's size. `InstallDialogServices` (source/dialogs/DialogServices.cpp)
// fills it at start-up; until then each member raises kFunctionNotSupportErr. No member is ever null.
#pragma once

#include <cstdint>

#include "AIGeometry.h"

struct LayoutHooks {
    // Plotting bounds of a tile of g.tileList (raises the host's error).
    void (*getTileBounds)(int64_t index, AIRealRect* rect);
    // Recomputes the layout sizes from the plot art (kind 9 keeps g.currentTile).
    double (*calcObjectSize)(int16_t kind);
    // Whether a stored tile-mark rectangle holds a mark, and the mark's square from it (in may be out).
    bool (*haveTileMark)(const AIRealRect* rect);
    void (*getTileMarkRect)(const AIRealRect* in, AIRealRect* out);
};

extern LayoutHooks gLayoutHooks;
