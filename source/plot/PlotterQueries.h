// Plotter queries (identity, sheet size, register-mark distance), the plotter origin and the raw file send.
#pragma once

#include <cstdint>

#include "AIGeometry.h"
#include "Predicates.h"
#include "Units.h"

constexpr long kReplyBufferSize = 64;  // one reply; the buffers hold one byte more for the zero
// Both are stored in single precision, as the sheet query stores its limits.
constexpr double kFallbackSheetLimit = (float)MillimetresToPoints(51000);  // 144566.921875
constexpr double kMillingMargin = (float)MillimetresToPoints(5);           // 14.17322826385498

int32_t CheckTolvarPlotter();
int32_t ReadSheetSizeProc(double* originH, double* originV, double* maxH, double* maxV);
int32_t ReadSheetSizeBeforePlot();
int32_t ReadTomboSizeProc(float* first, float* second);
int32_t PlotFileData(char* path, uint8_t isFilePlot);
// The file-plot command: asks for a plot file and sends it unchanged.
void FilePlot();

// The widest value a plotter reports, in plotter units: the longest sheet (51000 mm) at the finest step
// of the plotter families (0.01 mm).
constexpr double kMaxReplyUnits = 5100000;

// Reply parsers, on a zero-terminated reply. The sheet reply fills origin h, v and limits h, v in
// plotter units (a reply of limits only and the ",," form fill the limits only); the register-mark reply two values.
// A reply that is not numbers, or holds one that is not finite or lies beyond kMaxReplyUnits, and a sheet whose
// limits lie before its origin are answers that cannot be used (kPlotterReplyErr) and leave the values as they
// were.
int32_t ParseSheetReply(SheetReply form, bool printCut, const char* reply, double values[4]);
int32_t ParseTomboReply(const char* reply, float* first, float* second);

// Plotter units to points with the step size of the settings ("0.025mm"), rounded to single precision.
double PlotterUnitsToPoints(double value);

// The plotter's origin and sheet limits as the sheet query before a plot reported them. The origin is
// kept in full precision and read by the commands in single precision, as they compute.
void SetPlotterOrigin(const AIRealPoint* origin);
float GetPlotterOriginH();
float GetPlotterOriginV();
AIRealPoint GetPlotterOrigin();                // full precision, for the sort's start point
void SetPlotterMax(double maxH, double maxV);  // points
double GetPlotterMaxH();
double GetPlotterMaxV();
