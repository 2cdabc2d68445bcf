// Real-bezier suite: one cubic bezier: set, evaluate, divide and measure.
#pragma once

#include "AIGeometry.h"

#define kAIRealBezierSuite "AI Real Bezier Suite"
constexpr int32_t kAIRealBezierSuiteVersion = 1004;

struct AIRealBezier {
    AIRealPoint p0;
    AIRealPoint p1;
    AIRealPoint p2;
    AIRealPoint p3;
};

struct AIRealBezierSuite {
    void (*BezierSet)(AIRealBezier* b, const AIRealPoint* p0, const AIRealPoint* p1, const AIRealPoint* p2,
                      const AIRealPoint* p3);
    void (*BezierEvaluate)(const AIRealBezier* b, AIReal t, AIRealPoint* point);  // t in 0..1
    // Splits at t into the part before (b1) and after (b2); either may be null.
    void (*BezierDivide)(const AIRealBezier* b, AIReal t, AIRealBezier* b1, AIRealBezier* b2);
    // Arc length, measured on a polyline that stays within flatness points of the curve.
    AIReal (*BezierLength)(const AIRealBezier* b, AIReal flatness);
    // The tight bounds of the curve (not of its control points).
    void (*BezierBounds)(const AIRealBezier* b, AIRealRect* bounds);
};
