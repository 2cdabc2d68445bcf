// The selection of the open document: art sets of selected art, paths and compound paths, deep
// attributes, pre-order walks of a group, deselecting and restoring a selection.
//
// The path tools (source/tools: JoinPath, ExtractFrameMain, Trapping, each with its dialog) are called by the
// entry's dispatcher; they stand on the frame's selection and preparation services. A walk over a selection set goes
// through WalkSelection (source/frame/Selection.h), which takes the set before the walk and disposes it on every way
// out; a tag copied into a fixed field goes through CopyWholeText (source/frame/Memory.h), which keeps the old tag
// when the new one does not fit.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "AIGeometry.h"

int32_t GetSelectedArt(AIArtSet* set, uint64_t* count);
int32_t GetSelectedPath(AIArtSet* set, uint64_t* count);
int32_t GetSelectedCompound(AIArtSet* set, uint64_t* count);
int64_t GetSelectedPathCount();  // errors are raised
int32_t GetSelectedArtVector(std::vector<AIArtHandle>* vector);
int32_t GetSelectedPathVector(std::vector<AIArtHandle>* vector);
int32_t DeselectAll();
int32_t ReselectArt(AIArtSet set);
int32_t SetDeepAttr(AIArtHandle art, int64_t attribute, int64_t value);
int32_t SetVectorArtAttr(const std::vector<AIArtHandle>& vector, int64_t attribute, int64_t value);
int32_t NextArtInGroup(AIArtHandle root, AIArtHandle current, AIArtHandle* next);
int32_t DisposeArtSet(AIArtSet* set);
int32_t RenewalSelectState();

// The art of a set, in set order (errors are raised).
std::vector<AIArtHandle> ArtSetContents(AIArtSet set);

// Visits the art of a selection set (GetSelectedArt, GetSelectedPath, ...) taken before the walk, so that
// deselecting or deleting art on the way does not change what is visited. Runs in its own handler frame
// and disposes the set on every way out; returns 0 or the first code raised.
typedef int32_t (*SelectionGetter)(AIArtSet* set, uint64_t* count);
int32_t WalkSelection(SelectionGetter get, const std::function<void(AIArtHandle)>& visit);
