// Weeding lines: the command that prepares copies of the selection, the dialog that lays the frame and the
// lines out over them with a preview the user clicks and drags in, the trim of the lines at the artwork,
// and the removal command.
#include "Weed.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMDrawer.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "ADMTracker.h"
#include "AIArt.h"
#include "AIBlendStyle.h"
#include "AILayer.h"
#include "AIPath.h"
#include "AIPathStyle.h"
#include "AITag.h"
#include "AIUndo.h"
#include "ArtPreparation.h"
#include "CautionDialogs.h"
#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FieldLimits.h"
#include "Globals.h"
#include "HandlerEdges.h"
#include "HostOperations.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "Preferences.h"
#include "PreviewArt.h"
#include "Selection.h"
#include "ToolArt.h"
#include "ToolColors.h"
#include "ToolServices.h"

namespace {

// Item ids of the weed dialog. kFreeItem, kDivideItem and kDistanceItem are consecutive, so
// WeedTypeRadioNotifyProc gets g->weedType as id minus kFreeItem (16→0, 17→1, 18→2). kWeedOKItem
// and kWeedCancelItem equal the codes their procs end the modal dialog with, and WeedTool checks
// for 3.
enum WeedItem : ADMInt32 {
    kWeedDummy1Item = 1,
    kWeedDummy2Item = 2,
    kWeedOKItem = 3,
    kWeedCancelItem = 4,
    kClearItem = 6,
    kHorizontalDirectionItem = 8,
    kVerticalDirectionItem = 9,
    kWeedPreviewItem = 10,
    kWidthOffsetItem = 12,
    kHeightOffsetItem = 14,
    kFreeItem = 16,
    kDivideItem = 17,
    kDistanceItem = 18,
    kHorizontalDivideItem = 20,
    kVerticalDivideItem = 22,
    kWidthDistanceItem = 24,
    kHeightDistanceItem = 26,
};

// The styles GetWeedPathStyle builds. kObjectStyle and kLineStyle fall to its default branch and
// paint alike. The two trim styles paint objects and lines differently, so that RemoveNeedlessArt
// can tell their pieces apart after a trim.
enum WeedStyle { kObjectStyle = 0, kLineStyle = 1, kTrimObjectStyle = 2, kTrimLineStyle = 3, kFinishedFrameStyle = 4 };

// Cursor ids that WeedPreviewTrackProc passes to SetCursorID with g->pluginRef, chosen by what
// lies under the pointer.
constexpr ADMInt32 kWeedArrowCursor = 128;
constexpr ADMInt32 kOverVerticalCursor = 140;
constexpr ADMInt32 kOverHorizontalCursor = 141;
constexpr ADMInt32 kAddHorizontalCursor = 142;
constexpr ADMInt32 kAddVerticalCursor = 143;
constexpr int32_t kHitSlack = 3;  // pixels either side of a line that still hit it
// Stroke width given by every weed style.
constexpr AIReal kHairline = 9.9999997e-06f;
constexpr AIReal kStyleResolution = 800;

// State shared by the dialog procs, the trim and WeedTool. WeedTool resets it at the start and
// empties its vectors on every way out.
WeedState weed{};
// The lowest of the object arts, set in dialog init. NewLine places every line below it, so each
// line lies under all the objects, which TrimLines relies on.
AIArtHandle baseArt = nullptr;
// Local rect of the preview item, read once in dialog init. MakeWeedPath2ScreenMatrix fits the
// frame into its size less one pixel each way.
ADMRect weedPreviewBounds = {0, 0, 0, 0};
// The line being dragged between a button-down and its button-up, or null. sMoveDirection is true
// when that line is vertical.
AIArtHandle sMoveArt = nullptr;
bool sMoveDirection = false;

AIRealRect BoundsOf(AIArtHandle art) {
    AIRealRect r{};
    Exception(sAIArt->GetArtBounds(art, &r));
    return r;
}

void WeedSelect(AIArtHandle art, bool selected) {
    Exception(SetDeepAttr(art, kArtSelected, selected ? kArtSelected : 0));
}

// Skips handles that no longer exist, so vectors that hold disposed lines or pieces can be passed
// as they are.
void Lock(const std::vector<AIArtHandle>& arts, bool locked) {
    for (AIArtHandle art : arts)
        if (Exists(art)) Exception(sAIArt->SetArtUserAttr(art, kArtLocked, locked ? kArtLocked : 0));
}

// The selected objects that have a parent. A layer's own group has no parent: it is left out here rather
// than deselected, because deselecting a container in the host deselects everything it holds.
std::vector<AIArtHandle> WeedSelectedWithParent() {
    std::vector<AIArtHandle> all;
    Exception(GetSelectedArtVector(&all));
    std::vector<AIArtHandle> out;
    for (AIArtHandle art : all)
        if (ParentOf(art) != nullptr) out.push_back(art);
    return out;
}

// Every attribute is set, so nothing of an art's earlier style survives. Only the colours and
// fillPaint differ from one style to another.
AIPathStyle GetWeedPathStyle(int style) {
    AIPathStyle s{};
    s.fillPaint = true;
    s.strokePaint = true;
    switch (style) {
        // Objects in the trim get four-colour paint in both fill and stroke. Needless treats any
        // four- or three-colour paint as needless, so object pieces are removed after the trim
        // while the gray line pieces stay.
        case kTrimObjectStyle: s.fill.color = s.stroke.color = FourColor(1, 0, 0, 0); break;
        case kTrimLineStyle:
            s.fill.color = GrayColor(1);
            s.stroke.color = GrayColor(0);
            break;
        // The finished frame is left as a stroke with no fill.
        case kFinishedFrameStyle:
            s.fillPaint = false;
            s.fill.color = GrayColor(0);
            s.stroke.color = GrayColor(1);
            break;
        default:
            s.fill.color = GrayColor(0);
            s.stroke.color = GrayColor(1);
            break;
    }
    s.fill.overprint = false;
    s.stroke.overprint = false;
    s.stroke.width = kHairline;
    s.stroke.dash.length = 0;
    s.stroke.cap = kButtCap;
    s.stroke.join = kMiterJoin;
    s.stroke.miterLimit = 4;
    s.clip = false;
    s.lockClip = false;
    s.evenodd = false;
    s.resolution = kStyleResolution;
    return s;
}

// Only path arts are styled; gone handles and other types are skipped. Opacity is forced to 1 as
// well.
void SetWeedStyle(const std::vector<AIArtHandle>& arts, int style) {
    const AIPathStyle s = GetWeedPathStyle(style);
    for (AIArtHandle art : arts) {
        if (!Exists(art) || TypeOf(art) != kPathArt) continue;
        Exception(sAIPathStyle->SetPathStyle(art, &s));
        Exception(sAIBlendStyle->SetOpacity(art, 1.0));
    }
}

// Both handles sit on the anchor, so two such segments make a straight line.
AIPathSegment Smooth(const AIRealPoint& p) { return AIPathSegment{p, p, p, false}; }

// The line must already have two segments; NewLine sets the count before calling this.
void SetLine(AIArtHandle line, const AIRealPoint& a, const AIRealPoint& b) {
    const AIPathSegment segments[2] = {Smooth(a), Smooth(b)};
    Exception(sAIPath->SetPathSegments(line, 0, 2, segments));
}

// baseArt must be set before this runs (dialog init does it). The style is applied before the
// segments exist, and the path is left open.
AIArtHandle NewLine(const AIRealPoint& a, const AIRealPoint& b) {
    AIArtHandle line = nullptr;
    Exception(sAIArt->NewArt(kPathArt, kPlaceBelow, baseArt, &line));
    SetWeedStyle({line}, kLineStyle);
    Exception(sAIPath->SetPathSegmentCount(line, 2));
    SetLine(line, a, b);
    Exception(sAIPath->SetPathClosed(line, false));
    return line;
}

// Throws kUnknownErr when the frame is gone, so nothing is measured against a missing frame.
AIRealRect FrameBounds() {
    if (!Exists(weed.frameArt)) Exception(kUnknownErr);
    return BoundsOf(weed.frameArt);
}

// Disposes the lines of both directions, skipping gone handles, and empties both vectors.
void ClearWeedLine() {
    for (auto* lines : {&weed.horizontalLineArts, &weed.verticalLineArts}) {
        for (AIArtHandle line : *lines)
            if (Exists(line)) Exception(sAIArt->DisposeArt(line));
        lines->clear();
    }
}

// Rebuilds the frame from scratch: weed.objectBounds grown by the width offset left and right and
// by the height offset above and below. For example, bounds from 10 to 110 across with a width
// offset of 5 give a frame from 5 to 115. It is placed above all art.
void MakeFrameArt() {
    if (Exists(weed.frameArt)) Exception(sAIArt->DisposeArt(weed.frameArt));
    // Cleared before NewArt, so a failing NewArt cannot leave the disposed handle in
    // weed.frameArt.
    weed.frameArt = nullptr;
    AIArtHandle frame = nullptr;
    Exception(sAIArt->NewArt(kPathArt, kPlaceAboveAll, nullptr, &frame));
    weed.frameArt = frame;
    SetWeedStyle({frame}, kLineStyle);
    const AIRealRect& b = weed.objectBounds;
    const float w = g->weedWidthOffset, h = g->weedHeightOffset;
    // Corners run bottom-left, top-left, top-right, bottom-right, each flagged as a corner.
    const AIPathSegment corners[4] = {
        AIPathSegment{{b.left - w, b.bottom - h}, {b.left - w, b.bottom - h}, {b.left - w, b.bottom - h}, true},
        AIPathSegment{{b.left - w, b.top + h}, {b.left - w, b.top + h}, {b.left - w, b.top + h}, true},
        AIPathSegment{{b.right + w, b.top + h}, {b.right + w, b.top + h}, {b.right + w, b.top + h}, true},
        AIPathSegment{{b.right + w, b.bottom - h}, {b.right + w, b.bottom - h}, {b.right + w, b.bottom - h}, true},
    };
    Exception(sAIPath->SetPathSegmentCount(frame, 4));
    Exception(sAIPath->SetPathSegments(frame, 0, 4, corners));
    Exception(sAIPath->SetPathClosed(frame, true));
}

AIRealPoint LinePoint(AIArtHandle line, int16_t index) {
    AIPathSegment s{};
    Exception(sAIPath->GetPathSegments(line, index, 1, &s));
    return s.p;
}

// Free lines follow the frame: those on or outside its edges go, the rest reach across it again.
void AdjustLineArt() {
    // Only the first anchor is read: its v for a horizontal line and its h for a vertical one give
    // the line's position across the frame.
    const AIRealRect f = FrameBounds();
    for (bool vertical : {false, true}) {
        std::vector<AIArtHandle>& lines = vertical ? weed.verticalLineArts : weed.horizontalLineArts;
        std::vector<AIArtHandle> kept;
        for (AIArtHandle line : lines) {
            if (!Exists(line)) continue;
            const AIRealPoint p = LinePoint(line, 0);
            // On the edge counts as outside. With a frame from 0 to 100 across, a vertical line at
            // h = 100 is disposed.
            if (vertical ? (p.h <= f.left || p.h >= f.right) : (p.v <= f.bottom || p.v >= f.top)) {
                Exception(sAIArt->DisposeArt(line));
                continue;
            }
            // Re-stretched to the frame's current extent, so lines reach the new edges after an
            // offset change.
            if (vertical)
                SetLine(line, {p.h, f.top}, {p.h, f.bottom});
            else
                SetLine(line, {f.left, p.v}, {f.right, p.v});
            kept.push_back(line);
        }
        // Lines that were disposed, or whose handles were gone, drop out of the vector here.
        lines = kept;
    }
}

// Lines one spacing apart from an edge, the spacing summed in single precision, while they lie inside the
// extent and at most `most` of them. A spacing too small to move the position on (far beyond the sheet)
// ends the lines as well.
template <typename Make>
void LayLines(AIReal extent, float spacing, int32_t most, Make make) {
    int32_t made = 0;
    // The first line sits one spacing from the edge, not on it. Extent 100 with spacing 25 makes
    // lines at 25, 50 and 75; 100 is not below the extent, so the loop stops.
    for (float p = spacing; extent > p && made < most; ++made) {
        make(p);
        const float next = p + spacing;
        if (!(next > p)) break;
        p = next;
    }
}

void MakeLineArt() {
    // Free type (0) keeps the user's lines and only fits them to the frame; the other types
    // replace every line.
    if (g->weedType == 0) {
        AdjustLineArt();
        return;
    }
    ClearWeedLine();
    const AIRealRect f = FrameBounds();
    float dx = 0, dy = 0;
    if (g->weedType == 1) {
        // Divide type: the spacing is the frame's extent over the number of divisions, computed in
        // double and then narrowed. A width of 100 with 4 divisions gives dx = 25.
        dx = (float)(((double)f.right - f.left) / g->weedHorizontalDivide);
        dy = (float)(((double)f.top - f.bottom) / g->weedVerticalDivide);
    } else {
        // Distance type: fixed spacings from the settings, which ClampWeedSettings keeps at or
        // above kWeedMinDistance.
        dx = g->weedWidthDistance;
        dy = g->weedHeightDistance;
    }
    // n divisions make n - 1 lines: the spacing summed in single precision can end just short of the
    // extent, which would lay one more line on the frame's far edge.
    const int32_t down = g->weedType == 1 ? g->weedVerticalDivide - 1 : INT32_MAX;
    const int32_t across = g->weedType == 1 ? g->weedHorizontalDivide - 1 : INT32_MAX;
    // Horizontal lines are counted down from the frame's top edge, vertical lines rightward from
    // its left edge.
    LayLines(f.top - f.bottom, dy, down, [&](float p) {
        weed.horizontalLineArts.push_back(NewLine({f.left, f.top - p}, {f.right, f.top - p}));
    });
    LayLines(f.right - f.left, dx, across, [&](float p) {
        weed.verticalLineArts.push_back(NewLine({f.left + p, f.top}, {f.left + p, f.bottom}));
    });
}

void AddLineArt(const AIRealPoint& point, bool vertical) {
    const AIRealRect f = FrameBounds();
    // Only a point strictly inside the frame adds a line; a click on or outside an edge adds
    // nothing.
    if (!(point.h > f.left && point.h < f.right && point.v > f.bottom && point.v < f.top)) return;
    if (vertical)
        weed.verticalLineArts.push_back(NewLine({point.h, f.top}, {point.h, f.bottom}));
    else
        weed.horizontalLineArts.push_back(NewLine({f.left, point.v}, {f.right, point.v}));
}

// Moves the line through the point; true when the point lies on or beyond the frame's edges across it.
bool MoveLineArt(AIArtHandle line, const AIRealPoint& point, bool vertical) {
    // Throws kUnknownErr when the dragged line is gone.
    if (!Exists(line)) Exception(kUnknownErr);
    const AIRealRect f = FrameBounds();
    AIPathSegment s[2];
    Exception(sAIPath->GetPathSegments(line, 0, 2, s));
    if (vertical) {
        // Writes only when the position changed. The handles move with the anchors, so the line
        // stays straight.
        if (s[0].p.h != point.h || s[1].p.h != point.h) {
            for (AIPathSegment& seg : s) seg.p.h = seg.in.h = seg.out.h = point.h;
            Exception(sAIPath->SetPathSegments(line, 0, 2, s));
        }
        // The result tells WeedPreviewTrackProc whether to remove the line on release.
        return point.h <= f.left || point.h >= f.right;
    }
    if (s[0].p.v != point.v || s[1].p.v != point.v) {
        for (AIPathSegment& seg : s) seg.p.v = seg.in.v = seg.out.v = point.v;
        Exception(sAIPath->SetPathSegments(line, 0, 2, s));
    }
    return point.v <= f.bottom || point.v >= f.top;
}

void RemoveLineArt(AIArtHandle line) {
    for (auto* lines : {&weed.horizontalLineArts, &weed.verticalLineArts}) {
        // The line is erased from whichever vector holds it, even when its art is already gone. A
        // handle found in neither vector throws kUnknownErr.
        auto at = std::find(lines->begin(), lines->end(), line);
        if (at == lines->end()) continue;
        lines->erase(at);
        if (Exists(line)) Exception(sAIArt->DisposeArt(line));
        return;
    }
    Exception(kUnknownErr);
}

// Keeps one candidate and replaces it whenever GetArtOrder reports kFirstBeforeSecond for the
// candidate against another art. An empty vector gives null.
AIArtHandle GetMostBelowArt(const std::vector<AIArtHandle>& arts) {
    AIArtHandle below = arts.empty() ? nullptr : arts.front();
    for (AIArtHandle art : arts) {
        if (art == below) continue;
        int16_t order = kUnknownOrder;
        Exception(sAIArt->GetArtOrder(below, art, &order));
        if (order == kFirstBeforeSecond) below = art;
    }
    return below;
}

// Union of the arts' bounds with y growing upward: top is the maximum and bottom the minimum,
// matching the frame arithmetic where top > bottom. An empty vector gives an all-zero rect.
AIRealRect GetObjectBounds(const std::vector<AIArtHandle>& arts) {
    AIRealRect all{};
    bool first = true;
    for (AIArtHandle art : arts) {
        const AIRealRect r = BoundsOf(art);
        if (first) {
            all = r;
            first = false;
            continue;
        }
        all.left = std::min(all.left, r.left);
        all.top = std::max(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::min(all.bottom, r.bottom);
    }
    return all;
}

// Closed, or more than one segment with the first and last anchors exactly equal.
bool ClosePathCheck(AIArtHandle path) {
    ASBoolean closed = false;
    Exception(sAIPath->GetPathClosed(path, &closed));
    if (closed) return true;
    int16_t count = 0;
    Exception(sAIPath->GetPathSegmentCount(path, &count));
    // A path of one segment or none never counts as closed.
    if (count <= 1) return false;
    const AIRealPoint a = LinePoint(path, 0), z = LinePoint(path, (int16_t)(count - 1));
    return a.h == z.h && a.v == z.v;
}

// The stroke caution is asked at most once, at the first stroked path; declining it throws
// kUserCanceledErr and so ends the whole command. Open-looking paths without fill are left as they
// are; closed ones get a fill.
void LineWidthCheck() {
    std::vector<AIArtHandle> paths;
    Exception(GetSelectedPathVector(&paths));
    bool asked = false;
    for (AIArtHandle path : paths) {
        AIPathStyle style{};
        Exception(sAIPathStyle->GetPathStyle(path, &style));
        if (style.strokePaint && !asked) {
            asked = true;
            if (!CautionTag("<kWeedStrokeCautionMsg>")) Exception(kUserCanceledErr);
        }
        if (!style.fillPaint && ClosePathCheck(path)) {
            style.fillPaint = true;
            style.fill.color = GrayColor(0);
            Exception(sAIPathStyle->SetPathStyle(path, &style));
        }
    }
}

// Decides which pieces a trim leaves behind that RemoveNeedlessArt disposes. Art with neither fill
// nor stroke painted is needless too.
bool Needless(const AIPathStyle& s) {
    auto process = [](const AIColor& c) { return c.kind == kFourColor || c.kind == kThreeColor; };
    if (!s.fillPaint && !s.strokePaint) return true;
    if (s.fillPaint && process(s.fill.color)) return true;
    if (s.strokePaint && process(s.stroke.color)) return true;
    return s.fillPaint && !s.strokePaint && s.stroke.color.kind == kThreeColor;
}

// The pieces of the objects go, the pieces of the lines stay; groups the trim left are dissolved.
void RemoveNeedlessArt() {
    std::vector<AIArtHandle> arts;
    Exception(GetSelectedArtVector(&arts));
    // An art may already be gone when its compound parent was disposed for an earlier member,
    // hence the Exists check.
    for (AIArtHandle art : arts) {
        if (!Exists(art)) continue;
        const int16_t type = TypeOf(art);
        AIArtHandle parent = ParentOf(art);
        if (type == kPathArt) {
            AIPathStyle style{};
            Exception(sAIPathStyle->GetPathStyle(art, &style));
            if (!Needless(style)) continue;
            // A needless member of a compound path takes its whole compound path with it.
            const bool member = parent != nullptr && TypeOf(parent) == kCompoundPathArt;
            Exception(sAIArt->DisposeArt(member ? parent : art));
        } else if (type == kGroupArt && parent != nullptr) {
            for (;;) {
                AIArtHandle child = nullptr;
                Exception(sAIArt->GetArtFirstChild(art, &child));
                if (child == nullptr) break;
                Exception(sAIArt->ReorderArt(child, kPlaceAbove, art));
            }
            Exception(sAIArt->DisposeArt(art));
        }
    }
}

// One pass of the trim: the objects, above the lines, cut them; the pieces of the lines are returned.
std::vector<AIArtHandle> TrimLines(const std::vector<AIArtHandle>& objects, const std::vector<AIArtHandle>& lines) {
    // PathTrim works on the selection, so only these objects and lines may be selected when it
    // runs.
    Exception(DeselectAll());
    SetWeedStyle(objects, kTrimObjectStyle);
    for (AIArtHandle art : objects) WeedSelect(art, true);
    SetWeedStyle(lines, kTrimLineStyle);
    for (AIArtHandle art : lines) WeedSelect(art, true);
    Exception(PathTrim());
    RemoveNeedlessArt();
    // What stays selected after the needless pieces are gone, and has a parent, is taken as the
    // pieces of the lines.
    std::vector<AIArtHandle> pieces = WeedSelectedWithParent();
    Exception(DeselectAll());
    return pieces;
}

void ExecTrim() {
    // The horizontal pass uses the objects themselves. RemoveNeedlessArt disposes their pieces, so
    // the vertical pass needs copies made beforehand. The frame, the vertical lines and the copies
    // are locked during the first pass, and the horizontal pieces during the second.
    Lock({weed.frameArt}, true);
    Lock(weed.verticalLineArts, true);
    std::vector<AIArtHandle> duplicates;
    for (AIArtHandle art : weed.objectArts) {
        AIArtHandle copy = nullptr;
        // Copies go above all art, so they lie above the vertical lines they will cut.
        Exception(sAIArt->DuplicateArt(art, kPlaceAboveAll, nullptr, &copy));
        duplicates.push_back(copy);
    }
    Lock(duplicates, true);
    weed.horizontalLineArts = TrimLines(weed.objectArts, weed.horizontalLineArts);
    Lock(weed.horizontalLineArts, true);
    Lock(weed.verticalLineArts, false);
    Lock(duplicates, false);
    weed.verticalLineArts = TrimLines(duplicates, weed.verticalLineArts);
    Lock(weed.horizontalLineArts, false);
    Lock({weed.frameArt}, false);
}

// Marks art as belonging to a finished weed; WeedRemove removes art carrying kWeedTag.
void WeedTag(AIArtHandle art) { Exception(sAITag->SetTag(art, kWeedTag, "string", "")); }

void WeedFinish() {
    SetWeedStyle({weed.frameArt}, kFinishedFrameStyle);
    WeedTag(weed.frameArt);
    // The group is placed beside the first original, so at least one original is required.
    if (weed.originalArts.empty()) Exception(kUnknownErr);
    AIArtHandle group = nullptr;
    Exception(sAIArt->NewArt(kGroupArt, kPlaceAbove, weed.originalArts.front(), &group));
    WeedTag(group);
    // Each art goes to the bottom of the group in turn. The finished stack is the frame lowest,
    // the lines above it, and the originals on top. Originals already inside the group are
    // skipped.
    for (AIArtHandle art : weed.originalArts) {
        if (!Exists(art) || IsInside(art, group)) continue;
        Exception(sAIArt->ReorderArt(art, kPlaceInsideOnBottom, group));
    }
    for (auto* lines : {&weed.horizontalLineArts, &weed.verticalLineArts}) {
        for (AIArtHandle line : *lines) {
            if (!Exists(line)) continue;
            WeedTag(line);
            Exception(sAIArt->ReorderArt(line, kPlaceInsideOnBottom, group));
        }
    }
    Exception(sAIArt->ReorderArt(weed.frameArt, kPlaceInsideOnBottom, group));
    Exception(DeselectAll());
    WeedSelect(group, true);
}

// ---------------------------------------------------------------------------------------------- dialog

void NotifyWeedPreview(ADMDialogRef dialog) {
    // The preview's notify proc invalidates it, which makes it redraw.
    sADMItem->SendNotify(ItemOf(dialog, kWeedPreviewItem), kADMUserChangedNotifier);
}

// weedDirection false means horizontal.
void ShowRadios(ADMDialogRef dialog) {
    sADMItem->SetBooleanValue(ItemOf(dialog, kHorizontalDirectionItem), !g->weedDirection);
    sADMItem->SetBooleanValue(ItemOf(dialog, kVerticalDirectionItem), g->weedDirection);
    sADMItem->SetBooleanValue(ItemOf(dialog, kFreeItem), g->weedType == 0);
    sADMItem->SetBooleanValue(ItemOf(dialog, kDivideItem), g->weedType == 1);
    sADMItem->SetBooleanValue(ItemOf(dialog, kDistanceItem), g->weedType == 2);
}

// The lines made so far stay, as free lines.
void SwitchToFree(ADMDialogRef dialog) {
    sADMItem->SetBooleanValue(ItemOf(dialog, kFreeItem), true);
    sADMItem->SetBooleanValue(ItemOf(dialog, kDivideItem), false);
    sADMItem->SetBooleanValue(ItemOf(dialog, kDistanceItem), false);
    sADMItem->SendNotify(ItemOf(dialog, kFreeItem), kADMUserChangedNotifier);
}

// Proc for the two dummy items, which dialog init hides.
void WeedDummyNotifyProc(ADMItemRef, ADMNotifierRef) {}

void WeedTypeRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    const bool on = sADMItem->GetBooleanValue(item);
    // A radio also notifies when it turns off; only the one turned on acts.
    if (!DefaultNotifyIsUserChanged(item, notifier) || !on) return;
    ShowRaisedError(WithExceptionFrame([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        g->weedType = sADMItem->GetID(item) - kFreeItem;
        ShowRadios(dialog);
        sADMItem->Enable(ItemOf(dialog, kHorizontalDivideItem), g->weedType == 1);
        sADMItem->Enable(ItemOf(dialog, kVerticalDivideItem), g->weedType == 1);
        sADMItem->Enable(ItemOf(dialog, kWidthDistanceItem), g->weedType == 2);
        sADMItem->Enable(ItemOf(dialog, kHeightDistanceItem), g->weedType == 2);
        // Divide and Distance relay the lines from the new type's settings; Free keeps them.
        MakeLineArt();
        NotifyWeedPreview(dialog);
    }));
}

void DirectionRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    ShowRaisedError(WithExceptionFrame([&] {
        // Any id other than the horizontal item means vertical. The direction only sets which kind
        // of line a click adds, so nothing is redrawn.
        g->weedDirection = sADMItem->GetID(item) != kHorizontalDirectionItem;
        ShowRadios(sADMItem->GetDialog(item));
    }));
}

void WeedSizeEditNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    ShowRaisedError(WithExceptionFrame([&] {
        switch (sADMItem->GetID(item)) {
            case kWidthOffsetItem:
                g->weedWidthOffset = sADMItem->GetFloatValue(item);
                // An offset change rebuilds the frame before MakeLineArt below lays or fits the
                // lines against it. The integer and distance fields leave the frame as it is.
                MakeFrameArt();
                break;
            case kHeightOffsetItem:
                g->weedHeightOffset = sADMItem->GetFloatValue(item);
                MakeFrameArt();
                break;
            case kHorizontalDivideItem: g->weedHorizontalDivide = sADMItem->GetIntValue(item); break;
            case kVerticalDivideItem: g->weedVerticalDivide = sADMItem->GetIntValue(item); break;
            case kWidthDistanceItem: g->weedWidthDistance = sADMItem->GetFloatValue(item); break;
            case kHeightDistanceItem: g->weedHeightDistance = sADMItem->GetFloatValue(item); break;
            default: break;
        }
        MakeLineArt();
        NotifyWeedPreview(sADMItem->GetDialog(item));
    }));
}

void WeedClearNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    ShowRaisedError(WithExceptionFrame([&] {
        ClearWeedLine();
        SwitchToFree(sADMItem->GetDialog(item));
    }));
}

// The dialog ends with 3, which WeedTool takes as OK, even when saving a preference threw; the
// failure is only shown.
void WeedOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    ShowRaisedError(WithExceptionFrame([&] {
        Exception(PutFloatPreference("WeedWidthOffset", g->weedWidthOffset));
        Exception(PutFloatPreference("WeedHeightOffset", g->weedHeightOffset));
        Exception(PutIntegerPreference("WeedType", g->weedType));
        Exception(PutIntegerPreference("WeedHorizontalDivide", g->weedHorizontalDivide));
        Exception(PutIntegerPreference("WeedVerticalDivide", g->weedVerticalDivide));
        Exception(PutFloatPreference("WeedWidthDistance", g->weedWidthDistance));
        Exception(PutFloatPreference("WeedHeightDistance", g->weedHeightDistance));
        Exception(PutBooleanPreference("WeedDirection", g->weedDirection));
    }));
    sADMDialog->EndModal(sADMItem->GetDialog(item), 3, false);
}

// Ends with 4; WeedTool treats any result but 3 as a cancel.
void WeedCancelNotifyProc(ADMItemRef item, ADMNotifierRef) { sADMDialog->EndModal(sADMItem->GetDialog(item), 4, true); }

// A pixel position as the host's 16-bit points hold it: truncated, and kept inside their range.
int16_t Pixel16(float v) {
    if (!(v > -32768.0f)) return -32768;
    if (v > 32767.0f) return 32767;
    return (int16_t)v;
}

// The line of the vector under the pointer (pixel positions truncated as the host's points are).
AIArtHandle GetDraggableArt(const std::vector<AIArtHandle>& lines, const AIRealMatrix& m, const ADMPoint& pointer) {
    for (AIArtHandle line : lines) {
        if (!Exists(line)) continue;
        AIRealPoint pa = LinePoint(line, 0), pb = LinePoint(line, 1), qa{}, qb{};
        MatrixXformPoint(&m, &pa, &qa);
        MatrixXformPoint(&m, &pb, &qb);
        const ADMPoint a{Pixel16(qa.h), Pixel16(qa.v)}, b{Pixel16(qb.h), Pixel16(qb.v)};
        const bool hit =
            a.y == b.y
                ? a.x <= pointer.x && pointer.x <= b.x && a.y - kHitSlack <= pointer.y && pointer.y <= b.y + kHitSlack
                : a.x - kHitSlack <= pointer.x && pointer.x <= b.x + kHitSlack && a.y <= pointer.y && pointer.y <= b.y;
        if (hit) return line;
    }
    return nullptr;
}

}  // namespace

const WeedState& CurrentWeedState() { return weed; }

// Keeps settings from preferences or the fields within their limits before the dialog builds any
// art from them.
void ClampWeedSettings() {
    auto clamp = [](float& v, float low, float high) { v = ClampToLimits(v, low, high); };
    clamp(g->weedWidthOffset, 0, kWeedOffsetLimit);
    clamp(g->weedHeightOffset, 0, kWeedOffsetLimit);
    clamp(g->weedWidthDistance, kWeedMinDistance, kWeedOffsetLimit);
    clamp(g->weedHeightDistance, kWeedMinDistance, kWeedOffsetLimit);
    g->weedHorizontalDivide = std::clamp(g->weedHorizontalDivide, kWeedMinDivide, kWeedMaxDivide);
    g->weedVerticalDivide = std::clamp(g->weedVerticalDivide, kWeedMinDivide, kWeedMaxDivide);
}

// Uniform scale to fit the frame, centred in the spare room, y flipped. A 200×100 frame at the
// origin in a 201×101 preview gives s = 1 and no margins; (0,0) maps to (0.5, 100.5) and (200,100)
// maps to (200.5, 0.5).
void MakeWeedPath2ScreenMatrix(AIRealMatrix* matrix) {
    const AIRealRect f = FrameBounds();
    const float w = f.right - f.left, h = f.top - f.bottom;
    const float pw = (float)(weedPreviewBounds.right - weedPreviewBounds.left - 1);
    const float ph = (float)(weedPreviewBounds.bottom - weedPreviewBounds.top - 1);
    // A frame without extent in one direction is fitted by the other alone.
    float s = std::fmin(w > 0 ? pw / w : INFINITY, h > 0 ? ph / h : INFINITY);
    // A frame with no extent either way gives INFINITY from both sides, so s falls back to 1.
    if (!std::isfinite(s) || s <= 0) s = 1;
    const float mx = (pw - w * s) * 0.5f, my = (ph - h * s) * 0.5f;
    *matrix = AIRealMatrix{s, 0, 0, -s, -f.left * s + mx + 0.5f, f.bottom * s + ph - my + 0.5f};
}

// The host's art drawing takes the map from the document (y up) to the port's pixels (y down) itself, so
// the art is drawn through the same map that the hit tests use.
void MakeWeedPreviewMatrix(AIRealMatrix* matrix) { MakeWeedPath2ScreenMatrix(matrix); }

ASErr WeedToolDlgInitProc(ADMDialogRef dialog) {
    int32_t err = WithExceptionFrame([&] {
        MakeDialog(dialog, kWeedToolDlgID);
        sADMItem->Show(ItemOf(dialog, kWeedDummy1Item), false);
        sADMItem->Show(ItemOf(dialog, kWeedDummy2Item), false);
        // The order matters. objectBounds must exist before MakeFrameArt, baseArt before
        // MakeLineArt (NewLine places below it), and ClampWeedSettings before either.
        SetWeedStyle(weed.objectArts, kObjectStyle);
        weed.objectBounds = GetObjectBounds(weed.objectArts);
        ADMItemRef preview = ItemOf(dialog, kWeedPreviewItem);
        sADMItem->GetLocalRect(preview, &weedPreviewBounds);
        baseArt = GetMostBelowArt(weed.objectArts);
        sMoveArt = nullptr;
        // Cleared so MakeFrameArt does not dispose a handle left from earlier.
        weed.frameArt = nullptr;
        ClampWeedSettings();
        MakeFrameArt();
        weed.horizontalLineArts.clear();
        weed.verticalLineArts.clear();
        MakeLineArt();
        ShowRadios(dialog);
        struct Field {
            ADMInt32 id;
            float low, high, value;
        };
        for (const Field& f : {Field{kWidthOffsetItem, 0, kWeedOffsetLimit, g->weedWidthOffset},
                               Field{kHeightOffsetItem, 0, kWeedOffsetLimit, g->weedHeightOffset},
                               Field{kWidthDistanceItem, kWeedMinDistance, kWeedOffsetLimit, g->weedWidthDistance},
                               Field{kHeightDistanceItem, kWeedMinDistance, kWeedOffsetLimit, g->weedHeightDistance}}) {
            ADMItemRef item = ItemOf(dialog, f.id);
            sADMItem->SetUnits(item, sADMBasic->GetAppUnits(0));
            sADMItem->SetMinFloatValue(item, f.low);
            sADMItem->SetMaxFloatValue(item, f.high);
            sADMItem->SetFloatValue(item, f.value);
            sADMItem->SetNotifyProc(item, WeedSizeEditNotifyProc);
        }
        for (ADMInt32 id : {kHorizontalDivideItem, kVerticalDivideItem}) {
            ADMItemRef item = ItemOf(dialog, id);
            sADMItem->SetUnits(item, kADMNoUnits);
            sADMItem->SetMinIntValue(item, kWeedMinDivide);
            sADMItem->SetMaxIntValue(item, kWeedMaxDivide);
            sADMItem->SetIntValue(item, id == kHorizontalDivideItem ? g->weedHorizontalDivide : g->weedVerticalDivide);
            sADMItem->SetNotifyProc(item, WeedSizeEditNotifyProc);
        }
        sADMItem->SetNotifyProc(ItemOf(dialog, kWeedDummy1Item), WeedDummyNotifyProc);
        sADMItem->SetNotifyProc(ItemOf(dialog, kWeedDummy2Item), WeedDummyNotifyProc);
        sADMItem->SetNotifyProc(ItemOf(dialog, kWeedOKItem), WeedOKNotifyProc);
        sADMItem->SetNotifyProc(ItemOf(dialog, kWeedCancelItem), WeedCancelNotifyProc);
        sADMItem->SetNotifyProc(ItemOf(dialog, kClearItem), WeedClearNotifyProc);
        sADMItem->SetNotifyProc(ItemOf(dialog, kHorizontalDirectionItem), DirectionRadioNotifyProc);
        sADMItem->SetNotifyProc(ItemOf(dialog, kVerticalDirectionItem), DirectionRadioNotifyProc);
        for (ADMInt32 id : {kFreeItem, kDivideItem, kDistanceItem})
            sADMItem->SetNotifyProc(ItemOf(dialog, id), WeedTypeRadioNotifyProc);
        sADMItem->SetNotifyProc(preview, WeedPreviewNotifyProc);
        sADMItem->SetDrawProc(preview, WeedPreviewDrawProc);
        sADMItem->SetMask(preview,
                          kADMButtonDownMask | kADMButtonUpMask | kADMMouseMovedDownMask | kADMMouseMovedUpMask);
        sADMItem->SetTrackProc(preview, WeedPreviewTrackProc);
        // The notify runs WeedTypeRadioNotifyProc for the saved type, which enables the matching
        // fields and lays the lines again for that type.
        const ADMInt32 radio = g->weedType == 0 ? kFreeItem : g->weedType == 1 ? kDivideItem : kDistanceItem;
        sADMItem->SetBooleanValue(ItemOf(dialog, radio), true);
        sADMItem->SendNotify(ItemOf(dialog, radio), kADMUserChangedNotifier);
    });
    // Cancel stays silent; the error is also returned to the host.
    if (err != 0 && err != kUserCanceledErr) ErrorAlert(err);
    return err;
}

void WeedPreviewNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    sADMItem->Invalidate(item);
}

// Gathers the frame, the lines and the objects in reverse, skipping gone handles. The image is
// destroyed whether or not drawing threw.
void WeedPreviewDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    ADMImageRef image = nullptr;
    const int32_t err = WithExceptionFrame([&] {
        int32_t width = 0, height = 0;
        image = NewPreviewImage(item, kADMButtonFaceColor, nullptr, &width, &height);
        if (image == nullptr) return;
        std::vector<AIArtHandle> arts;
        if (Exists(weed.frameArt)) arts.push_back(weed.frameArt);
        for (const auto* lines : {&weed.horizontalLineArts, &weed.verticalLineArts})
            for (AIArtHandle line : *lines)
                if (Exists(line)) arts.push_back(line);
        for (auto at = weed.objectArts.rbegin(); at != weed.objectArts.rend(); ++at)
            if (Exists(*at)) arts.push_back(*at);
        AIRealMatrix matrix{};
        MakeWeedPreviewMatrix(&matrix);
        DrawArtsIntoImage(image, width, height, arts, matrix, true);
        const ADMPoint origin{0, 0};
        sADMDrawer->DrawADMImage(drawer, image, &origin);
    });
    if (image != nullptr) sADMImage->Destroy(image);
    ShowRaisedError(err);
}

ASBoolean WeedPreviewTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    ShowRaisedError(WithExceptionFrame([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        ADMPoint pointer{};
        sADMTracker->GetPoint(tracker, &pointer);
        const ADMMouseState mouse = sADMTracker->GetMouseState(tracker);
        const ADMAction action = sADMTracker->GetAction(tracker);
        AIRealMatrix m{};
        MakeWeedPath2ScreenMatrix(&m);
        // The half pixel takes the pixel's centre, undoing the 0.5 offset in the matrix, before
        // mapping back to document coordinates.
        const AIRealPoint at{(float)pointer.x + 0.5f, (float)pointer.y + 0.5f};
        AIRealPoint p{};
        MatrixInvertXformPoint(&m, &at, &p);
        // In mouse state 0 the cursor shows what a click would do. Horizontal lines are tested
        // before vertical ones, then the inside of the frame, whose edges count as inside here.
        if (mouse == 0) {
            ADMInt32 cursor = kWeedArrowCursor;
            const AIRealRect f = FrameBounds();
            if (GetDraggableArt(weed.horizontalLineArts, m, pointer) != nullptr)
                cursor = kOverHorizontalCursor;
            else if (GetDraggableArt(weed.verticalLineArts, m, pointer) != nullptr)
                cursor = kOverVerticalCursor;
            else if (p.h >= f.left && p.h <= f.right && p.v >= f.bottom && p.v <= f.top)
                cursor = g->weedDirection ? kAddVerticalCursor : kAddHorizontalCursor;
            sADMItem->SetCursorID(item, g->pluginRef, cursor);
        }
        // A line under the pointer becomes the dragged line, horizontal first. Otherwise the click
        // adds a line in the chosen direction; the added line is not dragged. Either way the
        // dialog switches to Free, so the edit is not overwritten by the divide or distance
        // settings.
        if (action == kADMButtonDownAction) {
            sMoveDirection = false;
            sMoveArt = GetDraggableArt(weed.horizontalLineArts, m, pointer);
            if (sMoveArt == nullptr) {
                sMoveArt = GetDraggableArt(weed.verticalLineArts, m, pointer);
                sMoveDirection = sMoveArt != nullptr;
            }
            if (sMoveArt == nullptr) AddLineArt(p, g->weedDirection);
            SwitchToFree(dialog);
        }
        bool outside = false;
        // The dragged line follows the pointer, also on release, so outside reflects the final
        // position.
        if ((mouse == 1 || action == kADMButtonUpAction) && Exists(sMoveArt)) {
            outside = MoveLineArt(sMoveArt, p, sMoveDirection);
            NotifyWeedPreview(dialog);
        }
        // On release, a line dragged on or past the frame's edges across it is removed, and the
        // drag ends.
        if (action == kADMButtonUpAction && sMoveArt != nullptr) {
            if (outside) {
                RemoveLineArt(sMoveArt);
                NotifyWeedPreview(dialog);
            }
            sMoveArt = nullptr;
        }
    }));
    // Always reports the event as handled.
    return true;
}

void WeedTool() {
    int32_t err = WithExceptionFrame([] {
        // The originals are recorded before the selection is copied to the current layer,
        // expanded, merged and released from compounds. The paths left selected after that become
        // the objects.
        weed = WeedState{};
        Exception(DeselectPluginArtInside());
        weed.originalArts = WeedSelectedWithParent();
        AILayerHandle layer = nullptr;
        Exception(sAILayer->GetCurrentLayer(&layer));
        Exception(CopySelectedArtToLayer(layer));
        Exception(ExpandSelectionToPaths());
        // Without a path there is nothing to trim: a message is shown and the command cancels.
        if (GetSelectedPathCount() == 0) {
            Message(kPathNotSelectCaution);
            Exception(kUserCanceledErr);
        }
        LineWidthCheck();
        Exception(PathMerge());
        Exception(ReleaseCompound());
        Exception(GetSelectedPathVector(&weed.objectArts));
        Exception(DeselectAll());

        const ADMInt32 result = sADMDialog->Modal(g->pluginRef, "Velosta Weed Tool Dialog", kWeedDialogHostID,
                                                  kADMModalDialogStyle, WeedToolDlgInitProc, nullptr);
        // Anything but OK's 3 cancels before any trimming.
        if (result != 3) Exception(kUserCanceledErr);
        ExecTrim();
        WeedFinish();
    });
    // The vectors are emptied on every way out, so no stale handles survive into the next run.
    weed.originalArts.clear();
    weed.objectArts.clear();
    weed.horizontalLineArts.clear();
    weed.verticalLineArts.clear();
    sMoveArt = nullptr;
    if (err == 0) return;
    if (err != kUserCanceledErr) ErrorAlert(err);
    // On an error or cancel, the document's changes are undone when the undo suite is present; a
    // cancel shows no alert.
    if (sAIUndo != nullptr) sAIUndo->UndoChanges();
}

// Removes the art that WeedFinish tagged with kWeedTag.
void WeedRemove() { RemoveTaggedArt(kWeedTag, kWeedRemoveCaution); }
