// Colours the plot dialog's preview pictures share: around the plot area, the plot area, the layout's bounds.
#pragma once

#include "ADMTypes.h"

constexpr ADMRGBColor kPreviewOuterBackdrop = {0x0000, 0xA000, 0xA000};
constexpr ADMRGBColor kPreviewPlotAreaGrey = {0xA000, 0xA000, 0xA000};
constexpr ADMRGBColor kPreviewLayoutBoundsBlue = {0x5000, 0x8000, 0xFF00};
