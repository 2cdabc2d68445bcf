// Both-sides cutting: long stretches that run into a sharp corner get a split point, and are cut from
// their start to the split point and from the corner back to it, so that no cut runs into the corner.
#pragma once

#include <cstdint>
#include <vector>

#include "AIGeometry.h"
#include "PlotSort.h"

// Segment marks in the corner field of work copies.
constexpr uint8_t kBothSidesCornerMark = 0x20;  // a stretch starts at this anchor
constexpr uint8_t kBothSidesSplitMark = 0x40;   // the stretch ending at this corner is split
constexpr uint8_t kBothSidesPointMark = 0x80;   // split point inserted into a stretch

// One entry of the inside/outside judgement.
struct InOutStore {
    AIArtHandle art = nullptr;
    bool inside = false;
};

// Prepares the closed paths of a sorted unit whose condition asks for both-sides cutting.
int32_t ChangeBothSidesCutData(const AIRealMatrix* matrix, SortData* entries, int64_t count);
// Tags the paths that lie inside an odd number of others "TolvarVeloInsidePathTag".
int32_t JudgeInsideOutsidePath(SortData* entries, int64_t count);
int32_t EntryBothSidesCutInfo(const char* name, const AIRealMatrix* matrix, SortData* entry);
bool IsBothSidesCutLine(float bendDegrees, float angleLimit, bool inside, bool clockwise);
// Appends the pieces of a tagged path in cutting order (new open paths above the source).
int32_t BothSidesCutExecute(AIArtHandle path, std::vector<AIArtHandle>& pieces);

// The condition's DivideCut item: on or off, and its parameters (limit and length in points).
int32_t GetBothSidesCut(const char* name, bool* available);
int32_t GetBothSidesCutParams(const char* name, float* limit, float* angle, uint8_t* position, float* length,
                              uint8_t* direction);
