// Matrices between path, sheet, plot and screen space; rectangle and point helpers; display units.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIGeometry.h"

// Quarter, half and three-quarter turns as the single-precision radians the layout uses.
constexpr double kQuarterTurn = 1.5707963705062866;
constexpr double kHalfTurn = 3.1415927410125732;
constexpr double kThreeQuarterTurn = 4.71238899230957;

// Steps applied after the matrix' own mapping (as the host's Concat calls do).
void MatrixSetTranslate(AIRealMatrix* m, double tx, double ty);
void MatrixConcatTranslate(AIRealMatrix* m, double tx, double ty);
void MatrixConcatScale(AIRealMatrix* m, double sx, double sy);
void MatrixConcatRotate(AIRealMatrix* m, double angle);
void MatrixXformPoint(const AIRealMatrix* m, const AIRealPoint* in, AIRealPoint* out);
// False (m untouched) for a singular matrix.
bool MatrixInvert(AIRealMatrix* m);

int32_t MakeMatrix(AIRealMatrix* m, AIRealRect* bounds);
void MakePlotMatrix(AIRealMatrix* m, const AIRealRect* bounds, const AIRealPoint* origin);
int32_t MakeSepTomboMatrix(AIRealMatrix* m);
void MakeSheet2ScreenMatrix(AIRealMatrix* m);
int32_t MakePath2ScreenMatrix(AIRealMatrix* m, AIRealRect* bounds);
void MakeDrawArtMatrix(AIRealMatrix* m, const AIRealRect* bounds);
// Builds g.screenMatrix and g.sheetMatrix as the preview does, for jobs that run without it.
int32_t MakeLayoutMatrices();

int32_t Sheet2PathRect(const AIRealRect* in, AIRealRect* out);
int32_t Sheet2PathPoint(const AIRealPoint* in, AIRealPoint* out);
void Sheet2PathSize(float length, float* width, float* height);
int32_t Path2ScreenRect(const AIRealRect* in, AIRealRect* out);
float Sheet2ScreenSize(float length);

void MatrixXformRect(const AIRealMatrix* m, const AIRealRect* in, AIRealRect* out);
// Raise 1 when the matrix cannot be inverted.
void MatrixInvertXformRect(const AIRealMatrix* m, const AIRealRect* in, AIRealRect* out);
void MatrixInvertXformPoint(const AIRealMatrix* m, const AIRealPoint* in, AIRealPoint* out);
void SwapRealRect(AIRealRect* rect);
void SwapRect(ADMRect* rect);
void SetRectValue(ADMRect* rect, long left, long top, long right, long bottom);
void SetRealRectValue(AIRealRect* rect, float left, float top, float right, float bottom);
void RealRect2Rect(const AIRealRect* in, ADMRect* out);
void RealPoint2Point(const AIRealPoint* in, ADMPoint* out);

float Point2Unit(float points);
