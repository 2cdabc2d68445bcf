// Job framing: the copy replay of a unit's spool, the sheet cuts and head move around it, the frame and
// tile marks that the plot data appends to the spool, and the sheet cut behind the last tile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "AIGeometry.h"
#include "Predicates.h"

// Replays the spool once per copy with the copy's offset (port open, header sent). Errors are raised. The progress
// it shows stays open when the replay ends or is cancelled (the job's close closes it), and closes when it fails.
void PlotPlot();
int32_t WriteFrameCommand(int16_t column);
int32_t WriteTileMarkCommand(const AIRealMatrix* matrix, int16_t column);
int32_t TilingAutoCut(float position);

// The progress bar takes 32-bit positions: a 64-bit position and maximum scaled down together.
void ScaleProgress(int64_t current, int64_t maximum, int32_t* scaledCurrent, int32_t* scaledMaximum);

// One command of the replay (length bytes up to and including its terminator, followed by a zero
// somewhere), recognised in the spool and rewritten with the copy's offset (a, b in plotter units). Returns the emitted text's length (0: nothing to send), or -1 when no form of the
// language reads the command. Exposed for the tests and the benchmark.
long ReplayCommand(const char* command, long length, const CommandLanguage& language, float a, float b, char* out,
                   size_t size);
// The same through the table of forms alone, the way every command that is not a plain move goes.
long ReplayCommandByTable(const char* command, long length, const CommandLanguage& language, float a, float b,
                          char* out, size_t size);
