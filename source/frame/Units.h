// Units of length and the factors between them, each with its derivation; every conversion uses these.
#pragma once

// The host measures in points of 1/72 inch; an inch is 25.4 millimetres exactly.
constexpr double kPointsPerInch = 72.0;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kCentimetresPerInch = 2.54;

constexpr double kInchesPerPoint = 1.0 / kPointsPerInch;
constexpr double kPointsPerMillimetre = kPointsPerInch / kMillimetresPerInch;  // 72 / 25.4
constexpr double kMillimetresPerPoint = kMillimetresPerInch / kPointsPerInch;  // 25.4 / 72
constexpr double kPointsPerCentimetre = kPointsPerInch / kCentimetresPerInch;  // 72 / 2.54
constexpr double kCentimetresPerPoint = kCentimetresPerInch / kPointsPerInch;  // 2.54 / 72

// The figures the plotter's replies and the settings were written with: the derivations give them exactly.
static_assert(kPointsPerMillimetre == 2.834645669291339);
static_assert(kMillimetresPerPoint == 0.35277777777777775);

// A length in millimetres as points (double precision).
constexpr double MillimetresToPoints(double millimetres) { return millimetres * kPointsPerMillimetre; }
