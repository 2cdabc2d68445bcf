// The order of the sort list, worked out on what each entry's path gives once: the block order, and the
// step order (inner paths before the paths that enclose them, or the nearest next start).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "AIGeometry.h"
#include "PlotSort.h"

// What the order needs of one entry.
struct SortKey {
    int64_t blockNumber = 0;
    int64_t listIndex = 0;
    AIRealPoint start{0, 0};        // first anchor in sheet space
    AIRealPoint end{0, 0};          // where the cut of the path ends, sheet space
    AIRealRect bounds{0, 0, 0, 0};  // the path's host bounds
};

// Distance from a point to a start, in single precision as the plot order compares it.
float StartDistance(const AIRealPoint& from, const AIRealPoint& start);
// The host's rectangle-in-rectangle test (borders included).
bool BoundsInside(const AIRealRect& inner, const AIRealRect& outer);

// Stable order by block; with keepLists no entry passes one of another list index.
void OrderByBlock(const std::vector<SortKey>& keys, std::vector<int64_t>& order, bool keepLists);

// The step order after the block order. At each position i from the front, the entry at i is exchanged,
// in one scan towards the end, with every later entry that lies inside it (innerFirst) or that starts
// nearer to the current point than it does; a scan stops at the next list index with keepLists, and the
// nearest-start scan at the next block. The current point starts at `from` and moves to the end of the
// entry placed at i. The outcome is exactly that of the plain scans, ties included: the nearest start
// takes the one nearest entry from a spatial index while it is the only one that near, and once two tie
// follows every exchange, passing over stretches of positions whose starts all lie too far.
// step(i, steps) runs before position i is settled (steps = N - 2) and returns false to stop; the result
// is then false and order holds the positions settled so far.
bool OrderBySteps(const std::vector<SortKey>& keys, std::vector<int64_t>& order, bool innerFirst, bool keepLists,
                  AIRealPoint from, const std::function<bool(int64_t step, int64_t steps)>& step);

// The order step of ArtSort on the list SetSortData built: block order, then the step order from `from`
// with the sort progress. Sets *cancel when the user cancelled (the result is then 0).
int32_t OrderSortList(const AIRealMatrix* matrix, AIRealPoint from, bool* cancel);
