// The limits of a dialog's number field applied to a stored value, so that what the job reads is what the field
// shows.
#pragma once

// The value as a field of those limits shows it: the nearer limit for one beyond them, the lower one for a value
// that is no number.
inline float WithinLimits(float value, float low, float high) {
    if (!(value >= low)) return low;
    return value > high ? high : value;
}
