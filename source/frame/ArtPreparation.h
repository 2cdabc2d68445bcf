// Art preparation: appearances, plug-in art, symbols and text expanded into plain paths, clipping
// resolved, art that cannot be cut refused, strokes outlined and overlaps merged; the small work-layer
// helpers the tools share; and the overlap filter command.
#pragma once

#include <cstdint>
#include <vector>

#include "AIGeometry.h"
#include "AIPathStyle.h"

void PileRecognite();
int32_t PileRecogniteProcess(bool strict, bool frame);
int32_t ExpandArtStyle(bool selectedOnly);
int32_t ExpandPluginArt(bool selectedOnly, int64_t* count);
// ExpandPluginArt again and again until a pass expands nothing or leaves the same art to expand.
int32_t ExpandPluginArtFully(bool selectedOnly);
int32_t OutlineOfText(bool selectedOnly);
int32_t ClippingManagement(bool selectedOnly);
int32_t CheckImpossibleArt(bool strict);
int32_t ConvertPathFromRaster();
int32_t DeselectNoFillAndStrokePath();
// A path of this style neither prints nor cuts: no fill, no stroke and no clipping role.
bool NeitherPrintsNorCuts(const AIPathStyle& style);
int32_t ReleaseCompound();
int32_t RemoveArt(AIArtSet set);
int32_t SetExtractFrameStyle();
int32_t CopySelectedArtToLayer(AILayerHandle layer);
int32_t MakeCuttingLayer(const char* name, bool onTop, AILayerHandle* layer);
// The document's layers in the host's order (errors are raised).
std::vector<AILayerHandle> DocumentLayers();
void ProgressCountSet(int16_t count);
void ProgressTextUpdate();
bool VisibleArt(AIArtHandle art);
// Whether the art carries a tag of that name (the host's tag-type query succeeds).
bool HasArtTag(AIArtHandle art, const char* name);
