// Real-math suite: points, rectangles and affine matrices in the host's real type.
#pragma once

#include "AIGeometry.h"

#define kAIRealMathSuite "AI Real Math Suite"
constexpr int32_t kAIRealMathSuiteVersion = 1003;

// A matrix maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty). The Concat... calls apply their step after
// the matrix' own mapping: ConcatTranslate(m, 5, 0) then transforms a point as m does and moves it by 5.
constexpr ASErr kMatrixNotInvertibleErr = -1;  // RealMatrixInvert: the matrix is singular

constexpr AIReal kAIRealPi = (AIReal)3.14159265358979323846;

struct AIRealMathSuite {
    ASBoolean (*RealPointEqual)(const AIRealPoint* a, const AIRealPoint* b);  // exact
    AIReal (*RealPointLength)(const AIRealPoint* a, const AIRealPoint* b);    // distance
    ASBoolean (*RealPointInRect)(const AIRealPoint* p, const AIRealRect* r);  // borders included
    // Rectangles are (left, top, right, bottom) with top >= bottom.
    ASBoolean (*RealRectOverlap)(const AIRealRect* a, const AIRealRect* b);  // touching counts
    ASBoolean (*RealRectInRect)(const AIRealRect* inner, const AIRealRect* outer);
    void (*RealRectUnion)(const AIRealRect* a, const AIRealRect* b, AIRealRect* result);
    void (*RealMatrixSetIdentity)(AIRealMatrix* m);
    void (*RealMatrixSetTranslate)(AIRealMatrix* m, AIReal tx, AIReal ty);
    void (*RealMatrixSetScale)(AIRealMatrix* m, AIReal sx, AIReal sy);
    void (*RealMatrixSetRotate)(AIRealMatrix* m, AIReal angle);  // radians, counter-clockwise (y up)
    void (*RealMatrixConcatTranslate)(AIRealMatrix* m, AIReal tx, AIReal ty);
    void (*RealMatrixConcatScale)(AIRealMatrix* m, AIReal sx, AIReal sy);
    void (*RealMatrixConcatRotate)(AIRealMatrix* m, AIReal angle);
    // result = first a, then b.
    void (*RealMatrixConcat)(const AIRealMatrix* a, const AIRealMatrix* b, AIRealMatrix* result);
    // Inverts m in place; a singular matrix is left as it is and gives kMatrixNotInvertibleErr.
    ASErr (*RealMatrixInvert)(AIRealMatrix* m);
    void (*RealMatrixXformPoint)(const AIRealMatrix* m, const AIRealPoint* in, AIRealPoint* out);
    ASBoolean (*RealMatrixIsIdentity)(const AIRealMatrix* m);
};
