// The cut preview's data: imported paths flattened into screen polylines once, and their drawing at any
// length of the cut.
#include "CutPreviewData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ADMDrawer.h"
#include "ADMImage.h"
#include "AIArt.h"
#include "AIArtSet.h"
#include "AIPath.h"
#include "AIPathConstruction.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "Memory.h"
#include "Predicates.h"
#include "Segments.h"

namespace {

// The layer's first art is taken as its container. The result is false when there is none or it
// has no child; otherwise the bounds are those of that whole container.
bool LayerArtBounds(AILayerHandle layer, AIRealRect* bounds) {
    if (layer == nullptr) return false;
    AIArtHandle art = nullptr;
    if (sAIArt->GetFirstArtOfLayer(layer, &art) != kNoErr || art == nullptr) return false;
    AIArtHandle child = nullptr;
    Exception(sAIArt->GetArtFirstChild(art, &child));
    if (child == nullptr) return false;  // an empty layer has no extent
    Exception(sAIArt->GetArtBounds(art, bounds));
    return true;
}

bool IsStraight(const AIPathSegment& a, const AIPathSegment& b) {
    // A pair counts as straight when the first segment's out handle and the second's in handle
    // both sit on their anchors. The test uses the untransformed pair.
    return a.out.h == a.p.h && a.out.v == a.p.v && b.in.h == b.p.h && b.in.v == b.p.v;
}

void Append(PathElement* element, const AIRealPoint& p) {
    ADMPoint q{};
    RealPoint2Point(&p, &q);
    element->points.push_back(q);
}

// The curve between two segments, transformed and flattened; its ends are exactly the two anchors.
void BezierToPolygon(const AIPathSegment* pair, const AIRealMatrix* matrix, PathElement* element) {
    AIPathSegment s[2] = {pair[0], pair[1]};
    for (AIPathSegment& seg : s) {
        MatrixXformPoint(matrix, &seg.p, &seg.p);
        MatrixXformPoint(matrix, &seg.in, &seg.in);
        MatrixXformPoint(matrix, &seg.out, &seg.out);
    }
    // A straight pair yields just its two transformed anchors.
    if (IsStraight(pair[0], pair[1])) {
        Append(element, s[0].p);
        Append(element, s[1].p);
        return;
    }
    int32_t count = 0;
    AIPathConstructionPoint* points = nullptr;
    const AIPathConstructionMemoryObject memory{AllocateForPathConst, DisposeForPathConst};
    // The curve is flattened after the transform, so the flattening works in screen coordinates.
    Exception(sAIPathConst->CurvesToPoints(2, s, &count, &points, 10.0, 0.01, &memory));
    if (count > 0) {
        // The first and last points are set to the exact anchors, so consecutive curves meet
        // exactly.
        points[0].point = s[0].p;
        points[count - 1].point = s[1].p;
        // Each call appends its own start point, so a path's inner anchors appear twice in a row.
        // The zero-length step adds nothing to lengths and gets no arrow.
        for (int32_t k = 0; k < count; ++k) Append(element, points[k].point);
    }
    DisposeForPathConst(points);
}

double SegmentLength(const ADMPoint& a, const ADMPoint& b) {
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// This is a square 2r+1 pixels wide centred on p. For r = 2 around (10,10): left 8, top 8, right
// 13, bottom 13.
ADMRect Around(const ADMPoint& p, int32_t r) { return ADMRect{p.x - r, p.y - r, p.x + r + 1, p.y + r + 1}; }

void DrawArrowhead(ADMDrawerRef drawer, const ADMPoint& start, const ADMPoint& end, double length) {
    // u has length 5 and points from the end back toward the start. The two barbs are u turned by
    // plus and minus 45 degrees and rounded. From (0,0) to (10,0), u = (-5,0) and the barbs end at
    // (6,-3) and (6,4).
    const double ux = (start.x - end.x) * 5.0 / length, uy = (start.y - end.y) * 5.0 / length;
    const double c = 0.70710677, s = 0.7071068;
    const ADMPoint left{(int32_t)(end.x + (c * ux - s * uy) + 0.5), (int32_t)(end.y + (s * ux + c * uy) + 0.5)};
    const ADMPoint right{(int32_t)(end.x + (c * ux + s * uy) + 0.5), (int32_t)(end.y + (-s * ux + c * uy) + 0.5)};
    sADMDrawer->DrawLine(drawer, &end, &left);
    sADMDrawer->DrawLine(drawer, &end, &right);
}

ADMRGBColor Black() { return ADMRGBColor{0, 0, 0}; }

}  // namespace

int32_t MakeCPPath2ScreenMatrix(AILayerHandle previewLayer, AILayerHandle originalLayer, AIRealMatrix* matrix,
                                const ADMRect& rectangle) {
    return WithExceptionFrame([&] {
        AIRealRect U{0, 0, 0, 0};
        bool any = false;
        // The extent is the union of both layers' bounds. A null or empty layer adds nothing; with
        // neither layer, the extent stays the empty rectangle at the origin.
        for (AILayerHandle layer : {previewLayer, originalLayer}) {
            AIRealRect b{};
            if (!LayerArtBounds(layer, &b)) continue;
            if (!any)
                U = b;
            else {
                U.left = std::min(U.left, b.left);
                U.right = std::max(U.right, b.right);
                U.top = std::max(U.top, b.top);
                U.bottom = std::min(U.bottom, b.bottom);
            }
            any = true;
        }
        // The art's bottom-left corner moves to the origin. With a right-bottom origin, the art is
        // turned a quarter turn and shifted by its height, and width and height trade places.
        MatrixSetTranslate(matrix, -U.left, -U.bottom);
        double w = U.right - U.left, h = U.top - U.bottom;
        if (IsRightBottomOrigin()) {
            MatrixConcatRotate(matrix, M_PI / 2);
            MatrixConcatTranslate(matrix, U.top - U.bottom, 0);
            std::swap(w, h);
        }
        // The drawing area is the preview item less a margin of 10 on each side.
        const double aw = (rectangle.right - rectangle.left) - 20.0, ah = (rectangle.bottom - rectangle.top) - 20.0;
        // A single point (or nothing) has no extent to fit: it is shown at its own size.
        double s = 1;
        // The scale is the smaller of the two fits, and a zero width or height leaves the other to
        // decide. For 200 by 100 art in a 220 by 120 item, aw = 200 and ah = 100, so s = 1.
        if (w > 0 || h > 0) s = std::min(w > 0 ? aw / w : INFINITY, h > 0 ? ah / h : INFINITY);
        // The negative vertical scale turns the artwork's upward y into the screen's downward y.
        // The translations then add the margin and centre the fitted art in the area.
        MatrixConcatScale(matrix, s, -s);
        MatrixConcatTranslate(matrix, 10, 10);
        MatrixConcatTranslate(matrix, (aw - w * s) / 2, ah - (ah - h * s) / 2);
    });
}

int32_t CreatePolygonData(PreviewData* data, AILayerHandle layer, const AIRealMatrix* matrix) {
    data->clear();
    AIArtSet set = nullptr;
    const int32_t error = WithExceptionFrame([&] {
        Exception(sAIArtSet->NewArtSet(&set));
        Exception(sAIArtSet->LayerArtSet(layer, set));
        size_t count = 0;
        Exception(sAIArtSet->CountArtSet(set, &count));
        std::vector<AIPathSegment> segments;
        // The loop counts down from the last index. Testing n-- > 0 on an unsigned count stops
        // after index 0 without wrapping.
        for (size_t n = count; n-- > 0;) {
            AIArtHandle art = nullptr;
            Exception(sAIArtSet->IndexArtSet(set, n, &art));
            int16_t type = 0;
            Exception(sAIArt->GetArtType(art, &type));
            // Only path art becomes an element; any other art type is skipped.
            if (type != kPathArt) continue;
            PathElement element;
            ASBoolean closed = false;
            Exception(sAIPath->GetPathClosed(art, &closed));
            // Only closed paths get an orientation. Open ones take the counter-clockwise colour
            // when the cut direction is shown.
            element.clockwise = closed ? IsClockwisePath(art) : false;
            int16_t segmentCount = 0;
            Exception(sAIPath->GetPathSegmentCount(art, &segmentCount));
            if (segmentCount > 0) {
                // One buffer serves every path and grows as needed.
                segments.resize((size_t)segmentCount);
                Exception(sAIPath->GetPathSegments(art, 0, segmentCount, segments.data()));
                element.points.reserve((size_t)segmentCount * 2);
                // Each adjacent pair of segments becomes one flattened curve. A path of n segments
                // gives n-1 curves, or n if it is closed.
                for (int16_t i = 0; i + 1 < segmentCount; ++i) BezierToPolygon(&segments[(size_t)i], matrix, &element);
                // A closed path is cut back to its first anchor: the preview shows that side too.
                if (closed && segmentCount > 1) {
                    const AIPathSegment closing[2] = {segments[(size_t)segmentCount - 1], segments[0]};
                    BezierToPolygon(closing, matrix, &element);
                }
            }
            // A path with no segments still adds an element without points, which the drawing code
            // skips.
            data->push_back(std::move(element));
        }
    });
    if (set != nullptr) sAIArtSet->DisposeArtSet(&set);
    // On a failure the caller gets no partial data.
    if (error != 0) data->clear();
    return error;
}

float PreviewDataLength(const PreviewData& data) {
    // The total uses the same segment measure DrawCutElement accumulates, so the slider's end and
    // the drawing's running distance agree.
    float total = 0;
    for (const PathElement& e : data)
        for (size_t k = 1; k < e.points.size(); ++k) total += (float)SegmentLength(e.points[k - 1], e.points[k]);
    return total;
}

namespace {

// One cut path drawn as far as the limit lets it: the tool-up move from the previous path and that path's end
// mark, its lines, arrows, start mark and number. The cursor moves past it.
void DrawCutElement(ADMDrawerRef drawer, const PathElement& cur, float limit, PreviewCutCursor* at) {
    const PathElement* prev = at->prev;
    if (prev != nullptr && g->pvToolUp) {
        sADMDrawer->SetRGBColor(drawer, &g->pvToolUpColor);
        sADMDrawer->DrawLine(drawer, &prev->points.back(), &cur.points.front());
    }
    if (prev != nullptr && g->pvEndPosition) {
        sADMDrawer->SetRGBColor(drawer, &g->pvEndPositionColor);
        const ADMRect mark = Around(prev->points.back(), 2);
        sADMDrawer->FillRect(drawer, &mark);
    }
    const ADMRGBColor colour = g->pvCutDirection ? (cur.clockwise ? g->pvCWColor : g->pvCCWColor) : Black();
    sADMDrawer->SetRGBColor(drawer, &colour);
    // Callers pass only elements with points, so there is at least one point and segments cannot
    // wrap.
    const size_t segments = cur.points.size() - 1;
    size_t drawn = 0;
    // Segments are drawn whole: each is taken while the limit is still past the distance before
    // it. With segments of 10, a start of 0 and a limit of 15, two are taken (acc 10, then 20),
    // and the tool stands at the third point.
    while (drawn < segments && limit > at->acc) {
        at->acc += (float)SegmentLength(cur.points[drawn], cur.points[drawn + 1]);
        ++drawn;
    }
    for (size_t k = 0; k < drawn; ++k) sADMDrawer->DrawLine(drawer, &cur.points[k], &cur.points[k + 1]);
    // When no segment is taken, the tool shows at the path's start.
    at->toolPosition = cur.points[drawn];
    if (g->pvCutDirection && g->pvArrow) {
        sADMDrawer->SetRGBColor(drawer, &g->pvArrowColor);
        // The counter starts at 80, so the first arrow comes once 20 units are covered and then
        // one every 100 units. Zero-length segments get none.
        double counter = 80;
        for (size_t k = 0; k < drawn; ++k) {
            const double length = SegmentLength(cur.points[k], cur.points[k + 1]);
            counter += length;
            if (counter >= 100 && length > 0) {
                DrawArrowhead(drawer, cur.points[k], cur.points[k + 1], length);
                counter = 0;
            }
        }
    }
    if (g->pvStartPosition) {
        sADMDrawer->SetRGBColor(drawer, &g->pvStartPositionColor);
        const ADMRect mark = Around(cur.points.front(), 3);
        sADMDrawer->FillRect(drawer, &mark);
    }
    if (g->pvCutOrder) {
        char text[16];
        // The cursor's number goes up by one for every path drawn.
        std::snprintf(text, sizeof text, "%d", (int)at->number);
        sADMDrawer->SetRGBColor(drawer, &g->pvCutOrderColor);
        // The number sits 5 pixels above the path's start.
        const ADMPoint point{cur.points.front().x, cur.points.front().y - 5};
        sADMDrawer->DrawText(drawer, text, &point);
    }
    // The path is kept so that the next path's tool-up line and end mark start from its last
    // point.
    at->prev = &cur;
    ++at->number;
}

// Whether the path at the cursor is cut to its end at this limit: its last segment begins before the limit.
bool IsCutWhole(const PathElement& cur, float limit, float acc) {
    // This mirrors the loop in DrawCutElement but stops before the last segment, which is taken as
    // soon as its start is below the limit. With segments of 10 from 0, a limit of 25 gives true
    // and a limit of 20 gives false.
    if (acc >= limit) return false;
    for (size_t k = 0; k + 2 < cur.points.size(); ++k) {
        acc += (float)SegmentLength(cur.points[k], cur.points[k + 1]);
        if (acc >= limit) return false;
    }
    return true;
}

void DrawOriginal(ADMDrawerRef drawer, const PreviewData& data) {
    sADMDrawer->SetRGBColor(drawer, &g->pvOriginalColor);
    for (const PathElement& cur : data)
        for (size_t k = 1; k < cur.points.size(); ++k) sADMDrawer->DrawLine(drawer, &cur.points[k - 1], &cur.points[k]);
}

}  // namespace

int32_t DrawPreviewCut(ADMDrawerRef drawer, const PreviewData& data, const PreviewDrawState& state,
                       const PreviewCutCursor& from) {
    return WithExceptionFrame([&] {
        PreviewCutCursor at = from;
        // Drawing continues from the given cursor, so paths already in the cached picture are not
        // drawn again.
        for (; at.next < data.size(); ++at.next) {
            const PathElement& cur = data[at.next];
            // an element without points is no path: it draws nothing and leaves the previous one as it was
            if (cur.points.empty()) continue;
            // Drawing stops at the first path that begins at or past the limit.
            if (at.acc >= state.limit) break;
            DrawCutElement(drawer, cur, state.limit, &at);
        }
        // The last path's end mark appears only once the cut is within one unit of the full
        // length. Earlier paths get theirs when the next path begins.
        if (g->pvEndPosition && at.prev != nullptr && at.acc >= state.length - 1) {
            sADMDrawer->SetRGBColor(drawer, &g->pvEndPositionColor);
            const ADMRect mark = Around(at.prev->points.back(), 2);
            sADMDrawer->FillRect(drawer, &mark);
        }
        // At limit 0, or before any path is drawn, there is no tool mark.
        if (g->pvToolPosition && state.limit > 0 && at.prev != nullptr) {
            sADMDrawer->SetRGBColor(drawer, &g->pvToolPositionColor);
            const ADMRect mark = Around(at.toolPosition, 4);
            sADMDrawer->FillOval(drawer, &mark);
        }
    });
}

int32_t AdvancePreviewCut(ADMDrawerRef drawer, const PreviewData& data, float limit, PreviewCutCursor* cursor) {
    return WithExceptionFrame([&] {
        // Only paths cut whole are drawn here. What the cursor has passed looks the same at any
        // larger limit, so it can stay in the cached picture.
        for (; cursor->next < data.size(); ++cursor->next) {
            const PathElement& cur = data[cursor->next];
            if (cur.points.empty()) continue;
            if (!IsCutWhole(cur, limit, cursor->acc)) break;
            DrawCutElement(drawer, cur, limit, cursor);
        }
    });
}

int32_t DrawPreviewArt(int16_t kind, ADMDrawerRef drawer, const PreviewData& data, const PreviewDrawState& state) {
    // A fresh cursor draws the cut from its first path.
    if (kind == 0) return DrawPreviewCut(drawer, data, state, PreviewCutCursor{});
    return WithExceptionFrame([&] { DrawOriginal(drawer, data); });
}

// ---- the picture of the animation

namespace {

CutPreviewPicture::Look CurrentLook() {
    return CutPreviewPicture::Look{
        {g->pvCutDirection, g->pvArrow, g->pvStartPosition, g->pvEndPosition, g->pvToolUp, g->pvCutOrder,
         g->pvToolPosition, g->pvOriginal},
        {g->pvCCWColor, g->pvCWColor, g->pvArrowColor, g->pvStartPositionColor, g->pvEndPositionColor, g->pvToolUpColor,
         g->pvCutOrderColor, g->pvToolPositionColor, g->pvOriginalColor}};
}

bool SameLook(const CutPreviewPicture::Look& a, const CutPreviewPicture::Look& b) {
    // The counts match the eight flags and nine colours that CurrentLook fills.
    for (int i = 0; i < 8; ++i)
        if (a.flags[i] != b.flags[i]) return false;
    for (int i = 0; i < 9; ++i)
        if (a.colours[i].red != b.colours[i].red || a.colours[i].green != b.colours[i].green ||
            a.colours[i].blue != b.colours[i].blue)
            return false;
    return true;
}

}  // namespace

CutPreviewPicture::~CutPreviewPicture() {
    // Without the image suite, the image is left alone.
    if (sADMImage != nullptr) Reset();
}

void CutPreviewPicture::Reset() {
    if (fBase != nullptr) sADMImage->Destroy(fBase);
    fBase = nullptr;
    fCursor = PreviewCutCursor{};
    fWidth = fHeight = 0;
    fCut = fOriginal = nullptr;
    fLimit = 0;
}

int32_t CutPreviewPicture::Draw(ADMDrawerRef target, int32_t width, int32_t height, const PreviewData& cut,
                                const PreviewData& original, const PreviewDrawState& state) {
    return WithExceptionFrame([&] {
        const Look look = CurrentLook();
        // The picture holds the background, the outlines and the paths cut whole so far; what changes its
        // look, or a cut taken back, starts it again.
        if (fBase == nullptr || width != fWidth || height != fHeight || &cut != fCut || &original != fOriginal ||
            !SameLook(fLook, look) || state.limit < fLimit) {
            Reset();
            // A failed image is raised as out of memory.
            fBase = sADMImage->Create(width, height);
            if (fBase == nullptr) Exception(kHostOutOfMemoryErr);
            fWidth = width;
            fHeight = height;
            fCut = &cut;
            fOriginal = &original;
            fLook = look;
            ADMDrawerRef off = sADMImage->BeginADMDrawer(fBase);
            const ADMRect all{0, 0, width, height};
            sADMDrawer->SetADMColor(off, kADMWhiteColor);
            sADMDrawer->FillRect(off, &all);
            sADMDrawer->SetADMColor(off, kADMShadowColor);
            sADMDrawer->DrawRect(off, &all);
            // The outlines go into the base only when shown. Turning them on or off changes the
            // look, which rebuilds the base.
            if (g->pvOriginal) DrawOriginal(off, original);
            sADMImage->EndADMDrawer(fBase);
        }
        // Only a larger limit moves the cursor; an equal limit reuses the base as it is.
        if (state.limit > fLimit) {
            ADMDrawerRef off = sADMImage->BeginADMDrawer(fBase);
            const int32_t error = AdvancePreviewCut(off, cut, state.limit, &fCursor);
            sADMImage->EndADMDrawer(fBase);
            // The drawer is ended before an error is raised, so the image is never left open.
            Exception(error);
            fLimit = state.limit;
        }
        const ADMPoint origin{0, 0};
        sADMDrawer->DrawADMImage(target, fBase, &origin);
        // The part past the cursor (the path being cut and the final marks) is drawn straight onto
        // the target over the copied base. The base therefore holds only what no later limit
        // changes.
        Exception(DrawPreviewCut(target, cut, state, fCursor));
    });
}
