// Join paths: the tolerance dialog, closing paths whose ends meet and joining pieces end to end.
#include "JoinPath.h"

#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "AIArt.h"
#include "AIArtSet.h"
#include "AIPath.h"
#include "AIUndo.h"
#include "CautionDialogs.h"
#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Preferences.h"
#include "Progress.h"
#include "Selection.h"
#include "ToolArt.h"
#include "Units.h"

namespace {

// Item IDs in the dialog resource. JoinPath treats a Modal result of 1 as OK.
enum JoinPathItem : ADMInt32 { kJoinOKItem = 1, kToleranceItem = 4 };

// The tolerance: 0.01 mm to 1 mm, stepped by 0.05 mm and 0.1 mm.
constexpr float kMinTolerance = 0.028346456587314606f;
// Only this bound is computed from millimetres; the other bound and both steps are point values
// written out.
constexpr float kMaxTolerance = (float)MillimetresToPoints(1);
constexpr float kSmallStep = 0.14173229038715363f;
constexpr float kLargeStep = 0.28346458077430725f;

using Segments = std::vector<AIPathSegment>;

// Reads every segment in one call; an empty path gives an empty vector and no second call.
Segments ReadSegments(AIArtHandle path) {
    int16_t count = 0;
    Exception(sAIPath->GetPathSegmentCount(path, &count));
    Segments segments((size_t)count);
    if (count > 0) Exception(sAIPath->GetPathSegments(path, 0, count, segments.data()));
    return segments;
}

void WriteSegments(AIArtHandle path, const Segments& segments) {
    // Counts are held in 32 bits: a join past the host's limit is refused, never wrapped.
    if (segments.size() > (size_t)kMaxPathSegments) Exception(kHostSegmentOverflowErr);
    // The check above keeps this cast within kMaxPathSegments.
    const int16_t count = (int16_t)segments.size();
    Exception(sAIPath->SetPathSegmentCount(path, count));
    Exception(sAIPath->SetPathSegments(path, 0, count, segments.data()));
}

AIRealPoint Minus(AIRealPoint p, AIRealPoint d) { return AIRealPoint{p.h - d.h, p.v - d.v}; }

// Swaps one anchor's handles; needed when a piece is walked backwards, because its in and out
// sides trade places.
AIPathSegment Exchanged(AIPathSegment s) {
    std::swap(s.in, s.out);
    return s;
}

// The ends of the open pieces of the set in a grid of cells as wide as the tolerance, so that the pieces
// that can meet an end are found without comparing every pair.
class EndIndex {
public:
    // Cells are 1% wider than the tolerance and never narrower than 1e-6, so two ends within
    // tolerance lie in the same or adjacent cells. For example, with tolerance 1 the cell is 1.01,
    // and points at h 2.0 and 2.9 fall in cells 1 and 2.
    explicit EndIndex(float tolerance) : fCell(std::max((double)tolerance, 1e-6) * 1.01) {}

    // The start is stored as piece*2 and the end as piece*2+1, so piece 7 gives 14 and 15.
    void Add(int32_t piece, AIRealPoint start, AIRealPoint end) {
        Insert(Key(start), piece * 2);
        Insert(Key(end), piece * 2 + 1);
    }
    // Must be given the same points that were added, or the keys differ and the old entries stay.
    void Remove(int32_t piece, AIRealPoint start, AIRealPoint end) {
        Erase(Key(start), piece * 2);
        Erase(Key(end), piece * 2 + 1);
    }
    // Every end (piece x 2, + 1 for the end) in the cells around p.
    template <class Visit>
    void Near(AIRealPoint p, Visit&& visit) const {
        const int64_t cx = Cell(p.h), cy = Cell(p.v);
        // The 3x3 block holds every end within one cell width, which by the constructor exceeds
        // the tolerance. Callers still test the real distance.
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                auto found = fCells.find(Pack(cx + dx, cy + dy));
                if (found == fCells.end()) continue;
                for (int32_t end : found->second) visit(end);
            }
        }
    }

private:
    int64_t Cell(double x) const { return (int64_t)std::floor(x / fCell); }
    // x goes into the high 32 bits, and the low 32 bits of y go into the low half.
    static uint64_t Pack(int64_t x, int64_t y) { return ((uint64_t)x << 32) ^ (uint64_t)(uint32_t)y; }
    uint64_t Key(AIRealPoint p) const { return Pack(Cell(p.h), Cell(p.v)); }
    void Insert(uint64_t key, int32_t end) { fCells[key].push_back(end); }
    void Erase(uint64_t key, int32_t end) {
        auto found = fCells.find(key);
        if (found == fCells.end()) return;
        std::vector<int32_t>& ends = found->second;
        for (size_t i = 0; i < ends.size(); ++i) {
            if (ends[i] == end) {
                // Removal swaps the entry with the last one, so order within a cell is not kept.
                // An end that is not found is ignored.
                ends[i] = ends.back();
                ends.pop_back();
                break;
            }
        }
    }

    double fCell;
    std::unordered_map<uint64_t, std::vector<int32_t>> fCells;
};

// start and end are refreshed after each join into the piece.
struct Piece {
    AIArtHandle art = nullptr;
    AIRealPoint start{0, 0};
    AIRealPoint end{0, 0};
    bool open = false;  // still takes part: in the document, open, more than one segment
};

// The joining over the set, path k from the last to the first. A path whose own ends meet is closed
// before anything is joined to it: by its own turn, or when an earlier pass reaches it.
class Joiner {
public:
    // Paths that fail IsEvaluationPossible keep open false and never join. A path whose ends
    // already meet goes into fClosesItself and stays out of the index, so no other piece is ever
    // joined to it.
    Joiner(const std::vector<AIArtHandle>& arts, float tolerance) : fTolerance(tolerance), fIndex(tolerance) {
        fPieces.resize(arts.size());
        for (size_t i = 0; i < arts.size(); ++i) {
            Piece& piece = fPieces[i];
            piece.art = arts[i];
            bool possible = false;
            Exception(IsEvaluationPossible(piece.art, &possible));
            if (!possible) continue;
            Exception(GetPathStartEnd(piece.art, &piece.start, &piece.end));
            piece.open = true;
            AIRealPoint d;
            if (IsSamePoint(piece.start, piece.end, fTolerance, &d)) {
                fClosesItself.insert((int32_t)i);
            } else {
                fIndex.Add((int32_t)i, piece.start, piece.end);
            }
        }
    }

    // Partners are picked by descending index. After each join, only pieces below the last one
    // joined are searched.
    void Turn(int32_t k) {
        Piece& a = fPieces[(size_t)k];
        if (!a.open) return;
        if (fClosesItself.erase(k) != 0) {
            CloseOnItsOwn(k);
            return;
        }
        // One pass through the set from the last path down; b below the cursor that meets an end of a.
        fIndex.Remove(k, a.start, a.end);
        int32_t cursor = (int32_t)fPieces.size();
        int32_t stoppedAt = -1;
        for (;;) {
            const int32_t b = HighestMeetingBelow(k, cursor);
            if (b < 0) break;
            Piece& other = fPieces[(size_t)b];
            // b is merged into a and deleted, so it is marked not open and dropped from the index
            // with its old ends.
            Exception(JoinSamePointPath(a.art, other.art, fTolerance));
            fIndex.Remove(b, other.start, other.end);
            other.open = false;
            Exception(GetPathStartEnd(a.art, &a.start, &a.end));
            bool closed = false;
            // A join may let a close itself; once it does, the pass stops.
            Exception(CloseSameStartEndPointPath(a.art, fTolerance, &closed));
            // Example: k=5 meets pieces 8 and 2. Piece 8 is joined first, then only indices below
            // 8 are searched, which finds 2 if it meets a's new ends.
            cursor = b;
            if (closed) {
                a.open = false;
                stoppedAt = b;
                break;
            }
        }
        if (a.open) fIndex.Add(k, a.start, a.end);
        // The pass closed every path whose own ends meet that it reached.
        for (auto it = fClosesItself.upper_bound(stoppedAt); it != fClosesItself.end();) {
            CloseOnItsOwn(*it);
            it = fClosesItself.erase(it);
        }
    }

private:
    // Closes path i if its ends still meet, and takes it out of play either way.
    void CloseOnItsOwn(int32_t i) {
        bool closed = false;
        Exception(CloseSameStartEndPointPath(fPieces[(size_t)i].art, fTolerance, &closed));
        fPieces[(size_t)i].open = false;
    }

    // Returns the highest open piece below cursor, other than self, that has an end within
    // tolerance of either end of self, or -1 if there is none.
    int32_t HighestMeetingBelow(int32_t self, int32_t cursor) const {
        const Piece& a = fPieces[(size_t)self];
        int32_t best = -1;
        auto consider = [&](const AIRealPoint& p, int32_t end) {
            const int32_t piece = end / 2;
            // piece <= best skips candidates that cannot raise the result.
            if (piece == self || piece >= cursor || piece <= best || !fPieces[(size_t)piece].open) return;
            const Piece& b = fPieces[(size_t)piece];
            AIRealPoint d;
            // end & 1 picks the piece's end for odd entries and its start for even ones.
            if (IsSamePoint(p, (end & 1) ? b.end : b.start, fTolerance, &d)) best = piece;
        };
        fIndex.Near(a.start, [&](int32_t end) { consider(a.start, end); });
        fIndex.Near(a.end, [&](int32_t end) { consider(a.end, end); });
        return best;
    }

    float fTolerance;
    EndIndex fIndex;
    std::vector<Piece> fPieces;
    std::set<int32_t> fClosesItself;
};

}  // namespace

bool IsSamePoint(AIRealPoint p, AIRealPoint q, float tolerance, AIRealPoint* d) {
    d->h = q.h - p.h;
    d->v = q.v - p.v;
    // Computed in double, then narrowed. For example, p (0,0) and q (0.02,0) with tolerance 0.0283
    // give 0.02, so they count as the same point.
    const float distance = (float)std::sqrt((double)d->h * d->h + (double)d->v * d->v);
    return distance <= tolerance;
}

int32_t IsEvaluationPossible(AIArtHandle art, bool* possible) {
    *possible = false;
    return WithExceptionFrame([&] {
        if (art == nullptr || !sAIArt->ValidArt(art, true)) return;
        int16_t type = kUnknownArt;
        Exception(sAIArt->GetArtType(art, &type));
        if (type != kPathArt) return;
        ASBoolean closed = false;
        Exception(sAIPath->GetPathClosed(art, &closed));
        int16_t count = 0;
        Exception(sAIPath->GetPathSegmentCount(art, &count));
        *possible = !closed && count > 1;
    });
}

int32_t GetPathStartEnd(AIArtHandle art, AIRealPoint* start, AIRealPoint* end) {
    return WithExceptionFrame([&] {
        int16_t count = 0;
        Exception(sAIPath->GetPathSegmentCount(art, &count));
        // A path without segments has no ends, so this raises kUnknownErr.
        if (count < 1) Exception(kUnknownErr);
        AIPathSegment first, last;
        Exception(sAIPath->GetPathSegments(art, 0, 1, &first));
        Exception(sAIPath->GetPathSegments(art, (int16_t)(count - 1), 1, &last));
        *start = first.p;
        *end = last.p;
    });
}

int32_t CloseSameStartEndPointPath(AIArtHandle art, float tolerance, bool* closed) {
    *closed = false;
    return WithExceptionFrame([&] {
        Segments s = ReadSegments(art);
        if (s.size() < 2) return;
        AIRealPoint d;
        if (!IsSamePoint(s.front().p, s.back().p, tolerance, &d)) return;
        // The last anchor lies on the first: its incoming handle moves over to the first anchor.
        s.front().in = Minus(s.back().in, d);
        // The duplicate last anchor is dropped; SetPathClosed then links the last anchor to the
        // first.
        s.pop_back();
        WriteSegments(art, s);
        Exception(sAIPath->SetPathClosed(art, true));
        *closed = true;
    });
}

int32_t JoinSamePointPath(AIArtHandle a, AIArtHandle b, float tolerance) {
    return WithExceptionFrame([&] {
        const Segments sa = ReadSegments(a), sb = ReadSegments(b);
        // An empty path on either side changes nothing.
        if (sa.empty() || sb.empty()) return;
        const size_t na = sa.size(), nb = sb.size();
        Segments joined;
        joined.reserve(na + nb);
        AIRealPoint d;
        if (IsSamePoint(sa.front().p, sb.front().p, tolerance, &d)) {
            // Start meets start: b is walked backwards from its end to its second anchor, with
            // handles swapped, so it finishes at the joint. a's first anchor is kept, and its in
            // handle takes b's first out handle moved by d.
            for (size_t i = nb - 1; i >= 1; --i) joined.push_back(Exchanged(sb[i]));
            const size_t joint = joined.size();
            joined.insert(joined.end(), sa.begin(), sa.end());
            joined[joint].in = Minus(sb.front().out, d);
        } else if (IsSamePoint(sa.front().p, sb.back().p, tolerance, &d)) {
            // b's end meets a's start: b without its last anchor goes first, and the joint takes
            // b's last in handle.
            joined.assign(sb.begin(), sb.end() - 1);
            const size_t joint = joined.size();
            joined.insert(joined.end(), sa.begin(), sa.end());
            joined[joint].in = Minus(sb.back().in, d);
        } else if (IsSamePoint(sa.back().p, sb.front().p, tolerance, &d)) {
            // a's end meets b's start: b follows from its second anchor on, and a's last out
            // handle takes b's first out handle.
            joined = sa;
            joined.back().out = Minus(sb.front().out, d);
            joined.insert(joined.end(), sb.begin() + 1, sb.end());
        } else if (IsSamePoint(sa.back().p, sb.back().p, tolerance, &d)) {
            joined = sa;
            joined.back().out = Minus(sb.back().in, d);
            // End meets end: b is appended backwards from its second-to-last anchor, which drops
            // b's matching end anchor.
            for (size_t i = nb - 1; i-- > 0;) joined.push_back(Exchanged(sb[i]));
        } else {
            return;
        }
        // a is rewritten before b is deleted. If the write raises an error, b stays in the
        // document.
        WriteSegments(a, joined);
        Exception(sAIArt->DisposeArt(b));
    });
}

void ExecuteJoinPath() {
    // Declared outside the frame; on an error, CloseProgress and DisposeArtSet run again below.
    AIArtSet set = nullptr;
    int32_t err = WithExceptionFrame([&] {
        uint64_t count = 0;
        Exception(GetSelectedPath(&set, &count));
        OpenProgress();
        SetProgressText(Tag2Msg("<kProgressTextShori>"));
        // Uses the tolerance last stored in the global by the dialog.
        Joiner joiner(ArtSetContents(set), g->joinPathErrRange);
        const int32_t n = (int32_t)count;
        // Runs from the last selected path to the first. When ProgressCancel returns true, the
        // loop ends before the next turn and the joins made so far stay without an undo.
        for (int32_t k = n - 1; k >= 0 && !ProgressCancel(); --k) {
            // n - k runs from 1 to n, so the bar advances as k falls.
            UpdateProgress(n - k, n);
            joiner.Turn(k);
        }
        Exception(DisposeArtSet(&set));
        CloseProgress();
    });
    if (err == 0) return;
    CloseProgress();
    DisposeArtSet(&set);
    // Every error, cancel included, undoes all changes; only errors other than a cancel are
    // alerted.
    if (sAIUndo != nullptr) sAIUndo->UndoChanges();
    if (err != kUserCanceledErr) ErrorAlert(err);
}

ASErr JoinPathDlgInitProc(ADMDialogRef dialog) {
    int32_t err = WithExceptionFrame([&] {
        MakeDialog(dialog, kJoinPathDlgID);
        ADMItemRef tolerance = ItemOf(dialog, kToleranceItem);
        // The field shows millimetres, while the bounds and steps are given in points.
        sADMItem->SetUnits(tolerance, kADMMillimeterUnits);
        sADMItem->SetMinFloatValue(tolerance, kMinTolerance);
        sADMItem->SetMaxFloatValue(tolerance, kMaxTolerance);
        sADMItem->SetSmallIncrement(tolerance, kSmallStep);
        sADMItem->SetLargeIncrement(tolerance, kLargeStep);
        sADMItem->SetFloatValue(tolerance, g->joinPathErrRange);
        sADMItem->SetNotifyProc(ItemOf(dialog, kJoinOKItem), JoinPathOKButtonNotifyProc);
    });
    if (err != 0) ErrorAlert(err);
    return err;
}

void JoinPathOKButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) return;
    WithExceptionFrame([&] {
        // Read when OK is clicked and kept in the global and the preference; ExecuteJoinPath reads
        // the global.
        g->joinPathErrRange = sADMItem->GetFloatValue(ItemOf(sADMItem->GetDialog(item), kToleranceItem));
        PutFloatPreference("JoinPathErrRange", g->joinPathErrRange);
    });
}

void JoinPath() {
    int32_t err = WithExceptionFrame([&] {
        AIArtSet set = nullptr;
        uint64_t count = 0;
        // Only the count is used, and the set is disposed at once. Any selected art, not only
        // paths, passes this check.
        Exception(GetSelectedArt(&set, &count));
        DisposeArtSet(&set);
        if (count == 0) {
            Message(kPathNotSelect2Caution);
            // Raising kUserCanceledErr after the caution skips the dialog without a second alert.
            Exception(kUserCanceledErr);
        }
        const ADMInt32 result = sADMDialog->Modal(g->pluginRef, "Velosta Join Path Dialog", kJoinPathDialogHostID,
                                                  kADMModalDialogStyle, JoinPathDlgInitProc, nullptr);
        // A Modal result of 1 runs the join; any other result does nothing.
        if (result == 1) ExecuteJoinPath();
    });
    if (err != 0 && err != kUserCanceledErr) ErrorAlert(err);
}
