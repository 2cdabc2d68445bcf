// Notify procedures of the plot dialog that edit the layout on the sheet, steer the preview and switch the
// option panel. Each runs in its own handler frame and shows what it raises (never a cancel).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "AIArt.h"
#include "AIRealMath.h"
#include "AITransformArt.h"
#include "CautionDialogs.h"
#include "DialogHandlers.h"
#include "DisplayUnits.h"
#include "ErrorCodes.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutSize.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "PlotterQueries.h"
#include "Predicates.h"
#include "SettingDialog.h"
#include "TomboMode.h"

namespace {

// Inset of the fit and move buttons from the sheet's edge: 0.2 mm.
constexpr float kSheetInset = 0.5669291615486145f;

// Copy counts kept while the tiling tab makes the layout one copy.
int64_t saveHCount = 1;
// Both counts are file-scope statics, so they last for the program's lifetime and carry over
// between openings of the dialog. The tile-set-up switch writes them on the way in and reads them
// back on the way out.
int64_t saveVCount = 1;

// Returns null while the plot dialog is closed, so every caller below that touches an item
// directly tests the result first.
ADMItemRef NotifierItem(int32_t id) { return PlotItemRef(id); }

// The copy sizes come from the percent scales: scaleX 50 on art 200 pt wide shows a copy width of
// 100 pt. The whole size is read as the last CalcObjectSize left it.
void ShowSizes() {
    SetValue(NotifierItem(kPlotCopyWidth), g->scaleX / 100 * g->originalWidth);
    SetValue(NotifierItem(kPlotCopyHeight), g->scaleY / 100 * g->originalHeight);
    SetValue(NotifierItem(kPlotWholeWidth), g->objectWidth);
    SetValue(NotifierItem(kPlotWholeHeight), g->objectHeight);
}

void ShowScales() {
    SetValue(NotifierItem(kPlotScaleX), g->scaleX);
    SetValue(NotifierItem(kPlotScaleY), g->scaleY);
}

// Sends the preview item the user-changed notifier, so the preview's own notify procedure runs as
// if the user had changed it and redraws it there.
void RedrawPreview() { NotifyPlotItem(kPlotPreview); }

// The common edge of these procedures: the default notification first where the proc asks for it, then the
// work in a frame of its own.
template <class Body>
void Handle(ADMItemRef item, ADMNotifierRef notifier, bool defaultFirst, bool userOnly, Body&& body) {
    // The default notification runs before the user-changed test, so an item keeps its default
    // behaviour for every notifier. userOnly then drops any notifier that is not user-changed
    // before the body runs.
    RunHandler([&] {
        if (defaultFirst) sADMItem->DefaultNotify(item, notifier);
        if (userOnly && !IsUserChanged(notifier)) return;
        body();
    });
}

}  // namespace

// Below the limit, the maximum is the part of the plot area the view does not cover. A visible
// extent of 1000 pt gives a maximum of 143566.92, a page step of 500 and an arrow step of about
// 33.3. An extent at or above the limit only disables the bar and leaves its old range in place.
void SetPreviewScrollRange(int32_t id, double visible) {
    ADMItemRef bar = NotifierItem(id);
    if (bar == nullptr) return;
    if (visible < kPlotAreaLimit) {
        sADMItem->Enable(bar, true);
        sADMItem->SetMaxFloatValue(bar, (float)(kPlotAreaLimit - visible));
        sADMItem->SetLargeIncrement(bar, (float)(visible * 0.5));
        sADMItem->SetSmallIncrement(bar, (float)(visible / 30));
    } else {
        sADMItem->Enable(bar, false);
    }
}

// The zoom field shows g->zoom, unless it already reads the same number as a percentage.
static void ShowZoomText() {
    // The shown text counts as the same only if it ends in '%' and parses to exactly g->zoom * 100
    // rounded to float. Any other text, including a bare number without '%', is replaced by the
    // formatted zoom.
    ADMItemRef field = NotifierItem(kPlotZoomText);
    if (field == nullptr) return;
    char shown[65] = "";
    sADMItem->GetText(field, shown, 64);
    double percent = 0;
    const size_t length = std::strlen(shown);
    const bool same = length > 0 && shown[length - 1] == '%' && ParseZoomPercent(shown, &percent) &&
                      percent == (double)(float)(g->zoom * 100);
    if (same) return;
    char formatted[32];
    FormatZoomText(g->zoom, formatted, sizeof formatted);
    sADMItem->SetText(field, formatted);
}

// Both scroll bars ranged for the view at g->zoom, then set to the view's offset (x, y) in points, which
// `place` gives from the bars' maxima. False without the bars.
template <class Place>
static bool SetScrollBars(Place&& place) {
    // The visible extent in points is the view's size divided by the zoom: a view 284 wide at zoom
    // 0.5 shows 568 pt. The maxima are read back after ranging, so a disabled bar gives the
    // maximum it had before.
    SetPreviewScrollRange(kPlotHorizontalScroll, (double)g->artViewWidth / g->zoom);
    SetPreviewScrollRange(kPlotVerticalScroll, (double)g->artViewHeight / g->zoom);
    ADMItemRef h = NotifierItem(kPlotHorizontalScroll), v = NotifierItem(kPlotVerticalScroll);
    if (h == nullptr || v == nullptr) return false;
    const double maxH = sADMItem->GetMaxFloatValue(h), maxV = sADMItem->GetMaxFloatValue(v);
    double x = 0, y = 0;
    place(maxH, maxV, &x, &y);
    // The bar values mirror the offsets: the vertical bar holds maxV - y, and the horizontal bar
    // holds maxH - x unless the origin is at the left-bottom. ScrollbarNotifyProc undoes exactly
    // this mapping.
    sADMItem->SetFloatValue(v, (float)(maxV - y));
    sADMItem->SetFloatValue(h, (float)(IsLeftBottomOrigin() ? x : maxH - x));
    return true;
}

// The clamped offsets go only into the bars; g->scrollX and g->scrollY keep their values. The bars
// are not notified here, so nothing copies the clamped values back.
void ShowZoomAndScroll() {
    ShowZoomText();
    SetScrollBars([](double maxH, double maxV, double* x, double* y) {
        *x = std::clamp((double)g->scrollX, 0.0, maxH);
        *y = std::clamp((double)g->scrollY, 0.0, maxV);
    });
}

// A typed value that equals the stored one raises a cancel, which the frame does not show, so
// nothing is recalculated or redrawn. A copy size becomes a scale: on art 200 pt wide, a typed
// width of 300 gives scaleX 150.
void SizeInputNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, true, [&] {
        const PlotItemRow* row = FindPlotItemRow(sADMItem->GetID(item));
        if (row == nullptr || !row->sizeNotifier) return;
        const bool count = row->kind == PlotFieldKind::kCount;
        const float value = count ? (float)sADMItem->GetIntValue(item) : sADMItem->GetFloatValue(item);
        // Generic over the int32_t count fields and the float fields, so a single unchanged test
        // serves every kind.
        auto store = [&](auto* field, auto newValue) {
            if (*field == newValue) Exception(kUserCanceledErr);
            *field = newValue;
        };
        switch (row->kind) {
            case PlotFieldKind::kCount: store(&(g->*(row->count)), (int32_t)value); break;
            case PlotFieldKind::kReal: store(&(g->*(row->real)), value); break;
            case PlotFieldKind::kCopyWidth:
                // A layout without width keeps its scale.
                if (g->originalWidth == 0) Exception(kUserCanceledErr);
                store(&g->scaleX, value / g->originalWidth * 100);
                break;
            case PlotFieldKind::kCopyHeight:
                if (g->originalHeight == 0) Exception(kUserCanceledErr);
                store(&g->scaleY, value / g->originalHeight * 100);
                break;
        }
        // Recalculation runs before the refresh, so the whole size it shows already includes the
        // new value.
        if (row->recalcKind >= 0) CalcObjectSize(row->recalcKind);
        if (row->markCaution) MarkCautionCheck();
        // Each size bit shows both sides of the whole layout, not just its own side.
        if (row->refresh & kRefreshWidths) {
            SetValue(NotifierItem(kPlotCopyWidth), g->scaleX / 100 * g->originalWidth);
            SetValue(NotifierItem(kPlotWholeWidth), g->objectWidth);
            SetValue(NotifierItem(kPlotWholeHeight), g->objectHeight);
        }
        if (row->refresh & kRefreshHeights) {
            SetValue(NotifierItem(kPlotCopyHeight), g->scaleY / 100 * g->originalHeight);
            SetValue(NotifierItem(kPlotWholeHeight), g->objectHeight);
            SetValue(NotifierItem(kPlotWholeWidth), g->objectWidth);
        }
        if (row->refresh & kRefreshScaleX) SetValue(NotifierItem(kPlotScaleX), g->scaleX);
        if (row->refresh & kRefreshScaleY) SetValue(NotifierItem(kPlotScaleY), g->scaleY);
        RedrawPreview();
    });
}

// With no list or no active entry, the text stays empty before it goes through Msg2Tag. Each row
// then takes the units of its unit class. Fine lengths get a tenth of the unit's steps, so steps
// of 1 and 10 become 0.1 and 1.
void UnitPopupBehavior(ADMItemRef item) {
    char text[65] = "";
    if (ADMListRef list = sADMItem->GetList(item)) {
        if (ADMEntryRef entry = sADMList->GetActiveEntry(list)) sADMEntry->GetText(entry, text, 64);
    }
    CopyField(g->unit, sizeof g->unit, Msg2Tag("[DIALOG_COMMON]", text));
    const DisplayUnit& unit = DisplayUnitOf(g->unit);
    size_t count = 0;
    const PlotItemRow* rows = PlotItemRows(&count);
    for (size_t i = 0; i < count; ++i) {
        ADMItemRef target = NotifierItem(rows[i].item);
        if (target == nullptr) continue;
        switch (rows[i].unit) {
            case PlotUnitClass::kLength:
                sADMItem->SetUnits(target, unit.units);
                sADMItem->SetSmallIncrement(target, unit.layoutSmallStep);
                sADMItem->SetLargeIncrement(target, unit.layoutLargeStep);
                break;
            case PlotUnitClass::kFineLength:
                sADMItem->SetUnits(target, unit.units);
                sADMItem->SetSmallIncrement(target, unit.layoutSmallStep / 10);
                sADMItem->SetLargeIncrement(target, unit.layoutLargeStep / 10);
                break;
            case PlotUnitClass::kShownLength: sADMItem->SetUnits(target, unit.units); break;
            case PlotUnitClass::kNone:
            case PlotUnitClass::kPercent: break;
        }
    }
    // Runs after the units change, so the values are put back and shown in the new unit; then both
    // rulers redraw through their notifier.
    ObjectEmptyCheck();
    NotifyPlotItem(kPlotHorizontalRuler);
    NotifyPlotItem(kPlotVerticalRuler);
}

void UnitPopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // Not limited to user changes, so the units are re-applied on every notification the popup
    // gets.
    Handle(item, notifier, true, false, [&] { UnitPopupBehavior(item); });
}

// The size is recalculated before LimitCheck, so the check sees the layout with the frame on. If
// the check fails, the box, the flag and the size all go back to the state without a frame. Mark
// size is enabled only with a frame and at least one mark.
void FrameCheckBoxBehavior(ADMItemRef item) {
    g->frame = sADMItem->GetBooleanValue(item);
    CalcObjectSize(kPlotFrameCheck);
    if (!LimitCheck(true, 4)) {
        sADMItem->SetBooleanValue(item, false);
        g->frame = false;
        CalcObjectSize(kPlotFrameCheck);
    }
    for (int32_t id : {kPlotFrameMarginWidth, kPlotFrameMarginHeight, kPlotCenterMarkCheck, kPlotCornerMarkCheck})
        EnablePlotItem(id, g->frame);
    EnablePlotItem(kPlotMarkSize, g->frame && (g->cornerMark || g->centerMark));
    SetValue(NotifierItem(kPlotWholeWidth), g->objectWidth);
    SetValue(NotifierItem(kPlotWholeHeight), g->objectHeight);
    MarkCautionCheck();
    RedrawPreview();
}

void FrameCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] { FrameCheckBoxBehavior(item); });
}

// Any id other than the centre-mark box is taken as the corner-mark box.
void MarkCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] {
        const bool value = sADMItem->GetBooleanValue(item);
        if (sADMItem->GetID(item) == kPlotCenterMarkCheck)
            g->centerMark = value;
        else
            g->cornerMark = value;
        EnablePlotItem(kPlotMarkSize, g->centerMark || g->cornerMark);
        MarkCautionCheck();
        RedrawPreview();
    });
}

// The caution shows on the layout tab with a frame and at least one mark, when the mark size
// exceeds either margin. With margins 10 and 5 and a size of 8, it shows because 8 > 5.
void MarkCautionCheck() {
    ShowPlotItem(kPlotMarkCaution, IsLayoutTab() && g->frame && (g->cornerMark || g->centerMark) &&
                                       (g->markSize > g->frameMarginWidth || g->markSize > g->frameMarginHeight));
}

void MirrorNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] {
        g->mirror = sADMItem->GetBooleanValue(item);
        RedrawPreview();
    });
}

void ChainNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] {
        // The box reads "Keep proportions": ticked links width and height, which the stored 0 means.
        g->chainLock = sADMItem->GetBooleanValue(item) ? 0 : 1;
        ShowPlotItem(kPlotChainPicture1, IsChainLock());
        ShowPlotItem(kPlotChainPicture2, IsChainLock());
        // The ratio is captured when linking: scaleX 150 over scaleY 100 gives 1.5. With scaleY at
        // 0, the old ratio is kept and no division by zero happens.
        if (IsChainLock() && g->scaleY != 0) g->chainRatio = g->scaleX / g->scaleY;
    });
}

// Uses the same revert pattern as the frame box: the recalculation comes before LimitCheck, and a
// failed check unticks the box and recalculates again.
void OriginLockNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] {
        g->originLock = sADMItem->GetBooleanValue(item);
        CalcObjectSize(kPlotOriginLockCheck);
        if (!LimitCheck(true, 4)) {
            sADMItem->SetBooleanValue(item, false);
            g->originLock = false;
            CalcObjectSize(kPlotOriginLockCheck);
        }
        ShowSizes();
        RedrawPreview();
    });
}

// The angle steps 0, 90, 180, 270, then back to 0. Any other stored angle raises an error before
// anything changes. Because this opens its own frame instead of going through Handle, the button
// gets no default notification.
void TurnButtonBehavior(ADMItemRef button) {
    RunHandler([&] {
        const int32_t id = sADMItem->GetID(button);
        const int32_t old = g->turnAngle;
        switch (old) {
            case 0: g->turnAngle = 90; break;
            case 90: g->turnAngle = 180; break;
            case 180: g->turnAngle = 270; break;
            case 270: g->turnAngle = 0; break;
            default: Exception(kUnknownErr);
        }
        // The copy-size minimums are 1% of the original sizes. They are set again after each
        // recalculation, so they follow the original sizes that recalculation leaves.
        auto turn = [&] {
            CalcObjectSize((int16_t)id);
            if (ADMItemRef w = NotifierItem(kPlotCopyWidth)) sADMItem->SetMinFloatValue(w, g->originalWidth / 100);
            if (ADMItemRef h = NotifierItem(kPlotCopyHeight)) sADMItem->SetMinFloatValue(h, g->originalHeight / 100);
        };
        turn();
        // On a failed limit check, the old angle is restored and recalculated, so the picture
        // chosen below matches the angle that was kept.
        if (!LimitCheck(true, 4)) {
            g->turnAngle = old;
            turn();
        }
        int32_t picture = 0;
        switch (g->turnAngle) {
            case 0: picture = 328; break;
            case 90: picture = 329; break;
            case 180: picture = 330; break;
            case 270: picture = 331; break;
            default: Exception(kUnknownErr);
        }
        sADMItem->SetPictureID(button, picture);
        // The selected picture id is 4 above the normal one for each angle.
        sADMItem->SetSelectedPictureID(button, picture + 4);
        ShowSizes();
        ShowScales();
        RedrawPreview();
    });
}

// Runs only for user changes and skips the default notification; the behaviour has its own handler
// frame.
void TurnButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (IsUserChanged(notifier)) TurnButtonBehavior(item);
}

void MoveButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, false, true, [&] {
        const int32_t id = sADMItem->GetID(item);
        if (id < kPlotAlignFirst || id > kPlotAlignLast) Exception(kUnknownErr);
        // The nine align buttons form a 3×3 grid. Id 65 gives index 4, so column 1 and row 1,
        // which is the centre: x = W/2 and y = H/2.
        const int32_t column = (id - kPlotAlignFirst) % 3, row = (id - kPlotAlignFirst) / 3;
        const float W = g->sheetWidth - g->objectWidth, H = g->sheetHeight - g->objectHeight;
        float x = 0;
        // Column 0 goes to the far side W when the origin is not left-bottom, and column 2 goes
        // there when it is. Row 0 puts y at H.
        if (column == 1)
            x = W * 0.5f;
        else if ((column == 0) != IsLeftBottomOrigin())
            x = W;
        float y = row == 0 ? H : row == 1 ? H * 0.5f : 0;
        // Only non-zero offsets are inset. On a sheet 1000 wide with a layout 400 wide, the far
        // edge gives 600 - 0.567 = 599.43. An offset of 0 stays 0.
        if (x != 0) x -= kSheetInset;
        if (y != 0) y -= kSheetInset;
        g->layoutOriginX = x;
        g->layoutOriginY = y;
        SetValue(NotifierItem(kPlotOriginX), x);
        SetValue(NotifierItem(kPlotOriginY), y);
        RedrawPreview();
    });
}

// Starts from origin 0 and a width of the sheet less the inset. The height is set too only when
// unlinked (chainLock not 0) or when the width alone still leaves the layout offscale. If the
// layout is still offscale, all six saved values go back before kFitErr is raised for the frame to
// show.
void FitButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, false, true, [&] {
        const float x = g->layoutOriginX, y = g->layoutOriginY, w = g->objectWidth, h = g->objectHeight;
        const float sx = g->scaleX, sy = g->scaleY;
        g->layoutOriginX = g->layoutOriginY = 0;
        g->objectWidth = g->sheetWidth - kSheetInset;
        CalcObjectSize(kPlotCopyWidth);
        if (g->chainLock != 0 || IsOffscale()) {
            g->objectHeight = g->sheetHeight - kSheetInset;
            CalcObjectSize(kPlotCopyHeight);
        }
        if (IsOffscale()) {
            g->layoutOriginX = x;
            g->layoutOriginY = y;
            g->objectWidth = w;
            g->objectHeight = h;
            g->scaleX = sx;
            g->scaleY = sy;
            Exception(kFitErr);
        }
        ShowSizes();
        ShowScales();
        SetValue(NotifierItem(kPlotOriginX), g->layoutOriginX);
        SetValue(NotifierItem(kPlotOriginY), g->layoutOriginY);
        RedrawPreview();
    });
}

void OriginalButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, false, true, [&] {
        // Each path is translated so that the left and top of its bounds return to the stored
        // path.left and path.top. A stored left of 100 with bounds at 130 moves the path by -30. A
        // failing call raises at once, and paths already moved stay moved.
        auto moveBack = [](PathInfo* paths, int32_t count) {
            for (int32_t k = 0; k < count; ++k) {
                PathInfo& path = paths[k];
                path.hit = false;
                AIRealRect bounds{};
                Exception(sAIArt->GetArtBounds(path.art, &bounds));
                AIRealMatrix move{};
                sAIRealMath->RealMatrixSetTranslate(&move, path.left - bounds.left, path.top - bounds.top);
                Exception(sAITransformArt->TransformArt(path.art, &move, 1.0f, kTransformObjects));
            }
        };
        for (int16_t i = 0; i < g->layerCount; ++i) moveBack(g->layerList[i].pathInfo, g->layerList[i].pathCount);
        for (int16_t i = 0; i < g->colorCount; ++i) moveBack(g->colorList[i].pathInfo, g->colorList[i].pathCount);
        CalcObjectSize(kPlotOriginalButton);
        ShowSizes();
        RedrawPreview();
    });
}

void InitialButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] { InitialItem(false); });
}

// The error is returned instead of raised, so the caution procedure can update the dialog before
// raising it. A failed query or reversed limits show the caution icon and leave the sheet size
// unchanged.
int32_t ReadSheetSizeBehavior(ADMItemRef) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const int32_t error = ReadSheetSizeProc(&x1, &y1, &x2, &y2);
    // An answer with its limits before its origin (the milling margin can make one of a tiny sheet) is no sheet:
    // refused like a failed query, so that the dialog's set-up goes on and the caution icon offers to ask again.
    const int32_t result = error != 0 ? error : x1 > x2 || y1 > y2 ? kPlotterReplyErr : 0;
    if (result != 0) {
        ShowPlotItem(kPlotSheetCautionIcon, true);
        return result;
    }
    // A plotter that answers an empty area gives the smallest sheet, not a sheet of nothing.
    constexpr float kSmallestSheet = 28.346457f;
    auto fit = [](double extent) {
        float value = (float)extent;
        // The negated test also catches NaN: an extent of 200000, or one that is not a number,
        // becomes the area limit.
        if (!(value <= kPlotAreaLimit)) value = kPlotAreaLimit;
        if (value < kSmallestSheet) value = kSmallestSheet;
        return value;
    };
    g->sheetWidth = fit(x2 - x1);
    g->sheetHeight = fit(y2 - y1);
    // Set directly instead of through SetValue, so the sheet's size appears even while the layout
    // is empty.
    if (ADMItemRef w = NotifierItem(kPlotSheetWidth)) sADMItem->SetFloatValue(w, g->sheetWidth);
    if (ADMItemRef h = NotifierItem(kPlotSheetHeight)) sADMItem->SetFloatValue(h, g->sheetHeight);
    RedrawPreview();
    NotifyPlotItem(kPlotHorizontalRuler);
    NotifyPlotItem(kPlotVerticalRuler);
    ShowPlotItem(kPlotSheetCautionIcon, false);
    return 0;
}

void ReadSheetSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // Raising the returned code lets the frame show a failed read.
    Handle(item, notifier, true, true, [&] { Exception(ReadSheetSizeBehavior(item)); });
}

void CautionNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, true, [&] {
        switch (sADMItem->GetID(item)) {
            case kPlotOffscaleIcon: Message(0); break;
            case kPlotMarkCaution: Message(18); break;
            case kPlotSheetCautionIcon:
                // Only a yes reads the sheet again, using the sheet button as the item. The dialog
                // is updated before the result is raised, so its new state is visible while any
                // error shows.
                if (Caution(1)) {
                    const int32_t result = ReadSheetSizeBehavior(NotifierItem(kPlotSheetButton));
                    sADMDialog->Update(g->plotDialog);
                    Exception(result);
                }
                break;
            default: break;
        }
    });
}

void ArtNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, true, [&] {
        sADMItem->Invalidate(item);
        // The offscale icon stays hidden in the register-mark mode even when the layout is
        // offscale.
        ShowPlotItem(kPlotOffscaleIcon, IsOffscale() && !IsTomboMode());
    });
}

void RulerNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] { sADMItem->Invalidate(item); });
}

// Undoes the mapping of SetScrollBars. Vertically the offset is max - value, so a maximum of 1000
// with a value of 300 gives scrollY 700. Horizontally the value is used as it is at a left-bottom
// origin, else as max - value. Then only the matching ruler redraws.
void ScrollbarNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] {
        const double max = sADMItem->GetMaxFloatValue(item), value = sADMItem->GetFloatValue(item);
        if (sADMItem->GetID(item) == kPlotVerticalScroll) {
            g->scrollY = max - value;
            RedrawPreview();
            NotifyPlotItem(kPlotVerticalRuler);
        } else {
            g->scrollX = IsLeftBottomOrigin() ? value : max - value;
            RedrawPreview();
            NotifyPlotItem(kPlotHorizontalRuler);
        }
    });
}

void ZoomSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] {
        const int32_t id = sADMItem->GetID(item);
        char text[65] = "";
        sADMItem->GetText(item, text, 64);
        const double viewW = g->artViewWidth, viewH = g->artViewHeight;
        switch (id) {
            // Fitting the sheet takes the smaller ratio, so both sides fit. A 284 × 400 view on a
            // 568 × 400 sheet gives min(0.5, 1) = 0.5.
            case kPlotZoomSheet: g->zoom = LimitZoom(std::min(viewW / g->sheetWidth, viewH / g->sheetHeight)); break;
            case kPlotZoomSheetWidth: g->zoom = LimitZoom(viewW / g->sheetWidth); break;
            case kPlotZoomLayout: g->zoom = LimitZoom(std::min(viewW / g->objectWidth, viewH / g->objectHeight)); break;
            case kPlotZoomText: {
                double percent = 0;
                // Text that is not a percentage leaves the zoom as it was.
                if (ParseZoomPercent(text, &percent)) g->zoom = LimitZoom(percent / 100);
                break;
            }
            case kPlotZoomIn:
                if (!IsUserChanged(notifier)) break;
                // Searches upward from the smallest preset for the first one more than 0.1 above
                // the current percent: 28.4 goes to 50. The margin keeps a zoom already on a
                // preset from matching itself. Past 6400 nothing changes.
                for (int k = 16; k >= 0; --k) {
                    if (kZoomPresets[k] > g->zoom * 100 + 0.1) {
                        g->zoom = kZoomPresets[k] / 100;
                        break;
                    }
                }
                break;
            case kPlotZoomOut:
                if (!IsUserChanged(notifier)) break;
                // The mirror of zooming in: searches down from the largest preset, so 28.4 goes to
                // 25.
                for (int k = 0; k <= 16; ++k) {
                    if (kZoomPresets[k] < g->zoom * 100 - 0.1) {
                        g->zoom = kZoomPresets[k] / 100;
                        break;
                    }
                }
                break;
            default: break;
        }
        ShowZoomText();
        // The view restarts at offset 0, and a zoom onto the layout adds the layout's origin.
        // Notifying the bars afterwards makes ScrollbarNotifyProc store the offsets and redraw.
        const bool shown = SetScrollBars([&](double maxH, double maxV, double* x, double* y) {
            *x = std::min(0.0, maxH);
            *y = std::min(0.0, maxV);
            if (id == kPlotZoomLayout) {
                *x += g->layoutOriginX;
                *y += g->layoutOriginY;
            }
        });
        if (!shown) return;
        NotifyPlotItem(kPlotHorizontalScroll);
        NotifyPlotItem(kPlotVerticalScroll);
    });
}

void DispTabNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, true, [&] {
        sADMItem->Invalidate(item);
        RedrawPreview();
    });
}

void ToolRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] {
        // The tool index is the radio's distance from the arrow tool, 0 to 3. All four radios are
        // set so that only the chosen one stays on.
        g->previewTool = (int16_t)(sADMItem->GetID(item) - kPlotArrowTool);
        for (int16_t tool = 0; tool < 4; ++tool)
            if (ADMItemRef radio = NotifierItem(kPlotArrowTool + tool))
                sADMItem->SetBooleanValue(radio, g->previewTool == tool);
        RedrawPreview();
    });
}

// Entering the tiling tab in normal mode saves the copy counts and sets both to 1. The counts are
// notified so their notify procedure takes the new values. The tiles start at two thirds of the
// layout, or of the sheet while the layout is empty: a 900 × 600 layout gives 600 × 400.
void ChangeNormalAndTileSetupMode() {
    if (IsTilingTab() && IsNormalMode()) {
        g->plotDlgMode = 2;
        saveHCount = g->repeatCountH;
        saveVCount = g->repeatCountV;
        for (int32_t id : {kPlotCopiesAcross, kPlotCopiesDown}) {
            if (ADMItemRef count = NotifierItem(id)) sADMItem->SetIntValue(count, 1);
            NotifyPlotItem(id);
        }
        const float w = g->objectEmpty ? g->sheetWidth : g->objectWidth;
        const float h = g->objectEmpty ? g->sheetHeight : g->objectHeight;
        g->tileWidth = w / 3 * 2;
        g->tileHeight = h / 3 * 2;
        // The fields hold at least 10 mm: the lines are laid out from what they show.
        for (int32_t id : {kPlotTileWidth, kPlotTileHeight})
            if (const PlotItemRow* row = FindPlotItemRow(id)) KeepPlotItemRowInLimits(*row);
        if (ADMItemRef item = NotifierItem(kPlotTileWidth)) sADMItem->SetFloatValue(item, g->tileWidth);
        if (ADMItemRef item = NotifierItem(kPlotTileHeight)) sADMItem->SetFloatValue(item, g->tileHeight);
        if (ADMItemRef item = NotifierItem(kPlotTileAllRadio)) sADMItem->SetBooleanValue(item, true);
        if (ADMItemRef item = NotifierItem(kPlotTileSelectRadio)) sADMItem->SetBooleanValue(item, false);
        NotifyPlotItem(kPlotTileAllRadio);
    } else if (!IsTilingTab() && IsTileSetupMode()) {
        g->plotDlgMode = 0;
        if (ADMItemRef item = NotifierItem(kPlotCopiesAcross)) sADMItem->SetIntValue(item, (ADMInt32)saveHCount);
        NotifyPlotItem(kPlotCopiesAcross);
        if (ADMItemRef item = NotifierItem(kPlotCopiesDown)) sADMItem->SetIntValue(item, (ADMInt32)saveVCount);
        NotifyPlotItem(kPlotCopiesDown);
        RedrawPreview();
    }
}

// The mode switch comes first, because which tiling items show depends on IsTileSetupMode. The
// mark caution is left out of the layout range and worked out again. Items 98 to 101 are hidden on
// every tab here, and rows marked tilingLocks are greyed on the tiling tab.
void OptionTabBehavior(ADMItemRef item) {
    ChangeNormalAndTileSetupMode();
    const bool layout = IsLayoutTab(), tiling = IsTilingTab(), tombo = IsTomboTab();
    for (int32_t id = kPlotLayoutFirst; id <= kPlotLayoutLast; ++id)
        if (id != kPlotMarkCaution) ShowPlotItem(id, layout);
    if (layout)
        MarkCautionCheck();
    else
        ShowPlotItem(kPlotMarkCaution, false);
    for (int32_t id :
         {kPlotTileAllRadio, kPlotTileSelectRadio, kPlotTileWidthPicture, kPlotTileWidth, kPlotTileHeightPicture,
          kPlotTileHeight, kPlotTileShowSizeCheck, kPlotBuildOrder, kPlotBuildOrderPicture})
        ShowPlotItem(id, tiling && IsTileSetupMode());
    for (int32_t id : {kPlotTileMakeButton, kPlotTileOverlapText, kPlotTileOverlap, kPlotBuildOrderText, kPlotTileLine})
        ShowPlotItem(id, tiling);
    for (int32_t id = kPlotTileMarkCheck; id <= kPlotTileCutMargin; ++id) ShowPlotItem(id, false);
    size_t count = 0;
    const PlotItemRow* rows = PlotItemRows(&count);
    for (size_t i = 0; i < count; ++i)
        if (rows[i].tilingLocks) EnablePlotItem(rows[i].item, !tiling);
    ShowPlotItem(kTomboOnOffButton, tombo);
    // The register-mark mode shows its own items; outside it they stay hidden.
    if (IsTomboMode())
        DisplayTombo();
    else
        for (int32_t id = kTomboSizeText; id <= kTomboBWSearchFive; ++id) ShowPlotItem(id, false);
    if (item != nullptr) sADMItem->Invalidate(item);
}

void OptionTabNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, true, [&] { OptionTabBehavior(item); });
}

void TilBuildOrderNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] {
        g->tilBuildOrder = sADMItem->GetIntValue(item);
        // Orders 0 to 6 each have their own picture; any other value falls back to a single shared
        // one.
        const int32_t picture = g->tilBuildOrder >= 0 && g->tilBuildOrder <= 6 ? 210 + g->tilBuildOrder : 217;
        if (ADMItemRef shown = NotifierItem(kPlotBuildOrderPicture)) sADMItem->SetPictureID(shown, picture);
        RedrawPreview();
    });
}

void TilMarkCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    Handle(item, notifier, true, false, [&] {
        g->tilMark = sADMItem->GetBooleanValue(item);
        EnablePlotItem(kPlotTileMarkSize, g->tilMark);
        // The recalculation comes before the whole size is shown, so the fields include the change
        // in the tile marks.
        CalcObjectSize(kPlotTileMarkCheck);
        SetValue(NotifierItem(kPlotWholeWidth), g->objectWidth);
        SetValue(NotifierItem(kPlotWholeHeight), g->objectHeight);
        RedrawPreview();
    });
}

void CommunicationSetupNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // Runs only for user changes and without the default notification, so the settings dialog
    // opens once for each press.
    Handle(item, notifier, false, true, [&] {
        g->setupTab = 1;
        // Only an OK can have changed the port or the plotter: then the sheet is asked for again.
        const int32_t answer =
            sADMDialog->Modal(g->pluginRef, kSettingDialogName, kSettingDialogHostID, kADMModalDialogStyle,
                              SettingDlgInitProc, (ADMUserData)kSettingTabCommunication);
        if (answer == kSetOK) InitializeSheetSize();
    });
}
