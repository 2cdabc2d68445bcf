// The plot order of one output unit: the work copies of the paths to cut, one SortData entry per path,
// ordered by sheet block, inner before outer on cutting tables or nearest start elsewhere, and the
// segment at which each closed path starts.
#pragma once

#include <cstdint>

#include "AIGeometry.h"
#include "AIPath.h"

// One entry of the sort list. The micro joints of milling reuse the record with fields of their own
// meaning (see Milling.h).
struct SortData {
    AIArtHandle art = nullptr;               // the work copy on the job's work layer (not owned)
    int64_t blockNumber = 0;                 // sheet block of the first anchor
    int64_t listIndex = 0;                   // plot-list entry; -1 milling group, 0 tile, 1 cross-cut marks
    int16_t startSegment = 0;                // cutting start of a closed path; 0 for open paths
    double length = 0;                       // path length in points (flatness 0.01)
    const char* cutConditionName = nullptr;  // borrowed; null = cut with the current settings
};

// The job's temporary work layer: the job driver sets it when it inserts the layer and clears it when it
// deletes it. Work groups and paths go into the layer's top-level group.
void SetWorkLayer(AILayerHandle layer);
AILayerHandle GetWorkLayer();

// The sort list of the current unit (valid from ArtSort to DisposeSortMemory).
SortData* GetSortData();
int64_t GetNumberOfPath();

// Builds and sorts the list for the unit; matrix is the unit's sheet matrix (points, origin applied).
// Clears *cancel first and sets it when the user cancelled the progress (the result is then 0).
int32_t ArtSort(const AIRealMatrix* matrix, bool* cancel);
void DisposeSortMemory();
int32_t SetSortData(const AIRealMatrix* matrix);
int32_t StoreSortList(AIArtHandle group, const char* cutConditionName, const AIRealMatrix* matrix, int64_t listIndex);

bool IsPlotPath(AIArtHandle art, const AIRealMatrix* matrix);
bool IsTargetTomboLine(AIArtHandle art, const AIRealMatrix* matrix);
bool IsOverlapCutArea(AIArtHandle art);
int32_t CreateCrossCutArt(AIArtHandle* a, AIArtHandle* b, const AIRealPoint* corner);
int32_t OptimizeStartSegment(AIArtHandle art, const AIRealMatrix* matrix, int16_t* startSegment);
int64_t GetSortBlockNumber(const AIRealMatrix* matrix, AIArtHandle art);
float Distance(const AIRealMatrix* matrix, const SortData* entry, AIRealPoint from);
AIRealPoint GetEndPoint(const AIRealMatrix* matrix, const SortData* entry);

int32_t CreateWorkGroupOnWorkLayer(AIArtHandle* group);
int32_t CreateWorkPathOnWorkLayer(AIArtHandle* path);
int32_t CopyPathIntoWorkGroup(AIArtHandle group, AIArtHandle path);
