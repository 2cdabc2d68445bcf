// Path-construction suite: flattening path segments into points with the caller's allocator.
#pragma once

#include <cstddef>

#include "AIPath.h"

#define kAIPathConstructionSuite "AI PathConstruction Suite"
constexpr int32_t kAIPathConstructionSuiteVersion = 1004;

struct AIPathConstructionPoint {
    AIRealPoint point;
    ASBoolean corner;  // true at the anchors of the segments, false at points inside a curve
};

// The caller's memory: the point array is allocated with allocate and belongs to the caller, who
// frees it (with the matching dispose). allocate returns null when it cannot.
typedef void* (*AIPathConstructionAllocateProc)(size_t size);
typedef void (*AIPathConstructionDisposeProc)(void* block);
struct AIPathConstructionMemoryObject {
    AIPathConstructionAllocateProc allocate;
    AIPathConstructionDisposeProc dispose;
};

struct AIPathConstructionSuite {
    // Flattens the curves from segment 0 to segment segmentCount-1 (open: no closing curve) into
    // points: the first anchor, points along every curve no further than flatness from it and no
    // more than maxSegmentLength apart, and every following anchor. A straight curve gives only its
    // two anchors. A failed allocation gives kSPOutOfMemoryError and no points.
    ASErr (*CurvesToPoints)(int32_t segmentCount, const AIPathSegment* segments, int32_t* pointCount,
                            AIPathConstructionPoint** points, AIReal maxSegmentLength, AIReal flatness,
                            const AIPathConstructionMemoryObject* memory);
};
