// Print and cut separation of the document for the RIP output: layer preparation, the layer records,
// the cut-contour layer, cutting-path copies, cut colours, register marks and the bounds path.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIArt.h"
#include "AILayer.h"
#include "AIPathStyle.h"

constexpr const char* kCutContourName = "CutContour";
constexpr const char* kTomboBoundingBoxColorName = "TolvarTomboBoundingBox";

int32_t DataAccessControl(AILayerHandle layer);
int32_t SetSubLayerPrinted(AILayerHandle layer);
int32_t DeleteNotPathArt(AILayerHandle layer);
// Builds the records (and the list's entries when a list is given).
int32_t MakeLayerList(ADMListRef list);
int32_t MoveCutContour(AILayerHandle* outLayer, bool* outFound);
int32_t IsCutContourColor(const AIColor& colour, bool* outYes);
int32_t CreateCuttingPath(AILayerHandle layer, AILayerHandle* outCutLayer, AIRealRect* outBounds);
int32_t SetCuttingStyle(AILayerHandle layer, AIRealRect* outBounds);
int32_t GetPrintBounds(AILayerHandle layer, AIRealRect* outBounds);
int32_t GetClipPathBounds(AIArtHandle group, bool* outFound, AIRealRect* outBounds);
int32_t GetMaxBounds(AIRealRect* outBounds);
int32_t CreateCustomColor(const char* name, const AIFourColorStyle& cmyk, AICustomColorHandle* outColour);
int32_t SetCustomColorForCutData();
int32_t CreateTomboBoundingPath();
int32_t CreateBoundsPath(AILayerHandle layer, const AIRealRect& rect);
int32_t GetTomboOnLayer(const AIRealRect& rect, bool anyPrint, bool anyCut);
void CutConditionExist();
