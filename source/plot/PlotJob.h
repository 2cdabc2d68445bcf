// The plot job: PlotProc runs one job from the plot lists to the port or the plot file.
#pragma once

#include <cstdint>


// Runs one plot job of the current plot lists. Returns 0, kUserCanceledErr, or the first error of the road;
// after an error no spool, temporary plot file or work layer is left and the port is closed.
int32_t PlotProc();

void SetTileFirst(bool first);
void SetTileLast(bool last);
bool IsTileFirst();   // the unit being output is the first of the job (always true without tiles)
bool IsTileLast();    // the unit being output is the last of the job (always true without tiles)

// Whether the plot dialog's off-sheet warning (item 3) is shown; false without a dialog or item.
bool IsOffSheetWarningVisible();
