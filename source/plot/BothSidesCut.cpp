// Both-sides cutting: which paths lie inside others, the split points of long stretches that end at a
// sharp corner, and the pieces a split path is cut in.
#include "BothSidesCut.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AIArt.h"
#include "AIPath.h"
#include "AIPathStyle.h"
#include "AIRealBezier.h"
#include "AITag.h"
#include "BezierPrimitives.h"
#include "ConditionFields.h"
#include "ConditionLists.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "Predicates.h"
#include "Segments.h"
#include "Units.h"

namespace {

constexpr double kBothSidesPi = 3.14159265358979323846;
constexpr AIReal kBothSidesLengthFlatness = (AIReal)0.01;
// Marks the end of a stretch: a bend of exactly 1 degree or less keeps the stretch going, and
// anything beyond that makes a corner.
constexpr double kStraightBend = 1;  // degrees: a smaller bend continues the stretch
constexpr const char* kInsideTag = "TolvarVeloInsidePathTag";
constexpr const char* kInToOutTag = "TolvarVelostaInToOutTag";
constexpr const char* kBothSidesTag = "TolvarVelostaBothSidesCutTag";

// True when the art carries the tag under any type. Only the call's success counts; the type text
// read into the buffer is not used.
bool BothSidesHasTag(AIArtHandle art, const char* name) {
    char type[32];
    return sAITag->GetTagType(art, name, type, (int32_t)sizeof type) == 0;
}

// The tag's presence is the mark, and its value is always an empty string.
void Tag(AIArtHandle art, const char* name) { Exception(sAITag->SetTag(art, name, kTagTypeString, "")); }

bool BothSidesIsClosed(AIArtHandle path) {
    ASBoolean closed = false;
    Exception(sAIPath->GetPathClosed(path, &closed));
    return closed;
}

// The bezier from segment i to the next, on the sheet.
AIRealBezier BothSidesSheetBezier(const std::vector<AIPathSegment>& s, int16_t i, const AIRealMatrix* m) {
    const AIPathSegment& a = s[(size_t)i];
    // NextSegmentNumber wraps the last segment to the first, so the bezier after the last anchor
    // closes the path.
    const AIPathSegment& b = s[(size_t)NextSegmentNumber(i, (int16_t)s.size())];
    AIRealBezier bezier{a.p, a.out, b.in, b.p};
    // All four control points go through the matrix, so lengths and angles are measured on the
    // sheet.
    MatrixXformPoint(m, &bezier.p0, &bezier.p0);
    MatrixXformPoint(m, &bezier.p1, &bezier.p1);
    MatrixXformPoint(m, &bezier.p2, &bezier.p2);
    MatrixXformPoint(m, &bezier.p3, &bezier.p3);
    return bezier;
}

double Length(const AIRealBezier& b) { return sAIRealBezier->BezierLength(&b, kBothSidesLengthFlatness); }

// Reads the DivideCut field of the condition named name. Direction and position arrive as text and
// pass through atoi, so text that is not a number reads as 0.
void ReadDivideCut(const char* name, bool* available, float* limit, float* angle, int* position, float* length,
                   int* direction) {
    const int16_t type = GetCutConditionType();
    char directionText[32] = "0", positionText[32] = "0";
    Exception(GetDivideConditionItemValue(type, GetIndexFromCutConditionName(type, name), 0, kFieldDivideCut, available,
                                          directionText, limit, angle, positionText, length));
    *direction = std::atoi(directionText);
    *position = std::atoi(positionText);
}

// A piece of a split path: an open path above the source.
struct Piece {
    std::vector<AIPathSegment> segments;
};

// Copies the segments into a new open path placed above source, and gives it the source's style
// when that style can be read.
void FinishPiece(AIArtHandle source, const Piece& piece, bool inToOut, std::vector<AIArtHandle>& pieces) {
    AIArtHandle art = nullptr;
    Exception(sAIArt->NewArt(kPathArt, kPlaceAbove, source, &art));
    Exception(sAIPath->SetPathSegmentCount(art, (int16_t)piece.segments.size()));
    Exception(sAIPath->SetPathSegments(art, 0, (int16_t)piece.segments.size(), piece.segments.data()));
    Exception(sAIPath->SetPathClosed(art, false));
    AIPathStyle style;
    if (sAIPathStyle->GetPathStyle(source, &style) == 0) Exception(sAIPathStyle->SetPathStyle(art, &style));
    if (inToOut) {
        // A path cut from the inside out runs each piece the other way, the last piece first.
        Exception(sAIPath->ReversePathSegments(art));
        pieces.insert(pieces.begin(), art);
    } else {
        pieces.push_back(art);
    }
}

}  // namespace

int32_t GetBothSidesCut(const char* name, bool* available) {
    *available = false;
    return WithExceptionFrame([&] {
        float limit = 0, angle = 0, length = 0;
        int position = 0, direction = 0;
        ReadDivideCut(name, available, &limit, &angle, &position, &length, &direction);
    });
}

int32_t GetBothSidesCutParams(const char* name, float* limit, float* angle, uint8_t* position, float* length,
                              uint8_t* direction) {
    return WithExceptionFrame([&] {
        bool available = false;
        int p = 0, d = 0;
        // Limit and length are read in millimetres and leave in points; position and direction are
        // narrowed to a byte.
        ReadDivideCut(name, &available, limit, angle, &p, length, &d);
        *limit = (float)(*limit * kPointsPerMillimetre);
        *length = (float)(*length * kPointsPerMillimetre);
        *position = (uint8_t)p;
        *direction = (uint8_t)d;
    });
}

bool IsBothSidesCutLine(float bendDegrees, float angleLimit, bool inside, bool clockwise) {
    // Which sign of bend counts depends on whether inside matches the winding. With angleLimit 30,
    // when inside and clockwise are both true, -45 qualifies and +45 does not; when only one of
    // them is true, +45 qualifies.
    if (inside == clockwise) return bendDegrees < -angleLimit;
    return bendDegrees > angleLimit;
}

int32_t JudgeInsideOutsidePath(SortData* entries, int64_t count) {
    return WithExceptionFrame([&] {
        // The absolute area orders the entries, the bounds give a quick rejection, and the first
        // anchor is the point tested against larger paths.
        struct Judged {
            InOutStore store;
            double area;
            AIRealRect bounds;
            AIRealPoint first;
        };
        std::vector<Judged> list;
        for (int64_t k = 0; k < count; ++k) {
            Judged j;
            j.store.art = entries[k].art;
            AIReal area = 0;
            Exception(sAIPath->GetPathArea(j.store.art, &area));
            j.area = std::fabs((double)area);
            Exception(sAIArt->GetArtBounds(j.store.art, &j.bounds));
            const std::vector<AIPathSegment> s = PathSegments(j.store.art);
            j.first = s.empty() ? AIRealPoint{0, 0} : s[0].p;
            if (s.empty()) j.bounds = AIRealRect{1, -1, -1, 1};  // holds nothing
            list.push_back(j);
        }
        // Larger paths first; equal ones keep their order.
        std::stable_sort(list.begin(), list.end(), [](const Judged& a, const Judged& b) { return a.area > b.area; });
        // Each path is tested against every larger one and flips its state when it lies in a path
        // of the same state. Take A containing B containing C, all starting outside: B flips to
        // inside in A; C flips to inside in A, then flips back to outside in B.
        for (size_t j = 0; j < list.size(); ++j) {
            for (size_t k = j + 1; k < list.size(); ++k) {
                if (list[k].store.inside != list[j].store.inside) continue;
                // A path whose first anchor lies outside the other's bounds cannot lie inside it.
                const AIRealRect& b = list[j].bounds;
                const AIRealPoint& p = list[k].first;
                if (p.h < b.left || p.h > b.right || p.v < b.bottom || p.v > b.top) continue;
                uint8_t inside = 0;
                Exception(JudgeInsidePath(list[k].store.art, list[j].store.art, &inside));
                if (inside) list[k].store.inside = !list[k].store.inside;
            }
        }
        for (Judged& j : list) {
            // The global flag flips every result before tagging; only paths left inside get the
            // tag, and no tag is removed here.
            if (g->reverseInOutSide) j.store.inside = !j.store.inside;
            if (j.store.inside) Tag(j.store.art, kInsideTag);
        }
    });
}

int32_t EntryBothSidesCutInfo(const char* name, const AIRealMatrix* matrix, SortData* entry) {
    return WithExceptionFrame([&] {
        float limit = 0, angle = 0, length = 0;
        uint8_t position = 0, direction = 0;
        Exception(GetBothSidesCutParams(name, &limit, &angle, &position, &length, &direction));
        AIArtHandle path = entry->art;
        // The entry's start segment becomes segment 0, so startSegment is reset to match.
        Exception(RotateStartSegment(path, entry->startSegment));
        entry->startSegment = 0;
        // Direction 1 works on the reversed path, swaps position 0 and 1 because the walks below
        // run along the reversed order, and tags the path for BothSidesCutExecute.
        if (direction == 1) {
            Exception(ReverseClosedPath(path));
            position = position == 1 ? 0 : 1;
            Tag(path, kInToOutTag);
        }
        const bool inside = BothSidesHasTag(path, kInsideTag);
        const bool clockwise = IsClockwisePathMirrorCare(path);
        // Segment 0 is marked as a corner, so every wrap-around search for the next corner below
        // ends.
        Exception(SetMarkToSegment(path, 0, kBothSidesCornerMark));
        std::vector<AIPathSegment> s = PathSegments(path);
        int16_t n = (int16_t)s.size();
        double run = 0;
        for (int16_t i = 0; i < n; ++i) {
            const int16_t joint = NextSegmentNumber(i, n);
            const AIRealBezier here = BothSidesSheetBezier(s, i, matrix);
            const AIRealBezier next = BothSidesSheetBezier(s, joint, matrix);
            run += Length(here);
            // The bend is the angle between this bezier and the next minus pi, in degrees: 0 means
            // straight on, and the sign gives the side of the turn.
            const double bend = (CalcAngleOfBezier(&here, &next) - kBothSidesPi) * 180 / kBothSidesPi;
            // Example in points with limit 20, length 10 and angle 30: three straight beziers of 8
            // give a run of 24, and a bend of -60 at the third one's end, with inside equal to
            // clockwise, marks that joint for a split.
            if (run >= limit && run > length && IsBothSidesCutLine((float)bend, angle, inside, clockwise))
                Exception(SetMarkToSegment(path, joint, kBothSidesSplitMark));
            // Any larger bend makes the joint a corner and restarts the running length.
            if (std::fabs(bend) > kStraightBend) {
                Exception(SetMarkToSegment(path, joint, kBothSidesCornerMark));
                run = 0;
            }
        }
        // The marks were set on the path, so the segments are read again before the second pass.
        s = PathSegments(path);
        bool tagged = false;
        for (int16_t start = 0; start < n; ++start) {
            if (!(s[(size_t)start].corner & kBothSidesCornerMark)) continue;
            int16_t end = NextSegmentNumber(start, n);
            while (!(s[(size_t)end].corner & kBothSidesCornerMark)) end = NextSegmentNumber(end, n);
            if (!(s[(size_t)end].corner & kBothSidesSplitMark)) continue;
            // Find the bezier that holds the split point and the distance into it.
            int16_t bezier = 0;
            double into = 0;
            double sum = 0;
            // Position 1 measures length forward from the stretch's start; otherwise it measures
            // back from the ending corner. For beziers of 8, 8, 8 and a length of 10, forward
            // gives the second bezier at 2 into it; backward also gives the second bezier, at 8 -
            // (10 - 8) = 6 into it.
            if (position == 1) {
                for (int16_t b = start;; b = NextSegmentNumber(b, n)) {
                    const double l = Length(BothSidesSheetBezier(s, b, matrix));
                    if (sum + l >= length || NextSegmentNumber(b, n) == end) {
                        bezier = b;
                        into = length - sum;
                        break;
                    }
                    sum += l;
                }
            } else {
                for (int16_t b = PreSegmentNumber(end, n);; b = PreSegmentNumber(b, n)) {
                    const double l = Length(BothSidesSheetBezier(s, b, matrix));
                    if (sum + l >= length || b == start) {
                        bezier = b;
                        into = l - (length - sum);
                        break;
                    }
                    sum += l;
                }
            }
            const AIRealBezier split = BothSidesSheetBezier(s, bezier, matrix);
            // A negative distance, possible when the backward walk stops at the stretch's first
            // bezier, is clamped to 0.
            Exception(CreateJointSegment(path, matrix, bezier, &split, (float)std::max(0.0, into)));
            // The new anchor follows the bezier it splits (at the end when that bezier closes the path).
            const int16_t added = (int16_t)(bezier + 1);
            Exception(SetMarkToSegment(path, added, kBothSidesPointMark));
            // The inserted anchor shifts every later index by one. When it lands at or before
            // start, start moves too, so the loop resumes after the same corner.
            if (added <= start) ++start;
            // The path has grown, so the segments and the count are read again, and the loop bound
            // follows the new n.
            s = PathSegments(path);
            n = (int16_t)s.size();
            if (!tagged) {
                Tag(path, kBothSidesTag);
                tagged = true;
            }
        }
        if (direction == 1) Exception(ReverseClosedPath(path));
    });
}

int32_t ChangeBothSidesCutData(const AIRealMatrix* matrix, SortData* entries, int64_t count) {
    // Returns 0 without touching any path when both-sides cutting is not available.
    if (!IsAvailableBothSideCut()) return 0;
    return WithExceptionFrame([&] {
        // The inside judgement comes first because EntryBothSidesCutInfo reads the inside tag it
        // leaves.
        Exception(JudgeInsideOutsidePath(entries, count));
        for (int64_t k = 0; k < count; ++k) {
            SortData& entry = entries[k];
            if (entry.cutConditionName == nullptr || !BothSidesIsClosed(entry.art)) continue;
            bool available = false;
            Exception(GetBothSidesCut(entry.cutConditionName, &available));
            if (available) Exception(EntryBothSidesCutInfo(entry.cutConditionName, matrix, &entry));
        }
    });
}

int32_t BothSidesCutExecute(AIArtHandle path, std::vector<AIArtHandle>& pieces) {
    // An in-to-out path is reversed while its pieces are read and reversed back after the frame,
    // even when the frame failed. That reversal's error is returned only when nothing failed
    // before it.
    const bool inToOut = BothSidesHasTag(path, kInToOutTag);
    bool reversed = false;
    int32_t err = WithExceptionFrame([&] {
        if (inToOut) {
            Exception(ReverseClosedPath(path));
            reversed = true;
        }
        const std::vector<AIPathSegment> s = PathSegments(path);
        const int16_t n = (int16_t)s.size();
        if (n == 0) return;
        // Steps wrap modulo n, so step n is segment 0 again and the last piece closes back to the
        // start.
        auto at = [&](int32_t step) -> const AIPathSegment& { return s[(size_t)(step % n)]; };
        Piece piece;
        // Example: five anchors, with corners at 0 and 4 and a split point at 2, give the pieces
        // [0,1,2], then [4,3,2] running backward, then [4,0].
        for (int32_t step = 0; step <= n; ++step) {
            piece.segments.push_back(at(step));
            if (!(at(step).corner & kBothSidesPointMark) || step == n) continue;
            FinishPiece(path, piece, inToOut, pieces);
            // The corner that ends the stretch, and the piece from it back to the split point.
            int32_t corner = step + 1;
            while (corner < n && !(at(corner).corner & kBothSidesCornerMark)) ++corner;
            Piece back;
            for (int32_t b = corner; b >= step; --b) {
                AIPathSegment seg = at(b);
                // Swapping in and out lets each bezier run from its end back to its start in the
                // reversed piece.
                std::swap(seg.in, seg.out);
                back.segments.push_back(seg);
                // The walk stops at the first split point below the corner, reached at the latest
                // at step.
                if (b < corner && (seg.corner & kBothSidesPointMark)) break;
            }
            FinishPiece(path, back, inToOut, pieces);
            // The next piece starts at the corner, and the loop goes on after it.
            piece.segments.assign(1, at(corner));
            step = corner;
        }
        // A leftover piece of a single anchor holds no bezier and is dropped.
        if (piece.segments.size() > 1) FinishPiece(path, piece, inToOut, pieces);
    });
    if (reversed) {
        int32_t back = ReverseClosedPath(path);
        if (err == 0) err = back;
    }
    return err;
}
