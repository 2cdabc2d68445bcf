// Trackers of the plot dialog: the three tab strips, the resize box, and the entries of the separation list
// (switching an entry on or off, its condition column, fill or stroke titles, and dragging it to a new place).
#include <cstring>

#include "ADMDialog.h"
#include "ADMEntry.h"
#include "ADMItem.h"
#include "ADMList.h"
#include "ADMTracker.h"
#include "DialogLayout.h"
#include "Globals.h"
#include "HostSuites.h"
#include "LayoutSize.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "Predicates.h"
#include "TabStripKeys.h"

namespace {

ADMItemRef TrackerItem(int32_t id) { return PlotItemRef(id); }

// The tab under h among count tabs with the given borders, or -1.
int32_t TabAt(const int32_t* borders, int32_t count, int32_t h) {
    // borders holds count + 1 edges, and tab i covers [borders[i], borders[i + 1]); with borders
    // {0, 60, 120}, h = 60 gives tab 1 and h = 120 gives -1.
    for (int32_t i = 0; i < count; ++i)
        if (h >= borders[i] && h < borders[i + 1]) return i;
    return -1;
}

// Runs the default tracking and reports whether a tab was chosen: the one under a button-down in the tab row, or
// the one a key turns to (of the strip's count tabs with the given borders, current open). open(tab) opens it.
template <class Open>
ASBoolean TrackTabs(ADMItemRef item, ADMTrackerRef tracker, bool allowed, const int32_t* borders, int32_t count,
                    int32_t current, Open&& open) {
    // The default tracking runs even on a disabled strip. A key turn is checked before a click,
    // and only a button-down in the top 15 pixels of the strip picks a tab by position.
    sADMItem->DefaultTrack(item, tracker);
    if (!allowed) return false;
    int32_t tab = TabForKey(tracker, count, current);
    if (tab < 0) {
        if (sADMTracker->GetAction(tracker) != kADMButtonDownAction) return false;
        ADMPoint point{};
        sADMTracker->GetPoint(tracker, &point);
        if (point.y > 15) return false;
        tab = TabAt(borders, count, point.x);
        if (tab < 0) return false;
    }
    open(tab);
    return true;
}

// The screen point and dialog rectangle taken at the resize box's button-down; later events of the
// same drag measure growth from them.
ADMPoint sResizeStart{};
ADMRect sResizeBounds{};
// Set by a button-down in the separation list outside its clickable columns; only then may moving
// the mouse start a drag.
bool sDragPermit = false;

bool InRect(const ADMRect& r, const ADMPoint& p) {
    return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

void SetListCursor(ADMEntryRef entry, const ADMPoint& p) {
    ADMItemRef item = TrackerItem(kPlotSeparationList);
    if (item == nullptr) return;
    // Cursor 130 shows over the columns a click acts on: the switch column, the color column on a
    // color list, and the condition column on a media or tool list. Elsewhere it is 131 while no
    // drag runs and 132 during one.
    int32_t cursor = g->sepDragIndex == 0 ? 131 : 132;
    if (p.x <= 19)
        cursor = 130;
    else if (IsColorList() && p.x >= 20 && p.x < 57)
        cursor = 130;
    else if (p.x >= 192 && p.x <= 346 && IsMediaOrToolSelectedList())
        cursor = 130;
    (void)entry;
    sADMItem->SetCursorID(item, g->pluginRef, cursor);
}

bool* InUseFlag(int32_t index) {
    // An index beyond the current list's count gives null, and a list that is neither the layer
    // nor the tile list counts as the color list.
    if (IsLayerList()) return index < g->layerCount ? &g->layerList[index].output : nullptr;
    if (IsTileList()) return index < g->tileCount ? &g->tileList[index].output : nullptr;
    return index < g->colorCount ? &g->colorList[index].output : nullptr;
}

void ChangeCutMode(ADMEntryRef entry) {
    // The flag flip is followed by the emptiness check and the size recomputation before the size
    // fields are written, so the fields show the sizes with the entry switched.
    bool* inUse = InUseFlag(sADMEntry->GetIndex(entry));
    if (inUse == nullptr) return;
    *inUse = !*inUse;
    sADMEntry->SetPictureID(entry, 128);
    sADMEntry->Invalidate(entry);
    ObjectEmptyCheck();
    CalcObjectSize(kPlotSeparationList);
    SetValue(TrackerItem(kPlotCopyWidth), g->scaleX / 100 * g->originalWidth);
    SetValue(TrackerItem(kPlotCopyHeight), g->scaleY / 100 * g->originalHeight);
    SetValue(TrackerItem(kPlotWholeWidth), g->objectWidth);
    SetValue(TrackerItem(kPlotWholeHeight), g->objectHeight);
    NotifyPlotItem(kPlotPreview);
}

// target is a gap between records as they stand before the move; the record ends up at target when
// moving up the list and at target - 1 when moving down. A B C D with s = 0, target = 3 gives B C
// A D; s = 3, target = 1 gives A D B C; a target of s or s + 1 changes nothing.
template <class T>
void MoveRecord(T* records, int32_t s, int32_t target) {
    const T moved = records[s];
    if (s > target) {
        std::memmove(&records[target + 1], &records[target], sizeof(T) * (size_t)(s - target));
        records[target] = moved;
    } else if (s < target) {
        std::memmove(&records[s], &records[s + 1], sizeof(T) * (size_t)(target - 1 - s));
        records[target - 1] = moved;
    }
}

void DragMoveEntry(ADMListRef list, ADMEntryRef entry, int32_t target) {
    const int32_t s = sADMEntry->GetIndex(entry);
    if (s == target) return;
    const char* title = "";
    int32_t at = s > target ? target : target - 1;
    if (IsLayerList()) {
        MoveRecord(g->layerList, s, target);
        title = g->layerList[at].title;
    } else if (IsTileList()) {
        MoveRecord(g->tileList, s, target);
        title = g->tileList[at].title;
    } else {
        MoveRecord(g->colorList, s, target);
        title = ColorEntryTitle(g->colorList[at]);
    }
    // Inserting at target before destroying the old entry keeps both list indices in the pre-move
    // numbering, so the new entry lands at `at`, like the record. IDs are then renumbered from 1
    // in list order.
    if (ADMEntryRef inserted = sADMList->InsertEntry(list, target)) sADMEntry->SetText(inserted, title);
    sADMEntry->Destroy(entry);
    for (ADMInt32 i = 0, n = sADMList->NumberOfEntries(list); i < n; ++i)
        if (ADMEntryRef e = sADMList->IndexEntry(list, i)) sADMEntry->SetID(e, i + 1);
}

}  // namespace

ASBoolean DispTabTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    return TrackTabs(item, tracker, true, g->dispTabEdges, 2, g->dispTab,
                     [](int32_t tab) { g->dispTab = (uint8_t)tab; });
}

ASBoolean OptionTabTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    return TrackTabs(item, tracker, IsNormalMode() || IsTileSetupMode(), g->optionTabEdges, IsTomboModel() ? 3 : 2,
                     g->optionTab, [](int32_t tab) { g->optionTab = (int16_t)tab; });
}

ASBoolean SeparationTabTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    return TrackTabs(item, tracker, !IsTileListMode(), g->separationTabEdges, g->tileCount != 0 ? 3 : 2, g->separation,
                     [](int32_t tab) { g->separation = (uint8_t)tab; });
}

ASBoolean ResizeBoxTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    sADMItem->SetCursorID(item, g->pluginRef, 134);
    const ADMAction action = sADMTracker->GetAction(tracker);
    ADMPoint point{};
    sADMTracker->GetPoint(tracker, &point);
    // Screen coordinates keep the measured travel independent of where the box sits once the
    // dialog has been resized.
    sADMItem->LocalToScreenPoint(item, &point);
    if (action == kADMButtonDownAction) {
        sResizeStart = point;
        sADMDialog->GetLocalRect(g->plotDialog, &sResizeBounds);
        return false;
    }
    const bool held = sADMTracker->GetMouseState(tracker) == 1 || action == kADMMouseMovedDownAction;
    if (action != kADMButtonUpAction && !held) return false;
    // Growth is the dialog's size at button-down plus the mouse travel, less the base size, and
    // never negative. A dialog 40 wider than base, dragged 10 further right, grows by 50, making
    // the preview kPreviewBaseWidth + 50 wide.
    const int32_t dx = point.x - sResizeStart.x, dy = point.y - sResizeStart.y;
    ADMPoint growth{sResizeBounds.right - sResizeBounds.left + dx - kPlotDialogBaseWidth,
                    sResizeBounds.bottom - sResizeBounds.top + dy - kPlotDialogBaseHeight};
    if (growth.x < 0) growth.x = 0;
    if (growth.y < 0) growth.y = 0;
    if (kPreviewBaseWidth + growth.x == g->artViewWidth && kPreviewBaseHeight + growth.y == g->artViewHeight)
        return false;
    g->artViewWidth = kPreviewBaseWidth + growth.x;
    g->artViewHeight = kPreviewBaseHeight + growth.y;
    ResizeDialog(g->plotDialog, IsLeftBottomOrigin() ? kPlotDlgLeftID : kPlotDlgRightID, &growth);
    ResizeDialog(g->plotDialog, kPlotDlgID, &growth);
    for (int32_t id : {kPlotHorizontalScroll, kPlotVerticalScroll}) {
        ADMItemRef bar = TrackerItem(id);
        if (bar == nullptr) continue;
        const float size = (float)(id == kPlotHorizontalScroll ? g->artViewWidth : g->artViewHeight);
        // Scrolling tops out at the area limit less the visible size; a 300-wide view steps by 10
        // and pages by 150.
        sADMItem->SetMaxFloatValue(bar, kPlotAreaLimit - size);
        sADMItem->SetSmallIncrement(bar, size / 30);
        sADMItem->SetLargeIncrement(bar, size * 0.5f);
    }
    NotifyPlotItem(kPlotZoomText);
    sADMDialog->Size(g->plotDialog, kPlotDialogBaseWidth + growth.x, kPlotDialogBaseHeight + growth.y);
    sADMDialog->Invalidate(g->plotDialog);
    return false;
}

ASBoolean SeparationListTrackProc(ADMEntryRef entry, ADMTrackerRef tracker) {
    ADMPoint point{};
    sADMTracker->GetPoint(tracker, &point);
    // Every event stores the current point here, so the drag test below looks at where the mouse
    // is now.
    g->sepDragStart = point;
    SetListCursor(entry, point);
    ADMListRef list = sADMEntry->GetList(entry);
    switch (sADMTracker->GetAction(tracker)) {
        case kADMButtonDownAction:
            sDragPermit = false;
            if (point.x <= 19) {
                ChangeCutMode(entry);
                return false;
            }
            if (point.x >= 192 && point.x <= 346 && IsMediaOrToolSelectedList()) {
                // A press on the condition column tags the entry with user data 1 and is the only
                // case that returns true.
                sADMEntry->SetUserData(entry, reinterpret_cast<ADMUserData>(1));
                return true;
            }
            if (IsColorList() && point.x >= 21 && point.x < 57) {
                // The color column is split at 40: the left part sets the separation flag and the
                // right part clears it.
                g->colorSeparationFlag = point.x < 40;
                ColorSeparation(list, false);
                return false;
            }
            sDragPermit = true;
            return false;
        case kADMMouseMovedDownAction: {
            sADMEntry->GetBoundsRect(entry, &g->sepDragFrame);
            const int32_t e = g->sepDragFrame.bottom - g->sepDragFrame.top;
            if (e <= 0) return false;
            const int32_t v = point.y;
            // The pointer's height is measured in whole entries, rounded to nearest and away from
            // zero at the halves: with e = 16, y = 25 gives 2 and y = -9 gives -1. The target is
            // clamped to 0..n, n being the gap after the last entry, and is stored relative to the
            // entry.
            const int32_t offset = v >= 0 ? (v + e / 2) / e : (v - e / 2) / e;
            const int32_t i = sADMEntry->GetIndex(entry), n = sADMList->NumberOfEntries(list);
            int32_t target = i + offset;
            if (target < 0) target = 0;
            if (target > n) target = n;
            g->sepDragTarget = target - i;
            ADMRect local{};
            sADMEntry->GetLocalRect(entry, &local);
            // sepDragIndex goes from 0 to 1 once a permitted press has left the entry's rectangle,
            // then from 1 or 2 to 2 on each further move; a release from 1 or 2 sets it to 3.
            if (g->sepDragIndex == 0 && sDragPermit && !InRect(local, g->sepDragStart))
                g->sepDragIndex = 1;
            else if (g->sepDragIndex == 1 || g->sepDragIndex == 2)
                g->sepDragIndex = 2;
            if (g->sepDragIndex != 0)
                if (ADMItemRef frame = TrackerItem(kPlotDragFrame)) sADMItem->Invalidate(frame);
            return false;
        }
        case kADMButtonUpAction:
            if (g->sepDragIndex != 1 && g->sepDragIndex != 2) return false;
            g->sepDragIndex = 3;
            if (ADMItemRef frame = TrackerItem(kPlotDragFrame)) sADMItem->Invalidate(frame);
            DragMoveEntry(list, entry, sADMEntry->GetIndex(entry) + g->sepDragTarget);
            NotifyPlotItem(kPlotPreview);
            // The dragged entry may be gone now: nothing may notify it any more.
            return false;
        default: sADMEntry->DefaultTrack(entry, tracker); return false;
    }
}
