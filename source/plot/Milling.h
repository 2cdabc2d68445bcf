// Milling preparation: the offset of the milling tool, per-pass offsets, the lead-in point beside the
// contour, and micro joints (stretches where the tool is raised, milled at the end of the job).
#pragma once

#include <cstdint>
#include <vector>

#include "AIGeometry.h"
#include "AIPath.h"
#include "PlotSort.h"

// Segment marks written by InsertMicroJointSegment.
constexpr uint8_t kJointInsideMark = 0x04;  // the bezier starting here lies inside a joint
constexpr uint8_t kJointStartMark = 0x08;   // a joint starts at this anchor
constexpr uint8_t kJointEndMark = 0x10;     // a joint ends at this anchor

// One remembered start of a path during the offset.
struct START_INFO {
    double h = 0;
    double v = 0;
    bool counterClockwise = false;  // inverted when the offset goes inward
};

// Replaces the closed paths of group (gathered in its first child, a compound path) by their offset at
// radius mm; noOffset only orients the inside and outside paths.
int32_t RouterOffset(AIArtHandle group, const AIRealMatrix* matrix, float radius, bool reverse, bool noOffset);
// The path of repeat `repeat` (> 0) of condition `conditionIndex`: pieces receives the offset copies when
// that repeat mills at another offset (*ownOffset true), else a plain copy.
int32_t CreateRepeatOffsetPath(AIArtHandle path, const AIRealMatrix* matrix, int64_t conditionIndex, int64_t repeat,
                               AIRealPoint* firstPoint, std::vector<AIArtHandle>& pieces, bool* ownOffset);
int32_t InsertMillingStartPosition(AIArtHandle path, const AIRealMatrix* matrix);
int32_t CalcMillingStartPosition(AIArtHandle path, const AIRealMatrix* matrix, AIPathSegment* out);

int32_t InsertMicroJointSegment(AIArtHandle path, const AIRealMatrix* matrix);
int32_t MakeMicroJointZCommand(const char* name, int64_t repeat, bool start);
// Records the joints of path (sort index `index`) in pass `repeat` for MicroJointCut.
int32_t CreateMicroJointPath(const char* name, int64_t repeat, AIArtHandle path, const AIRealMatrix* matrix,
                             bool reverse, int64_t index);
int32_t MicroJointCut(const AIRealMatrix* matrix, const AIRealPoint* origin);
void ClearMicroJointData();
// The recorded joints: art = joint path, blockNumber = source index × 65536 + joint number, listIndex =
// repeat, cutConditionName = the condition.
const SortData* GetMicroJointData(int64_t* count);

bool IsUpcut(const char* name, int64_t repeat);
