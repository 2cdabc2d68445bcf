// Path suite: the segments of a path, its closed and guide flags, area, length and equality.
#pragma once

#include "AIGeometry.h"

#define kAIPathSuite "AI Path Suite"
constexpr int32_t kAIPathSuiteVersion = 1011;

// One anchor of a path with its two handles. The curve from segment i to i+1 runs through
// p[i], out[i], in[i+1], p[i+1]. The corner byte is kept as it is given (any 8-bit value): the host
// reads only whether it is 0, callers may keep marks in its other bits.
struct AIPathSegment {
    AIRealPoint p;
    AIRealPoint in;
    AIRealPoint out;
    uint8_t corner;
};

constexpr int16_t kMaxPathSegments = 32000;  // the most segments a path can hold

struct AIPathSuite {
    ASErr (*GetPathSegmentCount)(AIArtHandle path, int16_t* count);
    // Grows (new segments copy the last one, or zero) or shrinks the path to count segments.
    ASErr (*SetPathSegmentCount)(AIArtHandle path, int16_t count);
    // count segments from index first; a range outside the path gives kOutOfRangeErr.
    ASErr (*GetPathSegments)(AIArtHandle path, int16_t first, int16_t count, AIPathSegment* segments);
    ASErr (*SetPathSegments)(AIArtHandle path, int16_t first, int16_t count, const AIPathSegment* segments);
    // Inserts count segments after index afterIndex (-1: before the first).
    ASErr (*InsertPathSegments)(AIArtHandle path, int16_t afterIndex, int16_t count, const AIPathSegment* segments);
    ASErr (*DeletePathSegments)(AIArtHandle path, int16_t first, int16_t count);
    ASErr (*GetPathClosed)(AIArtHandle path, ASBoolean* closed);
    ASErr (*SetPathClosed)(AIArtHandle path, ASBoolean closed);
    ASErr (*GetPathGuide)(AIArtHandle path, ASBoolean* isGuide);
    ASErr (*SetPathGuide)(AIArtHandle path, ASBoolean isGuide);
    // Reverses the direction of the path: segment order and the in and out handles.
    ASErr (*ReversePathSegments)(AIArtHandle path);
    // Signed area of the closed shape (the path is taken as closed): positive when counter-clockwise
    // (y up), negative when clockwise.
    ASErr (*GetPathArea)(AIArtHandle path, AIReal* area);
    // Length of the path's curves measured to a flatness (points).
    ASErr (*GetPathLength)(AIArtHandle path, AIReal* length, AIReal flatness);
    // Two paths are equal when they have the same closed flag and the same segments (points, handles)
    // to within tolerance points.
    ASErr (*PathsAreEqual)(AIArtHandle a, AIArtHandle b, AIReal tolerance, ASBoolean* equal);
};
