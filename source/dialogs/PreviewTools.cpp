// The mouse tools of the plot dialog's preview: the arrow (move and resize the layout by its nine handle
// areas, drag tile division lines), the direct arrow (pick and move single paths), the zoom and the hand.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ADMItem.h"
#include "ADMTracker.h"
#include "AIArt.h"
#include "AITransformArt.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "LayoutSize.h"
#include "Matrices.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "Predicates.h"
#include "PreviewTools.h"
#include "TileGeometry.h"

namespace {

ADMItemRef PreviewToolItem(int32_t id) { return PlotItemRef(id); }

void SetCursor(int32_t id) {
    if (ADMItemRef preview = PreviewToolItem(kPlotPreview)) sADMItem->SetCursorID(preview, g->pluginRef, id);
}

struct TrackerEvent {
    ADMPoint point{};
    ADMAction action = 0;
    bool held = false;
    ADMModifiers modifiers = 0;
};

TrackerEvent ReadEvent(ADMTrackerRef tracker) {
    TrackerEvent e;
    sADMTracker->GetPoint(tracker, &e.point);
    e.action = sADMTracker->GetAction(tracker);
    // The dialog layer reports the button state of the event before a press: the press itself holds it.
    e.held = sADMTracker->GetMouseState(tracker) == 1 || e.action == kADMButtonDownAction ||
             e.action == kADMMouseMovedDownAction || e.action == 5 || e.action == -5;
    e.modifiers = sADMTracker->GetModifiers(tracker);
    return e;
}

// ---- the arrow tool

enum MouseKind : int16_t {
    // Kinds 0 to 8 are the layout handles, the only kinds HandleKindAt returns; the tests against
    // kBottomEdgeKind in ArrowTracker rely on this order, so a new handle kind must go before the
    // tile line kinds.
    kMoveKind = 0,
    kTopLeftKind,
    kTopRightKind,
    kBottomLeftKind,
    kBottomRightKind,
    kLeftEdgeKind,
    kRightEdgeKind,
    kTopEdgeKind,
    kBottomEdgeKind,
    // Tile line kinds come only from IsInTilLine.
    kVerticalTileLineKind,
    kHorizontalTileLineKind,
    // The resting value between drags; ApplyDrag does nothing for it.
    kNothingKind,
};

// State of the current arrow drag, set on the press and read by each later drag event; every delta
// is measured from these start values, not from the previous event.
int16_t sMouseKind = kNothingKind;
ADMPoint sStartPoint{};
float sStartHorizontalOrigin = 0, sStartVerticalOrigin = 0, sStartObjectWidth = 0, sStartObjectHeight = 0;
// IsInTilLine writes this while the pointer only hovers too; a press that picks no tile line
// resets it to -1.
int32_t sTilLineIndex = -1;
// Position of the picked tile line at the press, in the units of tileLineX and tileLineY.
float sStartTilSize = 0;

// The handle areas of the layout frame, 3 pixels either side of its lines, in the order they are tested.
struct HandleAreas {
    // Edge areas run between the corner squares, so no two areas share inside points. Example: a
    // frame 100,50,300,200 gives inside 103..297 by 53..197 and topLeft 97..103 by 47..53.
    ADMRect inside, topLeft, topRight, bottomLeft, bottomRight, left, right, top, bottom;
};

// A frame narrower than 6 pixels makes the inside area's left lie beyond its right, so that area
// never matches.
HandleAreas MakeHandleAreas(const ADMRect& frame) {
    const long L = frame.left, T = frame.top, R = frame.right, B = frame.bottom;
    HandleAreas a{};
    SetRectValue(&a.inside, L + 3, T + 3, R - 3, B - 3);
    SetRectValue(&a.topLeft, L - 3, T - 3, L + 3, T + 3);
    SetRectValue(&a.topRight, R - 3, T - 3, R + 3, T + 3);
    SetRectValue(&a.bottomLeft, L - 3, B - 3, L + 3, B + 3);
    SetRectValue(&a.bottomRight, R - 3, B - 3, R + 3, B + 3);
    SetRectValue(&a.left, L - 3, T + 3, L + 3, B - 3);
    SetRectValue(&a.right, R - 3, T + 3, R + 3, B - 3);
    SetRectValue(&a.top, L + 3, T - 3, R - 3, T + 3);
    SetRectValue(&a.bottom, L + 3, B - 3, R - 3, B + 3);
    return a;
}

// The handle kind under a point of the preview (kinds 0 to 8), or kNothingKind.
int16_t HandleKindAt(const ADMPoint& p) {
    // The areas are rebuilt from g->artViewRect at each call, so they follow the layout as it
    // moves or resizes.
    const HandleAreas a = MakeHandleAreas(g->artViewRect);
    const struct {
        const ADMRect* rect;
        int16_t kind;
    } order[] = {
        {&a.inside, kMoveKind},
        {&a.topLeft, kTopLeftKind},
        {&a.topRight, kTopRightKind},
        {&a.bottomLeft, kBottomLeftKind},
        {&a.bottomRight, kBottomRightKind},
        {&a.left, kLeftEdgeKind},
        {&a.right, kRightEdgeKind},
        {&a.top, kTopEdgeKind},
        {&a.bottom, kBottomEdgeKind},
    };
    // The first area holding the point wins; since IsInRect is strict, a point exactly on a shared
    // border, e.g. x equal to frame.left + 3, is in neither area and yields kNothingKind.
    for (const auto& area : order)
        if (IsInRect(*area.rect, p)) return area.kind;
    return kNothingKind;
}

// Diagonal corner pairs and opposite edges share a cursor id; kMoveKind falls to the default
// together with kNothingKind.
int32_t HandleCursor(int16_t kind) {
    switch (kind) {
        case kTopLeftKind:
        case kBottomRightKind: return 134;
        case kTopRightKind:
        case kBottomLeftKind: return 133;
        case kLeftEdgeKind:
        case kRightEdgeKind: return 136;
        case kTopEdgeKind:
        case kBottomEdgeKind: return 135;
        default: return 128;
    }
}

// Reference accessors into the shared globals, so ApplyDrag and LimitCheck2 can assign the layout
// width, height and origin in short form.
float& W() { return g->objectWidth; }
float& H() { return g->objectHeight; }
float& X() { return g->layoutOriginX; }
float& Y() { return g->layoutOriginY; }

// The copy size is the scale percent times the art's own size: scaleX 50 with originalWidth 200
// shows a copy width of 100.
void ShowLayoutValues() {
    SetValue(PreviewToolItem(kPlotOriginX), g->layoutOriginX);
    SetValue(PreviewToolItem(kPlotOriginY), g->layoutOriginY);
    SetValue(PreviewToolItem(kPlotCopyWidth), g->scaleX / 100 * g->originalWidth);
    SetValue(PreviewToolItem(kPlotCopyHeight), g->scaleY / 100 * g->originalHeight);
    SetValue(PreviewToolItem(kPlotWholeWidth), g->objectWidth);
    SetValue(PreviewToolItem(kPlotWholeHeight), g->objectHeight);
}

// The smallest height the bottom handles leave: a hundredth of the art's own height.
float BottomHandleStep(float dy) {
    // The height after the step is sStartObjectHeight - dy; when that falls below least the step
    // is cut to leave exactly least. Example: start height 50, original height 200, least 2: dy 49
    // would leave 1, so the step becomes 48 and the height 2.
    const float least = g->originalHeight / 100;
    return sStartObjectHeight - dy < least ? sStartObjectHeight - least : dy;
}

// The bottom side follows the pointer down (the height no less than BottomHandleStep leaves) while the top
// stays; a width pushed past the plot area by a linked height comes back, the top still in place.
void DragBottomSide(float dy) {
    // Y moves by the step and H by its negative, so Y + H, the top, stays at its start value.
    const float d = BottomHandleStep(dy);
    Y() = sStartVerticalOrigin + d;
    H() = sStartObjectHeight - d;
    // Recomputing from the height may change W when width and height are linked.
    CalcObjectSize(kPlotCopyHeight);
    // The width is cut to fit, the height recomputed from it, and Y moved by that height change so
    // the top again stays in place.
    if (X() + W() > kPlotAreaLimit) {
        const float before = H();
        W() = kPlotAreaLimit - X();
        CalcObjectSize(kPlotCopyWidth);
        Y() -= H() - before;
    }
}

// Every branch starts from the values saved at the press, so repeated calls within one drag don't
// add up; when linked, a corner changes only the side whose scaled movement is larger and
// CalcObjectSize derives the other.
void ApplyDrag(int16_t kind, float dx, float dy) {
    const float W0 = sStartObjectWidth, H0 = sStartObjectHeight, X0 = sStartHorizontalOrigin, Y0 = sStartVerticalOrigin;
    const float sX = g->scaleX, sY = g->scaleY;
    const bool linked = IsChainLock();
    switch (kind) {
        case kMoveKind:
            X() = X0 + dx;
            // X is checked before Y changes, so the check of X sees the old Y.
            LimitCheck2(kPlotOriginX, X0, Y0);
            Y() = Y0 + dy;
            LimitCheck2(kPlotOriginY, X0, Y0);
            break;
        case kTopRightKind:
            // Movements are weighed by scale: sX 100, sY 50, dx 10, dy 15 give 1000 against 750,
            // so only the width branch runs and the height follows it; on a tie the height branch
            // runs.
            if (!linked || sX * dx > sY * dy) {
                W() = W0 + dx;
                CalcObjectSize(kPlotCopyWidth);
                LimitCheck2(kPlotCopyWidth, X0, Y0);
            }
            if (!linked || sY * dy >= sX * dx) {
                H() = H0 + dy;
                CalcObjectSize(kPlotCopyHeight);
                LimitCheck2(kPlotCopyHeight, X0, Y0);
            }
            break;
        case kTopLeftKind:
            // The left handle widens the layout as the pointer moves left, hence -dx; after
            // sizing, X shifts by the width change so the right side stays.
            if (!linked || -dx * sX > sY * dy) {
                W() = W0 - dx;
                CalcObjectSize(kPlotCopyWidth);
                LimitCheck2(kPlotCopyWidth, X0, Y0);
            }
            if (!linked || sY * dy >= -dx * sX) {
                H() = H0 + dy;
                CalcObjectSize(kPlotCopyHeight);
                LimitCheck2(kPlotCopyHeight, X0, Y0);
            }
            X() = X0 - (W() - W0);
            break;
        case kBottomRightKind:
            // Dragging down gives a negative dy, hence -dy; the width is capped at what fits from
            // the current X, and Y shifts by the height change the linked width caused, so the top
            // stays.
            if (!linked || sX * dx > -dy * sY) {
                W() = std::min(W0 + dx, kPlotAreaLimit - X());
                CalcObjectSize(kPlotCopyWidth);
                Y() = Y0 - (H() - H0);
            }
            // The height part uses DragBottomSide, which keeps the top and the least height.
            if (!linked || -dy * sY >= sX * dx) DragBottomSide(dy);
            break;
        case kBottomLeftKind:
            // Both sides grow against the pointer's direction; X and Y then shift by the size
            // changes, so the right and top sides stay.
            if (!linked || -dx * sX > -dy * sY) {
                W() = W0 - dx;
                CalcObjectSize(kPlotCopyWidth);
            }
            if (!linked || -dy * sY >= -dx * sX) {
                H() = H0 - dy;
                CalcObjectSize(kPlotCopyHeight);
            }
            X() = X0 - (W() - W0);
            Y() = Y0 - (H() - H0);
            break;
        // Unlinked, the height is set back to its start value after the width; linked, it follows
        // the width through CalcObjectSize.
        case kRightEdgeKind:
            W() = W0 + dx;
            CalcObjectSize(kPlotCopyWidth);
            LimitCheck2(kPlotCopyWidth, X0, Y0);
            if (!linked) {
                H() = H0;
                CalcObjectSize(kPlotCopyHeight);
                LimitCheck2(kPlotCopyHeight, X0, Y0);
            }
            break;
        case kLeftEdgeKind:
            // When the linked height runs past the plot area, the height is cut to fit and X
            // shifts again by the resulting width change, keeping the right side in place.
            W() = W0 - dx;
            CalcObjectSize(kPlotCopyWidth);
            X() = X0 - (W() - W0);  // the right side stays
            if (Y() + H() > kPlotAreaLimit) {
                const float before = W();
                H() = kPlotAreaLimit - Y();
                CalcObjectSize(kPlotCopyHeight);
                X() -= W() - before;
            }
            if (!linked) {
                H() = H0;
                CalcObjectSize(kPlotCopyHeight);
            }
            break;
        case kTopEdgeKind:
            // Y is the bottom side, so changing only H moves the top while the bottom stays.
            H() = H0 + dy;
            CalcObjectSize(kPlotCopyHeight);
            LimitCheck2(kPlotCopyHeight, X0, Y0);
            if (!linked) {
                W() = W0;
                CalcObjectSize(kPlotCopyWidth);
                LimitCheck2(kPlotCopyWidth, X0, Y0);
            }
            break;
        case kBottomEdgeKind:
            DragBottomSide(dy);
            if (!linked) {
                W() = W0;
                CalcObjectSize(kPlotCopyWidth);
            }
            break;
        case kVerticalTileLineKind:
        case kHorizontalTileLineKind:
            // Index and start position come from the press, so the line moves by the total delta.
            DragTileLine(kind == kVerticalTileLineKind, sTilLineIndex, sStartTilSize, dx, dy);
            break;
        default: break;
    }
}

// With the right-bottom origin X grows to the left: the left and right handles exchange their rules.
int16_t KindForOrigin(int16_t kind) {
    // Only left and right kinds are swapped; top and bottom keep their kind because dy is computed
    // the same way for both origins.
    if (!IsRightBottomOrigin()) return kind;
    switch (kind) {
        case kTopLeftKind: return kTopRightKind;
        case kTopRightKind: return kTopLeftKind;
        case kBottomLeftKind: return kBottomRightKind;
        case kBottomRightKind: return kBottomLeftKind;
        case kLeftEdgeKind: return kRightEdgeKind;
        case kRightEdgeKind: return kLeftEdgeKind;
        default: return kind;
    }
}

// On hover only the cursor changes; a press picks what to drag and saves the start values, a
// release ends a layout drag, and each drag event applies the whole movement since the press.
void ArrowTracker(ADMTrackerRef tracker) {
    const TrackerEvent e = ReadEvent(tracker);
    // In tile list mode only moving the whole layout is offered: no tile lines, no resize handles
    // and the default cursor.
    const bool tileList = IsTileList();
    if (!e.held) {
        int32_t cursor = 128;
        if (!tileList) {
            // Tile lines are tested before the handles, so a line lying over a handle area takes
            // the pointer; vertical lines come first.
            if (IsInTilLine(true, e.point, &sTilLineIndex))
                cursor = 140;
            else if (IsInTilLine(false, e.point, &sTilLineIndex))
                cursor = 141;
            else
                cursor = HandleCursor(HandleKindAt(e.point));
        }
        SetCursor(cursor);
    }
    if (e.action == kADMButtonDownAction) {
        if (tileList) {
            const HandleAreas a = MakeHandleAreas(g->artViewRect);
            // Only the inside area counts here; a press anywhere else drags nothing.
            sMouseKind = IsInRect(a.inside, e.point) ? kMoveKind : kNothingKind;
        } else if (IsInTilLine(true, e.point, &sTilLineIndex)) {
            sMouseKind = kVerticalTileLineKind;
        } else if (IsInTilLine(false, e.point, &sTilLineIndex)) {
            sMouseKind = kHorizontalTileLineKind;
        } else {
            sMouseKind = HandleKindAt(e.point);
        }
        if (sMouseKind == kMoveKind) SetCursor(132);
        // While the layout is dragged the preview shows its frame over the picture from before the drag.
        SetPreviewDragFrame(sMouseKind <= kBottomEdgeKind);
        // Start values are saved on every press, even on nothing, and stay until the next press.
        sStartPoint = e.point;
        sStartHorizontalOrigin = g->layoutOriginX;
        sStartVerticalOrigin = g->layoutOriginY;
        sStartObjectWidth = g->objectWidth;
        sStartObjectHeight = g->objectHeight;
        if (sMouseKind == kVerticalTileLineKind) {
            // sTilLineIndex is valid here because IsInTilLine has just written it.
            sStartTilSize = g->tileLineX[sTilLineIndex];
            g->selectedTileLineX = sTilLineIndex;
        } else if (sMouseKind == kHorizontalTileLineKind) {
            sStartTilSize = g->tileLineY[sTilLineIndex];
            g->selectedTileLineY = sTilLineIndex;
        } else {
            sTilLineIndex = -1;
            // A press on anything but a tile line clears both tile line selections.
            g->selectedTileLineX = g->selectedTileLineY = -1;
        }
        return;
    }
    // A release after a tile line drag passes this test and returns below, since a release is not
    // a drag action.
    if (e.action == kADMButtonUpAction && sMouseKind <= kBottomEdgeKind) {
        // the art is drawn where the drag has left it
        SetPreviewDragFrame(false);
        sMouseKind = kNothingKind;
        NotifyPlotItem(kPlotPreview);
        return;
    }
    // Only drag actions with the button held move anything.
    const bool drag = e.action == kADMMouseMovedDownAction || e.action == 5 || e.action == -5;
    if (!drag || !e.held) return;
    // Pixels become layout units by dividing by the zoom; x is negated for the right-bottom origin
    // and y always, since screen y grows downward. Example: zoom 2 and a pointer 10 pixels right
    // of the press give dx 5.
    const float h = (float)(IsRightBottomOrigin() ? sStartPoint.x - e.point.x : e.point.x - sStartPoint.x);
    const float dx = h / (float)g->zoom;
    const float dy = (float)(sStartPoint.y - e.point.y) / (float)g->zoom;
    // Shift links width and height for this event, in the proportion they have now.
    const uint8_t savedLock = g->chainLock;
    const float savedRatio = g->chainRatio;
    // Shift acts only while the lock is off; the lock byte and ratio set here last just for
    // ApplyDrag and are restored right after it, so the dialog's own lock setting is unchanged.
    if ((e.modifiers & kADMShiftKeyModifier) != 0 && !IsChainLock()) {
        g->chainLock = 0;
        // Example: scaleX 150 and scaleY 100 give a ratio of 1.5; a zero scaleY leaves the ratio
        // as it was.
        if (g->scaleY != 0) g->chainRatio = g->scaleX / g->scaleY;
    }
    ApplyDrag(KindForOrigin(sMouseKind), dx, dy);
    g->chainLock = savedLock;
    g->chainRatio = savedRatio;
    // The fields and preview refresh on each drag event, so the numbers follow the pointer.
    ShowLayoutValues();
    SetValue(PreviewToolItem(kPlotScaleX), g->scaleX);
    SetValue(PreviewToolItem(kPlotScaleY), g->scaleY);
    NotifyPlotItem(kPlotPreview);
}

// ---- the direct arrow

AIRealPoint sDirectStartPoint{};
// The press point in path coordinates, plus the art's sheet bounds and the layout origin at the
// press; the drag sets the new origin from how far the bounds have moved.
AIRealRect sDirectStartBounds{};
float sDirectStartOriginH = 0, sDirectStartOriginV = 0;
// sRangeSelect means the press hit no path and the drag draws a band; sDragging means it hit one
// and the drag moves the picked paths.
bool sRangeSelect = false, sDragging = false;
// Movement already applied during this drag; TransformArt changes the art itself, so each event
// applies only the remainder.
AIRealPoint sSaveOffset{};

// The pixel is cut to a 16-bit whole value before the inverse sheet matrix maps it into path
// coordinates.
AIRealPoint Screen2PathPoint(const ADMPoint& p) {
    const AIRealPoint pixel{(AIReal)(int16_t)(p.x + 0.5), (AIReal)(int16_t)(p.y + 0.5)};
    AIRealPoint out{};
    MatrixInvertXformPoint(&g->sheetMatrix, &pixel, &out);
    return out;
}

// Bounds of the whole plot art mapped by Path2ScreenRect, with its result passed to Exception,
// then passed through SwapRealRect.
AIRealRect PlotArtSheetBounds() {
    AIRealRect art{}, sheet{};
    GetPlotArtBounds(&art);
    Exception(Path2ScreenRect(&art, &sheet));
    SwapRealRect(&sheet);
    return sheet;
}

// Visits only paths of lists marked for output, in the list the dialog shows now; the visitor
// returns true to stop. With neither a layer nor a color list, nothing is visited.
template <class Visit>
void ForEachPickablePath(Visit&& visit) {
    if (IsLayerList()) {
        for (int16_t i = 0; i < g->layerCount; ++i) {
            if (!g->layerList[i].output) continue;
            for (int32_t k = 0; k < g->layerList[i].pathCount; ++k)
                if (visit(g->layerList[i].pathInfo[k])) return;
        }
    } else if (IsColorList()) {
        for (int16_t i = 0; i < g->colorCount; ++i) {
            if (!g->colorList[i].output) continue;
            for (int32_t k = 0; k < g->colorList[i].pathCount; ++k)
                if (visit(g->colorList[i].pathInfo[k])) return;
        }
    }
}

// Visits every path of both lists, output or not, with no early stop.
template <class Visit>
void ForEveryListPath(Visit&& visit) {
    for (int16_t i = 0; i < g->layerCount; ++i)
        for (int32_t k = 0; k < g->layerList[i].pathCount; ++k) visit(g->layerList[i].pathInfo[k]);
    for (int16_t i = 0; i < g->colorCount; ++i)
        for (int32_t k = 0; k < g->colorList[i].pathCount; ++k) visit(g->colorList[i].pathInfo[k]);
}

// Linear search of one list; returns the first record for the handle, or nullptr for a null handle
// or no match.
PathInfo* FindRecord(AIArtHandle art, bool inLayers) {
    PathInfo* found = nullptr;
    if (art == nullptr) return nullptr;
    if (inLayers) {
        for (int16_t i = 0; i < g->layerCount && found == nullptr; ++i)
            for (int32_t k = 0; k < g->layerList[i].pathCount && found == nullptr; ++k)
                if (g->layerList[i].pathInfo[k].art == art) found = &g->layerList[i].pathInfo[k];
    } else {
        for (int16_t i = 0; i < g->colorCount && found == nullptr; ++i)
            for (int32_t k = 0; k < g->colorList[i].pathCount && found == nullptr; ++k)
                if (g->colorList[i].pathInfo[k].art == art) found = &g->colorList[i].pathInfo[k];
    }
    return found;
}

// Picks a path and its copy in the other list, so that both move together.
void SetHit(AIArtHandle art) {
    // The record is looked up in the list shown now and its related path in the other list; an art
    // with no record picks nothing.
    const bool layers = IsLayerList();
    PathInfo* record = FindRecord(art, layers);
    if (record == nullptr) return;
    record->hit = true;
    if (PathInfo* other = FindRecord(record->relatePath, !layers)) other->hit = true;
}

// Picks the path, and every member of the compound path that holds it.
void SetHitInfo(AIArtHandle art) {
    // When the parent is a compound path every child is picked, the path itself included, which
    // only sets its hit again.
    SetHit(art);
    AIArtHandle parent = nullptr;
    Exception(sAIArt->GetArtParent(art, &parent));
    if (parent == nullptr) return;
    int16_t type = 0;
    Exception(sAIArt->GetArtType(parent, &type));
    if (type != kCompoundPathArt) return;
    AIArtHandle child = nullptr;
    Exception(sAIArt->GetArtFirstChild(parent, &child));
    while (child != nullptr) {
        SetHit(child);
        Exception(sAIArt->GetArtSibling(child, &child));
    }
}

void ResetHitInfo() {
    // Picks are cleared in both lists, so none stays in the list not shown.
    ForEveryListPath([](PathInfo& p) { p.hit = false; });
}

bool Contains(const AIRealRect& b, const AIRealPoint& p) {
    // Edges count as inside; top must be the larger v.
    return p.h >= b.left && p.h <= b.right && p.v <= b.top && p.v >= b.bottom;
}

// The first path under the point in list order, and whether it was picked already.
AIArtHandle GetHitArt(const AIRealPoint& point, bool* alreadyHit) {
    // Only bounding boxes are tested, so a point in an empty part of a path's bounds still hits
    // it; alreadyHit is written only when a path is found.
    AIArtHandle hit = nullptr;
    ForEachPickablePath([&](PathInfo& p) {
        AIRealRect b{};
        Exception(sAIArt->GetArtBounds(p.art, &b));
        if (!Contains(b, point)) return false;
        hit = p.art;
        *alreadyHit = p.hit;
        return true;
    });
    return hit;
}

void SetHitArtByRange(const AIRealRect& rect) {
    std::vector<AIArtHandle> picked;
    // Every output path whose bounds meet the band, edges included, is collected first and picked
    // with its compound members and copy after the walk.
    ForEachPickablePath([&](PathInfo& p) {
        AIRealRect b{};
        Exception(sAIArt->GetArtBounds(p.art, &b));
        if (b.left <= rect.right && rect.left <= b.right && b.top <= rect.bottom && rect.top <= b.bottom)
            picked.push_back(p.art);
        return false;
    });
    for (AIArtHandle art : picked) SetHitInfo(art);
}

// Translates the art of every picked record in both lists by one step.
void MoveArt(const AIRealPoint& step) {
    AIRealMatrix m{};
    MatrixSetTranslate(&m, step.h, step.v);
    ForEveryListPath([&](PathInfo& p) {
        if (p.hit) Exception(sAITransformArt->TransformArt(p.art, &m, 1.0, kTransformObjects));
    });
}

// A press on a path starts a move and a press elsewhere a band; the release ends either, and held
// events between them move the art or stretch the band.
void DirectArrowTracker(ADMTrackerRef tracker) {
    SetCursor(129);
    // Errors of this tool end the event without a word.
    WithExceptionFrame([&] {
        const TrackerEvent e = ReadEvent(tracker);
        if (e.action == kADMButtonDownAction) {
            sDirectStartPoint = Screen2PathPoint(e.point);
            // Bounds and origin at the press let each drag event set the origin from the art's
            // total movement.
            sDirectStartBounds = PlotArtSheetBounds();
            sDirectStartOriginH = g->layoutOriginX;
            sDirectStartOriginV = g->layoutOriginY;
            bool alreadyHit = false;
            AIArtHandle hit = GetHitArt(sDirectStartPoint, &alreadyHit);
            if (hit != nullptr) {
                sRangeSelect = false;
                sDragging = true;
                sSaveOffset = AIRealPoint{0, 0};
                // A press on an already picked path keeps the whole pick, so several picked paths
                // move together; a press on another path replaces the pick.
                if (!alreadyHit) {
                    ResetHitInfo();
                    SetHitInfo(hit);
                }
            } else {
                sRangeSelect = true;
                sDragging = false;
                g->dragRectShown = true;
                // The band starts as a zero-size rectangle in preview pixels; held events stretch
                // its right and bottom.
                g->dragRect = ADMRect{e.point.x, e.point.y, e.point.x, e.point.y};
            }
        } else if (e.action == kADMButtonUpAction) {
            if (sRangeSelect) {
                const AIRealPoint end = Screen2PathPoint(e.point);
                AIRealRect band{};
                // The band runs from the press point to the release point in path coordinates.
                SetRealRectValue(&band, sDirectStartPoint.h, sDirectStartPoint.v, end.h, end.v);
                SwapRealRect(&band);
                // A band replaces the pick, so a band over nothing leaves nothing picked.
                ResetHitInfo();
                SetHitArtByRange(band);
                sRangeSelect = false;
            }
            sDragging = false;
            g->dragRectShown = false;
            NotifyPlotItem(kPlotPreview);
        } else if (e.held) {
            if (sDragging) {
                const AIRealPoint now = Screen2PathPoint(e.point);
                // The step is the total movement since the press less what was already applied.
                // Example: pointer 5 units right of the press with 3 applied gives a step of 2,
                // and sSaveOffset becomes 5.
                const AIRealPoint step{now.h - sDirectStartPoint.h - sSaveOffset.h,
                                       now.v - sDirectStartPoint.v - sSaveOffset.v};
                sSaveOffset.h += step.h;
                sSaveOffset.v += step.v;
                MoveArt(step);
                const AIRealRect bounds = PlotArtSheetBounds();
                // The origin moves exactly as far as the art's bounds moved, so the fields track
                // the art.
                g->layoutOriginX = sDirectStartOriginH + (float)(bounds.left - sDirectStartBounds.left);
                g->layoutOriginY = sDirectStartOriginV + (float)(bounds.top - sDirectStartBounds.top);
                CalcObjectSize(kPlotDirectArrowTool);
                ShowLayoutValues();
            } else if (sRangeSelect) {
                g->dragRect.right = e.point.x;
                g->dragRect.bottom = e.point.y;
            }
            // Held events refresh the preview even when neither a move nor a band is under way.
            NotifyPlotItem(kPlotPreview);
        }
    });
}

// ---- the zoom tool

AIRealPoint sZoomStartPoint{};

// Like Screen2PathPoint but through the screen matrix with a 32-bit cast, giving sheet
// coordinates.
AIRealPoint Screen2SheetPoint(const ADMPoint& p) {
    const AIRealPoint pixel{(AIReal)(int32_t)(p.x + 0.5), (AIReal)(int32_t)(p.y + 0.5)};
    AIRealPoint out{};
    MatrixInvertXformPoint(&g->screenMatrix, &pixel, &out);
    return out;
}

void ZoomTracker(ADMTrackerRef tracker) {
    const TrackerEvent e = ReadEvent(tracker);
    // Option zooms out; the cursor shows whether one more step is possible in that direction.
    const bool zoomOut = (e.modifiers & kADMOptionKeyModifier) != 0;
    if (zoomOut)
        SetCursor(g->zoom > kSmallestZoom ? 138 : 139);
    else
        SetCursor(g->zoom < kLargestZoom ? 137 : 139);
    WithExceptionFrame([&] {
        if (e.action == kADMButtonDownAction) {
            if (ADMItemRef field = PreviewToolItem(kPlotZoomText)) sADMItem->Activate(field, false);
            sZoomStartPoint = Screen2SheetPoint(e.point);
            g->dragRectShown = true;
            g->dragRect = ADMRect{e.point.x, e.point.y, e.point.x, e.point.y};
        } else if (e.action == kADMButtonUpAction) {
            g->dragRectShown = false;
            const AIRealPoint end = Screen2SheetPoint(e.point);
            // A release on exactly the press point counts as a click; any movement makes a band
            // zoom.
            const bool click = end.h == sZoomStartPoint.h && end.v == sZoomStartPoint.v;
            // Centering runs only when the zoom changed; for a band, ZoomAtRelease has replaced
            // the start with the band's center.
            if (ZoomAtRelease(zoomOut, click, sZoomStartPoint, end)) CenterPreviewOn(sZoomStartPoint);
            NotifyPlotItem(kPlotPreview);
        } else if (e.held) {
            g->dragRect.right = e.point.x;
            g->dragRect.bottom = e.point.y;
            NotifyPlotItem(kPlotPreview);
        }
    });
}

// ---- the hand

int32_t sOldMouse = 0;
// Scroll position and matrix scale at the press, plus the press pixel; every drag event derives
// the scroll from these.
double sStartViewPoint[2] = {0, 0};
double sHandScale[2] = {1, 1};
ADMPoint sHandStartPoint{};

// A held event after a not-held one counts as the press and saves the start; later held events set
// the scroll bars from the pointer's pixel offset divided by the screen scale.
void HandTracker(ADMTrackerRef tracker) {
    const TrackerEvent e = ReadEvent(tracker);
    SetCursor(e.held ? 132 : 131);
    ADMItemRef hBar = PreviewToolItem(kPlotHorizontalScroll), vBar = PreviewToolItem(kPlotVerticalScroll);
    // sOldMouse is still updated here, so the next held event once panning is possible counts as a
    // press.
    if (hBar == nullptr || vBar == nullptr || !sADMItem->IsEnabled(hBar)) {
        sOldMouse = e.held;
        return;
    }
    if (e.held) {
        if (sOldMouse != 1) {
            sStartViewPoint[0] = g->scrollX;
            sStartViewPoint[1] = g->scrollY;
            sHandScale[0] = g->screenMatrix.a;
            sHandScale[1] = g->screenMatrix.d;
            sHandStartPoint = e.point;
        } else if (sHandScale[0] != 0 && sHandScale[1] != 0) {
            // Example: scale 2, pointer 20 pixels below the press and start scrollY 100 give y 90;
            // the vertical bar then gets its maximum less y.
            const double y = sStartViewPoint[1] - (e.point.y - sHandStartPoint.y) / sHandScale[1];
            const double x = sStartViewPoint[0] - (e.point.x - sHandStartPoint.x) / sHandScale[0];
            const double maxV = sADMItem->GetMaxFloatValue(vBar), maxH = sADMItem->GetMaxFloatValue(hBar);
            sADMItem->SetFloatValue(vBar, (float)(maxV - y));
            // The horizontal bar holds x itself for the left-bottom origin and its maximum less x
            // otherwise.
            sADMItem->SetFloatValue(hBar, (float)(IsLeftBottomOrigin() ? x : maxH - x));
            NotifyPlotItem(kPlotHorizontalScroll);
            NotifyPlotItem(kPlotVerticalScroll);
        }
    }
    sOldMouse = e.held;
}

}  // namespace

// Strict test in pixels; with an empty object every test fails, which turns off all handles and
// tile lines.
bool IsInRect(const ADMRect& rect, const ADMPoint& point) {
    if (g->objectEmpty) return false;
    return rect.left < point.x && point.x < rect.right && rect.top < point.y && point.y < rect.bottom;
}

// When LimitCheck fails, the changed value is set to just fit kPlotAreaLimit, 0.02 short for
// sizes; if that still fails, the other size is cut too. Only origin changes are then floored.
void LimitCheck2(int32_t id, float startX, float startY) {
    if (!LimitCheck(false, 0)) {
        switch (id) {
            case kPlotCopyWidth:
                W() = kPlotAreaLimit - X() - 0.02f;
                CalcObjectSize(kPlotCopyWidth);
                if (!LimitCheck(false, 0)) {
                    H() = kPlotAreaLimit - Y() - 0.02f;
                    CalcObjectSize(kPlotCopyHeight);
                }
                break;
            case kPlotCopyHeight:
                H() = kPlotAreaLimit - Y() - 0.02f;
                CalcObjectSize(kPlotCopyHeight);
                if (!LimitCheck(false, 0)) {
                    W() = kPlotAreaLimit - X() - 0.02f;
                    CalcObjectSize(kPlotCopyWidth);
                }
                break;
            case kPlotOriginX: X() = kPlotAreaLimit - W(); break;
            case kPlotOriginY: Y() = kPlotAreaLimit - H(); break;
            default: break;
        }
    }
    // A move stops at the sheet's origin, or where it began when it began beyond it.
    auto floorAt = [](float& value, float start) {
        // Example: start 5 and value -3 give 0; start -4 and value -6 give -4; start -4 and value
        // -2 stays -2.
        if (value >= 0) return;
        if (start >= 0)
            value = 0;
        else if (value < start)
            value = start;
    };
    if (id == kPlotOriginX) floorAt(X(), startX);
    if (id == kPlotOriginY) floorAt(Y(), startY);
}

// Each valid line is spanned across the plot area in sheet units, mapped to preview pixels,
// widened 3 pixels each side and tested with IsInRect; outside tile setup mode, or with no hit,
// index is left as it was.
bool IsInTilLine(bool vertical, const ADMPoint& point, int32_t* index) {
    if (!IsTileSetupMode()) return false;
    for (int32_t i = 0; i < kTileLineCount; ++i) {
        if (!IsValidTileLine(vertical, i)) continue;
        AIRealRect line{};
        if (vertical)
            SetRealRectValue(&line, g->tileLineX[i], kPlotAreaLimit, g->tileLineX[i], 0);
        else
            SetRealRectValue(&line, kPlotAreaLimit, g->tileLineY[i], 0, g->tileLineY[i]);
        AIRealRect pixels{};
        MatrixXformRect(&g->screenMatrix, &line, &pixels);
        SwapRealRect(&pixels);
        if (vertical) {
            pixels.left -= 3;
            pixels.right += 3;
        } else {
            pixels.top -= 3;
            pixels.bottom += 3;
        }
        ADMRect area{};
        RealRect2Rect(&pixels, &area);
        if (IsInRect(area, point)) {
            *index = i;
            return true;
        }
    }
    return false;
}

void DragTileLine(bool vertical, int32_t index, float startPosition, float dx, float dy) {
    // Out-of-range indices, such as the -1 kept when no line is picked, do nothing.
    if (index < 0 || index >= kTileLineCount) return;
    const float delta = vertical ? dx : dy;
    // With a nonzero size type the line at index i sits at i + 1 tile sizes, so the size becomes
    // the new position over i + 1. Example: index 2 starting at 300, dragged 30, gives tiles of
    // 110.
    if (g->tileSizeType != 0) {
        float& size = vertical ? g->tileWidth : g->tileHeight;
        size = (startPosition + delta) / (float)(index + 1);
        const int32_t id = vertical ? kPlotTileWidth : kPlotTileHeight;
        SetValue(PlotItemRef(id), size);
        NotifyPlotItem(id);
        return;
    }
    float* lines = vertical ? g->tileLineX : g->tileLineY;
    // Otherwise only this line moves, to a position LimitTileLine allows.
    lines[index] = LimitTileLine(vertical, index, startPosition + delta);
}

// Returns whether the zoom changed. Zooming out takes the first preset below the shown percent
// scanning from the start, a click in the first preset above it scanning from the end, and a band
// fits the view.
bool ZoomAtRelease(bool zoomOut, bool click, AIRealPoint& start, const AIRealPoint& end) {
    if (zoomOut) {
        if (g->zoom <= kSmallestZoom) return false;
        const double percent = ShownZoomPercent();
        for (int k = 0; k < kZoomPresetCount; ++k)
            if (kZoomPresets[k] < percent) {
                g->zoom = kZoomPresets[k] / 100;
                return true;
            }
        return false;
    }
    if (click) {
        if (g->zoom >= kLargestZoom) return false;
        const double percent = ShownZoomPercent();
        for (int k = kZoomPresetCount - 1; k >= 0; --k)
            if (kZoomPresets[k] > percent) {
                g->zoom = kZoomPresets[k] / 100;
                return true;
            }
        return false;
    }
    // The smaller ratio wins so the whole band shows; a zero side gives INFINITY and leaves the
    // other side to decide. Example: a view 400 by 300 and a band 100 by 50 give 4 and 6, so 4
    // goes to LimitZoom.
    const double w = std::fabs(end.h - start.h), h = std::fabs(end.v - start.v);
    const double byWidth = w > 0 ? g->artViewWidth / w : INFINITY;
    const double byHeight = h > 0 ? g->artViewHeight / h : INFINITY;
    g->zoom = LimitZoom(std::min(byWidth, byHeight));
    // start becomes the band's center for CenterPreviewOn.
    start = AIRealPoint{(AIReal)((start.h + end.h) / 2), (AIReal)((start.v + end.v) / 2)};
    return true;
}

double ShownZoomPercent() {
    char text[65] = "";
    if (ADMItemRef field = PreviewToolItem(kPlotZoomText)) sADMItem->GetText(field, text, 64);
    double percent = 0;
    // Falls back to the zoom times 100 when the text doesn't parse.
    if (!ParseZoomPercent(text, &percent)) percent = g->zoom * 100;
    return percent;
}

void CenterPreviewOn(const AIRealPoint& center) {
    char text[32];
    FormatZoomText(g->zoom, text, sizeof text);
    if (ADMItemRef field = PreviewToolItem(kPlotZoomText)) sADMItem->SetText(field, text);
    // Example: view width 400 at zoom 2 shows 200 units, so a center at 500 scrolls to x 400,
    // clamped between 0 and the bar's maximum.
    const double visibleW = g->artViewWidth / g->zoom, visibleH = g->artViewHeight / g->zoom;
    SetPreviewScrollRange(kPlotHorizontalScroll, visibleW);
    SetPreviewScrollRange(kPlotVerticalScroll, visibleH);
    ADMItemRef hBar = PreviewToolItem(kPlotHorizontalScroll), vBar = PreviewToolItem(kPlotVerticalScroll);
    if (hBar == nullptr || vBar == nullptr) return;
    const double maxH = sADMItem->GetMaxFloatValue(hBar), maxV = sADMItem->GetMaxFloatValue(vBar);
    const double x = std::clamp(center.h - (g->artViewWidth / 2.0) / g->zoom, 0.0, std::max(0.0, maxH));
    const double y = std::clamp(center.v - (g->artViewHeight / 2.0) / g->zoom, 0.0, std::max(0.0, maxV));
    sADMItem->SetFloatValue(vBar, (float)(maxV - y));
    sADMItem->SetFloatValue(hBar, (float)(IsLeftBottomOrigin() ? x : maxH - x));
    NotifyPlotItem(kPlotHorizontalScroll);
    NotifyPlotItem(kPlotVerticalScroll);
}

// Each preview mouse event goes to the current tool's tracker; with no matching tool it is
// dropped, and true is returned either way.
ASBoolean ArtViewTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    (void)item;
    if (IsArrowTool())
        ArrowTracker(tracker);
    else if (IsDirectArrowTool())
        DirectArrowTracker(tracker);
    else if (IsZoomTool())
        ZoomTracker(tracker);
    else if (IsHandTool())
        HandTracker(tracker);
    return true;
}
