// The cut preview's data: the imported paths as screen polylines, their length, and the drawing of the cut
// up to a length with its marks (direction colours, arrows, start and end points, tool-up moves, order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ADMTypes.h"
#include "AIGeometry.h"
#include "AILayer.h"

// One imported path as a polyline in preview pixels.
struct PathElement {
    std::vector<ADMPoint> points;
    bool clockwise = false;  // a closed path's orientation; false for open paths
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
    float limit = 0;   // length drawn so far (pixels)
    float length = 0;  // the whole length
};
// kind 0: the cut paths up to state.limit with their marks; kind 1: the original outlines, whole.
int32_t DrawPreviewArt(int16_t kind, ADMDrawerRef drawer, const PreviewData& data, const PreviewDrawState& state);

// Where a drawing of the cut stands after some paths: what the drawing of the next one depends on.
struct PreviewCutCursor {
    std::size_t next = 0;               // index of the next element
    float acc = 0;                      // length cut before it
    int32_t number = 1;                 // its cut-order number
    const PathElement* prev = nullptr;  // the last path drawn
    ADMPoint toolPosition{};            // where the tool stood after it
};
// The cut from the cursor on up to state.limit, then the end mark and the tool's position: with a cursor at
// the start, the whole cut as DrawPreviewArt draws it.
int32_t DrawPreviewCut(ADMDrawerRef drawer, const PreviewData& data, const PreviewDrawState& state,
                       const PreviewCutCursor& from);
// Draws the paths from the cursor on that the limit cuts whole, and moves the cursor past them.
int32_t AdvancePreviewCut(ADMDrawerRef drawer, const PreviewData& data, float limit, PreviewCutCursor* cursor);

// The cut preview's picture during the animation. It keeps an image of the background, the original outlines
// and the paths cut whole so far, adds the paths the cut has finished since the last draw, and per draw only
// copies that image and draws the path being cut and the marks on top: the same pixels as drawing it all.
class CutPreviewPicture {
public:
    CutPreviewPicture() = default;
    ~CutPreviewPicture();
    CutPreviewPicture(const CutPreviewPicture&) = delete;
    CutPreviewPicture& operator=(const CutPreviewPicture&) = delete;

    // The preview of width x height pixels into the target: white with a shadow border, the outlines when
    // g shows them, and the cut up to state.limit. The data must stay unchanged until Reset.
    int32_t Draw(ADMDrawerRef target, int32_t width, int32_t height, const PreviewData& cut,
                 const PreviewData& original, const PreviewDrawState& state);
    // Forgets the image (new data, or the dialog closes).
    void Reset();

    // Everything of g that the picture shows.
    struct Look {
        bool flags[8];
        ADMRGBColor colours[9];
    };

private:
    ADMImageRef fBase = nullptr;
    Look fLook{};
    PreviewCutCursor fCursor;
    int32_t fWidth = 0, fHeight = 0;
    const PreviewData* fCut = nullptr;
    const PreviewData* fOriginal = nullptr;
    float fLimit = 0;
};
