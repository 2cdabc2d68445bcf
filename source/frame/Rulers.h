// What the rulers of the plot preview and the output preview have in common: the display units in points,
// the numbered step, the blank ruler they draw on and the numbers of an upright ruler.
#pragma once

#include <cstdint>

#include "ADMTypes.h"

// Points in one display unit ("<kUnitCm>", "<kUnitMm>", "<kUnitInch>"; points for any other tag).
double RulerPointsPerUnit(const char* unitTag);

// The units between numbered marks at scale pixels a point: the first of 1, 5, 10, 50 ... 10000, then doubling,
// whose tenth lies more than 6 pixels apart.
long RulerStep(double pointsPerUnit, double scale);

// Gives the ruler item's bounds, fills them white and leaves black small text to draw with. True when the
// ruler runs across (wider than tall).
bool BeginRuler(ADMDrawerRef drawer, ADMRect* bounds);

// A number on an upright ruler: its digits one above another at x, the last lowest, starting 2 pixels above
// the mark at y.
void DrawRulerDigits(ADMDrawerRef drawer, const char* label, int32_t x, int32_t y);
