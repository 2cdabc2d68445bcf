// The cut preview's data: the imported paths as screen polylines, their length, and the drawing of the cut
// up to a length with its marks (direction colours, arrows, start and end points, tool-up moves, order).
#pragma once

#include <cstdint>
#include <vector>

#include "ADMTypes.h"
#include "AIGeometry.h"
#include "AILayer.h"

// One imported path as a polyline in preview pixels.
struct PathElement {
    std::vector<ADMPoint> points;
    bool clockwise = false;   // a closed path's orientation; false for open paths
};
using PreviewData = std::vector<PathElement>;

// The art of two layers placed in the preview rectangle: centred, with a margin of at least 10 pixels, a
// quarter turn with the right-bottom origin.
int32_t MakeCPPath2ScreenMatrix(AILayerHandle previewLayer, AILayerHandle originalLayer, AIRealMatrix* matrix,
                                const ADMRect& rectangle);
// The paths of a layer as polylines, the first painted (bottom) art first.
int32_t CreatePolygonData(PreviewData* data, AILayerHandle layer, const AIRealMatrix* matrix);
// Sum of the segment lengths of every polyline.
float PreviewDataLength(const PreviewData& data);

// What DrawPreviewArt draws: the display settings of g and how far the cut has come.
struct PreviewDrawState {
    float limit = 0;    // length drawn so far (pixels)
    float length = 0;   // the whole length
};
// kind 0: the cut paths up to state.limit with their marks; kind 1: the original outlines, whole.
int32_t DrawPreviewArt(int16_t kind, ADMDrawerRef drawer, const PreviewData& data, const PreviewDrawState& state);
