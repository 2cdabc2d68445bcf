// The layout size model of the plot dialog and the tile bounds the plot engine reads.
#pragma once

#include <cstdint>

#include "AIGeometry.h"

float ConvertSize(int16_t kind, float value);
double CalcObjectSize(int16_t kind);

// The tile marks and tile bounds the plot engine reads live with the tile geometry.
#include "TileGeometry.h"
