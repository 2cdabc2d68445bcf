// Segments of host paths: wrap-around indexes, start and direction of closed paths, segment marks,
// signed area and orientation, inside tests, joint anchors and the turn control of nested paths.
#include "Segments.h"

#include <cmath>
#include <vector>

#include "AIPath.h"
#include "AIPathConstruction.h"
#include "BezierPrimitives.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "Memory.h"
#include "Selection.h"

namespace {

// Passed to CurvesToPoints with each call's flatness. The inside tests flatten coarser (5) than
// the area sum (1).
constexpr AIReal kFlattenMaxSegment = 10000;
constexpr AIReal kInsideFlatness = 5;
constexpr AIReal kAreaFlatness = 1;
// The starting distance of the nearest-anchor search. When every anchor lies farther away, the
// index stays 0 and the distance stays at this value.
constexpr float kFarAway = 10000;
// A point counts as inside when the summed angles exceed this (pi as a float, widened) in
// magnitude.
constexpr double kWindingLimit = 3.1415927410125732;

// Every public entry below calls this inside its exception frame, so a missing suite comes back as
// kSPSuiteNotFoundError, not as a null call.
void NeedPathSuites() {
    if (sAIPath == nullptr || sAIPathConst == nullptr) Exception(kSPSuiteNotFoundError);
}

// Host points of the segments; the caller frees the array with MyDisposePtr.
void Flatten(const AIPathSegment* segments, int32_t count, AIReal flatness, int32_t* n,
             AIPathConstructionPoint** points) {
    // The host allocates the point array through these callbacks, which is why MyDisposePtr can
    // free it. A nonzero result is raised.
    AIPathConstructionMemoryObject memory{AllocateForPathConst, DisposeForPathConst};
    Exception(sAIPathConst->CurvesToPoints(count, segments, n, points, kFlattenMaxSegment, flatness, &memory));
}

// The path's segments and a copy of segment 0 at the end, so the outline closes on itself.
std::vector<AIPathSegment> ClosedOutline(AIArtHandle path) {
    int16_t n = 0;
    Exception(sAIPath->GetPathSegmentCount(path, &n));
    // One slot more than the segments, for the closing copy of segment 0; a path with no segments
    // gives an empty vector instead.
    std::vector<AIPathSegment> segments((size_t)n + 1);
    if (n > 0) {
        Exception(sAIPath->GetPathSegments(path, 0, n, segments.data()));
        segments[(size_t)n] = segments[0];
    } else {
        segments.clear();
    }
    return segments;
}

// Frees the flattened points in its destructor, so they are released when Flatten's caller returns
// or a later step raises.
struct PointArray {
    int32_t n = 0;
    AIPathConstructionPoint* points = nullptr;
    ~PointArray() { MyDisposePtr(points); }
};

}  // namespace

std::vector<AIPathSegment> PathSegments(AIArtHandle path) {
    int16_t n = 0;
    Exception(sAIPath->GetPathSegmentCount(path, &n));
    // A negative count is read as no segments.
    std::vector<AIPathSegment> segments((size_t)(n > 0 ? n : 0));
    if (n > 0) Exception(sAIPath->GetPathSegments(path, 0, n, segments.data()));
    return segments;
}

// Wraps the last index to 0: with count 4, 3 gives 0 and 1 gives 2.
int16_t NextSegmentNumber(int16_t index, int16_t count) { return (int16_t)(index + 1 == count ? 0 : index + 1); }

// Wraps index 0 to the last: with count 4, 0 gives 3.
int16_t PreSegmentNumber(int16_t index, int16_t count) { return (int16_t)(index - 1 < 0 ? count - 1 : index - 1); }

// The outputs are set before the frame, so on a raised error they hold the best anchor found so
// far. Only anchor points are measured, not the curves between them. The strict comparison keeps
// the earlier index on a tie.
int32_t GetNearestSegmentNumber(AIArtHandle path, const AIRealPoint* point, int16_t* index, float* distance) {
    *index = 0;
    *distance = kFarAway;
    return WithExceptionFrame([&] {
        NeedPathSuites();
        int16_t n = 0;
        Exception(sAIPath->GetPathSegmentCount(path, &n));
        for (int16_t i = 0; i < n; ++i) {
            AIPathSegment s;
            Exception(sAIPath->GetPathSegments(path, i, 1, &s));
            const float d = (float)std::hypot((double)s.p.h - point->h, (double)s.p.v - point->v);
            if (d < *distance) {
                *distance = d;
                *index = i;
            }
        }
    });
}

// Splits the bezier at length and maps both pieces back through the inverse matrix. The pieces'
// handles then become the segment's out handle and the next segment's in handle, and a new corner
// anchor at the split point is inserted.
int32_t CreateJointSegment(AIArtHandle path, const AIRealMatrix* matrix, int16_t segment, const AIRealBezier* bezier,
                           float length) {
    return WithExceptionFrame([&] {
        NeedPathSuites();
        AIRealMatrix inverse = *matrix;
        // A singular matrix cannot map the pieces back: refused as the rectangle conversions refuse it.
        if (!MatrixInvert(&inverse)) Exception(1);
        int16_t count = 0;
        Exception(sAIPath->GetPathSegmentCount(path, &count));
        // Checked before any segment is read or changed, so a bad index leaves the path untouched.
        if (segment < 0 || segment >= count) Exception(kOutOfRangeErr);
        const int16_t next = NextSegmentNumber(segment, count);
        AIRealBezier first, second;
        DivideBezierByLength(bezier, length, &first, &second);
        for (AIRealBezier* b : {&first, &second}) {
            MatrixXformPoint(&inverse, &b->p0, &b->p0);
            MatrixXformPoint(&inverse, &b->p1, &b->p1);
            MatrixXformPoint(&inverse, &b->p2, &b->p2);
            MatrixXformPoint(&inverse, &b->p3, &b->p3);
        }
        AIPathSegment s;
        Exception(sAIPath->GetPathSegments(path, segment, 1, &s));
        // The segment is read fresh and only its out handle is replaced; 254 does the same for the
        // next segment's in handle.
        s.out = first.p1;
        Exception(sAIPath->SetPathSegments(path, segment, 1, &s));
        Exception(sAIPath->GetPathSegments(path, next, 1, &s));
        s.in = second.p2;
        Exception(sAIPath->SetPathSegments(path, next, 1, &s));
        AIPathSegment joint{first.p3, first.p2, second.p1, 1};
        // next is 0 only when segment is count-1, so both branches pass the same index.
        Exception(sAIPath->InsertPathSegments(path, next == 0 ? (int16_t)(count - 1) : segment, 1, &joint));
    });
}

// Copies segments 0..segment-1, inserts them after the last one and deletes them from the front.
// With 5 segments and segment 2, the order 0 1 2 3 4 becomes 2 3 4 0 1. An open path, or segment
// 0, is left as it is.
int32_t RotateStartSegment(AIArtHandle path, int16_t segment) {
    void* moved = nullptr;
    int32_t err = WithExceptionFrame([&] {
        NeedPathSuites();
        ASBoolean closed = false;
        Exception(sAIPath->GetPathClosed(path, &closed));
        if (segment == 0 || !closed) return;
        int16_t count = 0;
        Exception(sAIPath->GetPathSegmentCount(path, &count));
        if (segment < 0 || segment >= count) Exception(kOutOfRangeErr);
        // Freed after the frame on every way out, at 278.
        moved = MyNewPtr(sizeof(AIPathSegment) * (size_t)segment);
        if (moved == nullptr) Exception(kSysMemFullErr);
        AIPathSegment* head = static_cast<AIPathSegment*>(moved);
        Exception(sAIPath->GetPathSegments(path, 0, segment, head));
        Exception(sAIPath->InsertPathSegments(path, (int16_t)(count - 1), segment, head));
        Exception(sAIPath->DeletePathSegments(path, 0, segment));
    });
    MyDisposePtr(moved);
    return err;
}

int32_t ReverseClosedPath(AIArtHandle path) {
    return WithExceptionFrame([&] {
        NeedPathSuites();
        ASBoolean closed = false;
        Exception(sAIPath->GetPathClosed(path, &closed));
        if (!closed) return;
        int16_t count = 0;
        Exception(sAIPath->GetPathSegmentCount(path, &count));
        // Reversing makes the old segment 0 the last one. Rotating start to count-1 brings it back
        // to the front: 0 1 2 3 becomes 3 2 1 0, then 0 3 2 1. The direction changes but the
        // starting anchor stays.
        Exception(sAIPath->ReversePathSegments(path));
        // RotateStartSegment runs in its own frame and returns a code, so the code is raised again
        // here.
        if (count > 0) Exception(RotateStartSegment(path, (int16_t)(count - 1)));
    });
}

int32_t SetMarkToSegment(AIArtHandle path, int16_t segment, uint8_t bits) {
    return WithExceptionFrame([&] {
        NeedPathSuites();
        AIPathSegment s;
        Exception(sAIPath->GetPathSegments(path, segment, 1, &s));
        // Marks are ORed in and never cleared here: corner 1 with bits 4 becomes 5.
        s.corner = (uint8_t)(s.corner | bits);
        Exception(sAIPath->SetPathSegments(path, segment, 1, &s));
    });
}

int32_t GetMarkFromSegment(AIArtHandle path, int16_t segment, uint8_t* bits) {
    return WithExceptionFrame([&] {
        NeedPathSuites();
        AIPathSegment s;
        Exception(sAIPath->GetPathSegments(path, segment, 1, &s));
        *bits = s.corner;
    });
}

int32_t GetPathArea(AIArtHandle path, float* area) {
    *area = 0;
    return WithExceptionFrame([&] {
        NeedPathSuites();
        int16_t n = 0;
        // A failed count is read as an empty path, giving area 0 rather than an error.
        if (sAIPath->GetPathSegmentCount(path, &n) != 0) n = 0;
        for (int16_t i = 0; i < n; ++i) {
            AIPathSegment pair[2];
            Exception(sAIPath->GetPathSegments(path, i, 1, &pair[0]));
            // The last segment pairs with segment 0, so the closing edge is always summed, even on
            // an open path.
            Exception(sAIPath->GetPathSegments(path, NextSegmentNumber(i, n), 1, &pair[1]));
            PointArray q;
            Flatten(pair, 2, kAreaFlatness, &q.n, &q.points);
            for (int32_t j = 0; j + 1 < q.n; ++j) {
                const AIRealPoint& a = q.points[j].point;
                const AIRealPoint& b = q.points[j + 1].point;
                *area = (float)(*area + ((double)a.v + b.v) * ((double)b.h - a.h) * 0.5);
            }
        }
    });
}

bool IsClockwisePath(AIArtHandle path) {
    float area = 0;
    // The error code is dropped: a failed or empty path leaves area 0, which counts as clockwise.
    GetPathArea(path, &area);
    return area >= 0;
}

bool IsClockwisePathMirrorCare(AIArtHandle path) {
    const bool clockwise = IsClockwisePath(path);
    // With no globals record, the plain direction is returned.
    return g != nullptr && g->mirror ? !clockwise : clockwise;
}

namespace {

bool WindsAround(const AIPathConstructionPoint* q, int32_t m, const AIRealPoint* point) {
    double sum = 0;
    // Fewer than two points leave the sum 0, so the point is judged outside.
    for (int32_t k = 0; k + 1 < m; ++k) sum += CalcAngleOfThreePoints(&q[k].point, point, &q[k + 1].point);
    return std::fabs(sum) > kWindingLimit;
}

}  // namespace

int32_t JudgeInsidePoint(AIArtHandle path, const AIRealPoint* point, uint8_t* inside) {
    *inside = 0;
    return WithExceptionFrame([&] {
        NeedPathSuites();
        // The closing copy of segment 0 makes the flattened outline include the edge back to the
        // start.
        std::vector<AIPathSegment> outline = ClosedOutline(path);
        if (outline.empty()) return;
        PointArray q;
        Flatten(outline.data(), (int32_t)outline.size(), kInsideFlatness, &q.n, &q.points);
        *inside = WindsAround(q.points, q.n, point) ? 1 : 0;
    });
}

int32_t JudgeInsidePath(AIArtHandle inner, AIArtHandle outer, uint8_t* inside) {
    *inside = 0;
    return WithExceptionFrame([&] {
        NeedPathSuites();
        std::vector<AIPathSegment> innerOutline = ClosedOutline(inner);
        std::vector<AIPathSegment> outerOutline = ClosedOutline(outer);
        if (innerOutline.empty() || outerOutline.empty()) return;
        PointArray q, o;
        Flatten(innerOutline.data(), (int32_t)innerOutline.size(), kInsideFlatness, &q.n, &q.points);
        if (q.n < 2) return;
        // The outer outline is flattened once for all the inner points.
        Flatten(outerOutline.data(), (int32_t)outerOutline.size(), kInsideFlatness, &o.n, &o.points);
        for (int32_t k = 0; k + 1 < q.n; ++k) {
            // Every flattened inner point but the last must wind inside the outer outline; one
            // point outside gives 0.
            if (!WindsAround(o.points, o.n, &q.points[k].point)) {
                *inside = 0;
                return;
            }
            *inside = 1;
        }
    });
}

int32_t InsideOutsideTurnControl(uint8_t turnIfClockwise) {
    return WithExceptionFrame([&] {
        NeedPathSuites();
        std::vector<AIArtHandle> list;
        Exception(GetSelectedPathVector(&list));
        for (AIArtHandle path : list) {
            // First every selected path is turned one way. With turnIfClockwise 1, each clockwise
            // path is reversed.
            if (IsClockwisePath(path) == (turnIfClockwise != 0)) Exception(ReverseClosedPath(path));
        }
        std::vector<double> areas(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            AIReal area = 0;
            // The host's own area, not GetPathArea above. The absolute value keeps the direction
            // from affecting the order.
            Exception(sAIPath->GetPathArea(list[i], &area));
            areas[i] = std::fabs((double)area);
        }
        // A bubble sort from largest to smallest. The strict comparison keeps paths of equal area
        // in selection order.
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            for (size_t j = list.size() - 1; j > i; --j) {
                if (areas[j] > areas[j - 1]) {
                    std::swap(areas[j], areas[j - 1]);
                    std::swap(list[j], list[j - 1]);
                }
            }
        }
        for (size_t j = 0; j < list.size(); ++j) {
            for (size_t k = j + 1; k < list.size(); ++k) {
                uint8_t inside = 0;
                Exception(JudgeInsidePath(list[k], list[j], &inside));
                // Each path found inside a larger one with the same direction is reversed. For
                // three nested paths A, B, C that all start the same way, B is reversed against A,
                // C against A, then C again against B, so the directions alternate.
                if (inside && IsClockwisePath(list[j]) == IsClockwisePath(list[k])) {
                    Exception(ReverseClosedPath(list[k]));
                }
            }
        }
    });
}
