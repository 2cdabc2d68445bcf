// The path, path-style, path-construction, shape-construction, real-math, bezier and hit-test suites.
#include <cmath>
#include <map>
#include <vector>

#include "AIHitTest.h"
#include "AIPath.h"
#include "AIPathConstruction.h"
#include "AIPathStyle.h"
#include "AIRealBezier.h"
#include "AIRealMath.h"
#include "AIShapeConstruction.h"
#include "DocumentSuites.h"
#include "Geometry.h"
#include "SuiteSupport.h"

namespace hostdoc {
namespace {

// Resolves a path handle: kInvalidArtErr for dead art, kWrongArtTypeErr for art that is no path.
ASErr ResolvePath(AIArtHandle art, Document** d, ArtId* id) {
    if (!ResolveArt(art, d, id)) return kInvalidArtErr;
    return (*d)->ArtAt(*id)->type == kPathArt ? kNoErr : kWrongArtTypeErr;
}

// ----------------------------------------------------------------------------------------- path

ASErr GetPathSegmentCount(AIArtHandle art, int16_t* count) {
    if (!count) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    *count = (int16_t)d->ArtAt(id)->segments.size();
    return kNoErr;
}

ASErr SetPathSegmentCount(AIArtHandle art, int16_t count) {
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    if (count < 0 || count > kMaxPathSegments) return kOutOfRangeErr;
    return Guarded([&] {
        std::vector<AIPathSegment> s = d->ArtAt(id)->segments;
        AIPathSegment fillWith = s.empty() ? AIPathSegment{} : s.back();
        s.resize((size_t)count, fillWith);
        return d->SetSegments(id, std::move(s));
    });
}

bool InRange(const Art& a, int16_t first, int16_t count) {
    return first >= 0 && count >= 0 && (size_t)first + (size_t)count <= a.segments.size();
}

ASErr GetPathSegments(AIArtHandle art, int16_t first, int16_t count, AIPathSegment* segments) {
    if (!segments && count > 0) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    const Art* a = d->ArtAt(id);
    if (!InRange(*a, first, count)) return kOutOfRangeErr;
    std::copy(a->segments.begin() + first, a->segments.begin() + first + count, segments);
    return kNoErr;
}

ASErr SetPathSegments(AIArtHandle art, int16_t first, int16_t count, const AIPathSegment* segments) {
    if (!segments && count > 0) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    if (!InRange(*d->ArtAt(id), first, count)) return kOutOfRangeErr;
    return Guarded([&] {
        Art& a = d->TouchArt(id);
        std::copy(segments, segments + count, a.segments.Edit().begin() + first);
        return kNoErr;
    });
}

ASErr InsertPathSegments(AIArtHandle art, int16_t after, int16_t count, const AIPathSegment* segments) {
    if (!segments && count > 0) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    const Art* a = d->ArtAt(id);
    if (after < -1 || (size_t)(after + 1) > a->segments.size() || count < 0) return kOutOfRangeErr;
    if (a->segments.size() + (size_t)count > (size_t)kMaxPathSegments) return kOutOfRangeErr;
    return Guarded([&] {
        Art& t = d->TouchArt(id);
        auto& v = t.segments.Edit();
        v.insert(v.begin() + (after + 1), segments, segments + count);
        return kNoErr;
    });
}

ASErr DeletePathSegments(AIArtHandle art, int16_t first, int16_t count) {
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    if (!InRange(*d->ArtAt(id), first, count)) return kOutOfRangeErr;
    return Guarded([&] {
        Art& t = d->TouchArt(id);
        auto& v = t.segments.Edit();
        v.erase(v.begin() + first, v.begin() + first + count);
        return kNoErr;
    });
}

ASErr GetPathClosed(AIArtHandle art, ASBoolean* closed) {
    if (!closed) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    *closed = d->ArtAt(id)->closed;
    return kNoErr;
}

ASErr SetPathClosed(AIArtHandle art, ASBoolean closed) {
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    return Guarded([&] { return d->SetClosed(id, closed != 0); });
}

ASErr GetPathGuide(AIArtHandle art, ASBoolean* guide) {
    if (!guide) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    *guide = d->ArtAt(id)->guide;
    return kNoErr;
}

ASErr SetPathGuide(AIArtHandle art, ASBoolean guide) {
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    return Guarded([&] {
        if (d->ArtAt(id)->guide != (guide != 0)) d->TouchArt(id).guide = guide != 0;
        return kNoErr;
    });
}

ASErr ReversePathSegments(AIArtHandle art) {
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    return Guarded([&] {
        Art& t = d->TouchArt(id);
        auto& v = t.segments.Edit();
        std::reverse(v.begin(), v.end());
        for (AIPathSegment& s : v) std::swap(s.in, s.out);
        return kNoErr;
    });
}

ASErr GetPathArea(AIArtHandle art, AIReal* area) {
    if (!area) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    *area = hostgeo::PathArea(d->ArtAt(id)->segments);
    return kNoErr;
}

ASErr GetPathLength(AIArtHandle art, AIReal* length, AIReal flatness) {
    if (!length) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (ASErr e = ResolvePath(art, &d, &id)) return e;
    const Art* a = d->ArtAt(id);
    *length = hostgeo::PathLength(a->segments, a->closed, flatness);
    return kNoErr;
}

bool Near(AIRealPoint a, AIRealPoint b, AIReal tol) {
    return std::fabs(a.h - b.h) <= tol && std::fabs(a.v - b.v) <= tol;
}

ASErr PathsAreEqual(AIArtHandle first, AIArtHandle second, AIReal tolerance, ASBoolean* equal) {
    if (!equal) return kSPBadParameterError;
    *equal = false;
    Document *d1, *d2;
    ArtId a, b;
    if (ASErr e = ResolvePath(first, &d1, &a)) return e;
    if (ASErr e = ResolvePath(second, &d2, &b)) return e;
    const Art* x = d1->ArtAt(a);
    const Art* y = d2->ArtAt(b);
    if (x->closed != y->closed || x->segments.size() != y->segments.size()) return kNoErr;
    for (size_t i = 0; i < x->segments.size(); ++i) {
        const AIPathSegment &s = x->segments[i], &t = y->segments[i];
        if (!Near(s.p, t.p, tolerance) || !Near(s.in, t.in, tolerance) || !Near(s.out, t.out, tolerance)) return kNoErr;
    }
    *equal = true;
    return kNoErr;
}

const AIPathSuite sPathSuite = {
    GetPathSegmentCount, SetPathSegmentCount, GetPathSegments, SetPathSegments, InsertPathSegments,
    DeletePathSegments,  GetPathClosed,       SetPathClosed,   GetPathGuide,    SetPathGuide,
    ReversePathSegments, GetPathArea,         GetPathLength,   PathsAreEqual,
};

// ----------------------------------------------------------------------------------- path style

ASErr GetPathStyle(AIArtHandle art, AIPathStyle* style) {
    if (!style) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    int16_t t = d->ArtAt(id)->type;
    if (t != kPathArt && t != kCompoundPathArt && t != kTextFrameArt && t != kLegacyTextArt) return kWrongArtTypeErr;
    *style = d->GetStyle(id);
    return kNoErr;
}

ASErr SetPathStyle(AIArtHandle art, const AIPathStyle* style) {
    if (!style) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    return Guarded([&] { return d->SetStyle(id, *style); });
}

ASErr GetCurrentPathStyle(AIPathStyle* style) {
    if (!style) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *style = d->State().currentStyle;
    return kNoErr;
}

ASErr SetCurrentPathStyle(const AIPathStyle* style) {
    if (!style) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    return Guarded([&] {
        d->TouchState().currentStyle = *style;
        return kNoErr;
    });
}

const AIPathStyleSuite sPathStyleSuite = {GetPathStyle, SetPathStyle, GetCurrentPathStyle, SetCurrentPathStyle};

// ---------------------------------------------------------------------------- path construction

ASErr CurvesToPoints(int32_t segmentCount, const AIPathSegment* segments, int32_t* pointCount,
                     AIPathConstructionPoint** points, AIReal maxSegmentLength, AIReal flatness,
                     const AIPathConstructionMemoryObject* memory) {
    if (!pointCount || !points || !memory || !memory->allocate || segmentCount < 0 || (segmentCount > 0 && !segments))
        return kSPBadParameterError;
    *pointCount = 0;
    *points = nullptr;
    if (segmentCount == 0) return kNoErr;
    return Guarded([&] {
        // Plot data asks once per curve: the points are gathered in room kept from call to call, then
        // written straight into the caller's block.
        thread_local std::vector<AIRealPoint> pts;
        thread_local std::vector<uint32_t> anchors;  // index in pts of each following anchor
        pts.clear();
        anchors.clear();
        pts.push_back(segments[0].p);
        for (int32_t i = 0; i + 1 < segmentCount; ++i) {
            hostgeo::FlattenBezier(hostgeo::MakeBezier(segments[i], segments[i + 1]), flatness, maxSegmentLength, pts);
            anchors.push_back((uint32_t)pts.size() - 1);
        }
        auto* block = (AIPathConstructionPoint*)memory->allocate(pts.size() * sizeof(AIPathConstructionPoint));
        if (!block) return kSPOutOfMemoryError;
        for (size_t k = 0; k < pts.size(); ++k) block[k] = AIPathConstructionPoint{pts[k], false};
        block[0].corner = true;
        for (uint32_t k : anchors) block[k].corner = true;
        *points = block;
        *pointCount = (int32_t)pts.size();
        if (pts.capacity() > 65536) pts = {}, anchors = {};  // a huge path gives its room back
        return kNoErr;
    });
}

const AIPathConstructionSuite sPathConstructionSuite = {CurvesToPoints};

// --------------------------------------------------------------------------- shape construction

AIPathSegment Corner(AIReal h, AIReal v) {
    AIPathSegment s{};
    s.p = s.in = s.out = AIRealPoint{h, v};
    s.corner = 1;
    return s;
}

ASErr NewClosedPath(std::vector<AIPathSegment> segments, AIArtHandle* art) {
    if (!art) return kSPBadParameterError;
    *art = nullptr;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    return Guarded([&] {
        ArtId id = 0;
        if (ASErr e = d->NewArt(kPathArt, kPlaceAboveAll, 0, &id)) return e;
        d->SetSegments(id, std::move(segments));
        d->SetClosed(id, true);
        *art = ArtHandle(*d, id);
        return kNoErr;
    });
}

ASErr NewRect(AIReal top, AIReal left, AIReal bottom, AIReal right, ASBoolean reversed, AIArtHandle* art) {
    std::vector<AIPathSegment> s = {Corner(left, top), Corner(right, top), Corner(right, bottom), Corner(left, bottom)};
    if (reversed) std::reverse(s.begin() + 1, s.end());
    return NewClosedPath(std::move(s), art);
}

ASErr NewCenteredSquare(const AIRealPoint* c, AIReal side, AIArtHandle* art) {
    if (!c || !(side >= 0)) return kSPBadParameterError;
    AIReal h = side / 2;
    return NewRect(c->v + h, c->h - h, c->v - h, c->h + h, false, art);
}

ASErr NewRegularPolygon(int32_t numSides, const AIRealPoint* c, AIReal radius, AIArtHandle* art) {
    if (!c || numSides < 3 || numSides > kMaxPathSegments || !(radius >= 0)) return kSPBadParameterError;
    std::vector<AIPathSegment> s;
    for (int32_t i = 0; i < numSides; ++i) {
        double angle = kAIRealPi / 2 + 2 * kAIRealPi * i / numSides;  // first corner straight above
        s.push_back(Corner((AIReal)(c->h + radius * std::cos(angle)), (AIReal)(c->v + radius * std::sin(angle))));
    }
    return NewClosedPath(std::move(s), art);
}

ASErr NewOval(AIReal top, AIReal left, AIReal bottom, AIReal right, AIArtHandle* art) {
    const AIReal k = (AIReal)0.5522847498307936;  // handle length of a quarter circle
    AIReal cx = (left + right) / 2, cy = (top + bottom) / 2, rx = (right - left) / 2, ry = (top - bottom) / 2;
    auto seg = [&](AIReal x, AIReal y, AIReal dx, AIReal dy) {
        AIPathSegment s{};
        s.p = AIRealPoint{x, y};
        s.in = AIRealPoint{x - dx, y - dy};
        s.out = AIRealPoint{x + dx, y + dy};
        s.corner = 0;
        return s;
    };
    // Counter-clockwise from the top.
    std::vector<AIPathSegment> s = {seg(cx, top, -k * rx, 0), seg(left, cy, 0, -k * ry), seg(cx, bottom, k * rx, 0),
                                    seg(right, cy, 0, k * ry)};
    return NewClosedPath(std::move(s), art);
}

const AIShapeConstructionSuite sShapeConstructionSuite = {NewRect, NewCenteredSquare, NewRegularPolygon, NewOval};

// ------------------------------------------------------------------------------------ real math

ASBoolean RealPointEqual(const AIRealPoint* a, const AIRealPoint* b) { return a->h == b->h && a->v == b->v; }
AIReal RealPointLength(const AIRealPoint* a, const AIRealPoint* b) {
    return (AIReal)std::hypot(a->h - b->h, a->v - b->v);
}
ASBoolean RealPointInRect(const AIRealPoint* p, const AIRealRect* r) { return hostgeo::PointInRect(*p, *r); }
ASBoolean RealRectOverlap(const AIRealRect* a, const AIRealRect* b) { return hostgeo::RectOverlap(*a, *b); }
ASBoolean RealRectInRect(const AIRealRect* a, const AIRealRect* b) { return hostgeo::RectInside(*a, *b); }
void RealRectUnion(const AIRealRect* a, const AIRealRect* b, AIRealRect* r) { *r = hostgeo::RectUnion(*a, *b); }
void RealMatrixSetIdentity(AIRealMatrix* m) { *m = hostgeo::Identity(); }
void RealMatrixSetTranslate(AIRealMatrix* m, AIReal tx, AIReal ty) { *m = hostgeo::Translation(tx, ty); }
void RealMatrixSetScale(AIRealMatrix* m, AIReal sx, AIReal sy) { *m = hostgeo::Scaling(sx, sy); }
void RealMatrixSetRotate(AIRealMatrix* m, AIReal angle) { *m = hostgeo::Rotation(angle); }
void RealMatrixConcatTranslate(AIRealMatrix* m, AIReal tx, AIReal ty) {
    *m = hostgeo::Concat(*m, hostgeo::Translation(tx, ty));
}
void RealMatrixConcatScale(AIRealMatrix* m, AIReal sx, AIReal sy) {
    *m = hostgeo::Concat(*m, hostgeo::Scaling(sx, sy));
}
void RealMatrixConcatRotate(AIRealMatrix* m, AIReal angle) { *m = hostgeo::Concat(*m, hostgeo::Rotation(angle)); }
void RealMatrixConcat(const AIRealMatrix* a, const AIRealMatrix* b, AIRealMatrix* r) { *r = hostgeo::Concat(*a, *b); }
ASErr RealMatrixInvert(AIRealMatrix* m) { return hostgeo::Invert(*m) ? kNoErr : kMatrixNotInvertibleErr; }
void RealMatrixXformPoint(const AIRealMatrix* m, const AIRealPoint* in, AIRealPoint* out) {
    *out = hostgeo::Xform(*m, *in);
}
ASBoolean RealMatrixIsIdentity(const AIRealMatrix* m) { return hostgeo::IsIdentity(*m); }

const AIRealMathSuite sRealMathSuite = {
    RealPointEqual,         RealPointLength,     RealPointInRect,           RealRectOverlap,
    RealRectInRect,         RealRectUnion,       RealMatrixSetIdentity,     RealMatrixSetTranslate,
    RealMatrixSetScale,     RealMatrixSetRotate, RealMatrixConcatTranslate, RealMatrixConcatScale,
    RealMatrixConcatRotate, RealMatrixConcat,    RealMatrixInvert,          RealMatrixXformPoint,
    RealMatrixIsIdentity,
};

// -------------------------------------------------------------------------------------- beziers

void BezierSet(AIRealBezier* b, const AIRealPoint* p0, const AIRealPoint* p1, const AIRealPoint* p2,
               const AIRealPoint* p3) {
    *b = AIRealBezier{*p0, *p1, *p2, *p3};
}
void BezierEvaluate(const AIRealBezier* b, AIReal t, AIRealPoint* p) { *p = hostgeo::BezierPoint(*b, t); }
void BezierDivide(const AIRealBezier* b, AIReal t, AIRealBezier* b1, AIRealBezier* b2) {
    hostgeo::BezierDivide(*b, t, b1, b2);
}
AIReal BezierLength(const AIRealBezier* b, AIReal flatness) { return hostgeo::BezierLength(*b, flatness); }
void BezierBounds(const AIRealBezier* b, AIRealRect* r) { *r = hostgeo::BezierBounds(*b); }

const AIRealBezierSuite sRealBezierSuite = {BezierSet, BezierEvaluate, BezierDivide, BezierLength, BezierBounds};

// ------------------------------------------------------------------------------------- hit test

std::map<uintptr_t, AIToolHitData>& Hits() {
    static std::map<uintptr_t, AIToolHitData> hits;
    return hits;
}
uintptr_t sNextHit = 1;

bool TestPath(const Document& d, const Art& a, AIRealPoint p, int32_t request, AIReal tol, AIToolHitData& hit) {
    const auto& s = a.segments;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::hypot(s[i].p.h - p.h, s[i].p.v - p.v) <= tol) {
            hit = AIToolHitData{true, kAnchorHit, ArtHandle(d, a.id), nullptr, (int16_t)i, 0, s[i].p};
            return true;
        }
    if (request & (kSegmentHitRequest | kFillHitRequest)) {
        std::vector<AIRealBezier> curves = hostgeo::PathBeziers(s, a.closed);
        for (size_t i = 0; i < curves.size(); ++i) {
            AIReal t;
            AIRealPoint nearest;
            if (hostgeo::PointToBezierDistance(curves[i], p, &t, &nearest) <= tol) {
                hit = AIToolHitData{true, kSegmentHit, ArtHandle(d, a.id), nullptr, (int16_t)i, t, nearest};
                return true;
            }
        }
    }
    if ((request & kFillHitRequest) && a.style->fillPaint && s.size() > 2 &&
        hostgeo::PointInPath(s, p, a.style->evenodd, nullptr)) {
        hit = AIToolHitData{true, kFillHit, ArtHandle(d, a.id), nullptr, -1, 0, p};
        return true;
    }
    return false;
}

bool TestArt(const Document& d, ArtId id, AIRealPoint p, int32_t request, AIReal tol, bool visibleOnly,
             AIToolHitData& hit) {
    const Art* a = d.ArtAt(id);
    if (!a) return false;
    if (visibleOnly && (a->ownAttrs & (kArtHidden | kArtLocked))) return false;
    if (a->type == kPathArt) return !a->guide && TestPath(d, *a, p, request, tol, hit);
    for (ArtId c = a->firstChild; c; c = d.ArtAt(c)->next)
        if (TestArt(d, c, p, request, tol, visibleOnly, hit)) return true;
    return false;
}

ASErr HitTest(AIArtHandle art, const AIRealPoint* point, int32_t request, AIReal tolerance, AIHitRef* out) {
    if (!point || !out) return kSPBadParameterError;
    *out = nullptr;
    if (!(tolerance > 0)) tolerance = 2;
    return Guarded([&] {
        AIToolHitData hit{};
        Document* d = nullptr;
        ArtId id = 0;
        if (art) {
            if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
            TestArt(*d, id, *point, request, tolerance, false, hit);
        } else {
            d = Current();
            if (!d) return kNoDocumentErr;
            for (size_t i = 0; i < d->LayerCount() && !hit.hit; ++i) {
                const Layer* l = d->LayerAt(d->NthLayer(i));
                if (l && l->visible && l->editable) TestArt(*d, l->group, *point, request, tolerance, true, hit);
            }
        }
        if (hit.hit) {
            // The top-level art that holds the hit: its ancestor just below the layer group.
            Document* hd;
            ArtId hid;
            ResolveArt(hit.object, &hd, &hid);
            ArtId top = hid;
            while (hd->ArtAt(top)->parent && hd->ArtAt(hd->ArtAt(top)->parent)->parent) top = hd->ArtAt(top)->parent;
            hit.group = ArtHandle(*hd, top);
        }
        uintptr_t h = sNextHit++;
        Hits()[h] = hit;
        *out = (AIHitRef)h;
        return kNoErr;
    });
}

ASBoolean IsHit(AIHitRef hit) {
    auto it = Hits().find((uintptr_t)hit);
    return it != Hits().end() && it->second.hit;
}

ASErr GetHitData(AIHitRef hit, AIToolHitData* data) {
    auto it = Hits().find((uintptr_t)hit);
    if (it == Hits().end() || !data) return kSPBadParameterError;
    *data = it->second;
    return kNoErr;
}

ASErr ReleaseHitRef(AIHitRef hit) { return Hits().erase((uintptr_t)hit) ? kNoErr : kSPBadParameterError; }

const AIHitTestSuite sHitTestSuite = {HitTest, IsHit, GetHitData, ReleaseHitRef};

}  // namespace

void InstallPathSuites(HostSuiteRegistry& r) {
    r.AddSuite(kAIPathSuite, kAIPathSuiteVersion, &sPathSuite);
    r.AddSuite(kAIPathStyleSuite, kAIPathStyleSuiteVersion, &sPathStyleSuite);
    r.AddSuite(kAIPathConstructionSuite, kAIPathConstructionSuiteVersion, &sPathConstructionSuite);
    r.AddSuite(kAIShapeConstructionSuite, kAIShapeConstructionSuiteVersion, &sShapeConstructionSuite);
    r.AddSuite(kAIRealMathSuite, kAIRealMathSuiteVersion, &sRealMathSuite);
    r.AddSuite(kAIRealBezierSuite, kAIRealBezierSuiteVersion, &sRealBezierSuite);
    r.AddSuite(kAIHitTestSuite, kAIHitTestSuiteVersion, &sHitTestSuite);
}

}  // namespace hostdoc
