// The plot job: PlotProc runs one job from the plot lists to the port or the plot file.
//
// The plot job (source/plot/PlotJob.h): PlotProc is the one entry of a job. It reaches the dialogs' layout sizes and
// tile bounds (calcObjectSize, getTileBounds, haveTileMark, getTileMarkRect) and the register-mark lookups through
// gLayoutHooks and gToolHooks; the sort and the milling reach the job's work layer through SetWorkLayer/GetWorkLayer
// (PlotSort.h). The plot data (PlotData.h) and the copy replay with the frame and tile marks (JobFraming.h) write
// and read the spool; GetStepSize and ConvPlotUnit are the engine's one unit conversion. A plot file the user names
// is written to a temporary file beside it and renamed into place by CloseFileOutFile (which can fail);
// DiscardFileOutFile removes an unfinished one.
#pragma once

#include <cstdint>

// Runs one plot job of the current plot lists. Returns 0, kUserCanceledErr, or the first error of the road;
// after an error no spool, temporary plot file or work layer is left and the port is closed.
int32_t PlotProc();

void SetTileFirst(bool first);
void SetTileLast(bool last);
bool IsTileFirst();  // the unit being output is the first of the job (always true without tiles)
bool IsTileLast();   // the unit being output is the last of the job (always true without tiles)

// Whether the plot dialog's off-sheet warning (item 3) is shown; false without a dialog or item.
bool IsOffSheetWarningVisible();
