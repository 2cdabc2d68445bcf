// Plot data: the commands of every path of a sorted unit written into the spool, and the two unit
// conversions of the plot engine.
#pragma once

#include <cstdint>

#include "AIGeometry.h"
#include "AIPath.h"

int32_t MakePlotData(const AIRealMatrix* matrix, bool* cancel);
int32_t MakePlotDataFromPath(const AIRealMatrix* matrix, AIArtHandle art, int16_t startSegment,
                             const char* cutConditionName, int64_t index);
int32_t MakePlotDataDetail(AIArtHandle piece, const AIRealMatrix* matrix, int64_t repeat, const char* cutConditionName,
                           bool continuous, int64_t index, AIRealPoint* lastEnd);
// One bezier (from the first segment's anchor to the second's) as plotter primitives into the spool.
int32_t ApproximationAndPlot(const AIPathSegment* segments, const AIRealMatrix* matrix, bool* penUp, int16_t moveRow);
int32_t SetSplineResolution();

// The plotter step in millimetres from g.stepSize ("0.025mm"); 0.025 when the text holds no number or one
// that is not above 0.
float GetStepSize();
// Points to plotter units: (points × 0.35277777777777775, in single precision) ÷ the step size.
float ConvPlotUnit(float points);
