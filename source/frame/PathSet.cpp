// Collection of the document's plottable paths into the layer and colour lists, the per-path records,
// the link between the two copies of a path, the plot art bounds, colours and the lists' disposal.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "AIArt.h"
#include "AIArtSet.h"
#include "AIBlendStyle.h"
#include "AIBlock.h"
#include "AIColorConversion.h"
#include "AICustomColor.h"
#include "AILayer.h"
#include "AIPath.h"
#include "AIPathStyle.h"
#include "ArtPreparation.h"
#include "CautionHooks.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutHooks.h"
#include "Memory.h"
#include "PlotLists.h"
#include "Predicates.h"
#include "Preferences.h"
#include "Progress.h"
#include "Segments.h"
#include "Selection.h"
#include "StableRadixSort.h"
#include "ToolHooks.h"

namespace {

// One-shot flags for the three cautions, copied from the preferences at the start of MakePathSet;
// each is cleared as its caution is shown, so each caution appears at most once per collection.
bool sOpenPathCheck = false;
bool sLineWidthCheck = false;
bool sOtherCheck = false;

// Stroke width that SetPathInfo writes into every recorded path's style, in the document as well
// as in the record.
constexpr float kCollectedStrokeWidth = 0.001f;
// The bar runs from 0 to kProgressSteps * kStepUnits = 5000; step 2, for one, starts at 2000.
constexpr int32_t kProgressSteps = 5;
constexpr int32_t kStepUnits = 1000;  // the bar's units in one step
// Art carrying the first tag is taken without the line-width and open-path checks; art carrying
// the second skips them only while the line-width caution is still pending.
constexpr const char* kWeedTag = "TolvarVelostaWeedTag";
constexpr const char* kExtractFrameTag = "TolvarVelostaExtractFrameTag";

// Long lists would be copied over and over if their blocks grew five records at a time: when a block is
// full, it is grown by half its size first, and SetMemory then finds room for the record.
template <class Record>
void AppendRecord(const Record* record, Record** array, int32_t index) {
    // Without a block, or without the block suite, growth is left to SetMemory alone, which
    // allocates or grows by five records.
    if (*array != nullptr && sAIBlock != nullptr) {
        size_t size = 0;
        Exception(sAIBlock->GetBlockSize(*array, &size));
        const size_t needed = ((size_t)index + 1) * sizeof(Record);
        // Only blocks of at least 20 records are grown ahead. Example: 40-byte records in an
        // 800-byte block (20 records); index 19 needs 800 bytes, 800 >= 800, so the block becomes
        // 1200 bytes (30 records) before SetMemory copies into it.
        if (needed >= size && size >= 20 * sizeof(Record)) {
            void* grown = nullptr;
            Exception(sAIBlock->ReallocateBlock(*array, size + size / 2, &grown));
            *array = static_cast<Record*>(grown);
        }
    }
    // SetMemory copies the record into element index, growing the block itself only if the step
    // above left no room.
    Exception(SetMemory(record, array, index));
}

// Decides when CancelCheck acts at all; MakePathSet resets it at each collection.
ProgressPace sPace;
int32_t sStep = 0;         // the collection's step, 0 to kProgressSteps
bool sCollecting = false;  // the collection's progress bar is up

// The bar at the start of a step of the collection.
void ProgressStep(int32_t step) {
    // Stored so that CancelCheck measures its progress within this step from the step's start.
    sStep = step;
    UpdateProgress(step * kStepUnits, kProgressSteps * kStepUnits);
}

// At the pace's times: the bar moves within the current step by done of total (total 0: it stays at the
// step's start) and a cancel ends the collection. Outside the collection (the tile records of the tiling's
// button) there is no bar of ours to move: a step left from the last collection would show a bar of its own,
// past its end.
void CancelCheck(int64_t done = 0, int64_t total = 0) {
    if (!sCollecting || !sPace.Due()) return;
    // Example: in step 2 with done 250 of total 1000, within is 250 and the bar stands at 2250 of
    // 5000; a done past total is held at total, so the bar never runs into the next step.
    const int32_t within = total > 0 ? (int32_t)(std::min(done, total) * kStepUnits / total) : 0;
    UpdateProgress(sStep * kStepUnits + within, kProgressSteps * kStepUnits);
    // The cancel unwinds to the nearest WithExceptionFrame, which returns kUserCanceledErr as its
    // code.
    if (ProgressCancel()) Exception(kUserCanceledErr);
}

// This and the small getters below raise the host's error through Exception instead of returning
// it, so their callers need no error checks.
int16_t ArtType(AIArtHandle art) {
    int16_t type = kUnknownArt;
    Exception(sAIArt->GetArtType(art, &type));
    return type;
}

AIArtHandle FirstChild(AIArtHandle art) {
    AIArtHandle child = nullptr;
    Exception(sAIArt->GetArtFirstChild(art, &child));
    return child;
}

AIArtHandle Parent(AIArtHandle art) {
    AIArtHandle parent = nullptr;
    Exception(sAIArt->GetArtParent(art, &parent));
    return parent;
}

AIPathStyle StyleOf(AIArtHandle art) {
    AIPathStyle style;
    Exception(sAIPathStyle->GetPathStyle(art, &style));
    return style;
}

AIArtHandle TopGroup(AILayerHandle layer) {
    AIArtHandle group = nullptr;
    Exception(sAIArt->GetFirstArtOfLayer(layer, &group));
    return group;
}

// Shows a caution with its "don't show again" box, stores the box at once, and raises a cancel.
void ShowCheckCaution(CautionID id, bool* flag, const char* key) {
    // caution2 writes the state of the "don't show again" box into *flag; it is stored before the
    // cancel below, so a declined caution still keeps the box.
    const bool confirmed = gCautionHooks.caution2(id, flag, true);
    PutBooleanPreference(key, *flag);
    if (!confirmed) Exception(kUserCanceledErr);
}

bool IsTomboArt(AIArtHandle art) { return gToolHooks.isTomboArt(art, false); }

// A path with nothing to cut: no anchors, a lone anchor, or every anchor and handle on one point (an empty
// path, a lone moveto, a circle of radius 0). A compound path has nothing when none of its members has.
bool NothingToCut(AIArtHandle a) {
    // A member that is not a plain path counts as something to cut, so such a compound path is
    // always taken; a compound path with no members has nothing.
    if (ArtType(a) == kCompoundPathArt) {
        for (AIArtHandle m = FirstChild(a); m != nullptr;) {
            if (ArtType(m) != kPathArt || !NothingToCut(m)) return false;
            Exception(sAIArt->GetArtSibling(m, &m));
        }
        return true;
    }
    const std::vector<AIPathSegment> segments = PathSegments(a);
    // No segment or a single anchor: a lone moveto.
    if (segments.size() < 2) return true;
    const AIRealPoint p = segments[0].p;
    auto same = [&](const AIRealPoint& q) { return q.h == p.h && q.v == p.v; };
    // Every anchor and both handles of each segment are compared exactly with the first anchor;
    // one differing coordinate is enough to take the path.
    for (const AIPathSegment& s : segments)
        if (!same(s.p) || !same(s.in) || !same(s.out)) return false;
    return true;
}

// Sets *take to whether the walk of GetNextArt may stop at this art. Invisible and unselected art
// is turned away first, so it never raises a caution; a caution that is declined raises a cancel,
// and an open path drawn back onto its start is closed in the document itself.
void CheckArt(AIArtHandle a, bool* take) {
    *take = true;
    if (g->dispLayerOnly && !VisibleArt(a)) {
        *take = false;
        return;
    }
    if (g->selectPlot) {
        int32_t attr = 0;
        Exception(sAIArt->GetArtUserAttr(a, kArtSelected, &attr));
        if ((attr & kArtSelected) == 0) {
            *take = false;
            return;
        }
    }
    const int16_t type = ArtType(a);
    // Placed, raster, plug-in and mesh art is never taken; the first such art of the collection
    // shows the caution for other art.
    if (type == kPlacedArt || type == kRasterArt || type == kPluginArt || type == kMeshArt) {
        *take = false;
        if (sOtherCheck) {
            sOtherCheck = false;
            ShowCheckCaution(kOtherCheckCaution, &g->otherCheck, "OtherCheck");
        }
        return;
    }
    // Any other kind, a group for one, is taken unchecked; MakePathSet copies only paths and
    // compound paths, and GetNextArt then walks into a group's children.
    if (type != kPathArt && type != kCompoundPathArt) return;
    const AIPathStyle style = StyleOf(a);
    // A path with neither fill nor stroke plots nothing and is left out without a caution.
    if (!style.fillPaint && !style.strokePaint) {
        *take = false;
        return;
    }
    if (NothingToCut(a)) {
        *take = false;
        if (sOtherCheck) {
            sOtherCheck = false;
            ShowCheckCaution(kOtherCheckCaution, &g->otherCheck, "OtherCheck");
        }
        return;
    }
    // These are taken as they stand: no line-width, guide or open-path check applies to them.
    if (IsTomboArt(a) || HasArtTag(a, kWeedTag)) return;
    // While the line-width caution is pending, the first stroked path without the frame tag shows
    // it; compound paths reach this check as well as plain ones.
    if (sLineWidthCheck) {
        if (HasArtTag(a, kExtractFrameTag)) return;
        if (style.strokePaint) {
            sLineWidthCheck = false;
            ShowCheckCaution(kLineWidthCaution, &g->lineWidth, "LineWidth");
        }
    }
    // Guide and open-path checks apply only to plain paths; a compound path is taken here.
    if (type != kPathArt) return;
    ASBoolean guide = false;
    Exception(sAIPath->GetPathGuide(a, &guide));
    if (guide) {
        *take = false;
        return;
    }
    ASBoolean closed = true;
    Exception(sAIPath->GetPathClosed(a, &closed));
    // Open paths are only looked at while the open-path caution is still pending; after it has
    // been shown, open paths are taken as they are.
    if (!sOpenPathCheck || closed) return;
    int16_t s = 0;
    Exception(sAIPath->GetPathSegmentCount(a, &s));
    // A path needs two anchors for its first and last to coincide.
    if (s >= 2) {
        AIPathSegment first, last;
        Exception(sAIPath->GetPathSegments(a, 0, 1, &first));
        Exception(sAIPath->GetPathSegments(a, (int16_t)(s - 1), 1, &last));
        if (first.p.h == last.p.h && first.p.v == last.p.v) {
            // Drawn back onto its start: closed without changing its shape.
            first.in = first.p;
            // The closing segment then runs from the last anchor straight onto the first, a
            // segment of length zero, so closing adds nothing to the outline.
            last.out = first.p;
            Exception(sAIPath->SetPathSegments(a, 0, 1, &first));
            Exception(sAIPath->SetPathSegments(a, (int16_t)(s - 1), 1, &last));
            Exception(sAIPath->SetPathClosed(a, true));
            return;
        }
    }
    // Any other open path shows the caution once; when the person confirms, it is taken open.
    sOpenPathCheck = false;
    ShowCheckCaution(kOpenPathCaution, &g->openPath, "OpenPath");
}

// Advances *art in depth-first pre-order: into the first child of a group or unknown art, else to
// the next sibling, climbing through parents when a branch ends. With check, art that CheckArt
// turns away is passed over; *art becomes null when the walk ends.
void GetNextArt(AIArtHandle* art, bool check) {
    AIArtHandle a = *art;
    for (;;) {
        const int16_t type = ArtType(a);
        AIArtHandle child = (type == kGroupArt || type == kUnknownArt) ? FirstChild(a) : nullptr;
        if (child != nullptr) {
            a = child;
        } else {
            AIArtHandle next = nullptr;
            for (;;) {
                Exception(sAIArt->GetArtSibling(a, &next));
                if (next != nullptr) break;
                a = Parent(a);
                // Climbing onto art without a parent, the layer's top group, ends the walk, so it
                // never leaves the layer it started in.
                if (a == nullptr || Parent(a) == nullptr) {
                    a = nullptr;
                    break;
                }
            }
            if (a != nullptr) a = next;
        }
        // Without check the first art reached is returned, whatever it is.
        if (a == nullptr || !check) break;
        bool take = true;
        CheckArt(a, &take);
        if (take) break;
    }
    *art = a;
}

// Makes the layer's entry only when the layer's first path is found; later calls reuse the last
// entry's group, which holds because MakePathSet copies one layer completely before the next. With
// *first false, layerCount must be at least 1.
void FirstEntryOfLayer(bool* first, AILayerHandle layer, AIArtHandle* group) {
    if (!*first) {
        *group = g->layerList[g->layerCount - 1].group;
        return;
    }
    LayerTableFormat entry{};
    char title[kMaxLayerTitleBytes] = "";
    Exception(sAILayer->GetLayerTitle(layer, title, (int32_t)sizeof title));
    // The title is cut so that no UTF-8 character is split when it is longer than the entry's
    // field.
    CopyTextField(entry.title, sizeof entry.title, title);
    Exception(sAILayer->GetLayerColor(layer, &entry.color));
    entry.output = true;
    // Each entry's group is placed at the bottom inside the top group of the work layer, which
    // GetNextArt later walks.
    Exception(sAIArt->NewArt(kGroupArt, kPlaceInsideOnBottom, TopGroup(g->workLayer), &entry.group));
    Exception(SetMemory(&entry, &g->layerList, g->layerCount));
    ++g->layerCount;
    *group = entry.group;
    *first = false;
}

void CustomColorName(AICustomColorHandle color, char* name, size_t size) {
    char full[kMaxCustomColorNameBytes] = "";
    Exception(sAICustomColor->GetCustomColorName(color, full, (int32_t)sizeof full));
    CopyTextField(name, size, full);
}

void ColorTitle(const AIColor& color, bool paint, char* title, size_t size) {
    if (!paint) {
        CopyTextField(title, size, Tag2Msg("<kNoneMsg>"));
        return;
    }
    switch (color.kind) {
        case kGrayColor: snprintf(title, size, "Gray=%.0f", color.c.g.gray * 100.0); break;
        case kFourColor:
            snprintf(title, size, "C=%.0f M=%.0f Y=%.0f K=%.0f", color.c.f.cyan * 100.0, color.c.f.magenta * 100.0,
                     color.c.f.yellow * 100.0, color.c.f.black * 100.0);
            break;
        case kPattern: snprintf(title, size, "Pattern"); break;
        case kCustomColor: CustomColorName(color.c.c.color, title, size); break;
        case kGradient: snprintf(title, size, "Gradient"); break;
        case kThreeColor:
            snprintf(title, size, "R=%.0f G=%.0f B=%.0f", color.c.rgb.red * 255.0, color.c.rgb.green * 255.0,
                     color.c.rgb.blue * 255.0);
            break;
        // A kind without a title leaves the field empty.
        default: title[0] = '\0'; break;
    }
}

void MakeColorTitle(ColorTableFormat* entry) {
    ColorTitle(entry->fillColor, entry->fillPaint, entry->fillTitle, sizeof entry->fillTitle);
    ColorTitle(entry->strokeColor, entry->strokePaint, entry->strokeTitle, sizeof entry->strokeTitle);
}

// Finds the first colour entry whose paint flags and fill and stroke colours equal the path's, by
// a linear scan, and gives its group; otherwise makes a new entry whose group sits in the sub work
// layer. Colours are compared even when their paint flag is off.
void FirstEntryOfColor(AIArtHandle path, AIArtHandle* group) {
    const AIPathStyle style = StyleOf(path);
    for (int16_t i = 0; i < g->colorCount; ++i) {
        const ColorTableFormat& e = g->colorList[i];
        if (e.fillPaint == (style.fillPaint != 0) && e.strokePaint == (style.strokePaint != 0) &&
            IsEqualColor(e.fillColor, style.fill.color) && IsEqualColor(e.strokeColor, style.stroke.color)) {
            *group = e.group;
            return;
        }
    }
    ColorTableFormat entry{};
    entry.fillPaint = style.fillPaint != 0;
    entry.strokePaint = style.strokePaint != 0;
    entry.fillColor = style.fill.color;
    entry.strokeColor = style.stroke.color;
    entry.output = true;
    MakeColorTitle(&entry);
    Exception(sAIArt->NewArt(kGroupArt, kPlaceInsideOnBottom, TopGroup(g->subWorkLayer), &entry.group));
    Exception(SetMemory(&entry, &g->colorList, g->colorCount));
    ++g->colorCount;
    *group = entry.group;
}

// Makes every layer editable and then unlocks every locked art; an art's layer is shown only for
// the change and hidden again after it.
void UnlockDocument() {
    int32_t n = 0;
    Exception(sAILayer->CountLayers(&n));
    for (int32_t i = 0; i < n; ++i) {
        AILayerHandle layer = nullptr;
        Exception(sAILayer->GetNthLayer(i, &layer));
        ASBoolean editable = true;
        Exception(sAILayer->GetLayerEditable(layer, &editable));
        if (!editable) Exception(sAILayer->SetLayerEditable(layer, true));
    }
    AIArtSet set = nullptr;
    // The inner frame catches any raise, so the art set is disposed on every path before the error
    // is raised again.
    int32_t err = WithExceptionFrame([&] {
        AIArtMatch wanted{kAnyArt, kArtLocked, kArtLocked};
        Exception(sAIArtSet->NewArtSet(&set));
        Exception(sAIArtSet->MatchingArtSet(&wanted, 1, set));
        for (AIArtHandle art : ArtSetContents(set)) {
            AILayerHandle layer = nullptr;
            Exception(sAIArt->GetLayerOfArt(art, &layer));
            ASBoolean visible = true;
            if (layer != nullptr) Exception(sAILayer->GetLayerVisible(layer, &visible));
            if (!visible) Exception(sAILayer->SetLayerVisible(layer, true));
            Exception(sAIArt->SetArtUserAttr(art, kArtLocked, 0));
            if (!visible) Exception(sAILayer->SetLayerVisible(layer, false));
        }
    });
    DisposeArtSet(&set);
    Exception(err);
}

// The same order as UnlockDocument: every layer shown, then every hidden art shown, with the art
// set disposed whatever happens.
void VisibleDocument() {
    int32_t n = 0;
    Exception(sAILayer->CountLayers(&n));
    for (int32_t i = 0; i < n; ++i) {
        AILayerHandle layer = nullptr;
        Exception(sAILayer->GetNthLayer(i, &layer));
        ASBoolean visible = true;
        Exception(sAILayer->GetLayerVisible(layer, &visible));
        if (!visible) Exception(sAILayer->SetLayerVisible(layer, true));
    }
    AIArtSet set = nullptr;
    int32_t err = WithExceptionFrame([&] {
        AIArtMatch wanted{kAnyArt, kArtHidden, kArtHidden};
        Exception(sAIArtSet->NewArtSet(&set));
        Exception(sAIArtSet->MatchingArtSet(&wanted, 1, set));
        for (AIArtHandle art : ArtSetContents(set)) Exception(sAIArt->SetArtUserAttr(art, kArtHidden, 0));
    });
    DisposeArtSet(&set);
    Exception(err);
}

// The records of one list: its entries' groups, paths and counts.
struct ListView {
    int16_t count;
    std::function<AIArtHandle(int16_t)> group;
    std::function<PathInfo**(int16_t)> records;
    std::function<int32_t*(int16_t)> recordCount;
};

// kind 1 is the layer list, 0 the colour list and any other value the tile list, the same choice
// SetPathInfo makes for its layer.
ListView ViewOf(int16_t kind) {
    if (kind == 1) {
        return {g->layerCount, [](int16_t i) { return g->layerList[i].group; },
                [](int16_t i) { return &g->layerList[i].pathInfo; },
                [](int16_t i) { return &g->layerList[i].pathCount; }};
    }
    if (kind == 0) {
        return {g->colorCount, [](int16_t i) { return g->colorList[i].group; },
                [](int16_t i) { return &g->colorList[i].pathInfo; },
                [](int16_t i) { return &g->colorList[i].pathCount; }};
    }
    return {g->tileCount, [](int16_t i) { return g->tileList[i].group; },
            [](int16_t i) { return &g->tileList[i].pathInfo; }, [](int16_t i) { return &g->tileList[i].pathCount; }};
}

// A hash of a path's exact geometry, so that equal copies meet in one bucket.
uint64_t GeometryKey(AIArtHandle path, std::vector<AIPathSegment>* buffer) {
    int16_t n = 0;
    Exception(sAIPath->GetPathSegmentCount(path, &n));
    ASBoolean closed = false;
    Exception(sAIPath->GetPathClosed(path, &closed));
    buffer->resize((size_t)n);
    if (n > 0) Exception(sAIPath->GetPathSegments(path, 0, n, buffer->data()));
    uint64_t hash = 1469598103934665603ull ^ (uint64_t)n ^ ((uint64_t)closed << 20);
    auto mix = [&hash](AIReal value) {
        if (value == 0) value = 0;  // -0 and 0 are one coordinate
        uint64_t bits = 0;
        // When AIReal is narrower than 64 bits only its bytes are copied and the rest stay zero.
        std::memcpy(&bits, &value, sizeof value < sizeof bits ? sizeof value : sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (const AIPathSegment& s : *buffer) {
        mix(s.p.h), mix(s.p.v), mix(s.in.h), mix(s.in.v), mix(s.out.h), mix(s.out.v);
    }
    return hash;
}

bool IsPathArt(AIArtHandle art) { return ArtType(art) == kPathArt; }

// Links each layer-list path to the first colour-list path of equal geometry, in colour-list
// order, by setting relatePath on both. A colour path matched by several layer paths ends up
// naming the last of them.
void SetRelatePath() {
    // The colour records sorted by geometry, equal keys in list order: the first equal one of a run is the
    // first equal one of the whole list. One flat array: no bucket or node per path.
    struct Ref {
        uint64_t key;
        int16_t entry;
        int32_t record;
    };
    std::vector<Ref> index;
    std::vector<AIPathSegment> buffer;
    int64_t total = 0, done = 0, colours = 0;
    // total covers every record of both lists, and done advances once per record in each pass, so
    // the bar reaches the step's end after the layer records.
    for (int16_t c = 0; c < g->colorCount; ++c) colours += g->colorList[c].pathCount;
    total = colours;
    for (int16_t l = 0; l < g->layerCount; ++l) total += g->layerList[l].pathCount;
    index.reserve((size_t)colours);
    for (int16_t c = 0; c < g->colorCount; ++c) {
        const ColorTableFormat& entry = g->colorList[c];
        for (int32_t r = 0; r < entry.pathCount; ++r) {
            CancelCheck(done++, total);
            index.push_back(Ref{GeometryKey(entry.pathInfo[r].art, &buffer), c, r});
        }
    }
    // by key, and by entry and record within a key as they were taken
    std::vector<Ref> scratch;
    // The sort's callback only lets a cancel through while the bar stands still at the end of the
    // first pass.
    StableRadixSort(
        index.data(), index.data() + index.size(), scratch, [](const Ref& r) { return r.key; },
        [&] { CancelCheck(done, total); });
    // The scratch buffer is released before the second pass rather than kept until the function
    // ends.
    scratch = std::vector<Ref>();
    for (int16_t l = 0; l < g->layerCount; ++l) {
        LayerTableFormat& entry = g->layerList[l];
        for (int32_t r = 0; r < entry.pathCount; ++r) {
            CancelCheck(done++, total);
            PathInfo& record = entry.pathInfo[r];
            const uint64_t key = GeometryKey(record.art, &buffer);
            // Binary search for the first colour record of this key; the run after it is in list
            // order, so the break below keeps the earliest equal one.
            auto at = std::lower_bound(index.begin(), index.end(), key,
                                       [](const Ref& ref, uint64_t k) { return ref.key < k; });
            for (; at != index.end() && at->key == key; ++at) {
                PathInfo& twin = g->colorList[at->entry].pathInfo[at->record];
                ASBoolean equal = false;
                Exception(sAIPath->PathsAreEqual(record.art, twin.art, 0, &equal));
                if (equal) {
                    record.relatePath = twin.art;
                    twin.relatePath = record.art;
                    break;
                }
            }
        }
    }
}

// Frees each entry's record block, then the list and its backup, sets the count to zero and
// deletes the list's work layer, all inside one frame; the first error stops the rest and is
// returned.
template <class Entry>
int32_t DisposeList(Entry** list, Entry** backup, int16_t* count, AILayerHandle* layer) {
    return WithExceptionFrame([&] {
        for (int16_t i = 0; *list != nullptr && i < *count; ++i) {
            Exception(MyDisposePtr((*list)[i].pathInfo));
            (*list)[i].pathInfo = nullptr;
            (*list)[i].pathCount = 0;
        }
        Exception(MyDisposePtr(*list));
        *list = nullptr;
        if (backup != nullptr) {
            Exception(MyDisposePtr(*backup));
            *backup = nullptr;
        }
        *count = 0;
        if (*layer != nullptr) {
            ASErr err = sAILayer->DeleteLayer(*layer);
            *layer = nullptr;
            // Undone already with the rest of the command's changes: nothing left to delete.
            if (err != kInvalidLayerErr) Exception(err);
        }
    });
}

// Host colour reals run 0..1; anything outside is clamped before it becomes a 16-bit component.
uint16_t Component(double value) {
    if (!(value > 0)) return 0;
    if (value >= 1) return 65535;
    return (uint16_t)(value * 65535);
}

void ConvertSample(int32_t from, const AISampleComponent* in, AISampleComponent* rgb) {
    Exception(sAIColorConversion->ConvertSampleColor(from, in, kAIRGBColorSpace, rgb, nullptr));
}

}  // namespace

// kind 1 records the layer list, 0 the colour list and any other value the tile list. Each plain
// path in that work layer goes to the entry whose group is its ancestor just below the layer's top
// group. Paths and counts are gathered first, room is reserved, then records are appended after
// those already there; each path's stroke width and blending mode change in the document too.
int32_t SetPathInfo(int16_t kind) {
    AIArtSet set = nullptr;
    int32_t err = WithExceptionFrame([&] {
        const AILayerHandle layer = kind == 1 ? g->workLayer : kind == 0 ? g->subWorkLayer : g->tileWorkLayer;
        ListView view = ViewOf(kind);
        Exception(sAIArtSet->NewArtSet(&set));
        Exception(sAIArtSet->LayerArtSet(layer, set));
        const AIArtHandle top = TopGroup(layer);
        std::unordered_map<AIArtHandle, int16_t> entries;
        // Walked backwards so that of two entries sharing a group the lower index is the one kept.
        for (int16_t i = view.count - 1; i >= 0; --i) entries[view.group(i)] = i;  // the first one wins
        // The paths and their entries first, so that each entry's records get their room at once.
        std::vector<std::pair<AIArtHandle, int16_t>> paths;
        std::vector<int32_t> added((size_t)std::max<int16_t>(view.count, 0), 0);
        const std::vector<AIArtHandle> contents = ArtSetContents(set);
        // The first half of the bar is the walk over the contents, the second half the making of
        // records.
        const int64_t steps = 2 * (int64_t)contents.size();  // the walk, then the records
        for (size_t k = 0; k < contents.size(); ++k) {
            const AIArtHandle art = contents[k];
            CancelCheck((int64_t)k, steps);
            if (!IsPathArt(art)) continue;
            AIArtHandle ancestor = art;
            // Climbs to the ancestor just below the layer's top group; a path directly in the top
            // group is its own ancestor.
            for (AIArtHandle parent = Parent(ancestor); parent != nullptr && parent != top; parent = Parent(parent)) {
                ancestor = parent;
            }
            auto found = entries.find(ancestor);
            // Paths outside every entry's group get no record.
            if (found == entries.end()) continue;
            paths.emplace_back(art, found->second);
            ++added[(size_t)found->second];
        }
        for (int16_t i = 0; i < view.count; ++i) {
            if (added[(size_t)i] > 0)
                Exception(ReserveRecords(view.records(i), *view.recordCount(i) + added[(size_t)i]));
        }
        for (size_t k = 0; k < paths.size(); ++k) {
            const auto& [art, entry] = paths[k];
            // Example: with 100 contents and 40 paths, record 20 puts the bar at 100 + 50 = 150 of
            // 200.
            CancelCheck(steps / 2 + (int64_t)(k * contents.size() / paths.size()), steps);
            PathInfo record{};
            record.art = art;
            record.style = StyleOf(art);
            record.style.stroke.width = kCollectedStrokeWidth;
            Exception(sAIPathStyle->SetPathStyle(art, &record.style));
            record.hit = false;
            AIRealRect bounds;
            Exception(sAIArt->GetArtBounds(art, &bounds));
            record.left = (float)bounds.left;
            record.top = (float)bounds.top;
            // Opacity is read before the blending mode is set to normal; only opacity is kept in
            // the record.
            record.opacity = (float)sAIBlendStyle->GetOpacity(art);
            Exception(sAIBlendStyle->SetBlendingMode(art, kAINormalBlendingMode));
            int32_t* count = view.recordCount(entry);
            AppendRecord(&record, view.records(entry), *count);
            ++*count;
        }
    });
    DisposeArtSet(&set);
    return err;
}

// Prepares the document (unlocked, shown, styles, plug-in art and text expanded, clipping
// handled), then copies each plottable path into the layer list, those copies into the colour
// list, records both lists' paths and links their twins. The progress flag is cleared and the bar
// closed on every way out, and the frame's code is returned.
int32_t MakePathSet() {
    int32_t err = WithExceptionFrame([&] {
        UnlockDocument();
        if (!g->dispLayerOnly) VisibleDocument();
        const bool selectedOnly = g->selectPlot;
        Exception(ExpandArtStyle(selectedOnly));
        Exception(ExpandPluginArtFully(selectedOnly));
        Exception(ExpandArtStyle(selectedOnly));
        Exception(OutlineOfText(selectedOnly));
        Exception(ClippingManagement(selectedOnly));

        // The one-shot caution flags are rearmed from the preferences for this collection.
        sOpenPathCheck = g->openPath;
        sLineWidthCheck = g->lineWidth;
        sOtherCheck = g->otherCheck;
        g->colorCount = 0;
        g->layerCount = 0;

        // Both work layers go below all others, so the first n - 2 layers counted next are the
        // document's own and the walk never visits the copies.
        Exception(sAILayer->InsertLayer(nullptr, kPlaceBelowAll, &g->workLayer));
        Exception(sAILayer->InsertLayer(nullptr, kPlaceBelowAll, &g->subWorkLayer));

        int32_t n = 0;
        Exception(sAILayer->CountLayers(&n));
        sPace = ProgressPace();
        sCollecting = true;
        SetProgressText(Tag2Msg("<kDataAnalyzeProgressMsg>"));
        ProgressStep(0);

        for (int32_t i = 0; i < n - 2; ++i) {
            AILayerHandle layer = nullptr;
            Exception(sAILayer->GetNthLayer(i, &layer));
            bool first = true;
            // Hidden layers are skipped when only displayed layers are plotted.
            if (g->dispLayerOnly) {
                ASBoolean visible = true;
                Exception(sAILayer->GetLayerVisible(layer, &visible));
                if (!visible) continue;
            }
            AIArtHandle a = TopGroup(layer);
            while (a != nullptr) {
                CancelCheck();
                const int16_t type = ArtType(a);
                if (type == kPathArt || type == kCompoundPathArt) {
                    AIArtHandle group = nullptr;
                    // The layer's entry is made at its first path, so a layer without plottable
                    // paths gets no entry.
                    FirstEntryOfLayer(&first, layer, &group);
                    AIArtHandle copy = nullptr;
                    Exception(sAIArt->DuplicateArt(a, kPlaceInsideOnBottom, group, &copy));
                    // The copy is shown and, for a plain path, loses its clip flag, so every copy
                    // is kept as a path that plots.
                    Exception(sAIArt->SetArtUserAttr(copy, kArtHidden, 0));
                    if (type == kPathArt) {
                        AIPathStyle style = StyleOf(copy);
                        if (style.clip) {
                            style.clip = false;
                            Exception(sAIPathStyle->SetPathStyle(copy, &style));
                        }
                    }
                }
                GetNextArt(&a, true);
            }
        }
        ProgressStep(1);

        // Step 1 walks the layer copies without checks, as they passed them already, and files
        // each path or compound path under its colour entry; the copies go to the sub work layer,
        // so this walk does not meet them.
        AIArtHandle a = TopGroup(g->workLayer);
        while (a != nullptr) {
            CancelCheck();
            const int16_t type = ArtType(a);
            AIArtHandle key = nullptr;
            if (type == kPathArt) {
                key = a;
            } else if (type == kCompoundPathArt) {
                AIArtHandle k = FirstChild(a);
                while (k != nullptr && ArtType(k) == kGroupArt) k = FirstChild(k);
                // A compound path takes its colour from its first plain path, found through nested
                // groups; one without such a path gets no colour entry.
                if (k != nullptr && ArtType(k) == kPathArt) key = k;
            }
            if (key != nullptr) {
                AIArtHandle group = nullptr;
                FirstEntryOfColor(key, &group);
                AIArtHandle copy = nullptr;
                Exception(sAIArt->DuplicateArt(a, kPlaceInsideOnBottom, group, &copy));
            }
            GetNextArt(&a, false);
        }
        ProgressStep(2);
        // Layer records first, then colour records; SetRelatePath needs both.
        Exception(SetPathInfo(1));
        ProgressStep(3);
        Exception(SetPathInfo(0));
        ProgressStep(4);
        SetRelatePath();
        ProgressStep(5);
        Exception(DeselectAll());
    });
    sCollecting = false;
    CloseProgress();
    return err;
}

// The union of the bounds of the listed groups whose entry is output, or of all of them when the
// origin is locked; zeros when none is taken. For tiles: the current tile's bounds, or the output
// tiles laid end to end.
void GetPlotArtBounds(AIRealRect* rect) {
    *rect = AIRealRect{0, 0, 0, 0};
    bool any = false;
    auto take = [&](AIArtHandle group) {
        AIRealRect bounds;
        Exception(sAIArt->GetArtBounds(group, &bounds));
        if (!any) {
            *rect = bounds;
            any = true;
        } else {
            rect->left = std::min(rect->left, bounds.left);
            rect->right = std::max(rect->right, bounds.right);
            rect->bottom = std::min(rect->bottom, bounds.bottom);
            rect->top = std::max(rect->top, bounds.top);
        }
    };
    if (IsLayerList()) {
        for (int16_t i = 0; i < g->layerCount; ++i) {
            if (g->layerList[i].output || g->originLock) take(g->layerList[i].group);
        }
        return;
    }
    if (IsColorList()) {
        for (int16_t i = 0; i < g->colorCount; ++i) {
            if (g->colorList[i].output || g->originLock) take(g->colorList[i].group);
        }
        return;
    }
    if (g->currentTile != -1) {
        gLayoutHooks.getTileBounds(g->currentTile, rect);
        return;
    }
    const bool sideways = IsTurn90() || IsTurn270();
    for (int16_t i = 0; i < g->tileCount; ++i) {
        if (!g->tileList[i].output) continue;
        AIRealRect tile;
        gLayoutHooks.getTileBounds(i, &tile);
        // Each tile is moved to the origin: left and bottom 0, top its height, right its width.
        const AIRealRect moved{0, tile.top - tile.bottom, tile.right - tile.left, 0};
        if (!any) {
            *rect = moved;
            any = true;
        } else if (!sideways) {
            rect->top += moved.top;
            rect->right = std::max(rect->right, moved.right);
        } else {
            rect->right += moved.right;
            rect->top = std::max(rect->top, moved.top);
        }
    }
}

// True with components 0 to 65535 for gray, process, custom and RGB colours; false, with rgb
// black, for any other kind such as a pattern or gradient.
bool AIColorToRGB(AIColor color, ADMRGBColor* rgb) {
    *rgb = ADMRGBColor{0, 0, 0};
    AISampleComponent out[3] = {0, 0, 0};
    switch (color.kind) {
        case kGrayColor: {
            const AISampleComponent grey = (AISampleComponent)color.c.g.gray;
            ConvertSample(kAIMonoColorSpace, &grey, out);
            for (AISampleComponent& c : out) c = 1 - c;
            break;
        }
        case kFourColor: {
            const AISampleComponent cmyk[4] = {(float)color.c.f.cyan, (float)color.c.f.magenta, (float)color.c.f.yellow,
                                               (float)color.c.f.black};
            ConvertSample(kAICMYKColorSpace, cmyk, out);
            break;
        }
        case kCustomColor: {
            AICustomColor spot{};
            Exception(sAICustomColor->GetCustomColor(color.c.c.color, &spot));
            if (spot.kind == kCustomFourColor) {
                const AISampleComponent cmyk[4] = {(float)spot.c.f.cyan, (float)spot.c.f.magenta,
                                                   (float)spot.c.f.yellow, (float)spot.c.f.black};
                ConvertSample(kAICMYKColorSpace, cmyk, out);
            } else {
                out[0] = (float)spot.c.rgb.red;
                out[1] = (float)spot.c.rgb.green;
                out[2] = (float)spot.c.rgb.blue;
            }
            const double tint = color.c.c.tint;
            // Tint mixes each component toward 1: tint 1 keeps c, tint 0 gives 1. Example: c 0.2
            // with tint 0.5 gives 1 - 0.8 * 0.5 = 0.6.
            for (AISampleComponent& c : out) c = (AISampleComponent)(1 - (1 - c) * (1 - tint));
            break;
        }
        case kThreeColor:
            rgb->red = Component(color.c.rgb.red);
            rgb->green = Component(color.c.rgb.green);
            rgb->blue = Component(color.c.rgb.blue);
            return true;
        default: return false;
    }
    rgb->red = Component(out[0]);
    rgb->green = Component(out[1]);
    rgb->blue = Component(out[2]);
    return true;
}

// Exact comparison of the values. Custom colours with different handles are equal when both tints,
// names, kinds and values match; any failing host call counts as unequal. Kinds with no values
// here, such as patterns, are equal whenever the kinds match.
bool IsEqualColor(const AIColor& a, const AIColor& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case kGrayColor: return a.c.g.gray == b.c.g.gray;
        case kFourColor:
            return a.c.f.cyan == b.c.f.cyan && a.c.f.magenta == b.c.f.magenta && a.c.f.yellow == b.c.f.yellow &&
                   a.c.f.black == b.c.f.black;
        case kThreeColor:
            return a.c.rgb.red == b.c.rgb.red && a.c.rgb.green == b.c.rgb.green && a.c.rgb.blue == b.c.rgb.blue;
        case kCustomColor: {
            if (a.c.c.tint != b.c.c.tint) return false;
            if (a.c.c.color == b.c.c.color) return true;
            AICustomColor da{}, db{};
            char na[kMaxCustomColorNameBytes] = "", nb[kMaxCustomColorNameBytes] = "";
            if (sAICustomColor->GetCustomColor(a.c.c.color, &da) != 0 ||
                sAICustomColor->GetCustomColor(b.c.c.color, &db) != 0 ||
                sAICustomColor->GetCustomColorName(a.c.c.color, na, (int32_t)sizeof na) != 0 ||
                sAICustomColor->GetCustomColorName(b.c.c.color, nb, (int32_t)sizeof nb) != 0) {
                return false;
            }
            if (std::strcmp(na, nb) != 0 || da.kind != db.kind) return false;
            if (da.kind == kCustomFourColor) {
                return da.c.f.cyan == db.c.f.cyan && da.c.f.magenta == db.c.f.magenta &&
                       da.c.f.yellow == db.c.f.yellow && da.c.f.black == db.c.f.black;
            }
            return da.c.rgb.red == db.c.rgb.red && da.c.rgb.green == db.c.rgb.green && da.c.rgb.blue == db.c.rgb.blue;
        }
        default: return true;
    }
}

int32_t DisposeLayer() { return DisposeList(&g->layerList, &g->layerListBackup, &g->layerCount, &g->workLayer); }

int32_t DisposeColor() { return DisposeList(&g->colorList, &g->colorListBackup, &g->colorCount, &g->subWorkLayer); }

// The tile list has no backup to free.
int32_t DisposeTile() { return DisposeList<TileTableFormat>(&g->tileList, nullptr, &g->tileCount, &g->tileWorkLayer); }

// The first failing disposal stops the rest: an error from the layers leaves the colour and tile
// lists as they were.
int32_t DisposePathHandle() {
    return WithExceptionFrame([&] {
        Exception(DisposeLayer());
        Exception(DisposeColor());
        Exception(DisposeTile());
    });
}
