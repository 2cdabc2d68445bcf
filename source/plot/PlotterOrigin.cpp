// The plotter's origin and sheet limits of the current job, as the sheet query reported them.
#include "PlotterQueries.h"

static AIRealPoint sPlotterOrigin = {0, 0};
static double sPlotterMax[2] = {kFallbackSheetLimit, kFallbackSheetLimit};  // horizontal, vertical, points

void SetPlotterOrigin(const AIRealPoint* origin) { sPlotterOrigin = *origin; }
float GetPlotterOriginH() { return (float)sPlotterOrigin.h; }
float GetPlotterOriginV() { return (float)sPlotterOrigin.v; }
AIRealPoint GetPlotterOrigin() { return sPlotterOrigin; }
void SetPlotterMax(double maxH, double maxV) {
    sPlotterMax[0] = maxH;
    sPlotterMax[1] = maxV;
}
double GetPlotterMaxH() { return sPlotterMax[0]; }
double GetPlotterMaxV() { return sPlotterMax[1]; }
