// The plot dialog's layout model beside the size conversions: the sheet and plot-area checks, the empty
// layout, values into edit items, the separation lists, the start values and the zoom texts.
#include "PlotDialogModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ADMEntry.h"
#include "ADMItem.h"
#include "ADMList.h"
#include "CautionDialogs.h"
#include "FieldLimits.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "NumericLocale.h"
#include "PlotDialog.h"
#include "PlotLists.h"
#include "Predicates.h"

namespace {

void EnableItem(int32_t id, bool enable) {
    if (ADMItemRef item = PlotItemRef(id)) sADMItem->Enable(item, enable);
}

// The index must be below the current list's count; it is not checked here.
bool EntryInUse(int16_t index) {
    if (IsLayerList()) return g->layerList[index].output;
    if (IsTileList()) return g->tileList[index].output;
    return g->colorList[index].output;
}

// The layer list and the tile list are tested first, and the colour list is the fallback for every
// other kind.
int16_t CurrentListCount() {
    if (IsLayerList()) return g->layerCount;
    if (IsTileList()) return g->tileCount;
    return g->colorCount;
}

void ClearList(ADMListRef list) {
    // Entries are removed from the last one back, so that the remaining entries' indexes do not
    // shift while the loop runs.
    for (ADMInt32 n = sADMList->NumberOfEntries(list); n > 0; --n) sADMList->RemoveEntry(list, n - 1);
}

void AddEntry(ADMListRef list, int32_t index, const char* title) {
    ADMEntryRef entry = sADMList->InsertEntry(list, index);
    if (entry == nullptr) return;
    // Entry IDs start at 1 (index + 1). ColorSeparation looks entries up by that ID when it
    // renames them.
    sADMEntry->SetID(entry, index + 1);
    sADMEntry->SetText(entry, title);
}

}  // namespace

const char* ColorEntryTitle(const ColorTableFormat& record) {
    const bool fill = g->colorSeparationFlag;
    // A side that is not painted would name the entry "None": the painted side names it instead (cut lines are
    // strokes without fill, and two of them would otherwise read the same).
    const bool painted = fill ? record.fillPaint : record.strokePaint;
    const bool otherPainted = fill ? record.strokePaint : record.fillPaint;
    // For example, in a fill-separated list, an entry with no fill but a painted stroke is named
    // by its stroke title.
    if (!painted && otherPainted) return fill ? record.strokeTitle : record.fillTitle;
    return fill ? record.fillTitle : record.strokeTitle;
}

ADMItemRef PlotItemRef(int32_t id) {
    // Item IDs 1 to kPlotItemCount map to plotItemRef[id - 1]. With no dialog open, or an ID out
    // of range, the answer is null and every wrapper below does nothing.
    if (g->plotDialog == nullptr || id < 1 || id > kPlotItemCount) return nullptr;
    return g->plotItemRef[id - 1];
}

void NotifyPlotItem(int32_t id) {
    // The user-changed notifier runs the item's notify procedure as if the person had changed it.
    if (ADMItemRef item = PlotItemRef(id)) sADMItem->SendNotify(item, kADMUserChangedNotifier);
}

void ShowPlotItem(int32_t id, bool show) {
    if (ADMItemRef item = PlotItemRef(id)) sADMItem->Show(item, show);
}

void EnablePlotItem(int32_t id, bool enable) {
    if (ADMItemRef item = PlotItemRef(id)) sADMItem->Enable(item, enable);
}

void SetPlotItemOn(int32_t id, bool on) {
    if (ADMItemRef item = PlotItemRef(id)) sADMItem->SetBooleanValue(item, on);
}

bool IsOffscale() {
    // The layout is off the sheet when its right or top edge passes the sheet by more than 0.01
    // point, or when its origin is negative. The tolerance absorbs float rounding: for example, a
    // 595.28 sheet with a 595.285 layout still fits.
    const float right = g->layoutOriginX + g->objectWidth;
    const float top = g->layoutOriginY + g->objectHeight;
    return (double)right > (double)g->sheetWidth + 0.01 || (double)top > (double)g->sheetHeight + 0.01 ||
           g->layoutOriginX < 0 || g->layoutOriginY < 0;
}

bool LimitCheck(bool showCaution, int16_t cautionID) {
    // This tests against the fixed plot-area limit rather than the sheet, and also needs at least
    // one copy each way. The caution is shown only on request, and the result is returned either
    // way.
    const bool fits = g->layoutOriginX + g->objectWidth <= kPlotAreaLimit &&
                      g->layoutOriginY + g->objectHeight <= kPlotAreaLimit && g->repeatCountH > 0 &&
                      g->repeatCountV > 0;
    if (!fits && showCaution) Message(cautionID);
    return fits;
}

void ObjectEmptyCheck() {
    // The layout is empty unless some entry of the current list is in use. The loop stops at the
    // first one in use, and an empty list counts as empty.
    bool empty = true;
    const int16_t count = CurrentListCount();
    for (int16_t i = 0; i < count && empty; ++i) empty = !EntryInUse(i);
    g->objectEmpty = empty;

    const bool tombo = IsTomboMode();
    // In register-mark mode the position, size and scale items are locked. Copy size and scale are
    // also locked for the tile list, the frame for milling models, and the frame margins and marks
    // unless the frame is on.
    for (int32_t id : {kPlotOriginX, kPlotOriginY}) EnableItem(id, !empty && !tombo);
    for (int32_t id : {kPlotCopyWidth, kPlotCopyHeight, kPlotScaleX, kPlotScaleY})
        EnableItem(id, !empty && !tombo && !IsTileList());
    EnableItem(kPlotFrameCheck, !empty && !tombo && !IsMilingModel());
    for (int32_t id : {kPlotFrameMarginWidth, kPlotFrameMarginHeight, kPlotCenterMarkCheck, kPlotCornerMarkCheck})
        EnableItem(id, !empty && g->frame && !tombo);
    EnableItem(kPlotPlotButton, !empty);
    if (empty) {
        // Zero is shown even though SetValue keeps an empty layout's texts.
        for (int32_t id : {kPlotWholeWidth, kPlotWholeHeight})
            if (ADMItemRef item = PlotItemRef(id)) sADMItem->SetFloatValue(item, 0);
    }
}

namespace {

// The input limits in points: 10 mm, 3 mm and 30 mm as single-precision values, and half the plot area.
constexpr float kTenMillimetres = 28.346457f, kHalfPlotArea = 72283.46f;
constexpr float kThreeMillimetres = 8.503908f, kThirtyMillimetres = 85.042206f;

// A copy is at least a hundredth of the art.
PlotItemLimits CopyWidthLimits() { return {g->originalWidth / 100, kPlotAreaLimit}; }
PlotItemLimits CopyHeightLimits() { return {g->originalHeight / 100, kPlotAreaLimit}; }
// The roll cutters repeat register marks up to 9999 times, the others 99.
PlotItemLimits TomboRepeatLimits() { return {1, IsRZModel() ? 9999.0f : 99.0f}; }

using G = PluginGlobals;
using K = PlotFieldKind;
using U = PlotUnitClass;
// These are short names for the refresh flags, so that the table's rows stay on one line.
constexpr uint8_t kW = kRefreshWidths, kH = kRefreshHeights, kSX = kRefreshScaleX, kSY = kRefreshScaleY;

// One row a number item, in the order of the items.
// clang-format off
constexpr PlotItemRow kPlotItemRows[] = {
    {.item = kPlotSheetWidth, .real = &G::sheetWidth, .unit = U::kLength, .minimum = kTenMillimetres, .maximum = kPlotAreaLimit, .showsWhenEmpty = true, .sizeNotifier = true, .tomboLocks = true, .smallText = true, .icon = 14},
    {.item = kPlotSheetHeight, .real = &G::sheetHeight, .unit = U::kLength, .minimum = kTenMillimetres, .maximum = kPlotAreaLimit, .showsWhenEmpty = true, .sizeNotifier = true, .tomboLocks = true, .smallText = true, .icon = 16},
    {.item = kPlotOriginX, .real = &G::layoutOriginX, .unit = U::kLength, .minimum = -kPlotAreaLimit, .maximum = kPlotAreaLimit, .sizeNotifier = true, .tomboLocks = true, .smallText = true, .icon = 20},
    {.item = kPlotOriginY, .real = &G::layoutOriginY, .unit = U::kLength, .minimum = -kPlotAreaLimit, .maximum = kPlotAreaLimit, .sizeNotifier = true, .tomboLocks = true, .smallText = true, .icon = 22},
    {.item = kPlotCopyWidth, .kind = K::kCopyWidth, .unit = U::kLength, .limits = CopyWidthLimits, .refresh = kH | kSX | kSY, .recalcKind = kPlotScaleX, .sizeNotifier = true, .tomboLocks = true, .smallText = true, .icon = 25},
    {.item = kPlotCopyHeight, .kind = K::kCopyHeight, .unit = U::kLength, .limits = CopyHeightLimits, .refresh = kW | kSX | kSY, .recalcKind = kPlotScaleY, .sizeNotifier = true, .tomboLocks = true, .smallText = true, .icon = 27},
    {.item = kPlotScaleX, .real = &G::scaleX, .unit = U::kPercent, .minimum = 1.0f, .maximum = 10000000.0f, .refresh = kW | kH | kSY, .recalcKind = kPlotScaleX, .sizeNotifier = true, .tomboLocks = true, .smallText = true, .icon = 30},
    {.item = kPlotScaleY, .real = &G::scaleY, .unit = U::kPercent, .minimum = 1.0f, .maximum = 10000000.0f, .refresh = kW | kH | kSX, .recalcKind = kPlotScaleY, .sizeNotifier = true, .tomboLocks = true, .smallText = true, .icon = 32},
    {.item = kPlotCopiesAcross, .kind = K::kCount, .count = &G::repeatCountH, .minimum = 1, .maximum = 5100, .refresh = kW, .recalcKind = kPlotCopiesAcross, .sizeNotifier = true, .tomboLocks = true, .tilingLocks = true, .smallText = true, .icon = 38},
    {.item = kPlotCopiesDown, .kind = K::kCount, .count = &G::repeatCountV, .minimum = 1, .maximum = 5100, .refresh = kH, .recalcKind = kPlotCopiesDown, .sizeNotifier = true, .tomboLocks = true, .tilingLocks = true, .smallText = true, .icon = 40},
    {.item = kPlotGapAcross, .real = &G::horizontalSpace, .unit = U::kFineLength, .minimum = 0, .maximum = kPlotAreaLimit, .refresh = kW, .recalcKind = kPlotGapAcross, .sizeNotifier = true, .tomboLocks = true, .tilingLocks = true, .smallText = true, .icon = 43},
    {.item = kPlotGapDown, .real = &G::verticalSpace, .unit = U::kFineLength, .minimum = 0, .maximum = kPlotAreaLimit, .refresh = kH, .recalcKind = kPlotGapDown, .sizeNotifier = true, .tomboLocks = true, .tilingLocks = true, .smallText = true, .icon = 45},
    {.item = kPlotFrameMarginWidth, .real = &G::frameMarginWidth, .unit = U::kFineLength, .minimum = 0, .maximum = kHalfPlotArea, .refresh = kW, .recalcKind = kPlotFrameMarginWidth, .markCaution = true, .sizeNotifier = true, .tomboLocks = true, .smallText = true, .icon = 49},
    {.item = kPlotFrameMarginHeight, .real = &G::frameMarginHeight, .unit = U::kFineLength, .minimum = 0, .maximum = kHalfPlotArea, .refresh = kH, .recalcKind = kPlotFrameMarginHeight, .markCaution = true, .sizeNotifier = true, .tomboLocks = true, .smallText = true, .icon = 51},
    {.item = kPlotWholeWidth, .real = &G::objectWidth, .unit = U::kShownLength, .maximum = kPlotAreaLimit, .icon = 54},
    {.item = kPlotWholeHeight, .real = &G::objectHeight, .unit = U::kShownLength, .maximum = kPlotAreaLimit, .icon = 56},
    {.item = kPlotMarkSize, .real = &G::markSize, .unit = U::kFineLength, .minimum = kThreeMillimetres, .maximum = kThirtyMillimetres, .markCaution = true, .sizeNotifier = true, .smallText = true},
    {.item = kPlotTileWidth, .real = &G::tileWidth, .unit = U::kLength, .minimum = kTenMillimetres, .maximum = kPlotAreaLimit, .smallText = true},
    {.item = kPlotTileHeight, .real = &G::tileHeight, .unit = U::kLength, .minimum = kTenMillimetres, .maximum = kPlotAreaLimit, .smallText = true},
    {.item = kPlotTileOverlap, .real = &G::tilOverlap, .unit = U::kFineLength, .minimum = 0, .maximum = kThirtyMillimetres, .sizeNotifier = true, .smallText = true},
    {.item = kPlotTileMarkSize, .real = &G::tilMarkSize, .unit = U::kFineLength, .minimum = kThreeMillimetres, .maximum = kThirtyMillimetres, .refresh = kW, .recalcKind = 0, .sizeNotifier = true, .smallText = true},
    {.item = kPlotTileCutMargin, .real = &G::tilCutMargin, .unit = U::kFineLength, .minimum = 0, .maximum = kPlotAreaLimit, .refresh = kW, .recalcKind = 0, .sizeNotifier = true, .smallText = true},
    {.item = kTomboWidthRepeat, .kind = K::kCount, .count = &G::tomboWidthRepeat, .minimum = 1, .maximum = 99, .smallText = true},
    {.item = kTomboHeightRepeat, .kind = K::kCount, .count = &G::tomboHeightRepeat, .limits = TomboRepeatLimits, .smallText = true},
    {.item = kTomboHazaiRepeat, .kind = K::kCount, .count = &G::tomboHazaiRepeat, .limits = TomboRepeatLimits, .smallText = true},
    {.item = kTomboCutArea, .kind = K::kCount, .count = &G::tomboCutArea, .minimum = 1, .maximum = 5},
};
// clang-format on

}  // namespace

const PlotItemRow* FindPlotItemRow(int32_t item) {
    // This is a linear search in the table's order. It returns null for an item with no row.
    for (const PlotItemRow& row : kPlotItemRows)
        if (row.item == item) return &row;
    return nullptr;
}

const PlotItemRow* PlotItemRows(size_t* count) {
    *count = sizeof kPlotItemRows / sizeof kPlotItemRows[0];
    return kPlotItemRows;
}

float PlotItemRowValue(const PlotItemRow& row) {
    switch (row.kind) {
        // Reals and counts are read through the row's member pointer. Copy sizes are derived as
        // scale percent times the original: scaleX 150 on a 200-point original gives 300 points.
        // Any other kind gives 0.
        case PlotFieldKind::kReal: return g->*(row.real);
        case PlotFieldKind::kCount: return (float)(g->*(row.count));
        case PlotFieldKind::kCopyWidth: return g->scaleX / 100 * g->originalWidth;
        case PlotFieldKind::kCopyHeight: return g->scaleY / 100 * g->originalHeight;
    }
    return 0;
}

PlotItemLimits PlotItemRowLimits(const PlotItemRow& row) {
    // A row with a limits function gets its limits computed when called, because they depend on
    // the art's size or the plotter model. Any other row uses its fixed bounds.
    return row.limits != nullptr ? row.limits() : PlotItemLimits{row.minimum, row.maximum};
}

void KeepPlotItemRowInLimits(const PlotItemRow& row) {
    const PlotItemLimits limits = PlotItemRowLimits(row);
    if (row.kind == PlotFieldKind::kCount && row.count != nullptr) {
        // A count with a NaN bound is left as it is. Otherwise both bounds are truncated, and high
        // is raised to low when it falls below. For example, on a model that is not RZ, a height
        // repeat of 150 becomes 99.
        if (std::isnan(limits.minimum) || std::isnan(limits.maximum)) return;
        int32_t& count = g->*(row.count);
        const int32_t low = (int32_t)limits.minimum;
        const int32_t high = std::max(low, (int32_t)limits.maximum);
        count = (int32_t)ClampToLimits((double)count, (double)low, (double)high, (double)low);
    } else if (row.kind == PlotFieldKind::kReal && row.real != nullptr && row.unit != PlotUnitClass::kShownLength) {
        float& value = g->*(row.real);
        value = ClampToLimits(value, limits.minimum, limits.maximum);
    }
}

void SetValue(ADMItemRef item, float value) {
    // Nothing is written to a null item or while the layout is empty. That is why ObjectEmptyCheck
    // writes the zero sizes directly.
    if (item == nullptr || g->objectEmpty) return;
    sADMItem->SetFloatValue(item, value);
    const char* type = sADMItem->GetItemType(item);
    if (type != nullptr && std::strcmp(type, kADMSpinEditType) == 0) {
        // A spin edit is enabled or disabled to match its child item 3.
        if (ADMItemRef text = sADMItem->GetChildItem(item, 3)) sADMItem->Enable(item, sADMItem->IsEnabled(text));
    }
}

void LayerSeparation(ADMListRef list) {
    ClearList(list);
    for (int16_t i = 0; i < g->layerCount; ++i) AddEntry(list, i, g->layerList[i].title);
}

// When rebuild is false, the entries are kept and only their titles are rewritten, for example
// after the separation side changes what ColorEntryTitle answers. An entry whose ID (i + 1) is
// missing is skipped.
void ColorSeparation(ADMListRef list, bool rebuild) {
    if (rebuild) {
        ClearList(list);
        for (int16_t i = 0; i < g->colorCount; ++i) AddEntry(list, i, ColorEntryTitle(g->colorList[i]));
        return;
    }
    for (int16_t i = 0; i < g->colorCount; ++i) {
        if (ADMEntryRef entry = sADMList->GetEntry(list, i + 1))
            sADMEntry->SetText(entry, ColorEntryTitle(g->colorList[i]));
    }
}

void TileSeparation(ADMListRef list) {
    ClearList(list);
    for (int16_t i = 0; i < g->tileCount; ++i) AddEntry(list, i, g->tileList[i].title);
}

void InitializeGlobalForPlotDlg() {
    // Each opening starts from the stored sheet size, an unscaled single copy at the origin,
    // identity matrices, zoom 1, and no lists or work layers.
    g->sheetWidth = g->initSheetWidth;
    g->sheetHeight = g->initSheetHeight;
    g->layoutOriginX = g->layoutOriginY = 0;
    g->scaleX = g->scaleY = 100;
    g->repeatCountH = g->repeatCountV = 1;
    g->mirror = false;
    g->turnAngle = 0;
    g->chainLock = 0;
    g->chainRatio = 1.0f;
    // The tile list lives within one opening of the dialog; a stored kind that is none of the three lists no
    // entry at all, and every job of it would end with "There is no data to plot.". Both open the colour list.
    if (g->separation > 1) g->separation = 0;
    g->colorSeparationFlag = true;
    g->plotDlgMode = 0;
    g->previewTool = 0;
    g->optionTab = 0;
    g->dispTab = 0;
    g->sheetMatrix = AIRealMatrix{1, 0, 0, 1, 0, 0};
    g->screenMatrix = AIRealMatrix{1, 0, 0, 1, 0, 0};
    g->zoom = 1.0;
    g->initialZoom = 1.0;
    g->scrollX = g->scrollY = 0;
    g->artViewWidth = kPreviewBaseWidth;
    g->artViewHeight = kPreviewBaseHeight;
    g->currentTile = -1;
    g->selectedTileLineX = g->selectedTileLineY = -1;
    g->dragRectShown = false;
    g->colorListColumn = g->layerListColumn = 0;
    g->sepDragIndex = 0;
    g->tomboCutArea = 1;
    g->layerList = nullptr;
    g->colorList = nullptr;
    g->tileList = nullptr;
    g->layerCount = g->colorCount = g->tileCount = 0;
    g->workLayer = g->subWorkLayer = g->tileWorkLayer = nullptr;
    g->layerListBackup = nullptr;
    g->colorListBackup = nullptr;
    g->outputToFile = g->useOutputFileName = g->previewOutput = false;
    g->tileImageSeparated = false;
    // The plotter's origin is derived here, so the ruler and the layout start from the current
    // model. The item table is cleared, so PlotItemRef answers null until set-up fills it.
    DerivePlotterOrigin();
    g->plotDialog = nullptr;
    std::memset(g->plotItemRef, 0, sizeof g->plotItemRef);
}

void FormatZoomText(double zoom, char* text, size_t size) { sprintf_loc(text, size, "%.2f%%", zoom * 100.0); }

bool ParseZoomPercent(const char* text, double* percent) {
    const char* end = nullptr;
    const float value = (float)ReadTypedNumber(text, &end);
    // Fails, leaving percent untouched, when text is null, when no number was read, or when the
    // value is not finite. The value is kept as typed, in percent, and narrowed to float.
    if (text == nullptr || end == text || !std::isfinite(value)) return false;
    *percent = value;
    return true;
}

double LimitZoom(double zoom) {
    // Positive infinity becomes the largest zoom. NaN and negative infinity fail the zoom > 0 test
    // and become 1.0. Finite values are clamped to the smallest and largest zoom.
    if (!std::isfinite(zoom)) return zoom > 0 ? kLargestZoom : 1.0;
    if (zoom < kSmallestZoom) return kSmallestZoom;
    if (zoom > kLargestZoom) return kLargestZoom;
    return zoom;
}
