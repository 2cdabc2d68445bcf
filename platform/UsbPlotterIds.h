// The plotters' USB identifier pairs: the one table that the USB port, the simulated plotter and the
// README's udev rule go by.
#pragma once

#include <cstdint>

struct UsbIdentifierPair {
    uint16_t vendor;
    uint16_t product;
};

// Plotters are numbered from 1: every device of the first pair, then of the second, then of the
// third, each in the system's order. The first two pairs share the vendor.
constexpr int kUsbPlotterIdCount = 3;
inline constexpr UsbIdentifierPair kUsbPlotterIds[kUsbPlotterIdCount] = {
    {0xF1E0, 0x0001},
    {0xF1E0, 0x0002},
    {0xF1E1, 0x0001},
};
