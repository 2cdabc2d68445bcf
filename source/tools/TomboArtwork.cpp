// Register-mark artwork: square marks with hairlines and separation marks, or L marks with surround,
// info and mid-correction fills, pattern-ID bars and mid-correction T marks, and the direction
// triangle, all in one tagged group on a new layer and painted with the marks' own spot colours.
#include "TomboArtwork.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "AIArt.h"
#include "AICustomColor.h"
#include "AILayer.h"
#include "AIPath.h"
#include "AIRealMath.h"
#include "AIShapeConstruction.h"
#include "AISwatchList.h"
#include "AITag.h"
#include "AITransformArt.h"
#include "AIUndo.h"
#include "ArtPreparation.h"
#include "CautionDialogs.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Predicates.h"
#include "Preferences.h"
#include "Selection.h"
#include "TomboDialogs.h"
#include "Units.h"

namespace {

// Tag names written on the generated art as string tags. The group carries kTomboTag or
// kSquareTomboTag. Square marks carry kSquareTomboTag or kSquareSepTomboTag, their diagonals
// kSquareTomboLinTag, L marks kTomboTag or kMidReviseTomboTag, fills kTomboRoundTag, and ID bars
// and the triangle kTomboIDTag.
constexpr const char* kTomboTag = "TolvarVelostaTomboTag";
constexpr const char* kSquareTomboTag = "TolvarVelostaSquareTomboTag";
constexpr const char* kSquareTomboLinTag = "TolvarVelostaSquareTomboLinTag";
constexpr const char* kSquareSepTomboTag = "TolvarVelostaSquareSepTomboTag";
constexpr const char* kTomboRoundTag = "TolvarVelostaTomboRoundTag";
constexpr const char* kTomboIDTag = "TolvarVelostaTomboIDTag";
constexpr const char* kMidReviseTomboTag = "TolvarVelostaMidReviseTomboTag";

// Lengths of the marks, in points (1 mm = 72 / 25.4 pt).
constexpr double kHairlineWidth = 0.001;
constexpr float kBWLineWidth = (float)MillimetresToPoints(1);  // 1 mm: L marks on cutting tables
constexpr float kIDBarWidth = 1.4173229f;                      // 0.5 mm
constexpr double kIDBarStart = 14.881889;                      // 5.25 mm from the corner to the first bar
constexpr double kIDBarPitch = 6.5196848;                      // 2.3 mm between bars
constexpr double kInfoFillLength = 140.598419;                 // 49.6 mm: the fill under a row of bars
constexpr float kInfoFillMargin = 28.346457f;                  // 10 mm
constexpr float kInfoFillRow = 112.25197f;                     // 39.6 mm
constexpr double kTriangleRadius = 4.903937;                   // 1.73 mm, centre to vertex
// MinimumTomboAreaCheck requires both sides of each part, after the splits and the square-size
// cut, to reach this length; a side exactly equal to it passes.
constexpr float kMinimumTomboArea = 141.72945f;                // 49.999 mm
constexpr int32_t kIDBarPositions = 18;
// CreatePatternID draws rand() % 4094 + 1, so IDs run from 1 to 4094. Bits 0 to 11 of the ID
// decide bars 2 to 13 in MakePatternInfoLine.
constexpr int32_t kPatternIDRange = 4094;  // IDs 1 to 4094: 12 bits, never all off or all on

// Set by SeedPatternID. CreatePatternID seeds from the clock only while this is false, so an
// earlier SeedPatternID call fixes the sequence of IDs.
bool sPatternSeeded = false;

// A failing tag call goes through Exception, so it ends the enclosing WithExceptionFrame with that
// error like every other host call here.
void SetTag(AIArtHandle art, const char* name, const char* value) {
    Exception(sAITag->SetTag(art, name, kTagTypeString, value));
}

// A corner anchor with both handles on the point, so every segment between such anchors is
// straight. IsThisSquarePath checks for exactly this.
AIPathSegment TomboCorner(double x, double y) {
    AIPathSegment s{};
    s.p = AIRealPoint{(AIReal)x, (AIReal)y};
    s.in = s.p;
    s.out = s.p;
    s.corner = 1;
    return s;
}

// The count is set before the segments are written so the path holds all of them; the vector size
// is narrowed to int16_t.
void SetSegments(AIArtHandle path, const std::vector<AIPathSegment>& segments, bool closed) {
    Exception(sAIPath->SetPathSegmentCount(path, (int16_t)segments.size()));
    Exception(sAIPath->SetPathSegments(path, 0, (int16_t)segments.size(), segments.data()));
    Exception(sAIPath->SetPathClosed(path, closed));
}

// The new path goes inside group at the given order, so kPlaceInsideOnTop stacks it above earlier
// pieces and kPlaceInsideOnBottom below them.
AIArtHandle NewPathIn(AIArtHandle group, int16_t paintOrder) {
    AIArtHandle path = nullptr;
    Exception(sAIArt->NewArt(kPathArt, paintOrder, group, &path));
    return path;
}

// Makes sure the spot colour exists with its definition and that a swatch of its name shows it.
AICustomColorHandle ProvideSpotColor(const char* name, const AIFourColorStyle& cmyk) {
    // The definition is built before the lookup so both branches give the colour the same
    // four-colour spot values. An existing colour of this name is redefined rather than
    // duplicated.
    AICustomColor definition{};
    definition.kind = kCustomFourColor;
    definition.c.f = cmyk;
    definition.flag = kCustomSpotColor;
    AICustomColorHandle color = nullptr;
    Exception(sAICustomColor->GetCustomColorByName(name, &color));
    if (color == nullptr)
        Exception(sAICustomColor->NewCustomColor(&definition, name, &color));
    else
        Exception(sAICustomColor->SetCustomColor(color, &definition));
    AIColor swatchColor{};
    swatchColor.kind = kCustomColor;
    swatchColor.c.c.color = color;
    swatchColor.c.c.tint = 0;
    AISwatchListRef list = nullptr;
    Exception(sAISwatchList->GetSwatchList(nullptr, &list));
    AISwatchRef swatch = nullptr;
    Exception(sAISwatchList->GetSwatchByName(list, name, &swatch));
    if (swatch != nullptr) {
        Exception(sAISwatchList->SetSwatchColor(swatch, &swatchColor));
    } else {
        // A missing swatch is inserted at index count, after the last one, and only then coloured
        // and named.
        int32_t count = 0;
        Exception(sAISwatchList->CountSwatches(list, &count));
        Exception(sAISwatchList->InsertNthSwatch(list, count, &swatch));
        Exception(sAISwatchList->SetSwatchColor(swatch, &swatchColor));
        Exception(sAISwatchList->SetSwatchName(swatch, name));
    }
    return color;
}

AIColor SpotPaint(AICustomColorHandle color) {
    AIColor paint{};
    paint.kind = kCustomColor;
    paint.c.c.color = color;
    paint.c.c.tint = 0;  // full strength
    return paint;
}

// Settings shared by every mark style: no clipping, non-zero winding and a resolution of 800. The
// callers then turn the fill or the stroke on.
AIPathStyle BaseStyle() {
    AIPathStyle style{};
    style.clip = false;
    style.lockClip = false;
    style.evenodd = false;
    style.resolution = 800;
    return style;
}

AIPathStyle FillStyle(AICustomColorHandle color) {
    AIPathStyle style = BaseStyle();
    style.fillPaint = true;
    style.fill.color = SpotPaint(color);
    style.fill.overprint = false;
    style.strokePaint = false;
    return style;
}

// Black-and-white models always use the 1 mm line. Otherwise the fat-line model picks its own
// width setting.
float MarkLineWidth() {
    if (IsBWModel()) return kBWLineWidth;
    return IsFatLineTomboModel() ? g->tomboFatLineWidth : g->tomboLineWidth;
}

// The tag value of every L mark: the mid-correction direction and count, when there are such marks.
void LMarkTagValue(char* value, size_t size) {
    // Empty unless mid-correction is on. For example, direction 1 with 3 parts gives "1:3", and
    // snprintf keeps the text within size.
    value[0] = '\0';
    if (IsMidReviseTomboModel() && g->tomboMidRevise)
        std::snprintf(value, size, "%d:%d", (int)g->tomboMidSepDirection, (int)g->tomboMidSeparationCount);
}

// Mid-correction marks need at least two parts. The loops in MakeInOutTomboPath and
// MakeInOutTomboRoundFill place count - 1 of them, so a count of 1 would place none.
bool MidReviseMarks() { return IsMidReviseTomboModel() && g->tomboMidRevise && g->tomboMidSeparationCount >= 2; }

// The area spanned by the first and third anchors of the path, with left <= right and bottom <= top.
AIRealRect AreaOf(AIArtHandle art) {
    // Only anchors 0 and 2 are read. They are opposite corners of a four-anchor rectangle such as
    // IsThisSquarePath accepts, and min and max order them whichever way the path was drawn.
    AIPathSegment s[4];
    Exception(sAIPath->GetPathSegments(art, 0, 4, s));
    AIRealRect area;
    area.left = std::min(s[0].p.h, s[2].p.h);
    area.right = std::max(s[0].p.h, s[2].p.h);
    area.bottom = std::min(s[0].p.v, s[2].p.v);
    area.top = std::max(s[0].p.v, s[2].p.v);
    return area;
}

void NewTomboLayer() {
    // The base title is kept 21 bytes short of a full title to leave room for the number appended
    // below.
    char base[kMaxLayerTitleBytes - 21];
    CnvStrCpy(base, sizeof base, "<kTomboLayerName>");
    char title[kMaxLayerTitleBytes];
    // Counts up from 1 until no layer has the title. For example, if base1 and base2 exist, the
    // new layer gets base3.
    for (int n = 1;; ++n) {
        std::snprintf(title, sizeof title, "%s%d", base, n);
        AILayerHandle existing = nullptr;
        Exception(sAILayer->GetLayerByTitle(&existing, title));
        if (existing == nullptr) break;
    }
    AILayerHandle layer = nullptr;
    // The layer goes above all others and becomes current. MakeTombo creates its group right after
    // this call.
    Exception(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &layer));
    Exception(sAILayer->SetLayerTitle(layer, title));
    Exception(sAILayer->SetLayerVisible(layer, true));
    Exception(sAILayer->SetLayerPrinted(layer, true));
    Exception(sAILayer->SetCurrentLayer(layer));
}

// A point of the host's real type from coordinates worked out in double precision.
AIRealPoint Point(double h, double v) { return AIRealPoint{(AIReal)h, (AIReal)v}; }

}  // namespace

// Seeds rand() and records it, so CreatePatternID does not reseed from the clock.
void SeedPatternID(unsigned seed) {
    std::srand(seed);
    sPatternSeeded = true;
}

// ------------------------------------------------------------------------------------------ styles

int32_t GetSquareTomboStyle(AIPathStyle* style) {
    // Spot fill for square marks and the triangle, defined as 0, 0, 0, 1 in the four-colour style.
    return WithExceptionFrame([&] { *style = FillStyle(ProvideSpotColor(kTomboColorName, {0, 0, 0, 1})); });
}

// A stroke-only style in the mark colour at the given width: solid (dash length 0), butt caps and
// mitre joins with limit 2. L marks, hairlines and ID bars each pass their own width.
int32_t GetInOutTomboStyle(AIPathStyle* style, float width) {
    return WithExceptionFrame([&] {
        AICustomColorHandle color = ProvideSpotColor(kTomboColorName, {0, 0, 0, 1});
        *style = BaseStyle();
        style->fillPaint = false;
        style->strokePaint = true;
        style->stroke.color = SpotPaint(color);
        style->stroke.overprint = false;
        style->stroke.width = width;
        style->stroke.dash.length = 0;
        style->stroke.dash.offset = 0;
        style->stroke.cap = kButtCap;
        style->stroke.join = kMiterJoin;
        style->stroke.miterLimit = 2;
    });
}

// Fill style for the areas under L marks, in a spot colour of its own.
int32_t GetTomboRoundStyle(AIPathStyle* style) {
    return WithExceptionFrame([&] { *style = FillStyle(ProvideSpotColor(kTomboRoundColorName, {0, 1, 1, 0})); });
}

// ----------------------------------------------------------------------------- the selected area

bool IsThisSquarePath(AIArtHandle art) {
    // Accepts only a closed four-anchor path without curve handles whose sides are each horizontal
    // or vertical, which is an axis-aligned rectangle. Any other path, or a failing call, leaves
    // false.
    bool square = false;
    WithExceptionFrame([&] {
        ASBoolean closed = false;
        Exception(sAIPath->GetPathClosed(art, &closed));
        int16_t count = 0;
        Exception(sAIPath->GetPathSegmentCount(art, &count));
        if (!closed || count != 4) return;
        AIPathSegment s[4];
        Exception(sAIPath->GetPathSegments(art, 0, 4, s));
        for (const AIPathSegment& segment : s) {
            if (segment.in.h != segment.p.h || segment.in.v != segment.p.v) return;
            if (segment.out.h != segment.p.h || segment.out.v != segment.p.v) return;
        }
        for (int i = 0; i < 4; ++i) {
            const AIRealPoint& a = s[i].p;
            const AIRealPoint& b = s[(i + 1) % 4].p;
            // A side fails only when both coordinates change, that is when it is diagonal. Two
            // equal neighbouring anchors still pass.
            if (a.v != b.v && a.h != b.h) return;
        }
        square = true;
    });
    return square;
}

// Leaves art null unless exactly one path is selected and that path is such a rectangle.
// WriteTombo shows its caution on null.
int32_t GetTargetPath(AIArtHandle* art) {
    *art = nullptr;
    return WithExceptionFrame([&] {
        std::vector<AIArtHandle> paths;
        Exception(GetSelectedPathVector(&paths));
        if (paths.size() == 1 && IsThisSquarePath(paths[0])) *art = paths[0];
    });
}

// Width and height come from anchors 0 and 2 as absolute values, so a path drawn right to left
// still gives positive sizes. The difference is rounded to float first.
int32_t GetRectSize(AIArtHandle art, double* width, double* height) {
    return WithExceptionFrame([&] {
        AIPathSegment s[4];
        Exception(sAIPath->GetPathSegments(art, 0, 4, s));
        *width = std::fabs((float)(s[2].p.h - s[0].p.h));
        *height = std::fabs((float)(s[2].p.v - s[0].p.v));
    });
}

// Only models that draw ID bars, square marks or mid-correction marks are checked; all others
// pass. For example, a 600 pt wide area split into 3 with 10 pt squares leaves 600 / 3 - 10 = 190
// pt, which passes.
bool MinimumTomboAreaCheck() {
    const bool applies = (IsIDAuthenticateTomboModel() && g->tomboPatternInfo) || IsSquareTomboModel() ||
                         (IsMidReviseTomboModel() && g->tomboMidRevise);
    if (!applies) return true;
    float w = (float)g->tomboAreaWidth;
    float h = (float)g->tomboAreaHeight;
    // For square marks (shape 2), the separation splits the area first. Then one square size comes
    // off each part's width and height.
    if (g->tomboShape == 2) {
        if (g->tomboSeparation && g->tomboSeparationCount > 0) {
            if (g->tomboSepDirection)
                w /= (float)g->tomboSeparationCount;
            else
                h /= (float)g->tomboSeparationCount;
        }
        w -= g->tomboSquareSize;
        h -= g->tomboSquareSize;
    }
    // Mid-correction splits apply on top of any square split, along the direction
    // tomboMidSepDirection chooses.
    if (IsMidReviseTomboModel() && g->tomboMidRevise && g->tomboMidSeparationCount > 0) {
        if (g->tomboMidSepDirection)
            w /= (float)g->tomboMidSeparationCount;
        else
            h /= (float)g->tomboMidSeparationCount;
    }
    return !(w < kMinimumTomboArea) && !(h < kMinimumTomboArea);
}

// Reads the live dialog items rather than g, so the suggestion follows unsaved changes. A missing
// item counts as off, and a count item that is missing or below 1 divides by 1.
int32_t GetRecommendTomboSize(ADMDialogRef dialog) {
    auto item = [dialog](ADMInt32 id) { return sADMDialog->GetItem(dialog, id); };
    auto on = [&](ADMInt32 id) { return item(id) != nullptr && sADMItem->GetBooleanValue(item(id)); };
    auto count = [&](ADMInt32 id) {
        const ADMInt32 n = item(id) != nullptr ? sADMItem->GetIntValue(item(id)) : 1;
        return (float)(n > 0 ? n : 1);
    };
    float w = (float)g->tomboAreaWidth;
    float h = (float)g->tomboAreaHeight;
    const bool square = IsSquareTomboModel();
    // With square marks and item 22 on, item 24 chooses whether the count in item 27 splits the
    // width or the height. Items 28, 30 and 33 do the same for mid-correction.
    if (square && on(22)) {
        if (on(24))
            w /= count(27);
        else
            h /= count(27);
    }
    if (IsMidReviseTomboModel() && on(28)) {
        if (on(30))
            w /= count(33);
        else
            h /= count(33);
    }
    // e is the larger side of one part in millimetres, and the table thresholds are in millimetres
    // too. For example, a non-square area whose larger side is 700 mm gives size 15.
    const double e = std::max(w, h) * kMillimetresPerPoint;
    int32_t size;
    if (square)
        size = e <= 200 ? 5 : e <= 500 ? 10 : e <= 1000 ? 15 : e <= 1500 ? 20 : 30;
    else
        size = e <= 200 ? 4 : e <= 500 ? 8 : e <= 1000 ? 15 : e <= 2000 ? 25 : 35;
    // The fat-line model never suggests less than ten times the line width of item 17 in
    // millimetres, rounded up to a whole number. A 1.2 mm line lifts a suggestion of 8 to 12.
    if (IsFatLineTomboModel() && item(17) != nullptr) {
        const double line = sADMItem->GetFloatValue(item(17)) * kMillimetresPerPoint * 10;
        size = (int32_t)(std::max((double)size, line) + 0.999);
    }
    return size;
}

// ---------------------------------------------------------------------------------- square marks

int32_t MakeSquareTomboOnPoint(AIArtHandle group, const char* tag, AIRealPoint point) {
    return WithExceptionFrame([&] {
        const float s = g->tomboSquareSize;
        AIArtHandle square = nullptr;
        Exception(sAIShapeConst->NewCenteredSquare(&point, s, &square));
        Exception(sAIArt->ReorderArt(square, kPlaceInsideOnTop, group));
        const float half = s * 0.5f;
        const double x = point.h, y = point.v;
        AIArtHandle first = NewPathIn(group, kPlaceInsideOnTop);
        SetSegments(first, {TomboCorner(x - half, y + half), TomboCorner(x + half, y - half)}, false);
        AIArtHandle second = NewPathIn(group, kPlaceInsideOnTop);
        SetSegments(second, {TomboCorner(x - half, y - half), TomboCorner(x + half, y + half)}, false);
        SetTag(square, tag, "");
        SetTag(first, kSquareTomboLinTag, "");
        SetTag(second, kSquareTomboLinTag, "");
        AIPathStyle fill, hairline;
        Exception(GetSquareTomboStyle(&fill));
        Exception(GetInOutTomboStyle(&hairline, (float)kHairlineWidth));
        Exception(sAIPathStyle->SetPathStyle(square, &fill));
        Exception(sAIPathStyle->SetPathStyle(first, &hairline));
        Exception(sAIPathStyle->SetPathStyle(second, &hairline));
    });
}

// Marks go on the four corners first. With separation on and n >= 2 parts, n - 1 pairs follow on
// the split lines: on the bottom and top edges when tomboSepDirection is set, else on the left and
// right. For example, x from 0 to 300 with n = 3 adds pairs at x = 100 and x = 200.
int32_t MakeSquareTomboPath(AIArtHandle group, const AIRealRect& area) {
    return WithExceptionFrame([&] {
        const AIReal x0 = area.left, x1 = area.right, y0 = area.bottom, y1 = area.top;
        for (AIRealPoint p : {AIRealPoint{x0, y1}, AIRealPoint{x1, y1}, AIRealPoint{x0, y0}, AIRealPoint{x1, y0}})
            Exception(MakeSquareTomboOnPoint(group, kSquareTomboTag, p));
        const int32_t n = g->tomboSeparationCount;
        if (!g->tomboSeparation || n < 2) return;
        for (int32_t i = 1; i < n; ++i) {
            if (g->tomboSepDirection) {
                const double x = x0 + i * (x1 - x0) / n;
                Exception(MakeSquareTomboOnPoint(group, kSquareSepTomboTag, {(AIReal)x, (AIReal)y0}));
                Exception(MakeSquareTomboOnPoint(group, kSquareSepTomboTag, {(AIReal)x, (AIReal)y1}));
            } else {
                const double y = y0 + i * (y1 - y0) / n;
                Exception(MakeSquareTomboOnPoint(group, kSquareSepTomboTag, {(AIReal)x0, (AIReal)y}));
                Exception(MakeSquareTomboOnPoint(group, kSquareSepTomboTag, {(AIReal)x1, (AIReal)y}));
            }
        }
    });
}

// --------------------------------------------------------------------------------------- L marks

int32_t SetTomboSegments(AIArtHandle path, double x, double y, double dx, double dy) {
    // An open L of three anchors with its corner at (x, y). One arm runs dx along h and the other
    // dy along v, so the signs of dx and dy choose the quadrant the mark points into.
    return WithExceptionFrame([&] {
        SetSegments(path, {TomboCorner(x + dx, y), TomboCorner(x, y), TomboCorner(x, y + dy)}, false);
    });
}

// Each L mark is its own path, in the mark stroke style and tagged with the value from
// LMarkTagValue.
int32_t MakeInOutTomboOnPoint(AIArtHandle group, const char* tag, AIRealPoint corner, AIRealPoint arm) {
    return WithExceptionFrame([&] {
        AIArtHandle path = NewPathIn(group, kPlaceInsideOnTop);
        char value[32];
        LMarkTagValue(value, sizeof value);
        SetTag(path, tag, value);
        AIPathStyle style;
        Exception(GetInOutTomboStyle(&style, MarkLineWidth()));
        Exception(sAIPathStyle->SetPathStyle(path, &style));
        Exception(SetTomboSegments(path, corner.h, corner.v, arm.h, arm.v));
    });
}

int32_t MakeInOutTomboPath(AIArtHandle group, const AIRealRect& area) {
    return WithExceptionFrame([&] {
        // Arm length. Shape 0 flips the sign so the arms point into the area instead of out of it.
        // For example, at the top-left corner with L = 10, the arms reach x0 - 10 and y1 + 10, or
        // x0 + 10 and y1 - 10 under shape 0.
        double L = IsBWModel() ? g->tomboSquareSize : g->tomboSize;
        if (g->tomboShape == 0) L = -L;
        const double x0 = area.left, x1 = area.right, y0 = area.bottom, y1 = area.top;
        auto mark = [&](const char* tag, double x, double y, double dx, double dy) {
            Exception(MakeInOutTomboOnPoint(group, tag, {(AIReal)x, (AIReal)y}, {(AIReal)dx, (AIReal)dy}));
        };
        mark(kTomboTag, x0, y1, -L, +L);
        mark(kTomboTag, x1, y1, +L, +L);
        mark(kTomboTag, x0, y0, -L, -L);
        mark(kTomboTag, x1, y0, +L, -L);
        // Each split point gets two L marks sharing a corner, with opposite horizontal arms (or
        // vertical arms) and the same arm across the edge. Together they make a T.
        if (!MidReviseMarks()) return;
        const int32_t n = g->tomboMidSeparationCount;
        for (int32_t i = 1; i < n; ++i) {
            if (g->tomboMidSepDirection) {
                const double x = x0 + i * (x1 - x0) / n;
                mark(kMidReviseTomboTag, x, y0, -L, -L);
                mark(kMidReviseTomboTag, x, y0, +L, -L);
                mark(kMidReviseTomboTag, x, y1, -L, +L);
                mark(kMidReviseTomboTag, x, y1, +L, +L);
            } else {
                const double y = y0 + i * (y1 - y0) / n;
                mark(kMidReviseTomboTag, x0, y, -L, +L);
                mark(kMidReviseTomboTag, x0, y, -L, -L);
                mark(kMidReviseTomboTag, x1, y, +L, +L);
                mark(kMidReviseTomboTag, x1, y, +L, -L);
            }
        }
    });
}

// ------------------------------------------------------------------------------------------ fills

int32_t SetRoundSegments(AIArtHandle path, double x, double y, double dx, double dy) {
    // A closed six-anchor fill around the corner (x, y): the 2dx by 2dy box minus the quadrant at
    // (x - dx, y - dy). With x = y = 0 and dx = dy = 10, it covers -10..10 except the square
    // -10..0 by -10..0, which lies under both arms of the L.
    return WithExceptionFrame([&] {
        SetSegments(path,
                    {TomboCorner(x + dx, y + dy), TomboCorner(x + dx, y - dy), TomboCorner(x, y - dy),
                     TomboCorner(x, y), TomboCorner(x - dx, y), TomboCorner(x - dx, y + dy)},
                    true);
    });
}

int32_t SetInfoRoundSegments(AIArtHandle path, double x, double y, double a, double b) {
    // A closed rectangle from (x, y) to (x - a, y + b). The caller's signs for a and b choose the
    // direction it grows from the corner.
    return WithExceptionFrame([&] {
        SetSegments(path, {TomboCorner(x, y), TomboCorner(x - a, y), TomboCorner(x - a, y + b), TomboCorner(x, y + b)},
                    true);
    });
}

int32_t SetMidReviseRoundSegments(AIArtHandle path, double x, double y, double s) {
    // A square of side 2s centred on (x, y), under one mid-correction T.
    return WithExceptionFrame([&] {
        SetSegments(path,
                    {TomboCorner(x - s, y - s), TomboCorner(x + s, y - s), TomboCorner(x + s, y + s),
                     TomboCorner(x - s, y + s)},
                    true);
    });
}

int32_t MakeInOutTomboRoundFill(AIArtHandle group, const AIRealRect& area) {
    // Fills go to the bottom of the group so the marks stay above them. MakeTombo also calls this
    // before drawing the marks.
    return WithExceptionFrame([&] {
        AIPathStyle style;
        Exception(GetTomboRoundStyle(&style));
        auto fill = [&]() {
            AIArtHandle path = NewPathIn(group, kPlaceInsideOnBottom);
            SetTag(path, kTomboRoundTag, "");
            Exception(sAIPathStyle->SetPathStyle(path, &style));
            return path;
        };
        double S = g->tomboSize;
        if (g->tomboShape == 0) S = -S;
        const double x0 = area.left, x1 = area.right, y0 = area.bottom, y1 = area.top;
        Exception(SetRoundSegments(fill(), x0, y1, -S, +S));
        Exception(SetRoundSegments(fill(), x1, y1, +S, +S));
        Exception(SetRoundSegments(fill(), x0, y0, -S, -S));
        Exception(SetRoundSegments(fill(), x1, y0, +S, -S));
        if (IsIDAuthenticateTomboModel() && g->tomboPatternInfo) {
            // Each info fill lies along one edge from a corner, under the row of bars
            // MakePatternInfoLine draws there. Under shape 0 those bars start tomboSize further
            // from the corner, so A is tomboSize plus the 10 mm margin and 39.6 mm row, which
            // total 49.6 mm like kInfoFillLength.
            const double A =
                g->tomboShape != 0 ? kInfoFillLength : (double)(g->tomboSize + kInfoFillMargin + kInfoFillRow);
            // The top-left fill runs A to the right of x0 and S above y1, or below y1 when shape 0
            // makes S negative.
            Exception(SetInfoRoundSegments(fill(), x0, y1, -A, S));
            Exception(SetInfoRoundSegments(fill(), x1, y1, -S, -A));
            Exception(SetInfoRoundSegments(fill(), x0, y0, S, A));
            Exception(SetInfoRoundSegments(fill(), x1, y0, A, -S));
        }
        // Mid-correction fills sit at the same split points as the T marks, one on each opposite
        // edge.
        if (MidReviseMarks()) {
            const int32_t n = g->tomboMidSeparationCount;
            const double s = g->tomboSize;
            for (int32_t i = 1; i < n; ++i) {
                if (g->tomboMidSepDirection) {
                    const double x = x0 + i * (x1 - x0) / n;
                    Exception(SetMidReviseRoundSegments(fill(), x, y0, s));
                    Exception(SetMidReviseRoundSegments(fill(), x, y1, s));
                } else {
                    const double y = y0 + i * (y1 - y0) / n;
                    Exception(SetMidReviseRoundSegments(fill(), x0, y, s));
                    Exception(SetMidReviseRoundSegments(fill(), x1, y, s));
                }
            }
        }
    });
}

// ------------------------------------------------------------------------------------ pattern ID

int32_t CreatePatternID(int32_t* id) {
    // Draws IDs until one is not in tomboPastPatternID, so a new ID never repeats a remembered
    // one. It then shifts the history down one place, puts the new ID first and stores the whole
    // array as a preference. Zero entries never match, since IDs start at 1.
    return WithExceptionFrame([&] {
        if (!sPatternSeeded) SeedPatternID((unsigned)std::time(nullptr));
        int32_t candidate = 0;
        bool used = true;
        while (used) {
            candidate = std::rand() % kPatternIDRange + 1;
            used = false;
            for (int32_t past : g->tomboPastPatternID) used = used || past == candidate;
        }
        for (int i = kPastPatternIDCount - 1; i > 0; --i) g->tomboPastPatternID[i] = g->tomboPastPatternID[i - 1];
        g->tomboPastPatternID[0] = candidate;
        Exception(
            PutBlockPreference("TomboPastPatternID", g->tomboPastPatternID, (int32_t)sizeof g->tomboPastPatternID));
        *id = candidate;
    });
}

// Shifts both ends of a bar by the same step, moving it one pitch along the row.
void MoveLinePosition(AIRealPoint* start, AIRealPoint* end, AIRealPoint step) {
    start->h += step.h;
    start->v += step.v;
    end->h += step.h;
    end->v += step.v;
}

int32_t MakeLinePath(AIArtHandle group, const AIPathStyle& style, const char* tagValue, AIRealPoint start,
                     AIRealPoint end) {
    // Every ID bar is tagged kTomboIDTag with the value id_angle, for example "37_90".
    return WithExceptionFrame([&] {
        AIArtHandle path = NewPathIn(group, kPlaceInsideOnTop);
        SetTag(path, kTomboIDTag, tagValue);
        Exception(sAIPathStyle->SetPathStyle(path, &style));
        SetSegments(path, {TomboCorner(start.h, start.v), TomboCorner(end.h, end.v)}, false);
    });
}

int32_t MakePatternInfoLine(AIArtHandle group, double x, double y, int32_t id, int32_t angle) {
    // Draws up to 18 bars from the corner (x, y) along one edge. Angle 0 runs left along the
    // bottom, 90 down the right side, 180 right along the top, and any other value up the left
    // side. c is the bar length across the edge, and d is the distance from the corner to the
    // first position.
    return WithExceptionFrame([&] {
        char value[48];
        std::snprintf(value, sizeof value, "%ld_%ld", (long)id, (long)angle);
        AIPathStyle style;
        Exception(GetInOutTomboStyle(&style, kIDBarWidth));
        double c = g->tomboSize, d = kIDBarStart;
        if (g->tomboShape == 0) {
            c = -g->tomboSize;
            d = g->tomboSize + kIDBarStart;
        }
        const double p = kIDBarPitch;
        AIRealPoint P{}, Q{}, V{};
        switch (angle) {
            case 0:
                P = Point(x - d, y);
                Q = Point(x - d, y - c);
                V = Point(-p, 0);
                break;
            case 90:
                P = Point(x, y - d);
                Q = Point(x + c, y - d);
                V = Point(0, -p);
                break;
            case 180:
                P = Point(x + d, y);
                Q = Point(x + d, y + c);
                V = Point(+p, 0);
                break;
            default:
                P = Point(x, y + d);
                Q = Point(x - c, y + d);
                V = Point(0, +p);
                break;
        }
        int32_t drawnInside = 0;  // bars drawn at positions 2 to 15
        // Positions 0, 1 and 17 are always drawn, and 2 to 13 carry bits 0 to 11 of the ID.
        // Position 14 marks angles 90 and 270, and 15 marks 180 and 270. Position 16 is drawn when
        // 2 to 15 drew an odd count, so 2 to 16 always hold an even count. For example, ID 5 at
        // angle 90 draws 2, 4 and 14, so 16 is drawn as well.
        for (int32_t k = 0; k < kIDBarPositions; ++k) {
            bool draw;
            if (k <= 1 || k == 17)
                draw = true;
            else if (k <= 13)
                draw = ((id >> (k - 2)) & 1) != 0;
            else if (k == 14)
                draw = angle == 90 || angle == 270;
            else if (k == 15)
                draw = angle == 180 || angle == 270;
            else
                draw = (drawnInside % 2) == 1;
            if (draw) {
                if (k >= 2 && k <= 15) ++drawnInside;
                Exception(MakeLinePath(group, style, value, P, Q));
            }
            // The position advances after every k, drawn or not, so a skipped bar leaves a gap of
            // one pitch.
            MoveLinePosition(&P, &Q, V);
        }
    });
}

int32_t MakePatternInfo(AIArtHandle group, const AIRealRect& area) {
    // One ID serves all four rows. Each row starts at a different corner and walks a different
    // edge.
    return WithExceptionFrame([&] {
        int32_t id = 0;
        Exception(CreatePatternID(&id));
        Exception(MakePatternInfoLine(group, area.right, area.bottom, id, 0));
        Exception(MakePatternInfoLine(group, area.right, area.top, id, 90));
        Exception(MakePatternInfoLine(group, area.left, area.top, id, 180));
        Exception(MakePatternInfoLine(group, area.left, area.bottom, id, 270));
    });
}

// -------------------------------------------------------------------------------------- triangle

int32_t AddTriangleMark(AIArtHandle group, const AIRealRect& area) {
    // The triangle is built at the origin, turned half a turn and moved to (tx, ty). ty is set
    // from the bottom edge by the mark shape, and tx is the middle of the bottom edge or, for
    // square marks split along x, the middle of the first part. For example, x0 = 0 and x1 = 300
    // with 3 parts gives tx = 50.
    return WithExceptionFrame([&] {
        const double r = kTriangleRadius;
        const double x0 = area.left, x1 = area.right, y0 = area.bottom;
        double ty;
        if (g->tomboShape == 2)
            ty = (float)(y0 - g->tomboSquareSize / 2 + r);
        else if (g->tomboShape == 1)
            ty = (float)(y0 - (IsBWModel() ? g->tomboSquareSize : g->tomboSize) + r);
        else
            ty = (float)(y0 + r);
        double tx;
        if (g->tomboSeparation && g->tomboSepDirection && g->tomboShape == 2 && g->tomboSeparationCount > 0)
            tx = x0 + ((x1 - x0) / g->tomboSeparationCount) * 0.5;
        else
            tx = (float)((x0 + x1) * 0.5);
        const AIRealPoint origin{0, 0};
        AIArtHandle triangle = nullptr;
        Exception(sAIShapeConst->NewRegularPolygon(3, &origin, (AIReal)r, &triangle));
        AIPathStyle style;
        Exception(GetSquareTomboStyle(&style));
        Exception(sAIPathStyle->SetPathStyle(triangle, &style));
        Exception(sAIArt->ReorderArt(triangle, kPlaceInsideOnBottom, group));
        SetTag(triangle, kTomboIDTag, "");
        AIRealMatrix m;
        sAIRealMath->RealMatrixSetRotate(&m, kAIRealPi);
        sAIRealMath->RealMatrixConcatTranslate(&m, (AIReal)tx, (AIReal)ty);
        Exception(sAITransformArt->TransformArt(triangle, &m, 1, kTransformObjects));
    });
}

// ------------------------------------------------------------------------------- marks and frame

int32_t MakeTombo(AIArtHandle art) {
    // Builds from the area of the chosen rectangle on a new layer. Square marks (shape 2) get only
    // the squares and the optional triangle. Other shapes add fills, L marks, ID bars and the
    // triangle in that order; fills and the triangle go to the bottom of the group, while marks
    // and bars go on top.
    return WithExceptionFrame([&] {
        const AIRealRect area = AreaOf(art);
        NewTomboLayer();
        AIArtHandle group = nullptr;
        Exception(sAIArt->NewArt(kGroupArt, kPlaceAboveAll, nullptr, &group));
        if (g->tomboShape == 2) {
            SetTag(group, kSquareTomboTag, "");
            Exception(MakeSquareTomboPath(group, area));
            if (g->tomboAddMarkSquare) Exception(AddTriangleMark(group, area));
            return;
        }
        SetTag(group, kTomboTag, "");
        if (g->tomboRoundFill && !IsBWModel()) Exception(MakeInOutTomboRoundFill(group, area));
        Exception(MakeInOutTomboPath(group, area));
        if (IsIDAuthenticateTomboModel() && g->tomboPatternInfo && !IsBWModel())
            Exception(MakePatternInfo(group, area));
        // For models other than black-and-white, a set tomboMidRevise turns the triangle off even
        // when no mid-correction marks are drawn.
        const bool triangle = IsBWModel() ? g->tomboAddMarkSquare : (g->tomboAddMarkInOut && !g->tomboMidRevise);
        if (triangle) Exception(AddTriangleMark(group, area));
    });
}

int32_t MakeTomboFrame() {
    // Copies the selected art onto a cutting layer with the frame layer name and applies the
    // extract-frame style.
    return WithExceptionFrame([&] {
        char name[kMaxLayerTitleBytes];
        CnvStrCpy(name, sizeof name, "<kFrameLayerName>");
        AILayerHandle layer = nullptr;
        Exception(MakeCuttingLayer(name, true, &layer));
        Exception(CopySelectedArtToLayer(layer));
        Exception(SetExtractFrameStyle());
    });
}

// ------------------------------------------------------------------------------------- command

void WriteTombo(AIMenuMessage* /*message*/) {
    // Any failed or cancelled step ends the frame with its code. The rectangle is measured into g
    // before the dialog opens, so dialog code such as GetRecommendTomboSize has the area size.
    int32_t err = WithExceptionFrame([&] {
        AIArtHandle target = nullptr;
        Exception(GetTargetPath(&target));
        if (target == nullptr) {
            Message(kCanNotTomboCreateCaution);
            Exception(kUserCanceledErr);
        }
        Exception(GetRectSize(target, &g->tomboAreaWidth, &g->tomboAreaHeight));
        const ADMInt32 result =
            sADMDialog->Modal(g->pluginRef, kTomboDialogName, kTomboDialogHostID, kADMModalDialogStyle,
                              IsSquareTomboModel() ? SquareTomboDlgInitProc : InOutTomboDlgInitProc, nullptr);
        // Only a result of 1 goes on; any other dialog result is treated as a cancel.
        if (result != 1) Exception(kUserCanceledErr);
        // The size check runs after the dialog so it sees the settings just chosen.
        if (!MinimumTomboAreaCheck()) {
            Message(kTomboAreaCaution);
            Exception(kUserCanceledErr);
        }
        Exception(MakeTombo(target));
        if (!IsSquareTomboModel() && g->tomboMakeFrame) Exception(MakeTomboFrame());
        // The frame copy is selected now: the rectangle the user chose is the one that goes.
        Exception(sAIArt->DisposeArt(target));
    });
    // A cancel shows no alert. Both a cancel and a failure roll back the command's changes,
    // including a cancel from a caution before anything was made.
    if (err == 0) return;
    if (err != kUserCanceledErr) ErrorAlert(err);
    if (sAIUndo != nullptr) sAIUndo->UndoChanges();
}
