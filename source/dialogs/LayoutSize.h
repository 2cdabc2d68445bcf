// The layout size model of the plot dialog and the tile bounds the plot engine reads, and the
// services of this layer that the artwork model calls.
#pragma once

#include <cstdint>

#include "AIGeometry.h"

float ConvertSize(int16_t kind, float value);
double CalcObjectSize(int16_t kind);

// The tile marks and tile bounds the plot engine reads live with the tile geometry.
#include "TileGeometry.h"

// Fills the object size, tile bounds and caution dialogs into the artwork model's service table.
void InstallDialogServices();
