// Tiling of the plot dialog: the separation of the plotted art into one group per tile, the tiling items'
// notify procedures, the division lines in the preview and the picture of the tile list.
#include "Tiling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "ADMDrawer.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "AIArt.h"
#include "AIDrawArt.h"
#include "AILayer.h"
#include "AIMessages.h"
#include "AIPath.h"
#include "AIPathStyle.h"
#include "AITag.h"
#include "ArtPreparation.h"
#include "DialogHandlers.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Matrices.h"
#include "Memory.h"
#include "OtherPluginCall.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "Predicates.h"
#include "PreviewColours.h"
#include "Selection.h"
#include "TextFill.h"

namespace {

// Items of the tiling tab.
enum : int32_t { kEqualTilesRadio = 85, kFreeTilesRadio = 86, kTileShowSizeCheck = 91 };

// ---------------------------------------------------------------------------------------------- layers

bool IsWorkLayer(AILayerHandle layer) {
    // A null handle never counts as a work layer, even while g->workLayer or g->subWorkLayer is
    // null; g->tileWorkLayer is not one of the two compared here.
    return layer != nullptr && (layer == g->workLayer || layer == g->subWorkLayer);
}

AIArtHandle LayerGroup(AILayerHandle layer) {
    AIArtHandle group = nullptr;
    // The layer's first art is the object that carries the tile tag and the parent that copies and
    // tile groups go into; a host error is raised.
    Exception(sAIArt->GetFirstArtOfLayer(layer, &group));
    return group;
}

// Every editable layer but the plot work layers is tagged and locked, so that the knife reaches only the
// copies on the temporary layer.
void LockAllLayer() {
    // A layer that is already locked gets no tag, so UnlockAllLayer later leaves it locked: the
    // tag marks exactly the layers this pass locked.
    for (AILayerHandle layer : DocumentLayers()) {
        if (IsWorkLayer(layer)) continue;
        ASBoolean editable = false;
        Exception(sAILayer->GetLayerEditable(layer, &editable));
        if (!editable) continue;
        // The tag is written before the layer is locked. Only the tag's presence is tested later,
        // never its empty value.
        Exception(sAITag->SetTag(LayerGroup(layer), kTileTag, "string", ""));
        Exception(sAILayer->SetLayerEditable(layer, false));
    }
}

// Unlocks every layer the separation locked; each layer is tried even when another fails.
int32_t UnlockAllLayer() {
    // Each layer runs in its own exception frame, so one failing layer does not stop the rest. The
    // first error is raised at the end so that the outer frame returns it.
    return WithExceptionFrame([] {
        int32_t first = 0;
        for (AILayerHandle layer : DocumentLayers()) {
            const int32_t error = WithExceptionFrame([&] {
                AIArtHandle group = LayerGroup(layer);
                char type[32] = "";
                // A failed type lookup means the layer has no tile tag, so it was not locked by
                // LockAllLayer and is left alone.
                if (sAITag->GetTagType(group, kTileTag, type, (int32_t)sizeof type) != kNoErr) return;
                Exception(sAITag->RemoveTag(group, kTileTag));
                Exception(sAILayer->SetLayerEditable(layer, true));
            });
            // Only the first nonzero error is kept; later ones are dropped.
            if (first == 0) first = error;
        }
        Exception(first);
    });
}

// Together with LockAllLayer, locking these leaves the temporary layer as the only editable layer
// while the knife runs. Null layers are skipped.
void SetWorkLayersEditable(bool editable) {
    for (AILayerHandle layer : {g->workLayer, g->subWorkLayer, g->tileWorkLayer})
        if (layer != nullptr) Exception(sAILayer->SetLayerEditable(layer, editable));
}

// Without a plot work layer there is nothing that could have been lost, so the test passes.
// Otherwise the layer is searched for among the document's layers after the knife has run.
bool WorkLayerExists() {
    if (g->workLayer == nullptr) return true;
    for (AILayerHandle layer : DocumentLayers())
        if (layer == g->workLayer) return true;
    return false;
}

// The host's knife: the plug-in behind the menu item of that name runs it on the selected path.
int32_t MenuExecute() { return OtherPluginCall(kKnifeMenuItemName, kCallerAIMenu, kSelectorAIGoMenuItem); }

// ------------------------------------------------------------------------------------- plot entries

struct PlotEntry {
    // art is the entry's group, which is duplicated onto the temporary layer; paths holds count
    // collected paths, whose bounds and saved styles are read.
    AIArtHandle art;
    PathInfo* paths;
    int32_t count;
};

// The entries in use of the list the plot dialog shows (layers, else colours), in list order.
std::vector<PlotEntry> EntriesInUse() {
    // The vector is built anew on each call from the output flags at that moment, so skipped
    // entries never appear.
    std::vector<PlotEntry> entries;
    // Which list is used follows IsLayerList: layers when it holds, colours otherwise.
    if (IsLayerList()) {
        for (int16_t i = 0; i < g->layerCount; ++i)
            if (g->layerList[i].output)
                entries.push_back({g->layerList[i].group, g->layerList[i].pathInfo, g->layerList[i].pathCount});
    } else {
        for (int16_t i = 0; i < g->colorCount; ++i)
            if (g->colorList[i].output)
                entries.push_back({g->colorList[i].group, g->colorList[i].pathInfo, g->colorList[i].pathCount});
    }
    return entries;
}

// The comparisons are inclusive and assume y-up rectangles (top ≥ bottom), so rectangles that only
// share an edge, such as a.right == b.left, count as overlapping.
bool Overlaps(const AIRealRect& a, const AIRealRect& b) {
    return a.left <= b.right && a.right >= b.left && a.bottom <= b.top && a.top >= b.bottom;
}

// Orders the corners whatever order they come in, e.g. {5, 2, 1, 8} becomes left 1, top 8, right
// 5, bottom 2.
AIRealRect Normalised(const AIRealRect& r) {
    return AIRealRect{std::min(r.left, r.right), std::max(r.top, r.bottom), std::max(r.left, r.right),
                      std::min(r.top, r.bottom)};
}

// Largest number first: each record is swapped with any later one of a larger number.
void SortTilesByNumber() {
    // Equal numbers are never swapped. Example: numbers 1, 3, 2 become 3, 1, 2 after the first
    // pass and 3, 2, 1 after the second. MakeOffscreenForTile walks the list from the end, so it
    // meets the smallest number first.
    for (int16_t i = 0; i < g->tileCount; ++i)
        for (int16_t k = (int16_t)(i + 1); k < g->tileCount; ++k)
            if (g->tileList[k].tileNumber > g->tileList[i].tileNumber) std::swap(g->tileList[i], g->tileList[k]);
}

void TileTitle(long number, char* title, size_t size) {
    // The number fills the single integer placeholder of the localized "<kTileIDText>" text,
    // written into title within size.
    const long values[1] = {number};
    FillIntegerPlaceholders(Tag2Msg("<kTileIDText>"), values, 1, title, size);
}

// One tile: its frame cuts copies of the plotted art on a temporary layer, and the pieces inside the frame
// move into the tile's group.
void SeparateOneTile(long c, long r, AIArtHandle tileTop, AIArtHandle** selection, long* selectionCount,
                     AILayerHandle* temporary) {
    // GetTileFrame also resets the notch squares kept in TileGeometry. IsInsidePath reads those
    // squares below, so no other frame may be built between this call and the inside tests.
    const long number = GetTileNumber(c, r);
    TileFrameInfo frame{};
    TileMarkInfo marks{};
    GetTileFrame(c, r, &frame, &marks);

    // A fresh layer for each tile is written through temporary, so that SeparateTileImage can
    // delete it if this tile fails partway.
    Exception(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, temporary));
    Exception(sAILayer->SetCurrentLayer(*temporary));
    AIArtHandle group = LayerGroup(*temporary);
    AIArtHandle divide = nullptr;
    // The divide path is made with kPlaceAboveAll and then reordered into the temporary layer's
    // group.
    Exception(CreateDividePath(&frame, &divide));
    AIRealRect rect{};
    // rect is the frame's bounds in document coordinates. It drives the overlap test and becomes
    // the tile's tileRect.
    Exception(sAIArt->GetArtBounds(divide, &rect));

    const std::vector<PlotEntry> entries = EntriesInUse();
    bool touched = false;
    // The loop walks backwards and each copy goes inside on top, so the first entry ends topmost
    // and the copies keep the list's order. Every entry is copied even after touched is set.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        AIArtHandle copy = nullptr;
        Exception(sAIArt->DuplicateArt(entry->art, kPlaceInsideOnTop, group, &copy));
        // The test reads the original paths' bounds, not the copies'. Once one path overlaps the
        // frame, the remaining paths and entries are not tested.
        for (int32_t k = 0; k < entry->count && !touched; ++k) {
            AIRealRect bounds{};
            Exception(sAIArt->GetArtBounds(entry->paths[k].art, &bounds));
            touched = Overlaps(bounds, rect);
        }
    }

    // Nothing else may be selected when the knife runs: everything is deselected first, the divide
    // path is moved to the top of the group, and then it alone is selected.
    Exception(DeselectAll());
    Exception(sAIArt->ReorderArt(divide, kPlaceInsideOnTop, group));
    Exception(sAIArt->SetArtUserAttr(divide, kArtSelected, kArtSelected));

    // If the knife raises an error, the work layers stay locked here; the error path of
    // SeparateTileImage makes them editable again.
    SetWorkLayersEditable(false);
    // A tile whose frame touches no plotted path skips the knife. Its selection then holds only
    // the divide path, and no record is made for it.
    if (touched) Exception(MenuExecute());
    // kUnknownErr2 is the code SeparateTileImage treats as unrecoverable, leaving the document as
    // it is.
    if (!WorkLayerExists()) Exception(kUnknownErr2);
    SetWorkLayersEditable(true);

    // The previous tile's block is released and the outputs are reset before refilling, so a
    // failure in GetSelectedPathAll leaves null and zero behind, not a freed block.
    MyDisposePtr(*selection);
    *selection = nullptr;
    *selectionCount = 0;
    Exception(GetSelectedPathAll(selection, selectionCount));
    AIArtHandle tileGroup = nullptr;
    for (long k = 0; k < *selectionCount; ++k) {
        AIArtHandle art = (*selection)[k];
        if (art == divide) continue;  // an untouched tile, or a knife that found nothing to cut
        int16_t type = 0;
        Exception(sAIArt->GetArtType(art, &type));
        // Only paths and compound paths can become tile pieces; every other art type is skipped.
        if (type != kPathArt && type != kCompoundPathArt) continue;
        if (type == kPathArt) {
            // A member of a compound path goes with its compound path.
            AIArtHandle parent = nullptr;
            Exception(sAIArt->GetArtParent(art, &parent));
            int16_t parentType = 0;
            if (parent != nullptr) Exception(sAIArt->GetArtType(parent, &parentType));
            if (parentType == kCompoundPathArt) continue;
        }
        // Pieces outside the frame stay on the temporary layer and disappear when that layer is
        // deleted.
        if (!IsInsidePath(art, &frame)) continue;
        // The group and its record are created with the first piece inside the frame, so a tile
        // with no pieces adds nothing to g->tileList. The count rises only after SetMemory has
        // stored the record at index tileCount.
        if (tileGroup == nullptr) {
            Exception(sAIArt->NewArt(kGroupArt, kPlaceInsideOnBottom, tileTop, &tileGroup));
            TileTableFormat record{};
            TileTitle(number, record.title, sizeof record.title);
            record.output = true;
            record.tileNumber = (int32_t)number;
            record.group = tileGroup;
            record.tileRect = rect;
            for (int m = 0; m < 4; ++m) record.tileMarkRect[m] = marks.mark[m];
            Exception(SetMemory(&record, &g->tileList, g->tileCount));
            ++g->tileCount;
        }
        // Each piece goes to the bottom of the group, so the first piece moved ends on top.
        Exception(sAIArt->ReorderArt(art, kPlaceInsideOnBottom, tileGroup));
    }
    // temporary is cleared before the delete, so an error raised from here on does not make
    // SeparateTileImage delete the layer a second time.
    const AILayerHandle done = *temporary;
    *temporary = nullptr;
    Exception(sAILayer->DeleteLayer(done));
}

// ------------------------------------------------------------------------------------------ drawing

int32_t Pixel(double v, int32_t limit) {
    // Rounds half up and clamps to 0..limit, e.g. -3.2 gives 0, 10.5 gives 11, and 1e9 gives
    // limit.
    const double r = std::floor(v + 0.5);
    if (r < 0) return 0;
    return r > limit ? limit : (int32_t)r;
}

ADMRect SheetToScreenRect(double left, double top, double right, double bottom) {
    AIRealRect r{(AIReal)left, (AIReal)top, (AIReal)right, (AIReal)bottom};
    MatrixXformRect(&g->screenMatrix, &r, &r);
    SwapRealRect(&r);
    // Beyond the view nothing shows: keep the pixels to the view so that huge sheets draw the same.
    const int32_t w = g->artViewWidth + 1, h = g->artViewHeight + 1;
    // Example: with a view 400 wide the limit is 401, so a left edge at -50 becomes 0 and a right
    // edge at 9000 becomes 401.
    return ADMRect{Pixel(r.left, w), Pixel(r.top, h), Pixel(r.right, w), Pixel(r.bottom, h)};
}

// Unlike SheetToScreenRect this does no clamping; it only places text anchors.
ADMPoint SheetToScreenPoint(double x, double y) {
    AIRealPoint p{(AIReal)x, (AIReal)y};
    MatrixXformPoint(&g->screenMatrix, &p, &p);
    return ADMPoint{(int32_t)std::floor(p.h + 0.5), (int32_t)std::floor(p.v + 0.5)};
}

// Each valid line gets a strip from the line to line plus overlap in the button-face colour, then
// the line itself in black on top. A negative overlap from GetOverlap puts the strip before the
// line.
void DrawDivisionLines(ADMDrawerRef drawer, uint8_t vertical, float overlap) {
    const float* lines = vertical ? g->tileLineX : g->tileLineY;
    for (long k = 0; k < kTileLineCount; ++k) {
        if (!IsValidTileLine(vertical, k)) continue;
        const double at = lines[k], beyond = at + overlap;
        // The strip spans the whole plot area, 0 to kPlotAreaLimit, on the other axis.
        ADMRect strip = vertical ? SheetToScreenRect(at, kPlotAreaLimit, beyond, 0)
                                 : SheetToScreenRect(0, beyond, kPlotAreaLimit, at);
        sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
        sADMDrawer->FillRect(drawer, &strip);
        sADMDrawer->SetADMColor(drawer, kADMBlackColor);
        const ADMRect edge =
            vertical ? SheetToScreenRect(at, kPlotAreaLimit, at, 0) : SheetToScreenRect(0, at, kPlotAreaLimit, at);
        // The edge rectangle has no width (or height); its two corners are the ends of the line.
        const ADMPoint a{edge.left, edge.top}, b{edge.right, edge.bottom};
        sADMDrawer->DrawLine(drawer, &a, &b);
    }
}

// Marks of tile g.currentTile as squares through g.sheetMatrix: filled on the preview tab, outlined on the
// cut-line tab.
void DrawTileMark(ADMDrawerRef drawer) {
    // A current tile of -1, or one past the list after it shrinks, draws nothing.
    if (g->currentTile < 0 || g->currentTile >= g->tileCount) return;
    const TileTableFormat& tile = g->tileList[g->currentTile];
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    for (const AIRealRect& mark : tile.tileMarkRect) {
        if (!HaveTileMark(&mark)) continue;
        AIRealRect square{};
        GetTileMarkRect(&mark, &square);
        // g->sheetMatrix is the current tile's matrix, which MakeOffscreenForTile sets before it
        // calls this.
        MatrixXformRect(&g->sheetMatrix, &square, &square);
        SwapRealRect(&square);
        ADMRect pixels{};
        RealRect2Rect(&square, &pixels);
        if (IsPreviewTab())
            sADMDrawer->FillRect(drawer, &pixels);
        else
            sADMDrawer->DrawRect(drawer, &pixels);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------- separation

int32_t CreateDividePath(const TileFrameInfo* frame, AIArtHandle* path) {
    *path = nullptr;
    // The path is held locally, so on any error the partly built art is disposed and *path stays
    // null.
    AIArtHandle made = nullptr;
    const int32_t error = WithExceptionFrame([&] {
        Exception(sAIArt->NewArt(kPathArt, kPlaceAboveAll, nullptr, &made));
        AIPathSegment segments[10];
        for (int k = 0; k < 10; ++k) {
            const AIRealPoint sheet{(AIReal)frame->point[k].x, (AIReal)frame->point[k].y};
            AIRealPoint p{};
            Exception(Sheet2PathPoint(&sheet, &p));
            // Both direction handles sit on the anchor and corner is set, so the ten points form a
            // straight-edged polygon. Repeated trailing points of the frame add only zero-length
            // segments.
            segments[k] = AIPathSegment{p, p, p, 1};
        }
        Exception(sAIPath->SetPathSegmentCount(made, 10));
        Exception(sAIPath->SetPathSegments(made, 0, 10, segments));
        Exception(sAIPath->SetPathClosed(made, true));
        AIPathStyle style{};
        Exception(sAIPathStyle->GetPathStyle(made, &style));
        // With neither fill nor stroke the path only cuts and does not show.
        style.fillPaint = false;
        style.strokePaint = false;
        Exception(sAIPathStyle->SetPathStyle(made, &style));
    });
    if (error != 0) {
        // The result of DisposeArt is ignored, so the caller gets the original error.
        if (made != nullptr) sAIArt->DisposeArt(made);
        return error;
    }
    *path = made;
    return 0;
}

bool IsInsidePath(AIArtHandle art, const TileFrameInfo* frame) {
    AIArtHandle divide = nullptr;
    bool inside = false;
    // A fresh divide path is built only to read the frame's bounds. It is disposed after the frame
    // even on error, and then the error is raised.
    const int32_t error = WithExceptionFrame([&] {
        Exception(CreateDividePath(frame, &divide));
        AIRealRect area{};
        Exception(sAIArt->GetArtBounds(divide, &area));
        // A 0.1 tolerance lets pieces cut exactly on the frame count as inside, e.g. frame left
        // 100 and piece left 99.95.
        area.left -= 0.1;
        area.bottom -= 0.1;
        area.right += 0.1;
        area.top += 0.1;
        AIRealRect b{};
        Exception(sAIArt->GetArtBounds(art, &b));
        // This test uses the frame's bounding box, not its polygon, so the notched corners are
        // checked separately below.
        inside = b.left >= area.left && b.right <= area.right && b.bottom >= area.bottom && b.top <= area.top;
        // A piece lying wholly inside a notch square belongs to the neighbouring tile. The squares
        // are stored as corner and corner plus overlap, which may be negative, so each is
        // normalised after conversion to document coordinates.
        for (int16_t k = 0; inside && k < TileFrameCornerCount(); ++k) {
            AIRealRect notch{};
            Exception(Sheet2PathRect(&TileFrameCorners()[k], &notch));
            notch = Normalised(notch);
            if (b.left >= notch.left && b.right <= notch.right && b.bottom >= notch.bottom && b.top <= notch.top)
                inside = false;
        }
    });
    if (divide != nullptr) sAIArt->DisposeArt(divide);
    Exception(error);
    return inside;
}

int32_t GetSelectedPathAll(AIArtHandle** array, long* count) {
    *array = nullptr;
    *count = 0;
    // No art type is filtered here; SeparateOneTile picks the paths out of the result.
    std::vector<AIArtHandle> selected;
    const int32_t error = GetSelectedArtVector(&selected);
    if (error != 0) return error;
    AIArtHandle* block = nullptr;
    for (size_t k = 0; k < selected.size(); ++k) {
        // The block grows by one handle per call at index k. On failure it is released and the
        // outputs stay null and 0.
        const int32_t stored = SetMemory(&selected[k], &block, (int32_t)k);
        if (stored != 0) {
            MyDisposePtr(block);
            return stored;
        }
    }
    *array = block;
    *count = (long)selected.size();
    return 0;
}

int32_t SeparateTileImage() {
    AIArtHandle* selection = nullptr;
    long selectionCount = 0;
    AILayerHandle temporary = nullptr;
    AILayerHandle current = nullptr;
    // The result is ignored. A null current layer is simply not restored at the end.
    sAILayer->GetCurrentLayer(&current);
    const int32_t error = WithExceptionFrame([&] {
        // Tiles from an earlier separation are removed before any layer is locked.
        Exception(DisposeTile());
        LockAllLayer();
        g->tileCount = 0;
        // The tile work layer's group is the parent of every tile group.
        Exception(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &g->tileWorkLayer));
        AIArtHandle tileTop = LayerGroup(g->tileWorkLayer);

        // The separation cuts real paths: each gets back the style it was collected with. Only closed
        // paths can be cut into closed pieces.
        for (const PlotEntry& entry : EntriesInUse()) {
            for (int32_t k = 0; k < entry.count; ++k) {
                Exception(sAIPathStyle->SetPathStyle(entry.paths[k].art, &entry.paths[k].style));
                ASBoolean closed = false;
                Exception(sAIPath->GetPathClosed(entry.paths[k].art, &closed));
                // One open path aborts the whole separation before any cutting, through the error
                // path below.
                if (!closed) Exception(kTilingErr);
            }
        }

        // Index -1 starts the first column and row at 0. IsValidTileLine2 skips lines whose column
        // or row does not reach into the layout. Tile numbers come from GetTileNumber, not from
        // this loop order.
        for (long c = -1; c < kTileLineCount; ++c) {
            if (!IsValidTileLine2(1, c)) continue;
            for (long r = -1; r < kTileLineCount; ++r) {
                if (!IsValidTileLine2(0, r)) continue;
                SeparateOneTile(c, r, tileTop, &selection, &selectionCount, &temporary);
            }
        }

        Exception(UnlockAllLayer());
        Exception(SetPathInfo(2));
        // Sorted largest number first.
        SortTilesByNumber();
        // The block is released and nulled here, so the release after the frame does not free it a
        // second time.
        MyDisposePtr(selection);
        selection = nullptr;
        // When no tile received a piece, the error goes through the cleanup path, which also
        // removes the empty tile layer through DisposeTile.
        if (g->tileCount == 0) Exception(kTilingDataNotFoundErr);
    });
    MyDisposePtr(selection);
    if (error != 0) {
        if (error == kUnknownErr2) {
            // The plot work layer is gone: the document cannot be taken back, so it stays as it is.
            g->tileImageSeparated = true;
        } else {
            // The unlock runs in its own frame because a work layer may fail to unlock. Errors
            // during cleanup are dropped and the first error is returned.
            WithExceptionFrame([] { SetWorkLayersEditable(true); });
            UnlockAllLayer();
            // temporary is non-null only when SeparateOneTile failed before deleting its layer.
            if (temporary != nullptr) sAILayer->DeleteLayer(temporary);
            DisposeTile();
        }
    }
    // After kUnknownErr2 the current layer is left as the failed separation left it.
    if (current != nullptr && error != kUnknownErr2) sAILayer->SetCurrentLayer(current);
    return error;
}

// --------------------------------------------------------------------------------- tiling items

void TileSizeRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    RunHandler([&] {
        sADMItem->DefaultNotify(item, notifier);
        // The equal-tiles radio gives type 1; the free radio gives 0.
        g->tileSizeType = sADMItem->GetID(item) == kEqualTilesRadio ? 1 : 0;
        // Both radios are set from the type, so exactly one stays on whichever was clicked.
        if (ADMItemRef equal = PlotItemRef(kEqualTilesRadio)) sADMItem->SetBooleanValue(equal, g->tileSizeType != 0);
        if (ADMItemRef free = PlotItemRef(kFreeTilesRadio)) sADMItem->SetBooleanValue(free, g->tileSizeType == 0);
        // The width and height inputs are enabled only for equal tiles.
        for (int32_t id : {kPlotTileWidth, kPlotTileHeight})
            if (ADMItemRef size = PlotItemRef(id)) sADMItem->Enable(size, g->tileSizeType != 0);
        // Free mode keeps the current line positions so they can be dragged; equal mode rebuilds
        // them from the tile size.
        if (g->tileSizeType != 0) MakeTileLineAll();
        NotifyPlotItem(kPlotPreview);
    });
}

void TileSizeInputNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    RunHandler([&] {
        sADMItem->DefaultNotify(item, notifier);
        // Values set by the program stop after the default notification, so they do not reset the
        // lines.
        if (!IsUserChanged(notifier)) return;
        const float value = sADMItem->GetFloatValue(item);
        // Only the width and height inputs are bound to this procedure, so any id other than the
        // width is the height.
        if (sADMItem->GetID(item) == kPlotTileWidth)
            g->tileWidth = value;
        else
            g->tileHeight = value;
        // Rebuilding places every line at a multiple of the size again, which discards any
        // free-line positions.
        MakeTileLineAll();
        NotifyPlotItem(kPlotPreview);
    });
}

void TileShowSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    RunHandler([&] {
        sADMItem->DefaultNotify(item, notifier);
        // TilingLineDraw reads this flag to decide whether to print tile sizes.
        g->tilShowSize = sADMItem->GetBooleanValue(item);
        NotifyPlotItem(kPlotPreview);
    });
}

void BindTilingItems() {
    const struct {
        int32_t id;
        ADMItemNotifyProc proc;
    } bindings[] = {
        {kEqualTilesRadio, TileSizeRadioNotifyProc},  {kFreeTilesRadio, TileSizeRadioNotifyProc},
        {kPlotTileWidth, TileSizeInputNotifyProc},    {kPlotTileHeight, TileSizeInputNotifyProc},
        {kTileShowSizeCheck, TileShowSizeNotifyProc},
    };
    // Items missing from the dialog are skipped. Shared procedures tell their items apart by id.
    for (const auto& b : bindings)
        if (ADMItemRef item = PlotItemRef(b.id)) sADMItem->SetNotifyProc(item, b.proc);
}

// ------------------------------------------------------------------------------------------ preview

void TilingLineDraw(ADMDrawerRef drawer) {
    // Outside tile setup mode the preview shows no division lines.
    if (!IsTileSetupMode()) return;
    float ox = 0, oy = 0;
    uint8_t xPositive = 0, yPositive = 0;
    GetOverlap(&ox, &oy, &xPositive, &yPositive);
    DrawDivisionLines(drawer, 1, ox);
    DrawDivisionLines(drawer, 0, oy);

    // -1 stands for the column and row that start at 0; each valid line index adds one more.
    std::vector<long> columns{-1}, rows{-1};
    for (long k = 0; k < kTileLineCount; ++k) {
        if (IsValidTileLine(1, k)) columns.push_back(k);
        if (IsValidTileLine(0, k)) rows.push_back(k);
    }
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    for (long c : columns) {
        for (long r : rows) {
            const double x0 = c < 0 ? 0 : g->tileLineX[c], y0 = r < 0 ? 0 : g->tileLineY[r];
            // A tile's far edges are the next line, or the layout's end for the last tile.
            const double x1 = GetNextTileLine(1, (float)x0), y1 = GetNextTileLine(0, (float)y0);
            ADMPoint at = SheetToScreenPoint(x0, y0);
            // The number sits 12 pixels right of the low corner with a left-bottom origin, 12 left
            // otherwise, and 10 pixels up.
            at.x += IsLeftBottomOrigin() ? 12 : -12;
            at.y -= 10;
            char text[32];
            std::snprintf(text, sizeof text, "%ld", GetTileNumber(c, r));
            sADMDrawer->DrawText(drawer, text, &at);
            if (!g->tilShowSize) continue;
            char size[96];
            // Width and height are shown in the user's unit with two decimals.
            std::snprintf(size, sizeof size, "%.2f x %.2f", Point2Unit((float)(x1 - x0)), Point2Unit((float)(y1 - y0)));
            // The rectangle is built y-up, top y1 over bottom y0, before the transform.
            AIRealRect tile{(AIReal)x0, (AIReal)y1, (AIReal)x1, (AIReal)y0};
            MatrixXformRect(&g->screenMatrix, &tile, &tile);
            SwapRealRect(&tile);
            ADMRect box{};
            RealRect2Rect(&tile, &box);
            sADMDrawer->DrawTextCentered(drawer, size, &box);
        }
    }
}

void MakeOffscreenForTile(ADMDrawerRef drawer) {
    ADMImageRef image = nullptr;
    AIDrawArtAGMPort port{};
    // The loop sets g->currentTile to each drawn tile in turn, because DrawTileMark reads it; it
    // is restored afterwards even on error.
    const int32_t savedTile = g->currentTile;
    const int32_t error = WithExceptionFrame([&] {
        // The screen matrix is set first: the sheet and plot-area rectangles pass through it.
        MakeSheet2ScreenMatrix(&g->screenMatrix);
        AIRealRect sheet{0, g->sheetHeight, g->sheetWidth, 0}, area{0, kPlotAreaLimit, kPlotAreaLimit, 0};
        MatrixXformRect(&g->screenMatrix, &sheet, &sheet);
        MatrixXformRect(&g->screenMatrix, &area, &area);
        SwapRealRect(&sheet);
        SwapRealRect(&area);

        // A null image is reported as out of memory.
        image = sADMImage->Create(g->artViewWidth, g->artViewHeight);
        if (image == nullptr) Exception(kHostOutOfMemoryErr);
        ADMDrawerRef off = sADMImage->BeginADMDrawer(image);
        const ADMRect all{0, 0, g->artViewWidth, g->artViewHeight};
        ADMRect areaRect{}, sheetRect{};
        RealRect2Rect(&area, &areaRect);
        RealRect2Rect(&sheet, &sheetRect);
        // Three fills in this order: backdrop over the whole view, plot area in grey, then the
        // sheet in white on top.
        sADMDrawer->SetRGBColor(off, &kPreviewOuterBackdrop);
        sADMDrawer->FillRect(off, &all);
        sADMDrawer->SetRGBColor(off, &kPreviewPlotAreaGrey);
        sADMDrawer->FillRect(off, &areaRect);
        sADMDrawer->SetADMColor(off, kADMWhiteColor);
        sADMDrawer->FillRect(off, &sheetRect);
        sADMImage->EndADMDrawer(image);

        // The frame margins apply only while a frame is drawn.
        const float mw = g->frame ? Sheet2ScreenSize(g->frameMarginWidth) : 0;
        const float mh = g->frame ? Sheet2ScreenSize(g->frameMarginHeight) : 0;
        const float m = Sheet2ScreenSize(g->tilCutMargin);
        Exception(sAIDrawArt->CreateImagePort(g->artViewWidth, g->artViewHeight, &port));

        double offset = 0;
        bool any = false;
        AIRealRect layout{};
        // The list is sorted largest number first, so this walk meets the smallest number first.
        // Each output tile is shifted by the running offset: the screen heights of the tiles drawn
        // before it plus m each. The tiles thus stack in order of number.
        for (int32_t i = g->tileCount - 1; i >= 0; --i) {
            if (!g->tileList[i].output) continue;
            g->currentTile = i;
            AIRealRect bounds{};
            // Called after g->currentTile is set, this sets g->sheetMatrix and the bounds for that
            // tile; the stacking shift is added after it.
            Exception(MakePath2ScreenMatrix(&g->sheetMatrix, &bounds));
            MatrixConcatTranslate(&g->sheetMatrix, 0, -offset);
            const AIRealMatrix drawMatrix = g->sheetMatrix;
            AIRealRect t{};
            MatrixXformRect(&g->sheetMatrix, &bounds, &t);
            SwapRealRect(&t);

            // The marks go into the image before the tile's art is copied in.
            if (g->tilMark) {
                off = sADMImage->BeginADMDrawer(image);
                DrawTileMark(off);
                sADMImage->EndADMDrawer(image);
            }
            const AIRealPoint none{0, 0};
            Exception(DrawArt(&drawMatrix, &none, &port));
            CopyArtPort(image, &port);

            off = sADMImage->BeginADMDrawer(image);
            sADMDrawer->SetADMColor(off, kADMBlackColor);
            if (g->frame) {
                // The frame grows by the margins on every side; screen top is the smaller value,
                // so it moves up by subtracting.
                AIRealRect grown{t.left - mw, t.top - mh, t.right + mw, t.bottom + mh};
                ADMRect frame{};
                RealRect2Rect(&grown, &frame);
                sADMDrawer->DrawRect(off, &frame);
            }
            char text[32];
            std::snprintf(text, sizeof text, "%d", (int)g->tileList[i].tileNumber);
            const ADMPoint at = IsLeftBottomOrigin()
                                    ? ADMPoint{(int32_t)std::lround(t.left + 12), (int32_t)std::lround(t.bottom - 10)}
                                    : ADMPoint{(int32_t)std::lround(t.right - 12), (int32_t)std::lround(t.bottom - 10)};
            sADMDrawer->DrawText(off, text, &at);
            sADMImage->EndADMDrawer(image);

            // layout becomes the union of the tiles' screen rectangles; top takes the minimum and
            // bottom the maximum because the screen's y axis runs downwards.
            if (!any) {
                layout = t;
                any = true;
            } else {
                layout.top = std::min(layout.top, t.top);
                layout.left = std::min(layout.left, t.left);
                layout.right = std::max(layout.right, t.right);
                layout.bottom = std::max(layout.bottom, t.bottom);
            }
            offset += (t.bottom - t.top) + m;
        }
        // The port is zeroed after destruction, so the cleanup after the frame does not destroy it
        // again.
        sAIDrawArt->DestroyImagePort(&port);
        port = AIDrawArtAGMPort{};

        // The union is kept as g->artViewRect and outlined in the blue pattern.
        RealRect2Rect(&layout, &g->artViewRect);
        off = sADMImage->BeginADMDrawer(image);
        sADMDrawer->SetRGBColor(off, &kPreviewLayoutBoundsBlue);
        DrawPatternRect(off, &g->artViewRect, 2);
        if (g->dragRectShown) {
            // A swapped copy is drawn; g->dragRect itself stays unchanged.
            ADMRect band = g->dragRect;
            SwapRect(&band);
            sADMDrawer->SetADMColor(off, kADMBlackColor);
            DrawPatternRect(off, &band, 2);
        }
        sADMImage->EndADMDrawer(image);
        const ADMPoint origin{0, 0};
        sADMDrawer->DrawADMImage(drawer, image, &origin);
    });
    g->currentTile = savedTile;
    if (port.port != nullptr) sAIDrawArt->DestroyImagePort(&port);
    if (image != nullptr) sADMImage->Destroy(image);
    // The error is raised only after the current tile, port and image are restored or released.
    Exception(error);
}
