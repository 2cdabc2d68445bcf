// The clamp of a number to the limits of its field: a stored value held to what its dialog's field can show, so
// that what a job reads is what the field shows, and a library's value held to its field's limits.
#pragma once

#include <cmath>

// The value within [low, high]: the nearer limit for one beyond them, and ifNotANumber for a NaN, which no field
// can show (the caller names what stands for it: the lower limit, a field's default). A limit that is itself NaN
// holds nothing on its side.
inline double ClampToLimits(double value, double low, double high, double ifNotANumber) {
    if (std::isnan(value)) return ifNotANumber;
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// A stored value as its field shows it: within the limits, the lower limit for a NaN.
inline float ClampToLimits(float value, float low, float high) {
    return (float)ClampToLimits((double)value, (double)low, (double)high, (double)low);
}
