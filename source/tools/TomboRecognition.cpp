// Register-mark recognition in the plot lists: tagged marks, the host's trim marks, the mark rectangle
// and size, and the pattern ID and orientation of sheets with pattern-ID bars.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "AIArt.h"
#include "AICustomColor.h"
#include "AIPath.h"
#include "AIPathStyle.h"
#include "AIRealMath.h"
#include "AITag.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "PlotLists.h"
#include "Predicates.h"
#include "ToolServices.h"
#include "Units.h"

namespace {

// Art carrying any one of these tag names counts as a register mark for ExistTomboTag, and so for
// IsTomboArt, whatever the tag's value.
constexpr const char* kTomboTags[] = {
    "TolvarVelostaTomboTag",          "TolvarVelostaSquareTomboTag", "TolvarVelostaSquareTomboLinTag",
    "TolvarVelostaSquareSepTomboTag", "TolvarVelostaCircleTomboTag", "TolvarVelostaCircleTomboLinTag",
    "TolvarVelostaCircleSepTomboTag", "TolvarVelostaTomboRoundTag",  "TolvarVelostaTomboIDTag",
    "TolvarVelostaMidReviseTomboTag",
};
// GetTomboPatternIDText takes the text of this tag up to the first '_', and
// GetTurnStateOfPatternTombo takes the number after it.
constexpr const char* kRecognitionIDTag = "TolvarVelostaTomboIDTag";
constexpr int kTagValueSize = 256;
constexpr int32_t kMaxSepPoints = 12;  // the four corners and at most eight separation marks

// Pairs the two lines of one trim mark across calls.
bool sFirstMark = false;
// Each IsTrimMark call sets this to the sibling it compared. Together with sFirstMark, it lets the
// next call recognise that sibling as the accepted pair's second line.
AIArtHandle sPath2 = nullptr;

// Only presence is asked: if GetTagType succeeds, the art has a tag of that name. The type text is
// thrown away.
bool HasTag(AIArtHandle art, const char* name) {
    char type[32];
    return sAITag->GetTagType(art, name, type, (int32_t)sizeof type) == 0;
}

// Returns false when the host call fails, so a missing tag and an unreadable one look the same to
// callers.
bool TagValue(AIArtHandle art, const char* name, char* value, int32_t size) {
    return sAITag->GetTag(art, name, kTagTypeString, value, size) == 0;
}

// Every path record of the list the dialog shows (layer or colour list), in list order.
void WalkPlotList(const std::function<void(AIArtHandle)>& visit) {
    // When the dialog shows neither list, nothing is visited, so the searches below find no marks
    // and report kTomboNotFoundErr.
    if (IsLayerList()) {
        for (int16_t i = 0; i < g->layerCount; ++i)
            for (int32_t r = 0; r < g->layerList[i].pathCount; ++r) visit(g->layerList[i].pathInfo[r].art);
    } else if (IsColorList()) {
        for (int16_t i = 0; i < g->colorCount; ++i)
            for (int32_t r = 0; r < g->colorList[i].pathCount; ++r) visit(g->colorList[i].pathInfo[r].art);
    }
}

// Walks the layer list whatever list the dialog shows; the pattern-ID lookups use it.
void WalkLayerList(const std::function<void(AIArtHandle)>& visit) {
    for (int16_t i = 0; i < g->layerCount; ++i)
        for (int32_t r = 0; r < g->layerList[i].pathCount; ++r) visit(g->layerList[i].pathInfo[r].art);
}

// Exact comparison. GetTrimMarkBounds can rely on it because its box corners are built from the
// very same point values.
bool SamePoint(const AIRealPoint& a, const AIRealPoint& b) { return a.h == b.h && a.v == b.v; }

// Uses the host's test when its suite is present. Otherwise touching edges count as overlap, and
// each rect is taken with top at or above bottom.
bool Overlap(const AIRealRect& a, const AIRealRect& b) {
    if (sAIRealMath != nullptr) return sAIRealMath->RealRectOverlap(&a, &b);
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

// Index 0 resets the rect to the point, so callers pass a running index and need not initialise
// rect. For (1,2) then (5,0): left 1, top 2, right 1, bottom 2, then right 5, bottom 0.
void Widen(AIRealRect* rect, const AIRealPoint& p, int32_t index) {
    if (index == 0) {
        *rect = AIRealRect{p.h, p.v, p.h, p.v};
        return;
    }
    rect->left = std::min(rect->left, p.h);
    rect->right = std::max(rect->right, p.h);
    rect->bottom = std::min(rect->bottom, p.v);
    rect->top = std::max(rect->top, p.v);
}

// A stroked, unfilled open path of 2 or 3 straight anchors in a custom colour.
bool TrimLine(AIArtHandle art, AIPathStyle* style, int16_t* count, AIPathSegment* segments) {
    int16_t type = kUnknownArt;
    Exception(sAIArt->GetArtType(art, &type));
    if (type != kPathArt) return false;
    Exception(sAIPathStyle->GetPathStyle(art, style));
    if (style->fillPaint || !style->strokePaint || style->stroke.color.kind != kCustomColor) return false;
    ASBoolean closed = false;
    Exception(sAIPath->GetPathClosed(art, &closed));
    if (closed) return false;
    Exception(sAIPath->GetPathSegmentCount(art, count));
    // Two anchors make a plain line. Three make an L whose middle anchor is the corner that
    // IsTrimMark and UpdateTomboBounds read.
    if (*count != 2 && *count != 3) return false;
    Exception(sAIPath->GetPathSegments(art, 0, *count, segments));
    for (int16_t i = 0; i < *count; ++i)
        if (!IsLineSegment(segments[i])) return false;
    return true;
}

}  // namespace

bool IsLineSegment(const AIPathSegment& s) {
    return s.in.h == s.p.h && s.in.v == s.p.v && s.out.h == s.p.h && s.out.v == s.p.v;
}

bool NearEqual(double a, double b) { return std::fabs((float)(a - b)) < 0.001f; }

bool ExistTomboTag(AIArtHandle art) {
    // Art without any tag, nearly all of it, takes one question instead of one for each mark tag.
    int32_t tags = 0;
    if (sAITag->CountTags(art, &tags) == kNoErr && tags == 0) return false;
    for (const char* tag : kTomboTags)
        if (HasTag(art, tag)) return true;
    return false;
}

// Tagged art always counts. Untagged art counts only in the Illustrator model, and only when
// IsTrimMark pairs it; an error there leaves false. The call still moves IsTrimMark's pairing
// state.
bool IsTomboArt(AIArtHandle art, bool prior) {
    if (ExistTomboTag(art)) return true;
    if (!IsIllustratorTomboModel()) return false;
    AIRealPoint corner{0, 0};
    bool hasPoint = false;
    bool trim = false;
    WithExceptionFrame([&] { trim = IsTrimMark(art, &corner, &hasPoint, prior); });
    return trim;
}

// Accepts art and its next sibling (the prior one when prior is set) as one mark if both pass
// TrimLine with equal anchor counts. For separate two-anchor lines, h comes from the narrower line
// and v from the wider: (0,10)-(20,10) with (30,0)-(30,-20) gives (30,10).
bool IsTrimMark(AIArtHandle art, AIRealPoint* p, bool* hasPoint, bool prior) {
    *hasPoint = false;
    // The previous call accepted art from the other side, so art is that pair's second line. It
    // counts as mark art but yields no second corner. This relies on callers walking in the same
    // direction as the sibling query.
    if (sFirstMark && art == sPath2) {
        sFirstMark = false;
        return true;
    }
    AIArtHandle other = nullptr;
    Exception(prior ? sAIArt->GetArtPriorSibling(art, &other) : sAIArt->GetArtSibling(art, &other));
    // Recorded even when the checks below fail. Only sFirstMark, set on acceptance, makes the next
    // call treat it as a second line.
    sPath2 = other;
    if (other == nullptr) return false;
    AIPathStyle s1, s2;
    int16_t n1 = 0, n2 = 0;
    AIPathSegment a[3], b[3];
    if (!TrimLine(art, &s1, &n1, a) || !TrimLine(other, &s2, &n2, b) || n1 != n2) return false;
    AICustomColorHandle registration = nullptr;
    Exception(sAICustomColor->GetCurrentRegistrationColor(&registration));
    // Only the first line is compared with the registration colour; the second needed only some
    // custom colour.
    if (s1.stroke.color.c.c.color != registration) return false;
    AIRealRect b1, b2;
    Exception(sAIArt->GetArtBounds(art, &b1));
    Exception(sAIArt->GetArtBounds(other, &b2));
    const double w1 = b1.right - b1.left, w2 = b2.right - b2.left;
    // Overlapping three-anchor paths take h from the wider path's corner and v from the other's.
    // Overlapping two-anchor lines are accepted with no corner, and separate three-anchor paths
    // are refused.
    if (Overlap(b1, b2)) {
        if (n1 == 3) {
            *hasPoint = true;
            *p = w1 > w2 ? AIRealPoint{a[1].p.h, b[1].p.v} : AIRealPoint{b[1].p.h, a[1].p.v};
        }
    } else {
        if (n1 == 3) return false;
        *hasPoint = true;
        *p = w1 > w2 ? AIRealPoint{b[0].p.h, a[0].p.v} : AIRealPoint{a[0].p.h, b[0].p.v};
    }
    sFirstMark = true;
    return true;
}

// The reference point is the centre of the bounds when the square model found square or circle
// marks (g->tomboFound false). Otherwise it is the L's corner anchor, and any anchor count but
// three raises kTomboInvalidErr.
int32_t UpdateTomboBounds(AIArtHandle art, AIRealRect* rect, int32_t index) {
    return WithExceptionFrame([&] {
        AIRealPoint reference;
        if (IsSquareTomboModel() && !g->tomboFound) {
            AIRealRect b;
            Exception(sAIArt->GetArtBounds(art, &b));
            reference = AIRealPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
        } else {
            int16_t n = 0;
            Exception(sAIPath->GetPathSegmentCount(art, &n));
            if (n != 3) Exception(kTomboInvalidErr);
            AIPathSegment s[3];
            Exception(sAIPath->GetPathSegments(art, 0, 3, s));
            reference = s[1].p;
        }
        Widen(rect, reference, index);
    });
}

// Exactly four tagged arts are wanted: a fifth raises kTooManyTomboErr, and fewer give
// kTomboNotFoundErr. Size is the fourth mark's width in millimetres, rounded half up, so 9.6 and
// 10.4 both give 10.
int32_t GetTomboBoundsAndSizeByTagName(AIRealRect* rect, int32_t* size, const char* tag) {
    return WithExceptionFrame([&] {
        int32_t count = 0;
        WalkPlotList([&](AIArtHandle art) {
            char value[kTagValueSize];
            if (!TagValue(art, tag, value, (int32_t)sizeof value)) return;
            if (count >= 4) Exception(kTooManyTomboErr);
            Exception(UpdateTomboBounds(art, rect, count));
            if (count == 3) {
                AIRealRect b;
                Exception(sAIArt->GetArtBounds(art, &b));
                *size = (int32_t)((float)((b.right - b.left) * kMillimetresPerPoint) + 0.5);
                if (IsMidReviseTomboModel()) {
                    g->tomboTagNumber1 = 0;
                    g->tomboTagNumber2 = 0;
                    // Both numbers are zeroed first, so "n1:n2" sets both, "n1" alone sets only
                    // the first, and anything else leaves both 0.
                    std::sscanf(value, "%hd:%hd", &g->tomboTagNumber1, &g->tomboTagNumber2);
                }
            }
            ++count;
        });
        if (count < 4) Exception(kTomboNotFoundErr);
    });
}

// True only when both searches end in kTomboNotFoundErr. Too many marks, or any other error, gives
// false.
bool IsTomboSquareShape() {
    AIRealRect rect{};
    int32_t size = 0;
    return GetTomboBoundsAndSizeByTagName(&rect, &size, "TolvarVelostaSquareTomboTag") == kTomboNotFoundErr &&
           GetTomboBoundsAndSizeByTagName(&rect, &size, "TolvarVelostaCircleTomboTag") == kTomboNotFoundErr;
}

// g->tomboFound must be set before any bounds are gathered, because UpdateTomboBounds picks its
// reference point by it.
int32_t GetTagTomboBoundsAndSize(AIRealRect* rect, int32_t* size) {
    return WithExceptionFrame([&] {
        g->tomboFound = IsTomboSquareShape();
        if (!IsSquareTomboModel() || g->tomboFound) {
            Exception(GetTomboBoundsAndSizeByTagName(rect, size, "TolvarVelostaTomboTag"));
            return;
        }
        int32_t err = GetTomboBoundsAndSizeByTagName(rect, size, "TolvarVelostaSquareTomboTag");
        if (err == kTomboNotFoundErr) err = GetTomboBoundsAndSizeByTagName(rect, size, "TolvarVelostaCircleTomboTag");
        Exception(err);
    });
}

// Collects one corner per accepted trim mark, walking forward to match IsTrimMark, and each corner
// must sit on the joint box. (0,0), (100,0), (0,50), (100,50) pass; putting (50,50) for (100,50)
// leaves it off the box.
int32_t GetTrimMarkBounds(AIRealRect* rect) {
    return WithExceptionFrame([&] {
        AIRealPoint corners[4];
        int32_t found = 0;
        WalkPlotList([&](AIArtHandle art) {
            AIRealPoint corner;
            bool hasPoint = false;
            if (!IsTrimMark(art, &corner, &hasPoint, false) || !hasPoint) return;
            if (found >= 4) Exception(kTooManyTomboErr);
            corners[found++] = corner;
        });
        if (found < 4) Exception(kTomboNotFoundErr);
        for (int32_t i = 0; i < 4; ++i) Widen(rect, corners[i], i);
        const AIRealPoint box[4] = {
            {rect->left, rect->top}, {rect->right, rect->top}, {rect->left, rect->bottom}, {rect->right, rect->bottom}};
        for (const AIRealPoint& corner : corners) {
            bool onBox = false;
            for (const AIRealPoint& b : box) onBox = onBox || SamePoint(corner, b);
            if (!onBox) Exception(kTomboNotFoundErr);
        }
    });
}

int32_t GetIllustratorTomboBounds(AIRealRect* rect) {
    if (!kThirtyTwoBitGeneration) return kTomboNotFoundErr;  // the newest hosts keep no crop area of their own
    // The 32-bit hosts' crop area stands for the marks.
    AIRealRect crop{};
    // A crop area whose left lies right of its right is treated as none.
    if (sAIDocument->GetDocumentCropArea(&crop) != kNoErr || crop.left > crop.right) return kTomboNotFoundErr;
    *rect = crop;
    return kNoErr;
}

// Only kTomboNotFoundErr moves on to trim marks and then the crop area; any other error returns at
// once. The size stays 0 unless tagged marks supplied it.
int32_t GetTomboBoundsAndSize(AIRealRect* rect, int32_t* size) {
    *size = 0;
    int32_t r = GetTagTomboBoundsAndSize(rect, size);
    if (r == kTomboNotFoundErr && IsIllustratorTomboModel()) {
        r = GetTrimMarkBounds(rect);
        if (r == kTomboNotFoundErr) r = GetIllustratorTomboBounds(rect);
    }
    return r;
}

// Four points are the corners alone. Example: sheet corners L..R by B..T plus marks (M,T) and
// (M,B). The point (L,T) shares v with two points and h with one, giving the sorted order
// L,L,M,M,R,R and divisions L..M and M..R.
int32_t GetTomboSepBounds(AIRealPoint* points, int32_t count) {
    return WithExceptionFrame([&] {
        if (count == 4) {
            g->tomboSepCount = 0;
            return;
        }
        if (count % 2 != 0 || count > kMaxSepPoints) Exception(kTomboInvalidErr);
        // The pairing is judged on the sheet, where the marks' rows run across or down.
        AIRealPoint onSheet[kMaxSepPoints];
        for (int32_t i = 0; i < count; ++i) MatrixXformPoint(&g->sheetMatrix, &points[i], &onSheet[i]);
        int32_t sameV = 0, sameH = 0;
        for (int32_t i = 1; i < count; ++i) {
            if (NearEqual(onSheet[i].v, onSheet[0].v)) ++sameV;
            if (NearEqual(onSheet[i].h, onSheet[0].h)) ++sameH;
        }
        const int32_t pairs = count / 2 - 1;
        // The minimum of 1 is the other corner on the first point's cross edge. The maximum is the
        // other corner plus the marks on its own edge, and this must equal the number of
        // divisions.
        if (std::min(sameV, sameH) != 1 || std::max(sameV, sameH) < 2 || std::max(sameV, sameH) != pairs)
            Exception(kTomboInvalidErr);
        // Along the horizontal edges the divisions run left to right, along the vertical ones top to bottom.
        const bool across = sameH < sameV;
        for (int32_t i = 0; i < count; ++i) {
            for (int32_t j = i + 1; j < count; ++j) {
                // Points equal in the sorting coordinate keep no set order, which is harmless
                // because each division takes whole pairs.
                const bool swap = across ? onSheet[j].h < onSheet[i].h : onSheet[j].v > onSheet[i].v;
                if (!swap) continue;
                std::swap(onSheet[i], onSheet[j]);
                // The document points are swapped alongside, so the divisions come out in document
                // coordinates but in sheet order.
                std::swap(points[i], points[j]);
            }
        }
        g->tomboSepCount = pairs;
        for (int32_t k = 0; k < pairs; ++k) {
            AIRealRect& division = g->tomboSepBounds[k];
            // Division k spans sorted points 2k to 2k+3, so neighbours share the pair between
            // them. Twelve points give five divisions.
            for (int32_t i = 0; i < 4; ++i) Widen(&division, points[2 * k + i], i);
        }
    });
}

// The corners go in as top-left, bottom-left, top-right, bottom-right. Each separation mark then
// adds its bounds centre.
int32_t GetSepTomboInfo() {
    return WithExceptionFrame([&] {
        const AIRealRect& b = g->objectBounds;
        AIRealPoint points[kMaxSepPoints] = {
            {b.left, b.top}, {b.left, b.bottom}, {b.right, b.top}, {b.right, b.bottom}};
        int32_t count = 4;
        WalkPlotList([&](AIArtHandle art) {
            if (!HasTag(art, "TolvarVelostaSquareSepTomboTag") && !HasTag(art, "TolvarVelostaCircleSepTomboTag"))
                return;
            if (count >= kMaxSepPoints) Exception(kTooManyTomboErr);
            AIRealRect bounds;
            Exception(sAIArt->GetArtBounds(art, &bounds));
            points[count++] = AIRealPoint{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        });
        Exception(GetTomboSepBounds(points, count));
    });
}

// The first fitting ID on the layer list wins, and text is untouched when false is returned.
// "AB12_90" gives "AB12", which needs a size of at least 5.
bool GetTomboPatternIDText(char* text, size_t size) {
    bool found = false;
    WithExceptionFrame([&] {
        WalkLayerList([&](AIArtHandle art) {
            if (found) return;
            char value[kTagValueSize];
            if (!TagValue(art, kRecognitionIDTag, value, (int32_t)sizeof value)) return;
            // With no '_', the whole value is the ID.
            const size_t length = std::strcspn(value, "_");
            // The part before the first '_' must hold at least one character and fit the caller's buffer.
            if (length == 0 || length + 1 > size) return;
            std::memcpy(text, value, length);
            text[length] = '\0';
            found = true;
        });
    });
    return found;
}

// Uses the tagged art whose first anchor is lowest, plus g->turnAngle: 270 with a turn of 180
// gives 90, and -90 with no turn gives 270. There is no handler frame here, so an anchor error
// reaches the caller.
int64_t GetTurnStateOfPatternTombo() {
    long angle = 0;
    float lowest = FLT_MAX;
    WalkLayerList([&](AIArtHandle art) {
        char value[kTagValueSize];
        if (!TagValue(art, kRecognitionIDTag, value, (int32_t)sizeof value)) return;
        const char* underscore = std::strchr(value, '_');
        long number = 0;
        if (underscore == nullptr || std::sscanf(underscore + 1, "%ld", &number) != 1) return;
        AIPathSegment first;
        Exception(sAIPath->GetPathSegments(art, 0, 1, &first));
        // The comparison is strictly lower, so among equal heights the first in list order wins.
        if (first.p.v < lowest) {
            lowest = (float)first.p.v;
            angle = number;
        }
    });
    // A negative angle in a tag, or a negative turn, still gives a direction in 0..359.
    long turn = (angle % 360 + (long)g->turnAngle % 360) % 360;
    if (turn < 0) turn += 360;
    return turn;
}
