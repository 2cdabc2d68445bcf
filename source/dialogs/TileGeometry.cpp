// Tile geometry: the division lines on the sheet, tile numbers in the eight build orders, each tile's
// frame polygon with its overlap notches, the four tile marks, and the plotting bounds of a made tile.
#include "TileGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "AIArt.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "PlotLists.h"
#include "Predicates.h"

namespace {

// The relative width, a few single-precision steps, within which a line counts as on the layout's end.
constexpr float kTileLineRounding = 8 * FLT_EPSILON;

// The notch squares of the last frame built.
AIRealRect sFrameCorner[4];
int16_t sFrameCornerCount = 0;

float* Lines(uint8_t vertical) { return vertical ? g->tileLineX : g->tileLineY; }
float LayoutStart(uint8_t vertical) { return vertical ? g->layoutOriginX : g->layoutOriginY; }
float LayoutEnd(uint8_t vertical) {
    return vertical ? g->layoutOriginX + g->objectWidth : g->layoutOriginY + g->objectHeight;
}

// Column (row) number of a tile whose low edge is line index: 0 for the first.
long TileIndex(uint8_t vertical, long index) {
    if (index < 0) return 0;
    const float* lines = Lines(vertical);
    long n = 1;
    for (int k = 0; k < kTileLineCount; ++k)
        if (lines[k] < lines[index]) ++n;
    return n;
}

struct TileEdges {
    double x0, x1, y0, y1;
    long i, j, nx, ny;
    bool firstColumn() const { return i == 0; }
    bool lastColumn() const { return i >= nx; }
    bool firstRow() const { return j == 0; }
    bool lastRow() const { return j >= ny; }
};

TileEdges EdgesOf(long c, long r) {
    TileEdges t{};
    t.x0 = c < 0 ? 0 : g->tileLineX[c];
    t.y0 = r < 0 ? 0 : g->tileLineY[r];
    t.x1 = GetNextTileLine(1, (float)t.x0);
    t.y1 = GetNextTileLine(0, (float)t.y0);
    t.i = TileIndex(1, c);
    t.j = TileIndex(0, r);
    t.nx = ValidTileLineCount(1);
    t.ny = ValidTileLineCount(0);
    return t;
}

AIRealRect SheetToPathMark(double x, double y) {
    const AIRealPoint sheet{(AIReal)x, (AIReal)y};
    AIRealPoint path{};
    Exception(Sheet2PathPoint(&sheet, &path));
    return AIRealRect{path.h, path.v, path.h, path.v};
}

}  // namespace

bool IsValidTileLine(uint8_t vertical, long index) {
    if (index < 0 || index >= kTileLineCount) return false;
    // A line within the rounding of the single-precision sums of the end is on it: tiles as wide as the layout
    // (10 mm on a 10 mm square) make one tile, not one and a column of nothing beside it.
    const float end = LayoutEnd(vertical);
    return Lines(vertical)[index] < end - std::fabs(end) * kTileLineRounding;
}

long ValidTileLineCount(uint8_t vertical) {
    long n = 0;
    for (long k = 0; k < kTileLineCount; ++k)
        if (IsValidTileLine(vertical, k)) ++n;
    return n;
}

bool IsValidTileLine2(uint8_t vertical, long index) {
    if (index < -1 || index >= kTileLineCount) return false;
    const float* lines = Lines(vertical);
    const bool reachesLayout = index == kTileLineCount - 1 || lines[index + 1] > LayoutStart(vertical);
    if (!reachesLayout) return false;
    return index < 0 || IsValidTileLine(vertical, index);
}

float GetNextTileLine(uint8_t vertical, float position) {
    const float end = LayoutEnd(vertical);
    const float* lines = Lines(vertical);
    float next = end;
    for (int k = 0; k < kTileLineCount; ++k)
        if (lines[k] > position && lines[k] <= end && lines[k] < next) next = lines[k];
    return next;
}

void MakeTileLineAll() {
    for (int k = 0; k < kTileLineCount; ++k) {
        g->tileLineX[k] = (float)(k + 1) * g->tileWidth;
        g->tileLineY[k] = (float)(k + 1) * g->tileHeight;
    }
}

float LimitTileLine(uint8_t vertical, long index, float position) {
    if (index < 0 || index >= kTileLineCount) return position;
    const float* lines = Lines(vertical);
    float v = position;
    if (index < kTileLineCount - 1) v = std::min(v, lines[index + 1] - kTileLineMinimumGap);
    v = std::max(v, index > 0 ? lines[index - 1] + kTileLineMinimumGap : kTileLineMinimumGap);
    return v;
}

void GetOverlap(float* x, float* y, uint8_t* xPositive, uint8_t* yPositive) {
    const bool odd = (g->tilBuildOrder % 2) != 0;
    const bool across = odd != IsLeftBottomOrigin();
    const int32_t o = g->tilBuildOrder;
    const bool along = o == 0 || o == 1 || o == 4 || o == 5;
    *x = across ? g->tilOverlap : -g->tilOverlap;
    *y = along ? g->tilOverlap : -g->tilOverlap;
    *xPositive = across ? 1 : 0;
    *yPositive = along ? 1 : 0;
}

long GetTileNumber(long c, long r) {
    const long i = TileIndex(1, c), j = TileIndex(0, r);
    const long nx = ValidTileLineCount(1), ny = ValidTileLineCount(0);
    const long C = IsLeftBottomOrigin() ? nx - i : i;
    switch (g->tilBuildOrder) {
        case 0: return (nx + 1) * (j + 1) - C;
        case 1: return (nx + 1) * j + C + 1;
        case 2: return (nx + 1) * (ny - j + 1) - C;
        case 3: return (nx + 1) * (ny - j) + C + 1;
        case 4: return (ny + 1) * (nx - C) + j + 1;
        case 5: return (ny + 1) * C + j + 1;
        case 6: return (ny + 1) * (nx - C) + ny + 1 - j;
        default: return (ny + 1) * C + ny + 1 - j;
    }
}

void GetTileFrame(long c, long r, TileFrameInfo* frame, TileMarkInfo* marks) {
    sFrameCornerCount = 0;
    const TileEdges t = EdgesOf(c, r);
    float oxf = 0, oyf = 0;
    uint8_t xPositive = 0, yPositive = 0;
    GetOverlap(&oxf, &oyf, &xPositive, &yPositive);
    const double ox = oxf, oy = oyf;

    // The tile grown by the overlap on its extended sides; xE, yE the extended edges, xN, yN the others.
    const double xE = xPositive ? t.x1 : t.x0, xN = xPositive ? t.x0 : t.x1;
    const double yE = yPositive ? t.y1 : t.y0, yN = yPositive ? t.y0 : t.y1;
    double L = t.x0, R = t.x1, B = t.y0, T = t.y1;
    if (xPositive)
        R += ox;
    else
        L += ox;
    if (yPositive)
        T += oy;
    else
        B += oy;

    // A notch is cut where the overlap strips of both axes meet the neighbouring tiles' strips; an edge of
    // the whole tiling has no neighbour there.
    const bool xNOuter = xPositive ? t.firstColumn() : t.lastColumn();
    const bool xEOuter = xPositive ? t.lastColumn() : t.firstColumn();
    const bool yEOuter = yPositive ? t.lastRow() : t.firstRow();
    const bool yNOuter = yPositive ? t.firstRow() : t.lastRow();
    // Corners of the extended rectangle: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    bool notched[4] = {false, false, false, false};
    AIRealRect square[4]{};
    auto cut = [&](double cx, double cy, int corner) {
        AIRealRect& q = sFrameCorner[sFrameCornerCount++];
        q = AIRealRect{(AIReal)cx, (AIReal)cy, (AIReal)(cx + ox), (AIReal)(cy + oy)};
        AIRealRect n{(AIReal)std::min(cx, cx + ox), (AIReal)std::max(cy, cy + oy), (AIReal)std::max(cx, cx + ox),
                     (AIReal)std::min(cy, cy + oy)};
        square[corner] = n;
        notched[corner] = true;
    };
    if (!xNOuter && !yEOuter) cut(xN, yE, xPositive ? (yPositive ? 0 : 3) : (yPositive ? 1 : 2));
    if (!xEOuter && !yNOuter) cut(xE, yN, xPositive ? (yPositive ? 2 : 1) : (yPositive ? 3 : 0));

    TilePoint points[10];
    int n = 0;
    auto add = [&](double x, double y) { points[n++] = TilePoint{x, y}; };
    // Clockwise (y up) from the top end of the left edge; a notched corner becomes three points.
    if (notched[0]) {
        add(L, square[0].bottom), add(square[0].right, square[0].bottom), add(square[0].right, T);
    } else {
        add(L, T);
    }
    if (notched[1]) {
        add(square[1].left, T), add(square[1].left, square[1].bottom), add(R, square[1].bottom);
    } else {
        add(R, T);
    }
    if (notched[2]) {
        add(R, square[2].top), add(square[2].left, square[2].top), add(square[2].left, B);
    } else {
        add(R, B);
    }
    if (notched[3]) {
        add(square[3].right, B), add(square[3].right, square[3].top), add(L, square[3].top);
    } else {
        add(L, B);
    }
    const double endX = LayoutEnd(1), endY = LayoutEnd(0);
    for (int k = 0; k < 10; ++k) {
        TilePoint p = k < n ? points[k] : points[n - 1];
        p.x = std::clamp(p.x, 0.0, std::max(0.0, endX));
        p.y = std::clamp(p.y, 0.0, std::max(0.0, endY));
        frame->point[k] = p;
    }

    // Mark points: the tile's corners moved by the overlap, except on the edges of the whole tiling.
    const double X0 = t.firstColumn() ? t.x0 : t.x0 + ox, X1 = t.lastColumn() ? t.x1 : t.x1 + ox;
    const double Y1 = t.lastRow() ? t.y1 : t.y1 + oy, Y0 = t.firstRow() ? t.y0 : t.y0 + oy;
    const TilePoint at[4] = {{X0, Y1}, {X1, Y1}, {X1, Y0}, {X0, Y0}};
    bool present[4] = {true, true, true, true};
    // No mark at the corners of the whole tiling: nothing joins there.
    if (t.firstColumn() && t.firstRow()) present[3] = false;
    if (t.firstColumn() && t.lastRow()) present[0] = false;
    if (t.lastColumn() && t.firstRow()) present[2] = false;
    if (t.lastColumn() && t.lastRow()) present[1] = false;
    // The corner that lies inside the neighbours' overlap has its mark on the neighbour only.
    if (xPositive && yPositive && !t.firstColumn() && !t.firstRow()) present[3] = false;
    if (xPositive && !yPositive && !t.firstColumn() && !t.lastRow()) present[0] = false;
    if (!xPositive && yPositive && !t.lastColumn() && !t.firstRow()) present[2] = false;
    if (!xPositive && !yPositive && !t.lastColumn() && !t.lastRow()) present[1] = false;

    // Direction of each mark's square, towards the inside of the overlap.
    const double D = kTileMarkDirection;
    const double Bx = t.firstColumn() ? -D : D, Bp = t.lastColumn() ? D : -D;
    const bool fr = t.firstRow(), lr = t.lastRow();
    TilePoint dir[4];
    if (xPositive && yPositive) {
        dir[0] = {Bx, D};
        dir[1] = {D, D};
        dir[2] = {D, fr ? -D : D};
        dir[3] = {fr ? D : Bx, fr ? -D : D};
    } else if (xPositive) {
        dir[0] = {lr ? D : Bx, lr ? D : -D};
        dir[1] = {D, lr ? D : -D};
        dir[2] = {D, -D};
        dir[3] = {Bx, -D};
    } else if (yPositive) {
        dir[0] = {-D, D};
        dir[1] = {Bp, D};
        dir[2] = {fr ? -D : Bp, fr ? -D : D};
        dir[3] = {-D, fr ? -D : D};
    } else {
        dir[0] = {-D, lr ? D : -D};
        dir[1] = {lr ? -D : Bp, lr ? D : -D};
        dir[2] = {Bp, -D};
        dir[3] = {-D, -D};
    }
    for (int k = 0; k < 4; ++k) {
        if (!present[k]) {
            marks->mark[k] = AIRealRect{0, 0, 0, 0};
            continue;
        }
        const AIRealRect point = SheetToPathMark(at[k].x, at[k].y);
        const AIRealRect toward = SheetToPathMark(at[k].x + dir[k].x, at[k].y + dir[k].y);
        marks->mark[k] = AIRealRect{point.left, point.top, toward.left, toward.top};
    }
}

int16_t TileFrameCornerCount() { return sFrameCornerCount; }
const AIRealRect* TileFrameCorners() { return sFrameCorner; }

bool HaveTileMark(const AIRealRect* rect) {
    return !(rect->left == 0 && rect->top == 0 && rect->right == 0 && rect->bottom == 0);
}

void GetTileMarkRect(const AIRealRect* in, AIRealRect* out) {
    float w = 0, h = 0;
    Sheet2PathSize(g->tilMarkSize, &w, &h);
    const AIRealRect mark = *in;
    AIRealRect square;
    square.left = mark.left;
    square.top = mark.top;
    square.right = mark.left > mark.right ? mark.left - w : mark.left + w;
    square.bottom = mark.top > mark.bottom ? mark.top - h : mark.top + h;
    if (square.left > square.right) std::swap(square.left, square.right);
    if (square.bottom > square.top) std::swap(square.bottom, square.top);
    *out = square;
}

void GetTileBounds(int64_t index, AIRealRect* rect) {
    const TileTableFormat& tile = g->tileList[index];
    if (!g->tilMark) {
        Exception(sAIArt->GetArtBounds(tile.group, rect));
        return;
    }
    *rect = tile.tileRect;
    for (const AIRealRect& mark : tile.tileMarkRect) {
        if (!HaveTileMark(&mark)) continue;
        AIRealRect square;
        GetTileMarkRect(&mark, &square);
        rect->left = std::min(rect->left, square.left);
        rect->right = std::max(rect->right, square.right);
        rect->bottom = std::min(rect->bottom, square.bottom);
        rect->top = std::max(rect->top, square.top);
    }
}
