// Cubic beziers of a path turned into plotter lines, arcs and three-point splines, and the geometric
// tests around them (straightness, angles, division at a length).
#pragma once

#include <cstdint>
#include <vector>

#include "AIPath.h"
#include "AIRealBezier.h"

struct DrawData {
    int32_t kind;   // 0 line (to one point), 1 arc, 2 spline
    double x1, y1;  // line: the point; arc: start; spline: tangent point
    double x2, y2;  // arc: the point at t = 0.5; spline: the point it passes through
    double x3, y3;  // arc and spline: the end point
    double centerX, centerY;
    int16_t direction;  // arc: -1 centre on the counter-clockwise side of the start tangent, 1 clockwise
};

enum : int32_t { kDrawLine = 0, kDrawArc = 1, kDrawSpline = 2 };

int32_t SetDrawData(const DrawData* record, DrawData** list, long index);

// segments: two path segments (the bezier p0 = first anchor, p1 = its out-handle, p2 = the second's
// in-handle, p3 = the second anchor), changed in place. Records are stored from index 0; *count is
// how many. stepSize: plotter step in millimetres.
int32_t BezierToLine(AIPathSegment* segments, const AIRealMatrix* matrix, float stepSize, DrawData** list, long* count);
// BezierToLine's points alone, appended to xy as x, y pairs: its records' x1, y1. *count is how many points;
// on an error xy is as it was.
int32_t BezierToLinePoints(AIPathSegment* segments, const AIRealMatrix* matrix, float stepSize, std::vector<double>& xy,
                           long* count);
int32_t BezierToArc(AIPathSegment* segments, const AIRealMatrix* matrix, float stepSize, DrawData** list, long* count);
int32_t BezierToSpline(AIPathSegment* segments, const AIRealMatrix* matrix, float stepSize, DrawData** list,
                       long* count);

void DivideBezierByLength(const AIRealBezier* bezier, float length, AIRealBezier* first, AIRealBezier* second);
bool IsStraightLine(const AIRealBezier* bezier);
double CalcAngleOfThreePoints(const AIRealPoint* a, const AIRealPoint* vertex, const AIRealPoint* c);
double CalcAngleOfBezier(const AIRealBezier* first, const AIRealBezier* second);

// Evaluation and division of one bezier (de Casteljau).
void BezierPointAt(const AIRealBezier* b, double t, AIRealPoint* point);
void BezierDivideAt(const AIRealBezier* b, double t, AIRealBezier* first, AIRealBezier* second);
