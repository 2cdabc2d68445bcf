// Matrices between path, sheet, plot and screen space; rectangle and point helpers; display units.
#include "Matrices.h"

#include <cmath>
#include <cstring>

#include "DisplayUnits.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "Language.h"
#include "PlotLists.h"
#include "Predicates.h"
#include "Units.h"

// Dialog coordinates are 16-bit in the dialog manager.
constexpr double kDialogCoordinateLimit = 32767;

// Replaces the whole matrix with a pure translation; the Make functions start their chains from
// it.
void MatrixSetTranslate(AIRealMatrix* m, double tx, double ty) {
    *m = AIRealMatrix{1, 0, 0, 1, (AIReal)tx, (AIReal)ty};
}

// Adding to tx and ty moves points after the matrix' own mapping.
void MatrixConcatTranslate(AIRealMatrix* m, double tx, double ty) {
    m->tx = (AIReal)(m->tx + tx);
    m->ty = (AIReal)(m->ty + ty);
}

// Scaling a, c and tx by sx (and b, d and ty by sy) scales the output of the current mapping,
// translation included.
void MatrixConcatScale(AIRealMatrix* m, double sx, double sy) {
    m->a = (AIReal)(m->a * sx);
    m->c = (AIReal)(m->c * sx);
    m->tx = (AIReal)(m->tx * sx);
    m->b = (AIReal)(m->b * sy);
    m->d = (AIReal)(m->d * sy);
    m->ty = (AIReal)(m->ty * sy);
}

// Rotates the current output counterclockwise by angle in a y-up frame, working from a copy
// because every new coefficient reads the old ones.
void MatrixConcatRotate(AIRealMatrix* m, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const AIRealMatrix o = *m;
    m->a = (AIReal)(o.a * c - o.b * s);
    m->b = (AIReal)(o.a * s + o.b * c);
    m->c = (AIReal)(o.c * c - o.d * s);
    m->d = (AIReal)(o.c * s + o.d * c);
    m->tx = (AIReal)(o.tx * c - o.ty * s);
    m->ty = (AIReal)(o.tx * s + o.ty * c);
}

void MatrixXformPoint(const AIRealMatrix* m, const AIRealPoint* in, AIRealPoint* out) {
    // The input is read into locals before anything is written, so in and out may be the same
    // point, as MatrixXformRect uses them.
    const double x = in->h, y = in->v;
    out->h = (AIReal)(m->a * x + m->c * y + m->tx);
    out->v = (AIReal)(m->b * x + m->d * y + m->ty);
}

bool MatrixInvert(AIRealMatrix* m) {
    // The determinant is taken in double. On zero or non-finite values the function returns false
    // before the copy, leaving m as it was. Example: the pure translation {1,0,0,1,5,7} has
    // determinant 1 and inverts to tx -5, ty -7.
    const double det = (double)m->a * m->d - (double)m->b * m->c;
    if (det == 0 || !std::isfinite(det)) return false;
    const AIRealMatrix o = *m;
    m->a = (AIReal)(o.d / det);
    m->b = (AIReal)(-o.b / det);
    m->c = (AIReal)(-o.c / det);
    m->d = (AIReal)(o.a / det);
    m->tx = (AIReal)(((double)o.c * o.ty - (double)o.d * o.tx) / det);
    m->ty = (AIReal)(((double)o.b * o.tx - (double)o.a * o.ty) / det);
    return true;
}

namespace {

// Quarter and three-quarter turns swap the art's width and height on the sheet.
bool IsSideways() { return IsTurn90() || IsTurn270(); }

// The width of the scaled box from the right end that a right-bottom origin counts from.
double RightOriginShift(const AIRealRect* bounds) {
    // s works out to the view width minus the scaled size. For example, view 1000, size 200 and
    // scaleX 50 give 900, and layoutOriginX 10 then gives 880. The offsets that MakeMatrix adds
    // once are taken off twice here, which leaves a net negative offset.
    const double size = IsSideways() ? bounds->top - bounds->bottom : bounds->right - bounds->left;
    const float width = (float)g->artViewWidth;
    float s = (width - (float)size) + (float)size * (g->scaleX - 100.0f) / -100.0f;
    double shift = s - 2.0 * g->layoutOriginX;
    if (g->frame) shift -= 2.0 * g->frameMarginWidth;
    return shift;
}

// Steps 2 to 4 of the path-to-sheet matrix: turn, mirror, scale.
void TurnMirrorScale(AIRealMatrix* m, double w, double h, bool drawArt) {
    // After each turn a shift moves the box back to non-negative coordinates. For example, the
    // three-quarter turn maps (x, y) to about (y, -x), so y lies in [-w, 0] and the shift by w
    // brings it to [0, w]. The drawArt variant turns the other way and negates the shifts,
    // matching MakeDrawArtMatrix's negated vertical offsets.
    if (IsTurn90()) {
        MatrixConcatRotate(m, drawArt ? kQuarterTurn : kThreeQuarterTurn);
        MatrixConcatTranslate(m, 0, drawArt ? -w : w);
    } else if (IsTurn180()) {
        MatrixConcatRotate(m, kHalfTurn);
        MatrixConcatTranslate(m, w, drawArt ? -h : h);
    } else if (IsTurn270()) {
        MatrixConcatRotate(m, drawArt ? kThreeQuarterTurn : kQuarterTurn);
        MatrixConcatTranslate(m, h, 0);
    }
    // The mirror flips x and then shifts by the turned width (h when sideways), so the box stays
    // at [0, width].
    if (g->mirror) {
        MatrixConcatScale(m, -1, 1);
        MatrixConcatTranslate(m, (float)(IsSideways() ? h : w), 0);
    }
    // Scales are percentages: 100 leaves the size unchanged.
    MatrixConcatScale(m, g->scaleX / 100.0, g->scaleY / 100.0);
}

// Zooms about the view's bottom-left corner (0, H), or its bottom-right corner (W, H) with a
// right-bottom origin: that corner maps to itself.
void ZoomAboutView(AIRealMatrix* m) {
    const double W = g->artViewWidth, H = g->artViewHeight;
    if (IsRightBottomOrigin()) {
        MatrixConcatTranslate(m, -W, -H);
        MatrixConcatScale(m, g->zoom, g->zoom);
        MatrixConcatTranslate(m, W, H);
    } else {
        MatrixConcatTranslate(m, 0, -H);
        MatrixConcatScale(m, g->zoom, g->zoom);
        MatrixConcatTranslate(m, 0, H);
    }
}

}  // namespace

int32_t MakeMatrix(AIRealMatrix* m, AIRealRect* bounds) {
    return WithExceptionFrame([&] {
        // bounds is filled here for the caller. Moving the art's left-bottom corner to 0,0 comes
        // first, so the turn and mirror shifts can use plain w and h.
        GetPlotArtBounds(bounds);
        const double w = bounds->right - bounds->left, h = bounds->top - bounds->bottom;
        MatrixSetTranslate(m, -bounds->left, -bounds->bottom);
        TurnMirrorScale(m, w, h, false);
        MatrixConcatTranslate(m, g->layoutOriginX, g->layoutOriginY);
        if (g->frame) MatrixConcatTranslate(m, g->frameMarginWidth, g->frameMarginHeight);
    });
}

// Appends to the matrix it is given, without resetting it.
void MakePlotMatrix(AIRealMatrix* m, const AIRealRect* bounds, const AIRealPoint* origin) {
    if (!IsRightBottomOrigin()) {
        MatrixConcatTranslate(m, origin->h, origin->v);
        return;
    }
    // The two layoutOriginX calls (and the two frame-margin calls) take each offset off twice. The
    // turned size then uses scaleX for both orientations, and the origin is added with v and h
    // exchanged.
    MatrixConcatTranslate(m, -g->layoutOriginX, 0);
    MatrixConcatTranslate(m, -g->layoutOriginX, 0);
    if (g->frame) {
        MatrixConcatTranslate(m, -g->frameMarginWidth, 0);
        MatrixConcatTranslate(m, -g->frameMarginWidth, 0);
    }
    MatrixConcatRotate(m, kThreeQuarterTurn);
    const double size = IsSideways() ? bounds->top - bounds->bottom : bounds->right - bounds->left;
    MatrixConcatTranslate(m, 0, (float)(g->scaleX / 100.0 * size));
    MatrixConcatTranslate(m, origin->v, origin->h);
}

int32_t MakeSepTomboMatrix(AIRealMatrix* m) {
    // Both rectangles are mapped through the incoming m and sorted. The final shift puts the
    // chosen area's left-top on the object's left-top; area 1 uses tomboSepBounds[0].
    return WithExceptionFrame([&] {
        // The chosen area is 1-based; anything outside the five areas is a broken setting.
        if (g->tomboCutArea < 1 || g->tomboCutArea > 5) Exception(kUnknownErr);
        AIRealRect first, second;
        MatrixXformRect(m, &g->objectBounds, &first);
        MatrixXformRect(m, &g->tomboSepBounds[g->tomboCutArea - 1], &second);
        SwapRealRect(&first);
        SwapRealRect(&second);
        MatrixConcatTranslate(m, first.left - second.left, first.top - second.top);
    });
}

void MakeSheet2ScreenMatrix(AIRealMatrix* m) {
    // With a left origin, sheet point (scrollX, scrollY) goes to 0,0, stays there through the flip
    // and the zoom, and ends at (0, H), the view's bottom-left. A right-bottom origin flips x as
    // well, and the point ends at (W, H).
    MatrixSetTranslate(m, -(float)g->scrollX, -(float)g->scrollY);
    const double W = g->artViewWidth, H = g->artViewHeight;
    if (IsRightBottomOrigin()) {
        MatrixConcatScale(m, -1, -1);
        MatrixConcatScale(m, g->zoom, g->zoom);
        MatrixConcatTranslate(m, W, H);
    } else {
        MatrixConcatScale(m, 1, -1);
        MatrixConcatScale(m, g->zoom, g->zoom);
        MatrixConcatTranslate(m, 0, H);
    }
}

int32_t MakePath2ScreenMatrix(AIRealMatrix* m, AIRealRect* bounds) {
    return WithExceptionFrame([&] {
        // Continues MakeMatrix's chain into screen space: right-origin shift, scroll, y flip, a
        // move down by the view height, then zoom. An error from GetPlotArtBounds ends the chain.
        Exception(MakeMatrix(m, bounds));
        if (IsRightBottomOrigin()) MatrixConcatTranslate(m, RightOriginShift(bounds), 0);
        MatrixConcatTranslate(m, IsRightBottomOrigin() ? g->scrollX : -g->scrollX, -g->scrollY);
        MatrixConcatScale(m, 1, -1);
        MatrixConcatTranslate(m, 0, g->artViewHeight);
        ZoomAboutView(m);
    });
}

void MakeDrawArtMatrix(AIRealMatrix* m, const AIRealRect* bounds) {
    // Follows the same steps as MakePath2ScreenMatrix but from the caller's bounds, with negated
    // vertical offsets and no y flip, so nothing in it can fail.
    const double w = bounds->right - bounds->left, h = bounds->top - bounds->bottom;
    MatrixSetTranslate(m, -bounds->left, bounds->bottom);
    TurnMirrorScale(m, w, h, true);
    MatrixConcatTranslate(m, g->layoutOriginX, -g->layoutOriginY);
    if (g->frame) MatrixConcatTranslate(m, g->frameMarginWidth, -g->frameMarginHeight);
    if (IsRightBottomOrigin()) MatrixConcatTranslate(m, RightOriginShift(bounds), 0);
    MatrixConcatTranslate(m, IsRightBottomOrigin() ? g->scrollX : -g->scrollX, g->scrollY);
    MatrixConcatTranslate(m, 0, g->artViewHeight);
    ZoomAboutView(m);
}

int32_t MakeLayoutMatrices() {
    return WithExceptionFrame([&] {
        // Only the sheet matrix needs bounds; they are dropped afterwards.
        AIRealRect bounds{};
        MakeSheet2ScreenMatrix(&g->screenMatrix);
        Exception(MakePath2ScreenMatrix(&g->sheetMatrix, &bounds));
    });
}

void MatrixXformRect(const AIRealMatrix* m, const AIRealRect* in, AIRealRect* out) {
    // Only the left-top and right-bottom corners are mapped. After a turn or mirror the result may
    // be reversed, which SwapRealRect sorts; for angles other than quarter turns it is not a
    // bounding box.
    AIRealPoint a{in->left, in->top}, b{in->right, in->bottom};
    MatrixXformPoint(m, &a, &a);
    MatrixXformPoint(m, &b, &b);
    *out = AIRealRect{a.h, a.v, b.h, b.v};
}

void MatrixInvertXformRect(const AIRealMatrix* m, const AIRealRect* in, AIRealRect* out) {
    // Inverts a copy, so m stays as it is. out is written only when the inversion succeeds.
    AIRealMatrix inverse = *m;
    if (!MatrixInvert(&inverse)) Exception(1);
    MatrixXformRect(&inverse, in, out);
}

void MatrixInvertXformPoint(const AIRealMatrix* m, const AIRealPoint* in, AIRealPoint* out) {
    AIRealMatrix inverse = *m;
    if (!MatrixInvert(&inverse)) Exception(1);
    MatrixXformPoint(&inverse, in, out);
}

int32_t Sheet2PathRect(const AIRealRect* in, AIRealRect* out) {
    // Maps through g->screenMatrix and then back through the inverse of g->sheetMatrix. A singular
    // sheetMatrix returns its error and leaves out untouched.
    return WithExceptionFrame([&] {
        AIRealRect screen;
        MatrixXformRect(&g->screenMatrix, in, &screen);
        MatrixInvertXformRect(&g->sheetMatrix, &screen, out);
    });
}

int32_t Sheet2PathPoint(const AIRealPoint* in, AIRealPoint* out) {
    return WithExceptionFrame([&] {
        AIRealPoint screen;
        MatrixXformPoint(&g->screenMatrix, in, &screen);
        MatrixInvertXformPoint(&g->sheetMatrix, &screen, out);
    });
}

void Sheet2PathSize(float length, float* width, float* height) {
    // The error is ignored: out starts at zero, so a singular matrix gives a width and height of
    // 0.
    AIRealRect in{0, 0, length, length}, out{0, 0, 0, 0};
    Sheet2PathRect(&in, &out);
    *width = (float)std::fabs(out.right - out.left);
    *height = (float)std::fabs(out.bottom - out.top);
}

int32_t Path2ScreenRect(const AIRealRect* in, AIRealRect* out) {
    // Maps through g->sheetMatrix and then through the inverse of g->screenMatrix.
    return WithExceptionFrame([&] {
        AIRealRect sheet;
        MatrixXformRect(&g->sheetMatrix, in, &sheet);
        MatrixInvertXformRect(&g->screenMatrix, &sheet, out);
    });
}

float Sheet2ScreenSize(float length) {
    // Measures a vertical span, so the translation cancels, and the input's sign is kept. For
    // example, at zoom 2 a length of -10 gives -20.
    AIRealPoint a{0, 0}, b{0, length};
    MatrixXformPoint(&g->screenMatrix, &a, &a);
    MatrixXformPoint(&g->screenMatrix, &b, &b);
    float size = (float)std::fabs(b.v - a.v);
    return length < 0 ? -size : size;
}

void SwapRealRect(AIRealRect* r) {
    // Sorts the values ascending, whatever way the y axis points.
    if (r->left > r->right) std::swap(r->left, r->right);
    if (r->top > r->bottom) std::swap(r->top, r->bottom);
}

void SwapRect(ADMRect* r) {
    if (r->left > r->right) std::swap(r->left, r->right);
    if (r->top > r->bottom) std::swap(r->top, r->bottom);
}

void SetRectValue(ADMRect* r, long left, long top, long right, long bottom) {
    *r = ADMRect{(int32_t)left, (int32_t)top, (int32_t)right, (int32_t)bottom};
}

void SetRealRectValue(AIRealRect* r, float left, float top, float right, float bottom) {
    *r = AIRealRect{(AIReal)left, (AIReal)top, (AIReal)right, (AIReal)bottom};
}

namespace {

// Clamped to the dialog range, rounded half up and truncated toward zero; NaN counts as 0.
int32_t DialogCoordinate(double value) {
    // Clamping happens before the half is added. Truncation toward zero makes negative values
    // round toward zero: 3.4 gives 3, -3.7 gives -3.2 and then -3, and -32767 gives -32766.
    if (!(value == value)) return 0;
    if (value < -kDialogCoordinateLimit) value = -kDialogCoordinateLimit;
    if (value > kDialogCoordinateLimit) value = kDialogCoordinateLimit;
    double rounded = value + 0.5;
    if (rounded > kDialogCoordinateLimit) rounded = kDialogCoordinateLimit;
    return (int32_t)(int16_t)(int32_t)rounded;
}

}  // namespace

void RealRect2Rect(const AIRealRect* in, ADMRect* out) {
    // Each edge is converted on its own; nothing reorders them.
    out->left = DialogCoordinate(in->left);
    out->top = DialogCoordinate(in->top);
    out->right = DialogCoordinate(in->right);
    out->bottom = DialogCoordinate(in->bottom);
}

void RealPoint2Point(const AIRealPoint* in, ADMPoint* out) {
    out->x = DialogCoordinate(in->h);
    out->y = DialogCoordinate(in->v);
}

float Point2Unit(float points) {
    // Multiplies by the display unit's unitsPerPoint: with a factor of 2, 10 points give 20. A
    // factor of 1 returns the input as it is.
    const DisplayUnit& unit = DisplayUnitOf(g->unit);
    if (unit.unitsPerPoint == 1) return points;
    return (float)(points * unit.unitsPerPoint);
}
