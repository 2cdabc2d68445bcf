// The plot order of one output unit: work copies of the paths to cut, the sort list, its block and step
// order, the start segment of closed paths, and the cross-cut marks of register-mark jobs.
#include "PlotSort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "AIArt.h"
#include "AIBlock.h"
#include "AIPath.h"
#include "AIPathStyle.h"
#include "AIRealBezier.h"
#include "AIRealMath.h"
#include "AITag.h"
#include "BezierPrimitives.h"
#include "ConditionFields.h"
#include "ConditionLists.h"
#include "CutConditionCommands.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Matrices.h"
#include "Memory.h"
#include "Milling.h"
#include "PlotLists.h"
#include "PlotterQueries.h"
#include "Predicates.h"
#include "Progress.h"
#include "Segments.h"
#include "Selection.h"
#include "SortOrder.h"
#include "TextFill.h"
#include "ToolHooks.h"

namespace {

// Block sizes: 10 mm and 50 mm as single-precision floats, in points.
constexpr double kTableBlockSize = 28.34645652770996;
// Rolls use the coarser 50 mm block. GetSortBlockNumber takes this size for every model that is
// not a BW model.
constexpr double kRollBlockSize = 141.73228454589844;
constexpr double kCornerTolerance = 0.1745329;  // 10 degrees: an anchor this close to straight is no corner
constexpr double kPi = 3.14159265358979323846;
// The flatness passed to the host's length measures, both when picking a start segment and when
// storing each record's length.
constexpr AIReal kLengthFlatness = (AIReal)0.01;
constexpr double kCrossCutHalfSize = 28.34645652770996;  // 10 mm
constexpr double kMarkLineTolerance = 1;                 // points, in each axis

// The work layer is set through SetWorkLayer before a sort. While it is null, WorkLayerGroup
// raises kUnknownErr.
AILayerHandle sSortWorkLayer = nullptr;
// The sort list is a host block of SortData records. AppendSortEntry grows it, OrderSortList
// rewrites it in place and DisposeSortMemory frees it.
SortData* sSortData = nullptr;
// The count of records in use in sSortData. SetSortData and DisposeSortMemory reset it to 0.
int64_t sNumberOfPath = 0;
int64_t sSortRoom = 0;  // records the sort list's block holds, as last asked of the host

// Returns the work layer's first art, inside which every work group and work path is created. A
// host failure raises the host's error.
AIArtHandle WorkLayerGroup() {
    if (sSortWorkLayer == nullptr) Exception(kUnknownErr);
    AIArtHandle group = nullptr;
    Exception(sAIArt->GetFirstArtOfLayer(sSortWorkLayer, &group));
    return group;
}

// Transforms all four control points in place, so the angle and length tests measure the curve as
// the plotter sees it.
void XformBezier(const AIRealMatrix* m, AIRealBezier* b) {
    MatrixXformPoint(m, &b->p0, &b->p0);
    MatrixXformPoint(m, &b->p1, &b->p1);
    MatrixXformPoint(m, &b->p2, &b->p2);
    MatrixXformPoint(m, &b->p3, &b->p3);
}

// The bezier from segment a to segment b.
AIRealBezier BezierOf(const AIPathSegment& a, const AIPathSegment& b) { return AIRealBezier{a.p, a.out, b.in, b.p}; }

// Reads one segment from the host and returns its anchor through the matrix. A failed read raises
// the host's error.
AIRealPoint AnchorOf(AIArtHandle path, int16_t segment, const AIRealMatrix* matrix) {
    AIPathSegment s;
    Exception(sAIPath->GetPathSegments(path, segment, 1, &s));
    AIRealPoint p = s.p;
    MatrixXformPoint(matrix, &p, &p);
    return p;
}

// A tag counts as present when the host can give its type. Any error, a missing tag included,
// counts as absent.
bool SortHasTag(AIArtHandle art, const char* name) {
    char type[32];
    return sAITag->GetTagType(art, name, type, (int32_t)sizeof type) == 0;
}

// The plotter's origin as the sort measures from it (turned for right-bottom origins).
AIRealPoint SortOrigin() {
    const AIRealPoint origin{(AIReal)GetPlotterOriginH(), (AIReal)GetPlotterOriginV()};
    // With a right-bottom origin h and v swap: an origin of (10, 20) becomes (20, 10).
    return IsRightBottomOrigin() ? AIRealPoint{origin.v, origin.h} : origin;
}

// The named condition of an entry: its own on media and tool lists, else the job's one when one name
// serves the whole job, else none.
const char* EntryConditionName(const char* own) {
    if (IsMediaOrToolSelectedList()) return own;
    return g->cutConditionType == 1 ? g->cutConditionName : nullptr;
}

// Copying a large job's paths to the work layer, reading them back and working out their sort keys takes
// seconds before the sort begins:
// the sort's progress opens then, its bar moves with the paths and a cancel is answered at a person's pace
// (a cancel raises kUserCanceledErr, which ArtSort turns into its cancel flag). The progress stays open for
// the sort.
class CopyProgress {
public:
    void Begin(int64_t paths) {
        // Each path is copied, read back and, when the job sorts, its sort key worked out.
        fSteps = std::max<int64_t>((g->sortFlg ? 3 : 2) * paths, 1);
        fDone = 0;
        // The pace decides when a step is due for a cancel check and a bar update. Between due
        // steps only fDone moves.
        fPace = ProgressPace();
        fActive = true;
        OpenProgress();
        const long percent = 0;
        char message[512];
        FillIntegerPlaceholders(Tag2Msg("<kSortMsg>"), &percent, 1, message, sizeof message);
        SetProgressText(message);
    }
    // After End, Step only returns. SortKeys calls End when its keys are done, and ArtSort,
    // SetSortData and OrderSortList call it on their early exits.
    void End() { fActive = false; }
    // One path copied or read back.
    void Step() {
        if (!fActive) return;
        ++fDone;
        // Only a due step asks the host about cancel and moves the bar, which keeps the cost per
        // path small.
        if (!fPace.Due()) return;
        if (ProgressCancel()) Exception(kUserCanceledErr);
        // Both counts are clamped to INT32_MAX because the host takes 32-bit values.
        UpdateProgress((int32_t)std::min<int64_t>(fDone, INT32_MAX), (int32_t)std::min<int64_t>(fSteps, INT32_MAX));
    }

private:
    // fSteps is the bar's total and fDone the number of steps taken so far.
    int64_t fSteps = 1, fDone = 0;
    ProgressPace fPace;
    bool fActive = false;
};
// One shared instance. SetSortData begins it; StoreEntries, StoreSortList and SortKeys step it.
CopyProgress sCopyProgress;

// The job-wide condition name when cutConditionType is 1, else null. It is used for groups that
// stand for no single entry.
const char* JobConditionName() { return g->cutConditionType == 1 ? g->cutConditionName : nullptr; }

// Copies each entry's plot paths into work groups and stores them in the sort list, walking
// entries and paths from last to first. Entries not marked for output still take part in a
// cross-cut register-mark job. Outside milling, or on a media list, each entry gets its own group
// with its index as list index; a milling tool list puts all entries into one group.
template <class Entry>
void StoreEntries(Entry* list, int16_t count, const AIRealMatrix* matrix) {
    const bool taking = IsTomboCrossCut();
    if (!IsMilingModel() || IsMediaSelectedList()) {
        for (int16_t e = (int16_t)(count - 1); e >= 0; --e) {
            Entry& entry = list[e];
            if (!entry.output && !taking) continue;
            AIArtHandle group = nullptr;
            Exception(CreateWorkGroupOnWorkLayer(&group));
            for (int32_t r = entry.pathCount - 1; r >= 0; --r) {
                AIArtHandle art = entry.pathInfo[r].art;
                if (IsPlotPath(art, matrix)) Exception(CopyPathIntoWorkGroup(group, art));
                // Each path looked at counts as a step, copied or not, matching the total that
                // PathsTakingPart gave.
                sCopyProgress.Step();
            }
            Exception(StoreSortList(group, EntryConditionName(entry.cutConditionName), matrix, e));
        }
        return;
    }
    // A milling tool list mills every entry as one group.
    AIArtHandle group = nullptr;
    Exception(CreateWorkGroupOnWorkLayer(&group));
    for (int16_t e = (int16_t)(count - 1); e >= 0; --e) {
        Entry& entry = list[e];
        if (!entry.output && !taking) continue;
        for (int32_t r = entry.pathCount - 1; r >= 0; --r) {
            AIArtHandle art = entry.pathInfo[r].art;
            if (IsPlotPath(art, matrix)) Exception(CopyPathIntoWorkGroup(group, art));
            sCopyProgress.Step();
        }
    }
    // The shared milling group carries list index -1 rather than the index of any entry.
    Exception(StoreSortList(group, JobConditionName(), matrix, -1));
}

// The paths of the entries that take part, the most StoreEntries copies.
template <class Entry>
int64_t PathsTakingPart(const Entry* list, int16_t count) {
    int64_t paths = 0;
    for (int16_t e = 0; e < count; ++e)
        if (list[e].output || IsTomboCrossCut()) paths += list[e].pathCount;
    return paths;
}

// Adds an X-shaped cut at each of the four corners of the register-mark bounds, as one extra group
// with list index 1. Nothing is added when the tag lookup returns 0. Otherwise the bounds come
// from getTomboBoundsAndSize, and its failure raises.
void StoreCrossCutMarks(const AIRealMatrix* matrix) {
    AIRealRect bounds{0, 0, 0, 0};
    int32_t size = 0;
    // Marks found by their tags are cut through their own mark lines.
    if (gToolHooks.getTagTomboBoundsAndSize(&bounds, &size) == 0) return;
    Exception(gToolHooks.getTomboBoundsAndSize(&bounds, &size));
    const AIRealPoint corners[4] = {{bounds.left, bounds.bottom},
                                    {bounds.left, bounds.top},
                                    {bounds.right, bounds.top},
                                    {bounds.right, bounds.bottom}};
    AIArtHandle group = nullptr;
    Exception(CreateWorkGroupOnWorkLayer(&group));
    for (const AIRealPoint& corner : corners) {
        AIArtHandle a = nullptr, b = nullptr;
        Exception(CreateCrossCutArt(&a, &b, &corner));
        // The copies run in their own frame so that both drawn lines are disposed even when a copy
        // fails. The error is raised only after the disposal.
        const int32_t copied = WithExceptionFrame([&] {
            Exception(CopyPathIntoWorkGroup(group, a));
            Exception(CopyPathIntoWorkGroup(group, b));
        });
        // The two lines were drawn only to be copied: the document keeps none of them.
        sAIArt->DisposeArt(a);
        sAIArt->DisposeArt(b);
        Exception(copied);
    }
    // Cross-cut marks carry no condition name, so StoreSortList only checks that the model is not
    // a milling one.
    Exception(StoreSortList(group, nullptr, matrix, 1));
}

// Appends an entry to the sort list. The block's room is asked of the host only when the list has
// filled what it last knew of: not once or twice for every path.
void AppendSortEntry(const SortData& entry) {
    // The count is passed to the host memory calls as int32_t, so it may not reach INT32_MAX.
    if (sNumberOfPath >= INT32_MAX) Exception(kSysMemFullErr);
    // Fast path: with room for 8 records, records go straight into the block while the count is at
    // most 6. The eighth append goes through the host.
    if (sSortData != nullptr && sNumberOfPath + 1 < sSortRoom) {
        sSortData[sNumberOfPath++] = entry;
        return;
    }
    // Otherwise the block is grown ahead and the record set through the host. The new size is then
    // read back so that later appends can skip the host.
    Exception(GrowRecordsAhead(&sSortData, (int32_t)sNumberOfPath));
    Exception(SetMemory(&entry, &sSortData, (int32_t)sNumberOfPath));
    ++sNumberOfPath;
    size_t size = 0;
    Exception(sAIBlock->GetBlockSize(sSortData, &size));
    sSortRoom = (int64_t)(size / sizeof(SortData));
}

// Builds one key per record holding its block and list index. A key also holds either the art
// bounds (when bounds is true, which OrderSortList passes for BW models) or the segment-0 anchor
// and the end point. Each key is a progress step, and the copy progress ends once all keys are
// built.
std::vector<SortKey> SortKeys(const AIRealMatrix* matrix, const SortData* entries, int64_t count, bool bounds) {
    std::vector<SortKey> keys((size_t)count);
    for (int64_t k = 0; k < count; ++k) {
        SortKey& key = keys[(size_t)k];
        const SortData& entry = entries[k];
        key.blockNumber = entry.blockNumber;
        key.listIndex = entry.listIndex;
        if (bounds) {
            Exception(sAIArt->GetArtBounds(entry.art, &key.bounds));
        } else {
            key.start = AnchorOf(entry.art, 0, matrix);
            key.end = GetEndPoint(matrix, &entry);
        }
        sCopyProgress.Step();
    }
    sCopyProgress.End();
    return keys;
}

}  // namespace

// PlotProc sets the work layer before the sort and clears it when the layer is deleted.
void SetWorkLayer(AILayerHandle layer) { sSortWorkLayer = layer; }
AILayerHandle GetWorkLayer() { return sSortWorkLayer; }
SortData* GetSortData() { return sSortData; }
int64_t GetNumberOfPath() { return sNumberOfPath; }

// Returns the host's error instead of raising it. The new group goes on top inside the work
// layer's first art.
int32_t CreateWorkGroupOnWorkLayer(AIArtHandle* group) {
    return WithExceptionFrame(
        [&] { Exception(sAIArt->NewArt(kGroupArt, kPlaceInsideOnTop, WorkLayerGroup(), group)); });
}

int32_t CreateWorkPathOnWorkLayer(AIArtHandle* path) {
    return WithExceptionFrame([&] { Exception(sAIArt->NewArt(kPathArt, kPlaceInsideOnTop, WorkLayerGroup(), path)); });
}

// Duplicates the path at the bottom of the group. On milling models, a closed path's copy has
// even-odd fill turned off and is moved to the bottom of the group's first child. A new compound
// path is created on top of the group when that first child is not already one.
int32_t CopyPathIntoWorkGroup(AIArtHandle group, AIArtHandle path) {
    return WithExceptionFrame([&] {
        AIArtHandle copy = nullptr;
        Exception(sAIArt->DuplicateArt(path, kPlaceInsideOnBottom, group, &copy));
        if (!IsMilingModel()) return;
        int16_t type = kUnknownArt;
        Exception(sAIArt->GetArtType(copy, &type));
        if (type != kPathArt) return;
        ASBoolean closed = false;
        Exception(sAIPath->GetPathClosed(copy, &closed));
        if (!closed) return;
        // The closed paths of a milling group are milled as one compound path, its first child.
        AIPathStyle style;
        Exception(sAIPathStyle->GetPathStyle(copy, &style));
        // Clearing evenodd makes the compound path fill by non-zero winding instead.
        style.evenodd = false;
        Exception(sAIPathStyle->SetPathStyle(copy, &style));
        AIArtHandle compound = nullptr;
        Exception(sAIArt->GetArtFirstChild(group, &compound));
        int16_t firstType = kUnknownArt;
        if (compound != nullptr) Exception(sAIArt->GetArtType(compound, &firstType));
        if (firstType != kCompoundPathArt)
            Exception(sAIArt->NewArt(kCompoundPathArt, kPlaceInsideOnTop, group, &compound));
        Exception(sAIArt->ReorderArt(copy, kPlaceInsideOnBottom, compound));
    });
}

// Whether the art's bounds overlap the chosen separation area. An area number outside 1 to the
// array's length, or a failed bounds read, gives false.
bool IsOverlapCutArea(AIArtHandle art) {
    if (g->tomboCutArea < 1 || g->tomboCutArea > (int32_t)(sizeof g->tomboSepBounds / sizeof g->tomboSepBounds[0]))
        return false;
    AIRealRect bounds;
    if (sAIArt->GetArtBounds(art, &bounds) != 0) return false;
    return sAIRealMath->RealRectOverlap(&g->tomboSepBounds[g->tomboCutArea - 1], &bounds);
}

// A mark line takes part only when the centre of its bounds, put through the matrix, lies within
// kMarkLineTolerance of an allowed corner of the mark area in both axes.
bool IsTargetTomboLine(AIArtHandle art, const AIRealMatrix* matrix) {
    AIRealRect area = g->objectBounds;
    if (IsSeparationTomboMode()) {
        if (g->tomboCutArea < 1 || g->tomboCutArea > 5) return false;
        area = g->tomboSepBounds[g->tomboCutArea - 1];
    }
    MatrixXformRect(matrix, &area, &area);
    SwapRealRect(&area);
    AIRealRect bounds;
    if (sAIArt->GetArtBounds(art, &bounds) != 0) return false;
    AIRealPoint centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    MatrixXformPoint(matrix, &centre, &centre);
    const AIRealPoint leftTop{area.left, area.top}, leftBottom{area.left, area.bottom};
    const AIRealPoint rightBottom{area.right, area.bottom}, rightTop{area.right, area.top};
    std::vector<AIRealPoint> allowed;
    // The BW search type picks the corners: 1 allows left-top only, 2 both left corners, and 5 all
    // four. Any other value allows none, so no line matches.
    switch (g->tomboBWSearchType) {
        case 1: allowed = {leftTop}; break;
        case 2: allowed = {leftTop, leftBottom}; break;
        case 5: allowed = {leftTop, leftBottom, rightBottom, rightTop}; break;
        default: break;
    }
    for (const AIRealPoint& corner : allowed) {
        if (std::fabs((double)centre.h - corner.h) <= kMarkLineTolerance &&
            std::fabs((double)centre.v - corner.v) <= kMarkLineTolerance)
            return true;
    }
    return false;
}

// In a cross-cut job, only square or circle mark lines at an allowed corner are plotted. Otherwise
// register-mark art is skipped in register-mark modes, and separation jobs keep only art that
// overlaps their area.
bool IsPlotPath(AIArtHandle art, const AIRealMatrix* matrix) {
    if (IsTomboCrossCut()) {
        if (!SortHasTag(art, "TolvarVelostaSquareTomboLinTag") && !SortHasTag(art, "TolvarVelostaCircleTomboLinTag"))
            return false;
        return IsTargetTomboLine(art, matrix);
    }
    if (IsTomboMode() && gToolHooks.isTomboArt(art, true)) return false;
    if (IsSeparationTomboMode()) return IsOverlapCutArea(art);
    return true;
}

// Draws two straight two-point lines crossing at the corner, each reaching kCrossCutHalfSize along
// both axes. A corner at (100, 100) gives lines from about (71.65, 128.35) to (128.35, 71.65) and
// from (71.65, 71.65) to (128.35, 128.35). They are created above all art, so the caller disposes
// of them.
int32_t CreateCrossCutArt(AIArtHandle* a, AIArtHandle* b, const AIRealPoint* corner) {
    return WithExceptionFrame([&] {
        const AIReal d = (AIReal)kCrossCutHalfSize;
        const AIReal x = corner->h, y = corner->v;
        auto line = [&](AIArtHandle* art, AIRealPoint from, AIRealPoint to) {
            Exception(sAIArt->NewArt(kPathArt, kPlaceAboveAll, nullptr, art));
            const AIPathSegment segments[2] = {{from, from, from, 1}, {to, to, to, 1}};
            Exception(sAIPath->SetPathSegmentCount(*art, 2));
            Exception(sAIPath->SetPathSegments(*art, 0, 2, segments));
            Exception(sAIPath->SetPathClosed(*art, false));
        };
        line(a, AIRealPoint{x - d, y + d}, AIRealPoint{x + d, y - d});
        line(b, AIRealPoint{x - d, y - d}, AIRealPoint{x + d, y + d});
    });
}

int32_t OptimizeStartSegment(AIArtHandle art, const AIRealMatrix* matrix, int16_t* startSegment) {
    *startSegment = 0;
    // Picks where a closed path starts; open paths, and closed ones where no anchor qualifies,
    // start at 0. A straight outgoing segment beats any curve, and among segments of the same kind
    // the longest wins. Milling models start at the segment after the chosen anchor. The result
    // stays 0 when the host fails, since it was set before the frame.
    return WithExceptionFrame([&] {
        ASBoolean closed = false;
        Exception(sAIPath->GetPathClosed(art, &closed));
        if (!closed) return;
        const std::vector<AIPathSegment> s = PathSegments(art);
        const int16_t n = (int16_t)s.size();
        AIReal best = 0;
        bool straightFound = false;
        int16_t result = 0;
        for (int16_t i = 0; i < n; ++i) {
            const int16_t prior = PreSegmentNumber(i, n), next = NextSegmentNumber(i, n);
            AIRealBezier incoming = BezierOf(s[(size_t)prior], s[(size_t)i]);
            AIRealBezier outgoing = BezierOf(s[(size_t)i], s[(size_t)next]);
            XformBezier(matrix, &incoming);
            XformBezier(matrix, &outgoing);
            // An angle near π means the path runs on almost straight through this anchor, so the
            // anchor is no corner to start at.
            if (std::fabs(CalcAngleOfBezier(&incoming, &outgoing) - kPi) < kCornerTolerance) continue;
            const bool straight = IsStraightLine(&outgoing);
            const AIReal length = sAIRealBezier->BezierLength(&outgoing, kLengthFlatness);
            bool take = false;
            if (straight && !straightFound) {
                take = true;
                straightFound = true;
            } else if (straight) {
                take = length > best;
            } else if (!straightFound) {
                take = length > best;
            }
            if (!take) continue;
            best = length;
            result = IsMilingModel() ? next : i;
        }
        *startSegment = result;
    });
}

// Splits the sheet into square blocks (10 mm on BW models, else 50 mm) and numbers them column by
// column, odd columns counted backwards. Example: 141.73 pt blocks on a 1000 pt sheet give n = 7 +
// 1 = 8. An anchor at x 300, y 200 lies in column 2, row 1, so its block is 2·8 + 1 = 17. Row 1 in
// column 1 gives 8 + (8 − 1) = 15.
int64_t GetSortBlockNumber(const AIRealMatrix* matrix, AIArtHandle art) {
    const AIRealPoint p = AnchorOf(art, 0, matrix);
    const AIRealPoint origin{(AIReal)GetPlotterOriginH(), (AIReal)GetPlotterOriginV()};
    const bool leftBottom = !IsRightBottomOrigin();
    // With a right-bottom origin the origin's h and v swap roles, and the sheet width becomes the
    // column length.
    const double x = leftBottom ? (double)p.h - origin.h : (double)p.h - origin.v;
    double y = leftBottom ? (double)p.v - origin.v : (double)p.v - origin.h;
    const double length = leftBottom ? g->sheetHeight : g->sheetWidth;
    const double s = IsBWModel() ? kTableBlockSize : kRollBlockSize;
    // y is clamped to the sheet: below the origin it counts as 0, and beyond the sheet as the
    // length minus one. x is not clamped.
    if (y < 0) y = 0;
    if (y > length) y = length - 1;
    const int64_t n = (int64_t)std::trunc(length / s) + 1;
    const int64_t c = (int64_t)std::trunc(x / s);
    const int64_t r = (int64_t)std::trunc(y / s);
    return c % 2 == 0 ? c * n + r : c * n + (n - r);
}

// The distance from a point to the record's segment-0 anchor, as StartDistance measures it.
float Distance(const AIRealMatrix* matrix, const SortData* entry, AIRealPoint from) {
    return StartDistance(from, AnchorOf(entry->art, 0, matrix));
}

// Where the cutter ends a path. A closed path ends back at its start segment; an open path ends at
// its last anchor, or at segment 0 when it reports no segments.
AIRealPoint GetEndPoint(const AIRealMatrix* matrix, const SortData* entry) {
    ASBoolean closed = false;
    Exception(sAIPath->GetPathClosed(entry->art, &closed));
    if (closed) return AnchorOf(entry->art, entry->startSegment, matrix);
    int16_t n = 0;
    Exception(sAIPath->GetPathSegmentCount(entry->art, &n));
    return AnchorOf(entry->art, (int16_t)std::max<int16_t>(n - 1, 0), matrix);
}

// Turns every path in the group into one sort record. A given condition name must be valid, and a
// milling model requires one. When milling outside preview, the group is first offset by half the
// condition's milling value, so 3 gives 1.5; a value of -1 also sets the last RouterOffset
// argument.
int32_t StoreSortList(AIArtHandle group, const char* cutConditionName, const AIRealMatrix* matrix, int64_t listIndex) {
    return WithExceptionFrame([&] {
        if (cutConditionName != nullptr ? !IsValidCutConditionName(cutConditionName) : IsMilingModel())
            Exception(kCutConditionNameNotFoundErr);
        if (IsMilingModel() && !g->previewOutput) {
            float milling = 0;
            if (cutConditionName != nullptr) {
                const int16_t type = GetCutConditionType();
                Exception(GetFloatConditionItemValue(type, GetIndexFromCutConditionName(type, cutConditionName), 0,
                                                     kFieldMilling, &milling));
            }
            Exception(RouterOffset(group, matrix, milling * 0.5f, g->reverseOffset, milling == -1));
        }
        const bool tableCut = IsBWModel() && !IsMilingModel();
        const bool optimize = IsOptimizeStart();
        AIArtHandle art = group;
        // Walks the group one art after another, starting from the group itself, until
        // NextArtInGroup gives null. Only path art is recorded.
        for (;;) {
            AIArtHandle next = nullptr;
            Exception(NextArtInGroup(group, art, &next));
            if (next == nullptr) break;
            art = next;
            int16_t type = kUnknownArt;
            Exception(sAIArt->GetArtType(art, &type));
            if (type != kPathArt) continue;
            // Cutting tables cut every path counter-clockwise as seen on the plotter.
            if (tableCut && IsClockwisePathMirrorCare(art)) Exception(ReverseClosedPath(art));
            SortData entry;
            entry.art = art;
            if (optimize) Exception(OptimizeStartSegment(art, matrix, &entry.startSegment));
            entry.blockNumber = GetSortBlockNumber(matrix, art);
            entry.listIndex = listIndex;
            entry.cutConditionName = cutConditionName;
            AIReal length = 0;
            Exception(sAIPath->GetPathLength(art, &length, kLengthFlatness));
            entry.length = length;
            AppendSortEntry(entry);
            // This is the read-back step of each path in the copy progress.
            sCopyProgress.Step();
        }
    });
}

// Rebuilds the sort list from scratch for the current unit, from the layer list, the color list or
// the current tile, then adds cross-cut marks. An empty list raises kNoDataErr. On error the copy
// progress is ended and closed; on success it stays open for the sort.
int32_t SetSortData(const AIRealMatrix* matrix) {
    int32_t err = WithExceptionFrame([&] {
        sNumberOfPath = 0;
        sSortRoom = 0;
        // A tile is used only outside layer and color lists, and only when currentTile indexes the
        // tile list. Otherwise no paths are copied.
        const bool tile = !IsLayerList() && !IsColorList() && g->currentTile >= 0 && g->currentTile < g->tileCount;
        sCopyProgress.Begin(IsLayerList()   ? PathsTakingPart(g->layerList, g->layerCount)
                            : IsColorList() ? PathsTakingPart(g->colorList, g->colorCount)
                            : tile          ? g->tileList[g->currentTile].pathCount
                                            : 0);
        if (IsLayerList()) {
            StoreEntries(g->layerList, g->layerCount, matrix);
        } else if (IsColorList()) {
            StoreEntries(g->colorList, g->colorCount, matrix);
        } else if (tile) {
            TileTableFormat& unit = g->tileList[g->currentTile];
            AIArtHandle group = nullptr;
            Exception(CreateWorkGroupOnWorkLayer(&group));
            for (int32_t r = unit.pathCount - 1; r >= 0; --r) {
                Exception(CopyPathIntoWorkGroup(group, unit.pathInfo[r].art));
                sCopyProgress.Step();
            }
            Exception(StoreSortList(group, JobConditionName(), matrix, 0));
        }
        if (IsTomboCrossCut()) StoreCrossCutMarks(matrix);
        if (sNumberOfPath == 0) Exception(kNoDataErr);
    });
    if (err != 0) {
        sCopyProgress.End();
        CloseProgress();
    }
    return err;
}

// Orders the list in place. The keys are built, the indices ordered by block and then step by step
// from the given point. A cancel during the steps sets *cancel, and the list is still rewritten in
// whatever order the steps reached.
int32_t OrderSortList(const AIRealMatrix* matrix, AIRealPoint from, bool* cancel) {
    *cancel = false;
    int32_t err = WithExceptionFrame([&] {
        const int64_t n = sNumberOfPath;
        const bool innerFirst = IsBWModel();
        // sortType 1 is passed on as keepLists to both ordering stages.
        const bool keepLists = g->sortType == 1;
        std::vector<SortKey> keys = SortKeys(matrix, sSortData, n, innerFirst);
        std::vector<int64_t> order((size_t)n);
        for (int64_t k = 0; k < n; ++k) order[(size_t)k] = k;
        OrderByBlock(keys, order, keepLists);
        // The progress text is the language's, its one number filled in at each step.
        const char* text = Tag2Msg("<kSortMsg>");
        char message[512];
        long shown = -1;  // the percentage the progress text shows
        ProgressPace pace;
        OpenProgress();
        // The callback returns false to stop the steps when the user cancels. It checks only when
        // the pace is due.
        const bool whole = OrderBySteps(keys, order, innerFirst, keepLists, from, [&](int64_t i, int64_t steps) {
            if (!pace.Due()) return true;
            if (ProgressCancel()) return false;
            // For example, step 250 of 1000 shows 25 percent.
            const long percent = steps > 0 ? (long)(i * 100 / steps) : 0;
            // The text changes with the percentage only: the host is asked again when it changes.
            if (percent != shown) {
                FillIntegerPlaceholders(text, &percent, 1, message, sizeof message);
                SetProgressText(message);
                shown = percent;
            }
            UpdateProgress((int32_t)std::min<int64_t>(i, INT32_MAX), (int32_t)std::min<int64_t>(steps, INT32_MAX));
            return true;
        });
        if (!whole) *cancel = true;
        // The reorder goes through a copy because order lists old positions, and writing in place
        // would overwrite records still to be read.
        std::vector<SortData> sorted((size_t)n);
        for (int64_t k = 0; k < n; ++k) sorted[(size_t)k] = sSortData[order[(size_t)k]];
        if (n > 0) std::memcpy(sSortData, sorted.data(), sizeof(SortData) * (size_t)n);
    });
    if (err == kUserCanceledErr) {
        // Cancelled while the sort keys were worked out: the list keeps its building order.
        sCopyProgress.End();
        *cancel = true;
        err = 0;
    }
    // The progress is closed on every outcome, errors included.
    CloseProgress();
    return err;
}

// Builds the current unit's sort list and, when sortFlg is set, orders it from the plotter origin.
// A cancel at either stage returns 0 with *cancel set, leaving the list as far as it got. Other
// errors are returned.
int32_t ArtSort(const AIRealMatrix* matrix, bool* cancel) {
    *cancel = false;
    const AIRealPoint from = SortOrigin();
    int32_t err = SetSortData(matrix);
    if (err == kUserCanceledErr) {
        // Cancelled while the paths were copied: the list as far as it was built.
        *cancel = true;
        return 0;
    }
    if (err != 0) return err;
    if (!g->sortFlg) {
        sCopyProgress.End();
        CloseProgress();
        return 0;
    }
    return OrderSortList(matrix, from, cancel);
}

// Frees the block and resets the count and room, so the next AppendSortEntry asks the host again.
// A second call finds null and only resets.
void DisposeSortMemory() {
    if (sSortData != nullptr) MyDisposePtr(sSortData);
    sSortData = nullptr;
    sNumberOfPath = 0;
    sSortRoom = 0;
}
