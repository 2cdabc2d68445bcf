// The cut preview's data: imported paths flattened into screen polylines once, and their drawing at any
// length of the cut.
#include "CutPreviewData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ADMDrawer.h"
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

bool LayerArtBounds(AILayerHandle layer, AIRealRect* bounds) {
    if (layer == nullptr) return false;
    AIArtHandle art = nullptr;
    if (sAIArt->GetFirstArtOfLayer(layer, &art) != kNoErr || art == nullptr) return false;
    AIArtHandle child = nullptr;
    Exception(sAIArt->GetArtFirstChild(art, &child));
    if (child == nullptr) return false;   // an empty layer has no extent
    Exception(sAIArt->GetArtBounds(art, bounds));
    return true;
}

bool IsStraight(const AIPathSegment& a, const AIPathSegment& b) {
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
    if (IsStraight(pair[0], pair[1])) {
        Append(element, s[0].p);
        Append(element, s[1].p);
        return;
    }
    int32_t count = 0;
    AIPathConstructionPoint* points = nullptr;
    const AIPathConstructionMemoryObject memory{AllocateForPathConst, DisposeForPathConst};
    Exception(sAIPathConst->CurvesToPoints(2, s, &count, &points, 10.0, 0.01, &memory));
    if (count > 0) {
        points[0].point = s[0].p;
        points[count - 1].point = s[1].p;
        for (int32_t k = 0; k < count; ++k) Append(element, points[k].point);
    }
    DisposeForPathConst(points);
}

double SegmentLength(const ADMPoint& a, const ADMPoint& b) {
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

ADMRect Around(const ADMPoint& p, int32_t r) { return ADMRect{p.x - r, p.y - r, p.x + r + 1, p.y + r + 1}; }

void DrawArrowhead(ADMDrawerRef drawer, const ADMPoint& start, const ADMPoint& end, double length) {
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
        for (AILayerHandle layer : {previewLayer, originalLayer}) {
            AIRealRect b{};
            if (!LayerArtBounds(layer, &b)) continue;
            if (!any) U = b;
            else {
                U.left = std::min(U.left, b.left);
                U.right = std::max(U.right, b.right);
                U.top = std::max(U.top, b.top);
                U.bottom = std::min(U.bottom, b.bottom);
            }
            any = true;
        }
        MatrixSetTranslate(matrix, -U.left, -U.bottom);
        double w = U.right - U.left, h = U.top - U.bottom;
        if (IsRightBottomOrigin()) {
            MatrixConcatRotate(matrix, M_PI / 2);
            MatrixConcatTranslate(matrix, U.top - U.bottom, 0);
            std::swap(w, h);
        }
        const double aw = (rectangle.right - rectangle.left) - 20.0, ah = (rectangle.bottom - rectangle.top) - 20.0;
        // A single point (or nothing) has no extent to fit: it is shown at its own size.
        double s = 1;
        if (w > 0 || h > 0) s = std::min(w > 0 ? aw / w : INFINITY, h > 0 ? ah / h : INFINITY);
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
        for (size_t n = count; n-- > 0;) {
            AIArtHandle art = nullptr;
            Exception(sAIArtSet->IndexArtSet(set, n, &art));
            int16_t type = 0;
            Exception(sAIArt->GetArtType(art, &type));
            if (type != kPathArt) continue;
            PathElement element;
            ASBoolean closed = false;
            Exception(sAIPath->GetPathClosed(art, &closed));
            element.clockwise = closed ? IsClockwisePath(art) : false;
            int16_t segmentCount = 0;
            Exception(sAIPath->GetPathSegmentCount(art, &segmentCount));
            if (segmentCount > 0) {
                segments.resize((size_t)segmentCount);
                Exception(sAIPath->GetPathSegments(art, 0, segmentCount, segments.data()));
                element.points.reserve((size_t)segmentCount * 2);
                for (int16_t i = 0; i + 1 < segmentCount; ++i) BezierToPolygon(&segments[(size_t)i], matrix, &element);
            }
            data->push_back(std::move(element));
        }
    });
    if (set != nullptr) sAIArtSet->DisposeArtSet(&set);
    if (error != 0) data->clear();
    return error;
}

float PreviewDataLength(const PreviewData& data) {
    float total = 0;
    for (const PathElement& e : data)
        for (size_t k = 1; k < e.points.size(); ++k) total += (float)SegmentLength(e.points[k - 1], e.points[k]);
    return total;
}

int32_t DrawPreviewArt(int16_t kind, ADMDrawerRef drawer, const PreviewData& data, const PreviewDrawState& state) {
    return WithExceptionFrame([&] {
        const bool cut = kind == 0;
        float acc = 0;
        int32_t number = 1;
        const PathElement* prev = nullptr;
        ADMPoint toolPosition{};
        for (const PathElement& cur : data) {
            // an element without points is no path: it draws nothing and leaves the previous one as it was
            if (cur.points.empty()) continue;
            if (cut) {
                if (acc >= state.limit) break;
                if (prev != nullptr && g->pvToolUp) {
                    sADMDrawer->SetRGBColor(drawer, &g->pvToolUpColor);
                    sADMDrawer->DrawLine(drawer, &prev->points.back(), &cur.points.front());
                }
                if (prev != nullptr && g->pvEndPosition) {
                    sADMDrawer->SetRGBColor(drawer, &g->pvEndPositionColor);
                    const ADMRect mark = Around(prev->points.back(), 2);
                    sADMDrawer->FillRect(drawer, &mark);
                }
            }
            ADMRGBColor colour = Black();
            if (!cut) colour = g->pvOriginalColor;
            else if (g->pvCutDirection) colour = cur.clockwise ? g->pvCWColor : g->pvCCWColor;
            sADMDrawer->SetRGBColor(drawer, &colour);
            const size_t segments = cur.points.size() - 1;
            size_t drawn = 0;
            if (cut) {
                while (drawn < segments && state.limit > acc) {
                    acc += (float)SegmentLength(cur.points[drawn], cur.points[drawn + 1]);
                    ++drawn;
                }
            } else {
                drawn = segments;
            }
            for (size_t k = 0; k < drawn; ++k) sADMDrawer->DrawLine(drawer, &cur.points[k], &cur.points[k + 1]);
            toolPosition = cur.points[drawn];
            if (cut && g->pvCutDirection && g->pvArrow) {
                sADMDrawer->SetRGBColor(drawer, &g->pvArrowColor);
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
            if (cut && g->pvStartPosition) {
                sADMDrawer->SetRGBColor(drawer, &g->pvStartPositionColor);
                const ADMRect mark = Around(cur.points.front(), 3);
                sADMDrawer->FillRect(drawer, &mark);
            }
            if (cut && g->pvCutOrder) {
                char text[16];
                std::snprintf(text, sizeof text, "%d", (int)number);
                sADMDrawer->SetRGBColor(drawer, &g->pvCutOrderColor);
                const ADMPoint at{cur.points.front().x, cur.points.front().y - 5};
                sADMDrawer->DrawText(drawer, text, &at);
            }
            prev = &cur;
            ++number;
        }
        if (!cut) return;
        if (g->pvEndPosition && prev != nullptr && acc >= state.length - 1) {
            sADMDrawer->SetRGBColor(drawer, &g->pvEndPositionColor);
            const ADMRect mark = Around(prev->points.back(), 2);
            sADMDrawer->FillRect(drawer, &mark);
        }
        if (g->pvToolPosition && state.limit > 0 && prev != nullptr) {
            sADMDrawer->SetRGBColor(drawer, &g->pvToolPositionColor);
            const ADMRect mark = Around(toolPosition, 4);
            sADMDrawer->FillOval(drawer, &mark);
        }
    });
}
