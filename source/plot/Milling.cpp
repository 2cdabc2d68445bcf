// Milling preparation on the work copies: the tool's offset, per-pass offsets, the lead-in point beside
// the contour, and micro joints with their Z commands and the joint paths milled at the end of the job.
#include "Milling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AIArt.h"
#include "AIPath.h"
#include "AIRealBezier.h"
#include "AITag.h"
#include "BezierPrimitives.h"
#include "CommandTable.h"
#include "ConditionFields.h"
#include "ConditionLists.h"
#include "CutConditionCommands.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "Globals.h"
#include "HostOperations.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "Memory.h"
#include "PlotData.h"
#include "Predicates.h"
#include "Segments.h"
#include "Selection.h"
#include "Units.h"

namespace {

// Lead-in distance on the sheet. CalcMillingStartPosition scales it by the length of the inverse
// matrix's x axis to get document units; with an inverse x axis of length 0.5 the lead-in point
// lies half this distance from P in the document.
constexpr double kLeadInDistance = 5.6692914962768555;  // 2 mm
// For the last joint with IsOffsetJointLength, this is subtracted from the joint's start position
// and added to its length. Its end therefore stays on the division point, total × k / count, while
// the joint reaches 2 mm further back.
constexpr double kExtraJointLength = 5.6692915;         // 2 mm more for the last joint with the option
// A joint that starts or ends this close to an anchor starts or ends on it, instead of splitting off a
// bezier too short to cut (the split points themselves lie within a thousandth of a point).
constexpr double kJointSnap = 0.01;
// The same flatness is used for the total length and for each bezier's length, so the running
// subtractions in InsertMicroJointSegment add up to the total they were divided from.
constexpr AIReal kMillingLengthFlatness = (AIReal)0.01;
// Miter limit handed to PathOffsetAction together with the round join type.
constexpr float kMiterLimit = 4;
constexpr double kPauseMove = 283.4645690917969;  // 100 mm beyond the artwork
// Compared with the absolute area, so an offset result is dropped whatever its winding direction.
constexpr double kMinimumArea = 1;                // square points: smaller offset results are dropped
// RouterOffset tags every path the group holds before the offset. Afterwards, a path that carries
// the tag is one that was already there: only its tag is removed. Paths without it are treated as
// offset results.
constexpr const char* kCutOffsetTag = "TolvarVelostaCutOffsetTag";
constexpr uint8_t kJointStartInside = kJointStartMark | kJointInsideMark;  // 0x0C
// Both joint marks include the inside bit. CreateMicroJointPath's inside branch therefore also
// collects a joint's end anchor, and the merge pass in InsertMicroJointSegment sees the start
// anchor of the next joint as inside.
constexpr uint8_t kJointEndInside = kJointEndMark | kJointInsideMark;      // 0x14

// Array of joint records shared across calls. CreateMicroJointPath appends to it through SetMemory
// at index sNumberOfJointPath, MicroJointCut and GetMicroJointData read it, and
// ClearMicroJointData releases it and zeroes the count.
SortData* sMicroJointData = nullptr;
int64_t sNumberOfJointPath = 0;

// The tag counts as present when GetTagType returns 0; the type text it fills in is not looked at.
bool MillingHasTag(AIArtHandle art, const char* name) {
    char type[32];
    return sAITag->GetTagType(art, name, type, (int32_t)sizeof type) == 0;
}

// The count is set before the segments are written; an empty vector leaves the path with no
// segments. The size is narrowed to int16_t, which InsertMillingStartPosition checks against
// kMaxPathSegments before calling.
void PutSegments(AIArtHandle path, const std::vector<AIPathSegment>& segments) {
    Exception(sAIPath->SetPathSegmentCount(path, (int16_t)segments.size()));
    if (!segments.empty()) Exception(sAIPath->SetPathSegments(path, 0, (int16_t)segments.size(), segments.data()));
}

// The paths inside art, depth-first from its first child.
std::vector<AIArtHandle> PathsIn(AIArtHandle root) {
    // Only kPathArt entries are returned; the walk stops at the first null from NextArtInGroup,
    // and root itself is never added.
    std::vector<AIArtHandle> paths;
    AIArtHandle art = root;
    for (;;) {
        AIArtHandle next = nullptr;
        Exception(NextArtInGroup(root, art, &next));
        if (next == nullptr) break;
        art = next;
        int16_t type = kUnknownArt;
        Exception(sAIArt->GetArtType(art, &type));
        if (type == kPathArt) paths.push_back(art);
    }
    return paths;
}

// Maps each anchor and both of its handles through m, in place. The segment count does not change,
// and an empty path is left untouched.
void TransformPath(AIArtHandle path, const AIRealMatrix& m) {
    std::vector<AIPathSegment> s = PathSegments(path);
    for (AIPathSegment& seg : s) {
        MatrixXformPoint(&m, &seg.p, &seg.p);
        MatrixXformPoint(&m, &seg.in, &seg.in);
        MatrixXformPoint(&m, &seg.out, &seg.out);
    }
    if (!s.empty()) Exception(sAIPath->SetPathSegments(path, 0, (int16_t)s.size(), s.data()));
}

// Cubic bezier from a's anchor through a's out handle and b's in handle to b's anchor.
AIRealBezier MillingBezierOf(const AIPathSegment& a, const AIPathSegment& b) {
    return AIRealBezier{a.p, a.out, b.in, b.p};
}

// Bezier from segment i to the segment NextSegmentNumber gives after it, with all four points
// mapped through m. InsertMicroJointSegment measures and splits in sheet units this way.
AIRealBezier SheetBezier(const std::vector<AIPathSegment>& s, int16_t i, const AIRealMatrix* m) {
    AIRealBezier b = MillingBezierOf(s[(size_t)i], s[(size_t)NextSegmentNumber(i, (int16_t)s.size())]);
    MatrixXformPoint(m, &b.p0, &b.p0);
    MatrixXformPoint(m, &b.p1, &b.p1);
    MatrixXformPoint(m, &b.p2, &b.p2);
    MatrixXformPoint(m, &b.p3, &b.p3);
    return b;
}

// Exact comparison with no tolerance. It tells whether BezierPointAt moved away from P at all.
bool SamePoint(const AIRealPoint& a, const AIRealPoint& b) { return a.h == b.h && a.v == b.v; }

// Everything else is deselected first, so the offset and turn actions that follow see art as the
// only selection.
void SelectOnly(AIArtHandle art) {
    Exception(DeselectAll());
    Exception(sAIArt->SetArtUserAttr(art, kArtSelected, kArtSelected));
}

// Two compound paths hold the same paths.
bool SameCompound(AIArtHandle a, AIArtHandle b) {
    // Paths are compared pairwise in walk order with zero tolerance. An empty or differently sized
    // list counts as different.
    const std::vector<AIArtHandle> pa = PathsIn(a), pb = PathsIn(b);
    if (pa.empty() || pa.size() != pb.size()) return false;
    for (size_t k = 0; k < pa.size(); ++k) {
        ASBoolean equal = false;
        Exception(sAIPath->PathsAreEqual(pa[k], pb[k], 0, &equal));
        if (!equal) return false;
    }
    return true;
}

// Condition item of a milling condition by name and repeat; `fallback` without a name.
float ConditionFloat(const char* name, int64_t repeat, int16_t item, float fallback) {
    // Without a name no condition is looked up. Otherwise value starts at fallback, and a failing
    // read throws rather than keeping it.
    if (name == nullptr) return fallback;
    const int16_t type = GetCutConditionType();
    float value = fallback;
    Exception(GetFloatConditionItemValue(type, GetIndexFromCutConditionName(type, name), repeat, item, &value));
    return value;
}

// How far the tool stays above the sheet's bottom in pass i: thickness less the cutting depth (mm).
float JointClearance(const char* name, int64_t repeat) {
    // A cutting depth of -1 means no depth is set, and the clearance is 0. Example: thickness 3
    // and depth 2 give a clearance of 1, and a joint height of 1.5 then lets joints be raised.
    if (name == nullptr) return 0;
    const float depth = ConditionFloat(name, repeat, kFieldCuttingDepth, -1);
    if (depth == -1) return 0;
    return ConditionFloat(name, repeat, kFieldThickness, 0) - depth;
}

// Any nonzero result from WritePlotData becomes a kUnknownErr exception, which ends the enclosing
// WithExceptionFrame.
void WriteCommand(const char* text) {
    if (WritePlotData(text, (long)std::strlen(text)) != 0) Exception(kUnknownErr);
}

}  // namespace

int32_t RouterOffset(AIArtHandle group, const AIRealMatrix* matrix, float radius, bool reverse, bool noOffset) {
    return WithExceptionFrame([&] {
        AIArtHandle compound = nullptr;
        Exception(sAIArt->GetArtFirstChild(group, &compound));
        int16_t type = kUnknownArt;
        if (compound != nullptr) Exception(sAIArt->GetArtType(compound, &type));
        // Without a compound path as the group's first child, nothing is changed and the frame
        // returns normally.
        if (type != kCompoundPathArt) return;
        const double sign = reverse ? -1 : 1;
        if (noOffset) {
            SelectOnly(compound);
            // Without an offset only the turn direction is set; a mirrored layout inverts reverse
            // before it is passed on.
            const bool turn = g->mirror ? !reverse : reverse;
            Exception(InsideOutsideTurnControl(!turn));
            return;
        }
        // The lengths of the matrix's two axes. level keeps their ratio with the longer axis at 1,
        // so the compound gets the sheet's aspect before the offset. The offset distance is then
        // divided by s; for example, s = 2 halves the point distance handed to PathOffsetAction.
        const double sx = std::hypot((double)matrix->a, (double)matrix->b);
        const double sy = std::hypot((double)matrix->c, (double)matrix->d);
        const float s = (float)std::max(sx, sy);
        // Stops on a zero or NaN scale, which would make level and the offset distance undefined.
        if (!(s > 0)) Exception(kUnknownErr);
        AIRealMatrix level{(AIReal)(sx / s), 0, 0, (AIReal)(sy / s), 0, 0};
        for (AIArtHandle path : PathsIn(group)) Exception(sAITag->SetTag(path, kCutOffsetTag, kTagTypeString, ""));
        for (AIArtHandle path : PathsIn(compound)) TransformPath(path, level);
        SelectOnly(compound);
        Exception(PathOffsetAction((float)(radius * kPointsPerMillimetre / s * sign), "<kRoundJoinType>", kMiterLimit));
        const double d = sign * radius;
        if (d < 0) {
            AIArtHandle prior = nullptr;
            Exception(sAIArt->GetArtPriorSibling(compound, &prior));
            // For an inward offset, a preceding sibling that holds the same paths as the compound
            // is disposed, so only one copy remains.
            if (prior != nullptr && SameCompound(prior, compound)) Exception(sAIArt->DisposeArt(prior));
        }
        // The start point and winding of each source contour are recorded before the compound is
        // disposed; for an inward offset the winding is flipped. Paths with no segments get no
        // entry.
        std::vector<START_INFO> starts;
        for (AIArtHandle path : PathsIn(compound)) {
            AIPathSegment first;
            int16_t n = 0;
            Exception(sAIPath->GetPathSegmentCount(path, &n));
            if (n == 0) continue;
            Exception(sAIPath->GetPathSegments(path, 0, 1, &first));
            START_INFO info;
            info.h = first.p.h;
            info.v = first.p.v;
            info.counterClockwise = !IsClockwisePath(path);
            if (d < 0) info.counterClockwise = !info.counterClockwise;
            starts.push_back(info);
        }
        Exception(sAIArt->DisposeArt(compound));
        // Each offset path starts at its anchor nearest to the start of the path it came from.
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
            const AIRealPoint point{(AIReal)it->h, (AIReal)it->v};
            AIArtHandle taken = nullptr;
            int16_t takenSegment = 0;
            float takenDistance = 0;
            for (AIArtHandle path : PathsIn(group)) {
                uint8_t inside = 0;
                Exception(JudgeInsidePoint(path, &point, &inside));
                // Only candidates on the side given by the recorded winding are considered. Among
                // those, the path with the smallest distance from its nearest segment to the old
                // start is rotated to start there.
                if ((it->counterClockwise && inside) || (!it->counterClockwise && !inside)) continue;
                int16_t segment = 0;
                float distance = 0;
                Exception(GetNearestSegmentNumber(path, &point, &segment, &distance));
                if (taken == nullptr || distance < takenDistance) {
                    taken = path;
                    takenSegment = segment;
                    takenDistance = distance;
                }
            }
            if (taken != nullptr) Exception(RotateStartSegment(taken, takenSegment));
        }
        AIRealMatrix back = level;
        // level is a pure scale with positive factors, so its inverse exists; the check still
        // stops on failure before any path is mapped back.
        if (!MatrixInvert(&back)) Exception(kUnknownErr);
        for (AIArtHandle path : PathsIn(group)) {
            if (MillingHasTag(path, kCutOffsetTag)) {
                Exception(sAITag->RemoveTag(path, kCutOffsetTag));
                continue;
            }
            AIReal area = 0;
            Exception(sAIPath->GetPathArea(path, &area));
            if (std::fabs((double)area) < kMinimumArea) {
                Exception(sAIArt->DisposeArt(path));
                continue;
            }
            TransformPath(path, back);
            // Offset results are reversed unless reverse is set, giving the direction the caller
            // asked for.
            if (!reverse) Exception(ReverseClosedPath(path));
        }
    });
}

// Copies path into a new work group and offsets it by half the difference between this pass's
// milling value and pass 0's. For example, 3 and 4 give 0.5 mm. pieces receives every path in the
// group, offset or not, appended to what it already holds.
int32_t CreateRepeatOffsetPath(AIArtHandle path, const AIRealMatrix* matrix, int64_t conditionIndex, int64_t repeat,
                               AIRealPoint* firstPoint, std::vector<AIArtHandle>& pieces, bool* ownOffset) {
    (void)firstPoint;
    *ownOffset = false;
    return WithExceptionFrame([&] {
        AIArtHandle group = nullptr;
        Exception(CreateWorkGroupOnWorkLayer(&group));
        Exception(CopyPathIntoWorkGroup(group, path));
        const int16_t type = GetCutConditionType();
        float m0 = 0, mi = 0;
        Exception(GetFloatConditionItemValue(type, conditionIndex, 0, kFieldMilling, &m0));
        // A milling value of -1 in pass 0 means no milling values: both values become 0 and no
        // offset is made.
        if (m0 == -1) {
            m0 = 0;
            mi = 0;
        } else {
            Exception(GetFloatConditionItemValue(type, conditionIndex, repeat, kFieldMilling, &mi));
        }
        if (mi - m0 != 0) {
            Exception(RouterOffset(group, matrix, (mi - m0) * 0.5f, IsClockwisePathMirrorCare(path), false));
            *ownOffset = true;
        }
        for (AIArtHandle piece : PathsIn(group)) pieces.push_back(piece);
    });
}

// out defaults to P, the first anchor, with its handles on P and corner 1. It is replaced only by
// a lead-in point that passes the side test at the end.
int32_t CalcMillingStartPosition(AIArtHandle path, const AIRealMatrix* matrix, AIPathSegment* out) {
    return WithExceptionFrame([&] {
        const std::vector<AIPathSegment> s = PathSegments(path);
        const int16_t n = (int16_t)s.size();
        if (n == 0) Exception(kOutOfRangeErr);
        const AIRealPoint p = s[0].p;
        *out = AIPathSegment{p, p, p, 1};
        AIRealMatrix inverse = *matrix;
        if (!MatrixInvert(&inverse)) Exception(kUnknownErr);
        // The length of the sheet's x unit in document units, whichever way the sheet is turned.
        const double d = std::hypot((double)inverse.a, (double)inverse.b) * kLeadInDistance;
        // A point a little way along the contour after and before P; on a path whose anchors all lie on P
        // there is none, and the tool enters at P itself.
        AIRealPoint a = p, b = p;
        int16_t i = 0;
        // Walks forward, at most n beziers, to the first one whose point at t = 0.1 differs from
        // P. The second loop walks backward from the last segment, using t = 0.9, for the point
        // before P.
        for (int16_t steps = 0; steps < n && SamePoint(a, p); ++steps, i = NextSegmentNumber(i, n)) {
            const AIRealBezier bez = MillingBezierOf(s[(size_t)i], s[(size_t)NextSegmentNumber(i, n)]);
            BezierPointAt(&bez, 0.1, &a);
        }
        i = PreSegmentNumber(0, n);
        for (int16_t steps = 0; steps < n && SamePoint(b, p); ++steps, i = PreSegmentNumber(i, n)) {
            const AIRealBezier bez = MillingBezierOf(s[(size_t)i], s[(size_t)NextSegmentNumber(i, n)]);
            BezierPointAt(&bez, 0.9, &b);
        }
        if (SamePoint(a, p) || SamePoint(b, p)) return;
        // Half the angle that CalcAngleOfThreePoints gives for b, P and a, raised by pi when
        // negative. The unit vector from P towards b is rotated by it and scaled to d.
        double alpha = CalcAngleOfThreePoints(&b, &p, &a) / 2;
        if (alpha < 0) alpha += 3.14159265358979323846;
        const double vx = (double)b.h - p.h, vy = (double)b.v - p.v;
        const double length = std::hypot(vx, vy);
        const double rx = vx * std::cos(alpha) - vy * std::sin(alpha);
        const double ry = vx * std::sin(alpha) + vy * std::cos(alpha);
        const AIRealPoint lead{(AIReal)(p.h + d * rx / length), (AIReal)(p.v + d * ry / length)};
        uint8_t inside = 0;
        Exception(JudgeInsidePoint(path, &lead, &inside));
        const bool clockwise = IsClockwisePathMirrorCare(path);
        // A clockwise path keeps the lead-in point only when it lies inside the path, a
        // counterclockwise one only when it lies outside; otherwise the entry stays at P.
        if ((clockwise && !inside) || (!clockwise && inside)) return;
        *out = AIPathSegment{lead, lead, lead, 1};
    });
}

// Always adds two segments. When CalcMillingStartPosition found no lead-in point, the added start
// segment lies on P. A path of 4 anchors becomes 6: lead, entry P, the two middle anchors, exit P.
int32_t InsertMillingStartPosition(AIArtHandle path, const AIRealMatrix* matrix) {
    return WithExceptionFrame([&] {
        AIPathSegment lead;
        Exception(CalcMillingStartPosition(path, matrix, &lead));
        std::vector<AIPathSegment> s = PathSegments(path);
        // s[0] exists here, because CalcMillingStartPosition throws kOutOfRangeErr on an empty
        // path.
        const AIPathSegment start = s[0];
        // S, then P with its incoming handle on the anchor, the contour, P with its own incoming handle.
        AIPathSegment entry = start;
        entry.in = start.p;
        AIPathSegment exit = start;
        exit.out = start.p;
        s[0] = entry;
        s.push_back(exit);
        s.insert(s.begin(), lead);
        if ((int64_t)s.size() > kMaxPathSegments) Exception(kOutOfRangeErr);
        PutSegments(path, s);
    });
}

// Places count joints, each ending at k × total / count along the contour in sheet units. For
// example, total 300, count 3 and a joint length of 10 put the joints at 90–100, 190–200 and
// 290–300. Splits change s, so it is reread after each one; the split halves keep the positions
// along the contour.
int32_t InsertMicroJointSegment(AIArtHandle path, const AIRealMatrix* matrix) {
    return WithExceptionFrame([&] {
        const int32_t count = g->microJointNumber;
        if (count <= 0) return;
        std::vector<AIPathSegment> s = PathSegments(path);
        double total = 0;
        for (int16_t i = 0; i < (int16_t)s.size(); ++i) {
            const AIRealBezier b = SheetBezier(s, i, matrix);
            total += sAIRealBezier->BezierLength(&b, kMillingLengthFlatness);
        }
        const double jointLength = g->microJointLength * kPointsPerMillimetre;
        for (int32_t k = 1; k <= count; ++k) {
            const bool extra = k == count && IsOffsetJointLength();
            double p = k * total / count - jointLength;
            if (extra) p -= kExtraJointLength;
            bool inJoint = false;
            double remaining = 0;
            bool finished = false;
            for (int16_t i = 0; !finished && i < (int16_t)s.size(); ++i) {
                const AIRealBezier b = SheetBezier(s, i, matrix);
                const double length = sAIRealBezier->BezierLength(&b, kMillingLengthFlatness);
                if (!inJoint) {
                    // Before the joint, whole beziers are subtracted until p falls inside or
                    // within kJointSnap of the current bezier's end.
                    if (p - length >= kJointSnap) {
                        p -= length;
                        continue;
                    }
                    // Snapping onto the next anchor needs an anchor i + 1 in the vector; on the
                    // last bezier the joint start is split off instead.
                    if (p - length > -kJointSnap && i + 1 < (int16_t)s.size()) {
                        // The joint starts on the anchor that ends this bezier: no sliver of a bezier
                        // before it.
                        Exception(SetMarkToSegment(path, (int16_t)(i + 1), kJointStartInside));
                        s[(size_t)i + 1].corner |= kJointStartInside;
                        inJoint = true;
                        remaining = jointLength + (extra ? kExtraJointLength : 0);
                        continue;
                    }
                    // The joint starts in this bezier; the rest of it is the joint's first bezier.
                    Exception(CreateJointSegment(path, matrix, i, &b, (float)p));
                    s = PathSegments(path);
                    s[(size_t)i + 1].corner = kJointStartInside;
                    Exception(sAIPath->SetPathSegments(path, (int16_t)(i + 1), 1, &s[(size_t)i + 1]));
                    inJoint = true;
                    remaining = jointLength + (extra ? kExtraJointLength : 0);
                    continue;
                }
                // Inside the joint, each whole bezier passed is marked inside and its length is
                // taken from what remains.
                if (remaining - length >= kJointSnap) {
                    remaining -= length;
                    Exception(SetMarkToSegment(path, i, kJointInsideMark));
                    s[(size_t)i].corner |= kJointInsideMark;
                    continue;
                }
                if (remaining - length > -kJointSnap) {
                    // The joint ends on the anchor that ends this bezier.
                    const int16_t next = NextSegmentNumber(i, (int16_t)s.size());
                    Exception(SetMarkToSegment(path, i, kJointInsideMark));
                    Exception(SetMarkToSegment(path, next, kJointEndInside));
                    s[(size_t)i].corner |= kJointInsideMark;
                    s[(size_t)next].corner |= kJointEndInside;
                    finished = true;
                    continue;
                }
                Exception(SetMarkToSegment(path, i, kJointInsideMark));
                Exception(CreateJointSegment(path, matrix, i, &b, (float)remaining));
                s = PathSegments(path);
                s[(size_t)i + 1].corner = kJointEndInside;
                Exception(sAIPath->SetPathSegments(path, (int16_t)(i + 1), 1, &s[(size_t)i + 1]));
                finished = true;
            }
            // A joint still running after the last bezier ends on anchor 0, which closes it across
            // the contour's start.
            if (inJoint && !finished) {
                Exception(SetMarkToSegment(path, 0, kJointEndInside));
                s[0].corner |= kJointEndInside;
            }
        }
        // Joints that overlap become one.
        s = PathSegments(path);
        const int16_t n = (int16_t)s.size();
        // Merges overlaps in one forward scan. A start inside a running joint loses its start bit.
        // An end whose next anchor is inside a joint but not a start loses its end bit, so the run
        // continues to a later end. Adjacent joints, where the next anchor is a start, stay
        // separate.
        bool running = false;
        for (int16_t i = 0; i < n; ++i) {
            uint8_t& mark = s[(size_t)i].corner;
            if (mark & kJointStartMark) {
                if (running) mark = (uint8_t)(mark & ~kJointStartMark);
                running = true;
            } else if (running && (mark & kJointEndMark)) {
                const uint8_t next = s[(size_t)NextSegmentNumber(i, n)].corner;
                if ((next & kJointInsideMark) && !(next & kJointStartMark))
                    mark = (uint8_t)(mark & ~kJointEndMark);
                else
                    running = false;
            }
        }
        if (n > 0) Exception(sAIPath->SetPathSegments(path, 0, n, s.data()));
    });
}

// The start command is written only when the clearance is below the joint height, as depth height
// × 10, truncated: 1.5 gives 15. The end command always writes the clearance the same way: 1 gives
// 10.
int32_t MakeMicroJointZCommand(const char* name, int64_t repeat, bool start) {
    return WithExceptionFrame([&] {
        const float clearance = JointClearance(name, repeat);
        char command[kSpoolCommandMax];
        if (start) {
            if (!(clearance < g->microJointHeight)) return;
            if (FormatCommand(command, sizeof command, CommandTbl(kCmdDepth), (int)(g->microJointHeight * 10)) < 0)
                Exception(kUnknownErr);
            WriteCommand(command);
            ClearCurrentCutCondition();
            return;
        }
        if (FormatCommand(command, sizeof command, CommandTbl(kCmdDepth), (int)(clearance * 10)) < 0)
            Exception(kUnknownErr);
        WriteCommand(command);
    });
}

// Uses the same clearance test as the start Z command, so joint paths are recorded only for passes
// that raise for joints.
int32_t CreateMicroJointPath(const char* name, int64_t repeat, AIArtHandle path, const AIRealMatrix* matrix,
                             bool reverse, int64_t index) {
    (void)matrix;
    return WithExceptionFrame([&] {
        if (!(JointClearance(name, repeat) < g->microJointHeight)) return;
        const std::vector<AIPathSegment> s = PathSegments(path);
        const int16_t n = (int16_t)s.size();
        AIArtHandle joint = nullptr;
        std::vector<AIPathSegment> points;
        int64_t number = 0;
        // Steps run n + 1 times and the last step revisits anchor 0, so a joint that ends on
        // anchor 0 after wrapping is completed.
        for (int16_t step = 0; step <= n && n > 0; ++step) {
            const AIPathSegment& seg = s[(size_t)(step == n ? 0 : step)];
            if (seg.corner & kJointStartMark) {
                Exception(CreateWorkPathOnWorkLayer(&joint));
                points.assign(1, seg);
            } else if (joint != nullptr && (seg.corner & kJointInsideMark)) {
                points.push_back(seg);
            }
            // An anchor carrying a start bit never closes a joint. The collected anchors become an
            // open work path, reversed when reverse is set.
            if (joint != nullptr && (seg.corner & kJointEndMark) && !(seg.corner & kJointStartMark)) {
                PutSegments(joint, points);
                Exception(sAIPath->SetPathClosed(joint, false));
                if (reverse) Exception(sAIPath->ReversePathSegments(joint));
                SortData record;
                record.art = joint;
                // Key of source path and joint: path index 2 and its third joint give 2 × 65536 +
                // 2 = 131074. listIndex holds the pass number, and MicroJointCut sorts by this
                // pair.
                record.blockNumber = index * 65536 + number++;
                record.listIndex = repeat;
                record.cutConditionName = name;
                if (sNumberOfJointPath >= INT32_MAX) Exception(kSysMemFullErr);
                Exception(SetMemory(&record, &sMicroJointData, (int32_t)sNumberOfJointPath));
                ++sNumberOfJointPath;
                joint = nullptr;
                points.clear();
            }
        }
    });
}

int32_t MicroJointCut(const AIRealMatrix* matrix, const AIRealPoint* origin) {
    // Without records nothing is written and 0 is returned, even when microJointSuspend is set.
    if (sNumberOfJointPath == 0) return 0;
    return WithExceptionFrame([&] {
        char command[kSpoolCommandMax];
        if (g->microJointSuspend) {
            // The head leaves the artwork by 100 mm and the plotter waits before the joints are milled.
            const double beyond =
                (double)g->originalHeight * g->scaleY / 100 + g->layoutOriginY + origin->v + kPauseMove;
            // The pen-up move takes this value as its first coordinate and 0 as its second;
            // kCmdMicroJoint is written right after it.
            if (FormatCommand(command, sizeof command, CommandTbl(kCmdPenUpMove), (double)ConvPlotUnit((float)beyond),
                              (double)ConvPlotUnit(0)) < 0)
                Exception(kUnknownErr);
            WriteCommand(command);
            WriteCommand(CommandTbl(kCmdMicroJoint));
        }
        // By source path and joint, then by pass: the pair is compared as it is, so that no index is too
        // large for the key.
        std::vector<SortData> records(sMicroJointData, sMicroJointData + sNumberOfJointPath);
        // stable_sort keeps records with equal keys in the order they were recorded.
        std::stable_sort(records.begin(), records.end(), [](const SortData& a, const SortData& b) {
            return a.blockNumber != b.blockNumber ? a.blockNumber < b.blockNumber : a.listIndex < b.listIndex;
        });
        for (const SortData& record : records) {
            WriteCommand(CommandTbl(kCmdPenUp));
            char condition[kConditionCommandSize];
            Exception(MakeCutConditionCommand(record.cutConditionName, (long)record.listIndex, condition));
            WriteCommand(condition);
            const std::vector<AIPathSegment> s = PathSegments(record.art);
            bool penUp = true;
            // Joint paths are open, so only the beziers between consecutive anchors are plotted.
            // penUp starts true for each joint and is passed to every call.
            for (size_t k = 0; k + 1 < s.size(); ++k)
                Exception(ApproximationAndPlot(&s[k], matrix, &penUp, kCmdPenUpMove));
        }
    });
}

void ClearMicroJointData() {
    // After this the next CreateMicroJointPath starts again at index 0, and MicroJointCut writes
    // nothing until records are added.
    if (sMicroJointData != nullptr) MyDisposePtr(sMicroJointData);
    sMicroJointData = nullptr;
    sNumberOfJointPath = 0;
}

// Returns the shared array without copying; ClearMicroJointData releases it.
const SortData* GetMicroJointData(int64_t* count) {
    *count = sNumberOfJointPath;
    return sMicroJointData;
}

bool IsUpcut(const char* name, int64_t repeat) {
    // Non-milling models always count as upcut. A null name or a failed read leaves direction 0,
    // so only a nonzero cut direction gives false.
    if (!IsMilingModel()) return true;
    int16_t direction = 0;
    if (name != nullptr) {
        const int16_t type = GetCutConditionType();
        if (GetShortConditionItemValue(type, GetIndexFromCutConditionName(type, name), repeat, kFieldCutDirection,
                                       &direction) != 0)
            direction = 0;
    }
    return direction == 0;
}
