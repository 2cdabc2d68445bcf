// Document-view suite: the views of the current document and conversion between artwork and view points.
#pragma once

#include "AIGeometry.h"

#define kAIDocumentViewSuite "AI Document View Suite"
constexpr int32_t kAIDocumentViewSuiteVersion = 1012;

// A view shows the artwork at a zoom with a centre; view points are whole pixels, y down, (0, 0) at
// the top-left corner of the view.
struct AIDocumentViewSuite {
    ASErr (*CountDocumentViews)(int32_t* count);
    ASErr (*GetNthDocumentView)(int32_t index, AIDocumentViewHandle* view);
    // The visible artwork rectangle of the view (null view: the current view).
    ASErr (*GetDocumentViewBounds)(AIDocumentViewHandle view, AIRealRect* bounds);
    ASErr (*GetDocumentViewCenter)(AIDocumentViewHandle view, AIRealPoint* center);
    ASErr (*SetDocumentViewCenter)(AIDocumentViewHandle view, const AIRealPoint* center);
    ASErr (*GetDocumentViewZoom)(AIDocumentViewHandle view, AIReal* zoom);
    ASErr (*SetDocumentViewZoom)(AIDocumentViewHandle view, AIReal zoom);  // zoom > 0
    // The size of the view window in pixels.
    ASErr (*GetDocumentViewSize)(AIDocumentViewHandle view, AIPoint* size);
    ASErr (*ArtworkPointToViewPoint)(AIDocumentViewHandle view, const AIRealPoint* artPoint, AIPoint* viewPoint);
    ASErr (*ViewPointToArtworkPoint)(AIDocumentViewHandle view, const AIPoint* viewPoint, AIRealPoint* artPoint);
};
