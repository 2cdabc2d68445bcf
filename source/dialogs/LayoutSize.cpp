// The layout size model of the plot dialog and the tile bounds the plot engine reads, and the
// services of this layer that the artwork model calls.
#include "LayoutSize.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "TomboMode.h"

#include <algorithm>
#include <utility>

#include "AIArt.h"
#include "CautionDialogs.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "PlotDialogRoads.h"
#include "PlotLists.h"
#include "Predicates.h"
#include "TileGeometry.h"

namespace {

// One copy's size is the original size times the scale percentage. ConvertSize kind 2 turns it
// into the whole layout width. For example, original 100 at 50% gives 50 per copy; 2 copies across
// with a gap of 10 and no frame give 2*(50+10)-10 = 110.
void WholeWidth() { g->objectWidth = ConvertSize(2, g->originalWidth * g->scaleX / 100.0f); }
void WholeHeight() { g->objectHeight = ConvertSize(3, g->originalHeight * g->scaleY / 100.0f); }

// With the chain lock on, scaleY follows scaleX through chainRatio, taken as the X-to-Y ratio, and
// the height is rebuilt. For example, scaleX 120 with ratio 2 gives scaleY 60.
void ChainFromX() {
    if (!IsChainLock()) return;
    g->scaleY = g->scaleX / g->chainRatio;
    WholeHeight();
}

void ChainFromY() {
    if (!IsChainLock()) return;
    g->scaleX = g->scaleY * g->chainRatio;
    WholeWidth();
}

// The sizes are the plotted art's bounds. At a quarter turn they are swapped, so originalWidth is
// always the extent across the sheet after turning.
void OriginalSizeFromArt() {
    AIRealRect bounds{};
    GetPlotArtBounds(&bounds);
    float w = (float)(bounds.right - bounds.left), h = (float)(bounds.top - bounds.bottom);
    if (IsTurn90() || IsTurn270()) std::swap(w, h);
    g->originalWidth = w;
    g->originalHeight = h;
}

// In register-mark mode the layout is placed so that the marks, not the art, sit at the origin.
void TomboOrigin() {
    // L, R, T and B are the distances from each side of the art bounds to the matching side of
    // objectBounds. Mirroring swaps left with right at 0 and 180 degrees, and top with bottom at
    // quarter turns.
    AIRealRect a{};
    GetPlotArtBounds(&a);
    const AIRealRect& b = g->objectBounds;
    float L = (float)(b.left - a.left), R = (float)(a.right - b.right);
    float T = (float)(a.top - b.top), B = (float)(b.bottom - a.bottom);
    if (IsMirror()) {
        if (IsTurn0() || IsTurn180())
            std::swap(L, R);
        else
            std::swap(T, B);
    }
    const bool left = IsLeftBottomOrigin();
    float x = 0, y = 0;
    // Each turn picks which distance becomes the x offset, with the choice depending on the origin
    // corner, and which becomes the y offset. Both are negated. For example, turn 0 with a
    // left-bottom origin, L = 5 and B = 3 gives an origin of (-5, -3).
    if (IsTurn90()) {
        x = left ? -B : -T;
        y = -R;
    } else if (IsTurn180()) {
        x = left ? -R : -L;
        y = -T;
    } else if (IsTurn270()) {
        x = left ? -T : -B;
        y = -L;
    } else {
        x = left ? -L : -R;
        y = -B;
    }
    g->layoutOriginX = x;
    g->layoutOriginY = y;
}

}  // namespace

// Kinds 0 and 1 turn a whole width or height into one copy's; kinds 2 and 3 do the reverse. m is
// the frame margin on each side of a copy, and 0 without a frame. For example, kind 2 with value
// 50, 2 copies, gap 10 and m 5 gives 2*60-10+20 = 130. Kind 0 on 130 gives (130-20+10)/2-10 = 50
// again.
float ConvertSize(int16_t kind, float value) {
    const float m = g->frame ? (kind == 0 || kind == 2 ? g->frameMarginWidth : g->frameMarginHeight) : 0.0f;
    switch (kind) {
        case 0: {
            const float n = (float)g->repeatCountH, s = g->horizontalSpace;
            return (value - 2 * m * n + s) / n - s;
        }
        case 1: {
            const float n = (float)g->repeatCountV, s = g->verticalSpace;
            return (value - 2 * m * n + s) / n - s;
        }
        case 2: {
            const float n = (float)g->repeatCountH, s = g->horizontalSpace;
            return n * (value + s) - s + 2 * m * n;
        }
        case 3: {
            // In a tile list, height covers only the single tile being plotted when currentTile is
            // set. Otherwise each output tile adds tilCutMargin plus 2m, and one cut margin is
            // taken back. For example, 100 with margin 5, m 0 and 3 output tiles gives 110. With
            // no output tiles, the value is returned unchanged.
            if (IsTileList()) {
                if (g->currentTile != -1) return value + 2 * m;
                float result = value;
                bool any = false;
                for (int16_t i = 0; i < g->tileCount; ++i) {
                    if (!g->tileList[i].output) continue;
                    result += g->tilCutMargin + 2 * m;
                    any = true;
                }
                if (any) result -= g->tilCutMargin;
                return result;
            }
            const float n = (float)g->repeatCountV, s = g->verticalSpace;
            return n * (value + s) - s + 2 * m * n;
        }
        // Any other kind passes the value through unchanged.
        default: return value;
    }
}

// The kind names the control that changed; only the sizes and scales depending on it are
// recomputed. The result is the whole layout width.
double CalcObjectSize(int16_t kind) {
    // The plot job recalculates as the Plot button, one tile at a time: it keeps the tile it is plotting.
    if (kind != kPlotPlotButton) g->currentTile = -1;
    switch (kind) {
        case kPlotCopyWidth: {
            // A straight line across has no width to scale by: its scale stays as it is.
            if (g->originalWidth == 0) {
                WholeWidth();
                ChainFromX();
                break;
            }
            // The typed width is the whole layout, so it is first reduced to one copy. The
            // smallest copy keeps the scale just over 1%. For example, an original of 200 allows
            // at least 2.1, and the field is then rewritten with the whole width that this minimum
            // gives.
            float w = ConvertSize(0, g->objectWidth);
            const float smallest = g->originalWidth / 100.0f + 0.1f;
            if (w < smallest) {
                w = smallest;
                g->objectWidth = ConvertSize(2, w);
            }
            // The scale is a percentage of the original. For example, a copy of 100 from an
            // original of 200 gives scaleX 50.
            g->scaleX = w / g->originalWidth * 100.0f;
            ChainFromX();
            break;
        }
        case kPlotCopyHeight: {
            // Same rules as the width case, along the height, with kinds 1 and 3.
            if (g->originalHeight == 0) {
                WholeHeight();
                ChainFromY();
                break;
            }
            float h = ConvertSize(1, g->objectHeight);
            const float smallest = g->originalHeight / 100.0f + 0.1f;
            if (h < smallest) {
                h = smallest;
                g->objectHeight = ConvertSize(3, h);
            }
            g->scaleY = h / g->originalHeight * 100.0f;
            ChainFromY();
            break;
        }
        case kPlotScaleX:
            WholeWidth();
            ChainFromX();
            break;
        case kPlotScaleY:
            WholeHeight();
            ChainFromY();
            break;
        case kPlotCopiesAcross:
        case kPlotGapAcross: WholeWidth(); break;
        case kPlotCopiesDown:
        case kPlotGapDown: WholeHeight(); break;
        case kPlotFrameCheck:
        case kPlotFrameMarginWidth:
        case kPlotFrameMarginHeight:
            WholeWidth();
            WholeHeight();
            break;
        // A turn swaps the axes: the scales, the original sizes, and the chain ratio, which is
        // inverted so the lock keeps the same shape. A tile list re-reads the art bounds instead
        // of relying on the swap.
        case kPlotTurnButton:
            std::swap(g->scaleX, g->scaleY);
            std::swap(g->originalWidth, g->originalHeight);
            if (IsChainLock()) g->chainRatio = 1 / g->chainRatio;
            if (IsTileList()) OriginalSizeFromArt();
            WholeWidth();
            WholeHeight();
            break;
        // Any other change re-reads the art and rebuilds both sizes. In register-mark mode it also
        // moves the layout origin onto the marks.
        default:
            OriginalSizeFromArt();
            WholeWidth();
            WholeHeight();
            if (IsTomboMode()) TomboOrigin();
            break;
    }
    return g->objectWidth;
}
