// Pathfinder suite: boolean operations of the host on the selection or on a given list of art.
#pragma once

#include "AIGeometry.h"

#define kAIPathfinderSuite "AI Pathfinder Suite"
constexpr int32_t kAIPathfinderSuiteVersion = 1006;

// Operations in the suite's order; the procedure of operation n is slot n of the suite.
enum AIPathfinderOperation : int32_t {
    kPathfinderUnite = 0,
    kPathfinderIntersect = 1,
    kPathfinderExclude = 2,
    kPathfinderBackMinusFront = 3,
    kPathfinderFrontMinusBack = 4,
    kPathfinderDivide = 5,
    kPathfinderOutline = 6,
    kPathfinderTrim = 7,
    kPathfinderMerge = 8,
    kPathfinderCrop = 9,
    kPathfinderHardMix = 10,
    kPathfinderSoftMix = 11,
    kPathfinderTrap = 12,
    kPathfinderOperationCount = 13
};

// The options of every operation, in the order in which callers fill them.
struct AIPathfinderOptions {
    double precision;                 // points; the host flattens curves no coarser than its own flatness
    ASBoolean removeRedundantPoints;  // drop collinear and duplicate anchors from the results
    ASBoolean dividedKeepUnpainted;   // divide: keep unpainted pieces
    double mixRatio;                  // soft mix: 0..1
    ASBoolean convertCustomColors;    // mixes: spot colours become process colours
    double trapThickness;             // trap: band width in points
    double trapAspect;                // trap: height / width of the band
    double trapTintReduction;         // trap: 0..1, tint of the band's lighter colour
    double trapMaxTint;               // trap: 0..1
    double trapTolerance;             // trap: colours closer than this count as equal
    ASBoolean trapConvertToProcess;   // trap: spot bands become process colours
    ASBoolean reverseTrap;            // trap: the darker colour spreads into the lighter one
};

// artList null (count 0): the operation works on the current selection.
struct AIPathfinderData {
    AIPathfinderOptions options;
    AIArtHandle* artList;
    int32_t artCount;
};

// The message a filter would receive; callers pass one zero-filled.
struct AIPathfinderMessage {
    void* filter;
    void* parameters;
};

typedef ASErr (*AIPathfinderProc)(AIPathfinderData* data, AIPathfinderMessage* message);

// Each procedure replaces its operands by the results, placed where the topmost operand was, with the
// paint of the operand they come from, selected. Not enough memory answers kSPOutOfMemoryError ('!MEM').
struct AIPathfinderSuite {
    AIPathfinderProc operation[kPathfinderOperationCount];
};
static_assert(sizeof(AIPathfinderSuite) == kPathfinderOperationCount * sizeof(void*));
