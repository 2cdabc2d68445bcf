// Segments of host paths: wrap-around indexes, start and direction of closed paths, segment marks,
// signed area and orientation, inside tests, joint anchors and the turn control of nested paths.
#pragma once

#include <cstdint>
#include <vector>

#include "AIGeometry.h"
#include "AIPath.h"
#include "AIRealBezier.h"

// Every segment of a path, in order (none for an empty path); raises the host's error.
std::vector<AIPathSegment> PathSegments(AIArtHandle path);

int16_t NextSegmentNumber(int16_t index, int16_t count);
int16_t PreSegmentNumber(int16_t index, int16_t count);
int32_t GetNearestSegmentNumber(AIArtHandle path, const AIRealPoint* point, int16_t* index, float* distance);
int32_t CreateJointSegment(AIArtHandle path, const AIRealMatrix* matrix, int16_t segment, const AIRealBezier* bezier,
                           float length);
int32_t RotateStartSegment(AIArtHandle path, int16_t segment);
int32_t ReverseClosedPath(AIArtHandle path);
int32_t SetMarkToSegment(AIArtHandle path, int16_t segment, uint8_t bits);
int32_t GetMarkFromSegment(AIArtHandle path, int16_t segment, uint8_t* bits);
int32_t GetPathArea(AIArtHandle path, float* area);
bool IsClockwisePath(AIArtHandle path);
bool IsClockwisePathMirrorCare(AIArtHandle path);
int32_t JudgeInsidePoint(AIArtHandle path, const AIRealPoint* point, uint8_t* inside);
int32_t JudgeInsidePath(AIArtHandle inner, AIArtHandle outer, uint8_t* inside);
int32_t InsideOutsideTurnControl(uint8_t turnIfClockwise);
