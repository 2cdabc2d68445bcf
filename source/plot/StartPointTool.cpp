// The start-point tool ("SetStartPlot Tool") and its annotator. The plot engine starts a path at its
// first anchor, so the tool edits the segment order in the document; the host's undo covers the edits.
#include "StartPointTool.h"

#include <vector>

#include "AIAnnotator.h"
#include "AIArt.h"
#include "AIArtSet.h"
#include "AIDocumentView.h"
#include "AIHitTest.h"
#include "AILayer.h"
#include "AIPath.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Segments.h"
#include "Selection.h"

namespace {

// The cursor at mouse down; mouse up compares it exactly, so any movement between the two cancels
// the edit.
AIRealPoint sMouseDownPoint = {0, 0};

constexpr AIAnnotatorColor kWhite = {65535, 65535, 65535};
constexpr AIAnnotatorColor kRed = {65535, 0, 0};
constexpr AIAnnotatorColor kBlue = {0, 0, 65535};
// Anchor hits only; what the host calls its hit request 1.
constexpr int32_t kAnchorRequest = 1;
// How near the click must be to an anchor, in view pixels.
constexpr double kHitPixels = 4;
// The redraw area of a path reaches this many pixels past its bounds (the marks stand out of them).
constexpr int32_t kMarkMargin = 5;

// Every entry point calls this before touching a suite, so a missing suite becomes
// kHostSuiteNotFoundErr rather than a null call.
void NeedSuites() {
    if (sAIDocumentView == nullptr || sAIAnnotator == nullptr || sAIArt == nullptr || sAIPath == nullptr ||
        sAIArtSet == nullptr || sAILayer == nullptr || sAIHitTest == nullptr || sAIAnnotatorDrawer == nullptr)
        Exception(kHostSuiteNotFoundErr);
}

// The document's view at index 0; both invalidation functions redraw in it.
AIDocumentViewHandle FirstView() {
    AIDocumentViewHandle view = nullptr;
    Exception(sAIDocumentView->GetNthDocumentView(0, &view));
    return view;
}

int32_t ViewPointOf(AIDocumentViewHandle view, const AIRealPoint* point, AIPoint* out) {
    return sAIDocumentView->ArtworkPointToViewPoint(view, point, out);
}

// Sets the color, then draws an ellipse or a rectangle, filled or outlined; a failing call throws.
void Mark(AIAnnotatorDrawer* drawer, const AIAnnotatorColor& color, const AIRect& rect, bool ellipse, bool fill) {
    Exception(sAIAnnotatorDrawer->SetColor(drawer, &color));
    Exception(ellipse ? sAIAnnotatorDrawer->DrawEllipse(drawer, &rect, fill)
                      : sAIAnnotatorDrawer->DrawRect(drawer, &rect, fill));
}

// Art with no layer counts as not shown; only paths on layers both visible and editable get marks.
bool OnVisibleEditableLayer(AIArtHandle art) {
    AILayerHandle layer = nullptr;
    Exception(sAIArt->GetLayerOfArt(art, &layer));
    if (layer == nullptr) return false;
    ASBoolean visible = false, editable = false;
    Exception(sAILayer->GetLayerVisible(layer, &visible));
    Exception(sAILayer->GetLayerEditable(layer, &editable));
    return visible && editable;
}

}  // namespace

// The exception frame turns a throw into the returned error code.
int32_t ArtworkPointToViewPoint(const AIRealPoint* point, AIPoint* out) {
    return WithExceptionFrame([&] {
        NeedSuites();
        Exception(ViewPointOf(nullptr, point, out));
    });
}

// Converts the top-left and bottom-right corners separately and builds the view rectangle from
// them.
int32_t ArtworkRectToViewRect(const AIRealRect* rect, AIRect* out) {
    return WithExceptionFrame([&] {
        NeedSuites();
        const AIRealPoint topLeft = {rect->left, rect->top}, bottomRight = {rect->right, rect->bottom};
        AIPoint a{0, 0}, b{0, 0};
        Exception(ViewPointOf(nullptr, &topLeft, &a));
        Exception(ViewPointOf(nullptr, &bottomRight, &b));
        *out = AIRect{a.h, a.v, b.h, b.v};
    });
}

// Redraws the whole view, so every mark appears or disappears when the tool is selected or
// deselected.
int32_t InvalDocumentAnnotationRect() {
    return WithExceptionFrame([&] {
        NeedSuites();
        AIDocumentViewHandle view = FirstView();
        AIRealRect bounds;
        Exception(sAIDocumentView->GetDocumentViewBounds(view, &bounds));
        AIRect rect;
        Exception(ArtworkRectToViewRect(&bounds, &rect));
        Exception(sAIAnnotator->InvalAnnotationRect(view, &rect));
    });
}

int32_t InvalPathAnnotationRect(AIArtHandle art) {
    return WithExceptionFrame([&] {
        NeedSuites();
        AIDocumentViewHandle view = FirstView();
        AIRealRect bounds;
        Exception(sAIArt->GetArtBounds(art, &bounds));
        AIRect rect;
        Exception(ArtworkRectToViewRect(&bounds, &rect));
        // The start mark reaches 5 pixels past its anchor, so the area grows by the same margin:
        // view bounds 100,50,200,150 become 95,45,205,155.
        rect.left -= kMarkMargin;
        rect.top -= kMarkMargin;
        rect.right += kMarkMargin;
        rect.bottom += kMarkMargin;
        Exception(sAIAnnotator->InvalAnnotationRect(view, &rect));
    });
}

// The tool tracks nothing; it reports no error.
ASErr toolTrackCursor(AIToolMessage* /*message*/) { return kNoErr; }

ASErr toolMouseDown(AIToolMessage* message) {
    return WithExceptionFrame([&] { sMouseDownPoint = message->cursor; });
}

ASErr toolMouseUp(AIToolMessage* message) {
    return WithExceptionFrame([&] {
        // Any drag makes no click.
        if (message->cursor.h != sMouseDownPoint.h || message->cursor.v != sMouseDownPoint.v) return;
        NeedSuites();
        AIReal zoom = 1;
        AIReal tolerance = 0;
        // Four view pixels in artwork units: at zoom 2 the tolerance is 2. If the zoom cannot be
        // read or is not positive, the tolerance stays 0 and only an exact anchor hit counts.
        if (sAIDocumentView->GetDocumentViewZoom(nullptr, &zoom) == kNoErr && zoom > 0)
            tolerance = (AIReal)(kHitPixels / zoom);
        AIHitRef hit = nullptr;
        AIToolHitData data{};
        Exception(sAIHitTest->HitTest(nullptr, &message->cursor, kAnchorRequest, tolerance, &hit));
        const bool hitSomething = sAIHitTest->IsHit(hit) != 0;
        int32_t err = hitSomething ? sAIHitTest->GetHitData(hit, &data) : kNoErr;
        // The hit is released before its error is thrown, so a failing GetHitData does not keep
        // it.
        sAIHitTest->ReleaseHitRef(hit);
        Exception(err);
        if (!hitSomething || data.object == nullptr) return;
        int16_t type = kUnknownArt;
        Exception(sAIArt->GetArtType(data.object, &type));
        if (type != kPathArt) return;
        ASBoolean closed = false;
        int16_t count = 0;
        Exception(sAIPath->GetPathClosed(data.object, &closed));
        Exception(sAIPath->GetPathSegmentCount(data.object, &count));
        // A closed path can start at any anchor, so the clicked segment is rotated to the front;
        // an open path can only start at either end, so a click on its last anchor reverses it,
        // and a click on any other anchor changes nothing.
        if (closed) {
            Exception(RotateStartSegment(data.object, data.segment));
            Exception(InvalPathAnnotationRect(data.object));
        } else if (data.segment + 1 == count) {
            Exception(sAIPath->ReversePathSegments(data.object));
            Exception(InvalPathAnnotationRect(data.object));
        }
    });
}

// Clears the selection and turns the annotator on; deselecting turns it off before clearing, and
// both redraw the view.
ASErr toolSelect(AIToolMessage* /*message*/) {
    return WithExceptionFrame([&] {
        NeedSuites();
        Exception(DeselectAll());
        Exception(sAIAnnotator->SetAnnotatorActive(g->setStartPlotAnnotator, true));
        Exception(InvalDocumentAnnotationRect());
    });
}

ASErr toolDeselect(AIToolMessage* /*message*/) {
    return WithExceptionFrame([&] {
        NeedSuites();
        Exception(sAIAnnotator->SetAnnotatorActive(g->setStartPlotAnnotator, false));
        Exception(DeselectAll());
        Exception(InvalDocumentAnnotationRect());
    });
}

// Draws marks for each path shown on a visible, editable layer, with coordinates taken relative to
// the view point of the view bounds' top-left corner.
ASErr DispStartSelectMark(AIAnnotatorMessage* message) {
    AIArtSet set = nullptr;
    int32_t err = WithExceptionFrame([&] {
        NeedSuites();
        AIRealRect bounds;
        Exception(sAIDocumentView->GetDocumentViewBounds(message->view, &bounds));
        const AIRealPoint corner = {bounds.left, bounds.top};
        AIPoint origin{0, 0};
        Exception(ViewPointOf(message->view, &corner, &origin));
        Exception(sAIArtSet->NewArtSet(&set));
        // Locked and hidden are in the attribute mask with 0 as the wanted value, so locked or
        // hidden paths are left out.
        const AIArtMatch wanted = {kPathArt, kArtLocked | kArtHidden, 0};
        Exception(sAIArtSet->MatchingArtSet(&wanted, 1, set));
        size_t count = 0;
        Exception(sAIArtSet->CountArtSet(set, &count));
        std::vector<AIPathSegment> segments;
        for (size_t i = 0; i < count; ++i) {
            AIArtHandle art = nullptr;
            Exception(sAIArtSet->IndexArtSet(set, i, &art));
            if (!OnVisibleEditableLayer(art)) continue;
            int16_t n = 0;
            ASBoolean closed = false;
            Exception(sAIPath->GetPathSegmentCount(art, &n));
            Exception(sAIPath->GetPathClosed(art, &closed));
            if (n <= 0) continue;
            // One buffer serves every path; it is only resized.
            segments.resize((size_t)n);
            Exception(sAIPath->GetPathSegments(art, 0, n, segments.data()));
            // Anchors are drawn last to first, so the first anchor's mark ends on top where marks
            // overlap.
            for (int16_t k = (int16_t)(n - 1); k >= 0; --k) {
                AIPoint view{0, 0};
                Exception(ViewPointOf(message->view, &segments[(size_t)k].p, &view));
                const int32_t x = view.h - origin.h, y = view.v - origin.v;
                // The first anchor gets a red dot in a white ring; the squares mark the anchors a
                // click can make the start: every anchor of a closed path, and only the last one
                // of an open path.
                if (k == 0) {
                    Mark(message->drawer, kWhite, AIRect{x - 5, y - 5, x + 4, y + 4}, true, true);
                    Mark(message->drawer, kRed, AIRect{x - 4, y - 4, x + 3, y + 3}, true, true);
                } else if (closed || k == n - 1) {
                    const AIRect square{x - 2, y - 2, x + 2, y + 2};
                    Mark(message->drawer, kWhite, square, false, true);
                    Mark(message->drawer, kBlue, square, false, false);
                }
            }
        }
    });
    // The set is disposed outside the frame, so it also goes when a step threw.
    if (set != nullptr) sAIArtSet->DisposeArtSet(&set);
    return err;
}
