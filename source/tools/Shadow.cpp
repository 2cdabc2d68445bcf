// Shadows: the command that builds the object outline, its shadow copy and the side faces joining them,
// the transform that the dialog's settings give the shadow, and the removal command.
#include "Shadow.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMDrawer.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "ADMTracker.h"
#include "AIArt.h"
#include "AIBlendStyle.h"
#include "AIColorConversion.h"
#include "AIDocument.h"
#include "AIPath.h"
#include "AIPathStyle.h"
#include "AIRealBezier.h"
#include "AITag.h"
#include "AITransformArt.h"
#include "AIUndo.h"
#include "ArtPreparation.h"
#include "CautionDialogs.h"
#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FieldLimits.h"
#include "Globals.h"
#include "HandlerEdges.h"
#include "HostOperations.h"
#include "HostSuites.h"
#include "Language.h"
#include "Matrices.h"
#include "Memory.h"
#include "PopupTables.h"
#include "Preferences.h"
#include "PreviewArt.h"
#include "Selection.h"
#include "TabStripKeys.h"
#include "TextConversion.h"
#include "ToolArt.h"
#include "ToolColors.h"
#include "ToolServices.h"

namespace {

// Dialog item numbers. The function buttons 8 to 12 stand for functions 0 to 4 by their distance
// from kFirstFunctionItem; the other items between 15 and 22 are reached only by number in
// ShowFunction.
enum ShadowItem : ADMInt32 {
    kDummy1Item = 1,
    kDummy2Item = 2,
    kShadowOKItem = 3,
    kCancelItem = 4,
    kColorItem = 7,
    kFirstFunctionItem = 8,
    kLastFunctionItem = 12,
    kFunctionFrameItem = 13,
    kPreviewItem = 14,
    kWidthItem = 17,
    kHeightItem = 19,
    kScaleItem = 21,
    kEdgeItem = 23,
    kShadowJoinItem = 25,
    kMiterLabelItem = 26,
    kMiterItem = 27,
    kOptionFrameItem = 28,
};

constexpr ADMInt32 kFirstFunctionPicture = 358;  // drop, box, perspective, cast shadow, edge offset
// Cursors the preview's track proc sets: away from the shadow, over the movable frame, while
// moving it, and over a draggable corner.
constexpr ADMInt32 kArrowCursor = 128;
constexpr ADMInt32 kOverShadowCursor = 131;
constexpr ADMInt32 kMoveShadowCursor = 132;
constexpr ADMInt32 kCornerCursor = 144;
// Drawn in the right half of the colour swatch while the converted shadow colour is out of gamut.
constexpr ADMInt32 kGamutPicture = 129;
// Size of the buffer the join popup's shown text is read into before Msg2Tag turns it back into a
// join tag.
constexpr ADMInt32 kShadowJoinTextSize = 128;
// Section handed to Msg2Tag so the join popup's text maps to the tag that Edge and the miter
// fields compare.
constexpr const char* kShadowJoinSection = "[SHADOW_DIALOG]";
// Share of the preview's width or height, less one pixel, that the object's bounds take in
// ShadowDlgInitProc.
constexpr float kPreviewShare = 0.4000000059604645f;
constexpr float kDefaultOffset = 14.173228f;  // 5 mm

// State of the running command, shared by Shadow, MoveShadow and the dialog procs: the groups it
// built, the shadow's current matrix, the object's bounds, the shadow frame and the gamut flag.
// Shadow wipes it at the start of each run.
ShadowState st{};
// Both lists are cleared when Shadow ends, however it ends.
std::vector<AIArtHandle> selectedArts;  // the selection the command started from
std::vector<AIArtHandle> originalArts;  // untouched copies of the selected objects

// Dialog state.
ADMRect previewBounds = {0, 0, 0, 0};
AIRealMatrix screenMatrix = {1, 0, 0, 1, 0, 0};
// Set by the swatch's track proc: true sends the next swatch notification to the gamut caution,
// false to the colour picker.
bool showGamutCaution = false;
// The half of the colour swatch that Space presses from the keyboard: the colour (false) or, while the colour is out
// of gamut, its warning (true). Left and Right choose.
bool gamutHalfChosen = false;
int16_t dragState = 0;  // 0 none, 1 moving the shadow, 2 dragging a corner
// Index into st.shadowFrame of the corner IsCorner last hit; edge-offset dragging reads it to know
// which way is outward.
uint16_t cornerNumber = 0;
// Pointer, frame centre and settings at button down: each drag step sets the fields from these
// plus the whole distance moved, so steps never add onto each other.
AIRealPoint startPoint = {0, 0};
AIRealPoint startCenter = {0, 0};
float startWidthOffset = 0, startHeightOffset = 0, startEdgeOffset = 0;

const AIRealMatrix kIdentity = {1, 0, 0, 1, 0, 0};

// Art that no longer exists is skipped; otherwise SetDeepAttr sets or clears the selected
// attribute.
void SelectDeep(AIArtHandle art, bool selected) {
    if (Exists(art)) Exception(SetDeepAttr(art, kArtSelected, selected ? kArtSelected : 0));
}

// The paths inside root in pre-order, through groups and compound paths.
void CollectPaths(AIArtHandle root, std::vector<AIArtHandle>& out) {
    // Text, plug-in art and other types are skipped with everything inside them; only groups and
    // compound paths are entered.
    AIArtHandle child = nullptr;
    Exception(sAIArt->GetArtFirstChild(root, &child));
    while (child != nullptr) {
        const int16_t type = TypeOf(child);
        if (type == kPathArt)
            out.push_back(child);
        else if (type == kGroupArt || type == kCompoundPathArt)
            CollectPaths(child, out);
        Exception(sAIArt->GetArtSibling(child, &child));
    }
}

// Empty when Exists rejects the root, so callers need no check of their own.
std::vector<AIArtHandle> PathsIn(AIArtHandle root) {
    std::vector<AIArtHandle> out;
    if (Exists(root)) CollectPaths(root, out);
    return out;
}

std::vector<AIArtHandle> SelectedWithParent() {
    std::vector<AIArtHandle> all;
    Exception(GetSelectedArtVector(&all));
    std::vector<AIArtHandle> out;
    // A layer's own group has no parent: it is left out here rather than deselected, because deselecting
    // a container in the host deselects everything it holds.
    // The command's own top group reads as selected while anything inside it is; it is never one of the
    // objects to work on.
    for (AIArtHandle art : all)
        if (ParentOf(art) != nullptr && art != st.topGroupArt) out.push_back(art);
    return out;
}

// A new group above the first selected object that takes in every selected object not already inside it.
AIArtHandle MoveSelectArtInsideGroup() {
    // An empty selection raises kUserCanceledErr, which Shadow ends with no alert and an undo.
    std::vector<AIArtHandle> arts = SelectedWithParent();
    if (arts.empty()) Exception(kUserCanceledErr);
    AIArtHandle group = nullptr;
    Exception(sAIArt->NewArt(kGroupArt, kPlaceAbove, arts.front(), &group));
    for (AIArtHandle art : arts) {
        // Skips art gone since the list was read and art already inside the group, such as an
        // object whose selected parent was moved in before it. Each one goes to the bottom,
        // keeping the list's order top to bottom.
        if (!Exists(art) || IsInside(art, group)) continue;
        Exception(sAIArt->ReorderArt(art, kPlaceInsideOnBottom, group));
    }
    return group;
}

void CopyVectorArtsAbove(const std::vector<AIArtHandle>& arts) {
    // Each copy lands directly above the first selected object, under the copies made before it,
    // so the first copy ends on top; the preview draws originalArts from the back to keep that
    // stacking.
    originalArts.clear();
    AIArtHandle last = nullptr;
    for (AIArtHandle art : arts) {
        // After the first copy an art is copied only when GetArtOrder, asked about it and the art
        // copied last, answers kSecondBeforeFirst; any other answer skips it.
        if (last != nullptr) {
            int16_t order = kUnknownOrder;
            Exception(sAIArt->GetArtOrder(art, last, &order));
            if (order != kSecondBeforeFirst) continue;
        }
        AIArtHandle copy = nullptr;
        Exception(sAIArt->DuplicateArt(art, kPlaceAbove, arts.front(), &copy));
        // Copies are deselected so the host operations that follow act on the originals and leave
        // these untouched.
        SelectDeep(copy, false);
        originalArts.push_back(copy);
        last = art;
    }
}

// Deletes the group when the merge has left nothing in it: the merged shape lands beside one of its sources,
// and the groups of the others would stay behind in the finished shadow.
void DisposeIfEmpty(AIArtHandle group) {
    // A group that is gone is skipped, so a handle may be passed whether or not an earlier step
    // disposed of it.
    if (!Exists(group)) return;
    AIArtHandle child = nullptr;
    Exception(sAIArt->GetArtFirstChild(group, &child));
    if (child == nullptr) Exception(sAIArt->DisposeArt(group));
}

// Run after each host operation, so the checks and steps that follow see only the objects being
// built.
void DeselectCopiesAndGroup() {
    // The top group itself is left alone: deselecting a group in the host deselects all it holds, and
    // the steps that follow take only the selected objects below it.
    for (AIArtHandle copy : originalArts) SelectDeep(copy, false);
}

AIPathSegment Corner(const AIRealPoint& p, const AIRealPoint& in, const AIRealPoint& out) {
    return AIPathSegment{p, in, out, 0};
}

void AddFace(const AIRealBezier& b, const AIPathStyle& style) {
    // A closed path of four anchors at the ends of b: anchors 0 to 1 run along b, anchors 2 to 3
    // back along b reversed, so a new face is flat with both ends on the outline. MovePers later
    // moves anchors 2 and 3 with the shadow, and the face then spans the gap between the outline
    // piece and its shadow.
    AIArtHandle face = nullptr;
    Exception(sAIArt->NewArt(kPathArt, kPlaceInsideOnTop, st.persGroupArt, &face));
    const AIPathSegment segments[4] = {
        Corner(b.p0, b.p0, b.p1),
        Corner(b.p3, b.p2, b.p3),
        Corner(b.p3, b.p3, b.p2),
        Corner(b.p0, b.p1, b.p0),
    };
    // The face takes the style of the outline path it comes from; SetShadowColor repaints it
    // later.
    Exception(sAIPathStyle->SetPathStyle(face, &style));
    Exception(sAIPath->SetPathSegmentCount(face, 4));
    Exception(sAIPath->SetPathSegments(face, 0, 4, segments));
    Exception(sAIPath->SetPathClosed(face, true));
}

// The side faces: one per straight segment of the object outline, five per curved one.
void CreatePers() {
    // The faces' group sits directly above the shadow copy, which lies below the object outline,
    // so the faces come between the two.
    Exception(sAIArt->NewArt(kGroupArt, kPlaceAbove, st.shadowGroupArt, &st.persGroupArt));
    for (AIArtHandle path : PathsIn(st.objectGroupArt)) {
        AIPathStyle style{};
        Exception(sAIPathStyle->GetPathStyle(path, &style));
        int16_t count = 0;
        Exception(sAIPath->GetPathSegmentCount(path, &count));
        // Paths without anchors give no face.
        if (count <= 0) continue;
        ASBoolean closed = false;
        Exception(sAIPath->GetPathClosed(path, &closed));
        std::vector<AIPathSegment> segs((size_t)count);
        Exception(sAIPath->GetPathSegments(path, 0, count, segs.data()));
        for (int16_t i = 0; i < count; ++i) {
            // An open path has no closing segment; for a closed one the last segment wraps to
            // anchor 0 through the modulo.
            if (i == count - 1 && !closed) break;
            const AIPathSegment& a = segs[(size_t)i];
            const AIPathSegment& z = segs[(size_t)((i + 1) % count)];
            AIRealBezier bezier{a.p, a.out, z.in, z.p};
            // Straight only when both handles sit on their anchors; one pulled handle makes it
            // curved.
            const bool straight = bezier.p1.h == bezier.p0.h && bezier.p1.v == bezier.p0.v &&
                                  bezier.p2.h == bezier.p3.h && bezier.p2.v == bezier.p3.v;
            if (straight) {
                AddFace(bezier, style);
                continue;
            }
            // Five equal parameter pieces: t is 1/5 of the whole, then 1/4 of what is left, 1/3,
            // 1/2 and at last all of the rest, so each piece covers a fifth of the original curve.
            for (int piece = 5; piece >= 1; --piece) {
                const float t = 1.0f / (float)piece;
                AIRealBezier first{}, rest{};
                sAIRealBezier->BezierDivide(&bezier, t, &first, &rest);
                AddFace(first, style);
                bezier = rest;
            }
        }
    }
}

// Applying m after n.
AIRealMatrix Then(const AIRealMatrix& n, const AIRealMatrix& m) {
    // The same row-vector convention as Xform, with a point going through n first, then m. With n
    // a move of 5 along h and m a scale of 2, the result's tx is 5 × 2 = 10, so the origin lands
    // at 10.
    return AIRealMatrix{
        n.a * m.a + n.b * m.c, n.a * m.b + n.b * m.d,          n.c * m.a + n.d * m.c,
        n.c * m.b + n.d * m.d, n.tx * m.a + n.ty * m.c + m.tx, n.tx * m.b + n.ty * m.d + m.ty,
    };
}

// h' = a h + c v + tx and v' = b h + d v + ty.
AIRealPoint Xform(const AIRealMatrix& m, const AIRealPoint& p) {
    return AIRealPoint{m.a * p.h + m.c * p.v + m.tx, m.b * p.h + m.d * p.v + m.ty};
}

void MovePers(const AIRealMatrix& m) {
    // Only anchors 2 and 3, the shadow end, move; anchors 0 and 1 stay on the object outline. m is
    // the change from the shadow's last matrix to its new one. A face whose count is not four
    // raises kUnknownErr.
    for (AIArtHandle face : PathsIn(st.persGroupArt)) {
        int16_t count = 0;
        Exception(sAIPath->GetPathSegmentCount(face, &count));
        if (count != 4) Exception(kUnknownErr);
        AIPathSegment segs[2];
        Exception(sAIPath->GetPathSegments(face, 2, 2, segs));
        for (AIPathSegment& s : segs) {
            s.p = Xform(m, s.p);
            s.in = Xform(m, s.in);
            s.out = Xform(m, s.out);
        }
        Exception(sAIPath->SetPathSegments(face, 2, 2, segs));
    }
}

void DeepTransform(AIArtHandle root, const AIRealMatrix& m) {
    // Each path is transformed on its own; art of other types under root is not reached, since
    // PathsIn returns only paths.
    for (AIArtHandle path : PathsIn(root)) Exception(sAITransformArt->TransformArt(path, &m, 1.0, kTransformObjects));
}

// A shadow collapsed by a singular matrix cannot be moved back: it is made again from the object, and
// the faces' moving ends are put back onto their fixed ends.
void RebuildShadow() {
    // The fresh copy goes below the object outline, as Shadow placed the first, and the faces move
    // above it to keep their place between the two.
    if (Exists(st.shadowGroupArt)) Exception(sAIArt->DisposeArt(st.shadowGroupArt));
    Exception(sAIArt->DuplicateArt(st.objectGroupArt, kPlaceBelow, st.objectGroupArt, &st.shadowGroupArt));
    if (Exists(st.persGroupArt)) Exception(sAIArt->ReorderArt(st.persGroupArt, kPlaceAbove, st.shadowGroupArt));
    for (AIArtHandle face : PathsIn(st.persGroupArt)) {
        int16_t count = 0;
        Exception(sAIPath->GetPathSegmentCount(face, &count));
        if (count != 4) Exception(kUnknownErr);
        AIPathSegment segs[4];
        Exception(sAIPath->GetPathSegments(face, 0, 4, segs));
        // Anchor 2 collapses onto anchor 1 and anchor 3 onto anchor 0, with the handles AddFace
        // gave them, so the faces lie flat again like the new copy.
        segs[2] = Corner(segs[1].p, segs[1].p, segs[1].in);
        segs[3] = Corner(segs[0].p, segs[0].out, segs[0].p);
        Exception(sAIPath->SetPathSegments(face, 2, 2, segs + 2));
    }
    // The new copy sits on the object, so its matrix is the identity and MoveShadow then applies
    // the whole new matrix as the change.
    st.shadowMatrix = kIdentity;
}

void SetShadowColor(AIArtHandle art) {
    // Art that is gone or holds no path leaves st.inGamut as it was.
    if (!Exists(art)) return;
    std::vector<AIArtHandle> paths = PathsIn(art);
    if (paths.empty()) return;
    int16_t model = kDocRGBColorModel;
    Exception(sAIDocument->GetDocumentColorModel(&model));
    const bool cmyk = model == kDocCMYKColorModel;
    // The stored colour's 16-bit components become samples from 0 to 1, 65535 giving 1.0, and are
    // converted into the document's model: CMYK documents get four samples, other models three RGB
    // ones.
    const AISampleComponent rgb[3] = {g->shadowColor.red / 65535.0f, g->shadowColor.green / 65535.0f,
                                      g->shadowColor.blue / 65535.0f};
    AISampleComponent out[4] = {0, 0, 0, 0};
    ASBoolean inGamut = true;
    Exception(sAIColorConversion->ConvertSampleColor(kAIRGBColorSpace, rgb, cmyk ? kAICMYKColorSpace : kAIRGBColorSpace,
                                                     out, &inGamut));
    // Each call overwrites the flag, so after MoveShadow it holds the answer of its last call that
    // got this far; the swatch drawing reads it.
    st.inGamut = inGamut;
    for (AIArtHandle path : paths) {
        AIPathStyle style{};
        Exception(sAIPathStyle->GetPathStyle(path, &style));
        SetPlainFill(&style, cmyk ? FourColor(out[0], out[1], out[2], out[3]) : ThreeColor(out[0], out[1], out[2]));
        Exception(sAIPathStyle->SetPathStyle(path, &style));
        // A shadow is solid whatever the transparency of the object it was made from.
        Exception(sAIBlendStyle->SetOpacity(path, 1.0));
    }
}

void Edge(AIArtHandle art) {
    for (AIArtHandle path : PathsIn(art)) {
        AIPathStyle style{};
        Exception(sAIPathStyle->GetPathStyle(path, &style));
        // The stroke copies the fill's colour and overprint, so the shape grows by the stroke with
        // no outline of another colour.
        style.strokePaint = true;
        style.stroke.color = style.fill.color;
        style.stroke.overprint = style.fill.overprint;
        // Twice the offset because a stroke lies half on each side of its path: an offset of 5
        // points gives a 10-point stroke reaching 5 points beyond the outline.
        style.stroke.width = 2 * g->shadowEdgeOffset;
        style.stroke.dash = AIDashStyle{};
        style.stroke.cap = kButtCap;
        // The join comes from the stored tag; any tag other than the miter and round ones gives a
        // bevel join.
        if (std::strcmp(g->shadowEdgeJoin, "<kMiterJoinType>") == 0)
            style.stroke.join = kMiterJoin;
        else if (std::strcmp(g->shadowEdgeJoin, "<kRoundJoinType>") == 0)
            style.stroke.join = kRoundJoin;
        else
            style.stroke.join = kBevelJoin;
        style.stroke.miterLimit = g->shadowEdgeMiterLimit;
        Exception(sAIPathStyle->SetPathStyle(path, &style));
    }
}

}  // namespace

// Read-only view of the command state.
const ShadowState& CurrentShadowState() { return st; }

void ClampShadowSettings() {
    // Each setting is forced into its limits before the dialog shows it; the edge offset cannot go
    // below zero.
    g->shadowWidthOffset = ClampToLimits(g->shadowWidthOffset, -kShadowOffsetLimit, kShadowOffsetLimit);
    g->shadowHeightOffset = ClampToLimits(g->shadowHeightOffset, -kShadowOffsetLimit, kShadowOffsetLimit);
    g->shadowScale = ClampToLimits(g->shadowScale, kShadowMinScale, kShadowMaxScale);
    g->shadowEdgeOffset = ClampToLimits(g->shadowEdgeOffset, 0, kShadowOffsetLimit);
    g->shadowEdgeMiterLimit = ClampToLimits(g->shadowEdgeMiterLimit, kShadowMinMiterLimit, kShadowMaxMiterLimit);
}

bool MakeShadowMatrix(int32_t function, const AIRealRect& b, float widthOffset, float heightOffset, float scale,
                      AIRealMatrix* m) {
    // Functions 0 and 1 move by the offsets; 2 scales about the bounds' centre, then moves; 3
    // slants and stretches above the base line; 4 leaves the shadow in place, its growth coming
    // from Edge. Any other number returns false and leaves *m alone.
    switch (function) {
        case 0:
        case 1: *m = AIRealMatrix{1, 0, 0, 1, widthOffset, heightOffset}; return true;
        case 2: {
            // Scaling about the centre: bounds 0 to 100 on both axes at scale 50 give s = 0.5 and
            // tx = −25 + 50 + widthOffset, so the centre (50, 50) moves only by the offsets.
            const double cx = b.left + (b.right - b.left) * 0.5;
            const double cy = b.bottom + (b.top - b.bottom) * 0.5;
            const double s = (float)(scale / 100.0f);
            *m = AIRealMatrix{(AIReal)s,
                              0,
                              0,
                              (AIReal)s,
                              (AIReal)(-cx * s + cx + widthOffset),
                              (AIReal)(-cy * s + cy + heightOffset)};
            return true;
        }
        // Points on the base line stay; each point higher up moves along h by k times its height
        // above the base and is stretched along v by f. With h not zero, k equals widthOffset / h
        // and f is (heightOffset + h) / h: for h = 100, widthOffset 50 and heightOffset −50 the
        // top edge moves 50 sideways and lands 50 above the base.
        case 3: {
            const double h = b.top - b.bottom;
            float angle;
            if (h == 0)
                angle = widthOffset < 0 ? 4.712389f : 1.5707964f;
            else
                angle = (float)std::atan(widthOffset / h) + (h < 0 ? 3.1415927f : 6.2831855f);
            // The slant moves a point by k times its height above the base line. An object without height
            // lies on its base line, where a quarter turn's slant (k about 2.3e7) moves nothing: the matrix
            // leaves it out, since its terms c and -k x bottom would cancel only in double and leave a
            // single-precision shadow hundreds of points off.
            const double k = h == 0 ? 0.0 : std::tan((double)angle);
            // An object without height has no factor to stretch by: its shadow keeps the height (none).
            const double f = h == 0 ? 1.0 : (double)(float)((heightOffset + h) / h);
            *m = AIRealMatrix{1, 0, (AIReal)k, (AIReal)f, (AIReal)(-k * b.bottom), (AIReal)(b.bottom - f * b.bottom)};
            return true;
        }
        case 4: *m = kIdentity; return true;
        default: return false;
    }
}

int32_t MoveShadow() {
    return WithExceptionFrame([] {
        // A singular matrix cannot be undone, as when the cast stretch f is zero and the shadow
        // lies flat; the shadow is then remade on the object and the change starts from the
        // identity.
        AIRealMatrix inverse = st.shadowMatrix;
        if (!MatrixInvert(&inverse)) {
            RebuildShadow();
            inverse = kIdentity;
        }
        const AIRealRect& b = st.originalBounds;
        // The frame starts each call from the object's bounds, corners in the order left-top,
        // right-top, right-bottom, left-bottom; it then goes through the whole new matrix, not the
        // change.
        st.shadowFrame[0] = {b.left, b.top};
        st.shadowFrame[1] = {b.right, b.top};
        st.shadowFrame[2] = {b.right, b.bottom};
        st.shadowFrame[3] = {b.left, b.bottom};
        // Each call repaints with the current colour, so a new colour from the swatch reaches the
        // art through the preview's notification; the faces are coloured only for the two
        // functions that keep them.
        SetShadowColor(st.objectGroupArt);
        SetShadowColor(st.shadowGroupArt);
        if (g->shadowFunction == 1 || g->shadowFunction == 2) SetShadowColor(st.persGroupArt);
        AIRealMatrix matrix = st.shadowMatrix;
        if (!MakeShadowMatrix(g->shadowFunction, b, g->shadowWidthOffset, g->shadowHeightOffset, g->shadowScale,
                              &matrix))
            return;
        // The step from where the shadow is to where the new matrix puts it: undo the old matrix,
        // then apply the new one.
        const AIRealMatrix change = Then(inverse, matrix);
        DeepTransform(st.shadowGroupArt, change);
        MovePers(change);
        st.shadowMatrix = matrix;
        // Edge offset: the matrix is the identity, the stroke makes the shadow larger, and each
        // frame corner moves outward by the offset on both axes.
        if (g->shadowFunction == 4) {
            Edge(st.shadowGroupArt);
            const float e = g->shadowEdgeOffset;
            st.shadowFrame[0].h -= e, st.shadowFrame[0].v += e;
            st.shadowFrame[1].h += e, st.shadowFrame[1].v += e;
            st.shadowFrame[2].h += e, st.shadowFrame[2].v -= e;
            st.shadowFrame[3].h -= e, st.shadowFrame[3].v -= e;
        } else {
            for (AIRealPoint& p : st.shadowFrame) p = Xform(matrix, p);
        }
    });
}

void Shadow() {
    int32_t err = WithExceptionFrame([] {
        // Art inside plug-in art leaves the selection first, so it is neither grouped nor copied.
        Exception(DeselectPluginArtInside());
        selectedArts = SelectedWithParent();
        if (selectedArts.empty()) {
            Message(kPathNotSelectCaution);
            Exception(kUserCanceledErr);
        }
        // Nothing of an earlier run's state carries into this one.
        st = ShadowState{};
        st.shadowMatrix = kIdentity;
        st.inGamut = true;
        // Holds the selection; the tag set on it at the end is what ShadowRemove finds.
        st.topGroupArt = MoveSelectArtInsideGroup();
        // The untouched copies are taken before any expansion, for the preview to draw.
        CopyVectorArtsAbove(selectedArts);

        Exception(ExpandSelectionToPaths());
        DeselectCopiesAndGroup();
        // Nothing left to work on after the expansion ends the command with the caution and an
        // undo.
        if (GetSelectedPathCount() == 0) {
            Message(kPathNotSelectCaution);
            Exception(kUserCanceledErr);
        }
        Exception(PathOutline());
        DeselectCopiesAndGroup();
        // Several objects are united into one shape; a single one is left as it is.
        if (SelectedWithParent().size() > 1) Exception(PathUnite());
        DeselectCopiesAndGroup();
        // The shape goes into the object outline group; its copy below it becomes the shadow
        // MoveShadow moves, and the faces are built from the outline before the dialog opens.
        st.objectGroupArt = MoveSelectArtInsideGroup();
        Exception(sAIArt->DuplicateArt(st.objectGroupArt, kPlaceBelow, st.objectGroupArt, &st.shadowGroupArt));
        CreatePers();
        Exception(DeselectAll());

        // 3 is the code ShadowOKNotifyProc ends the dialog with; Cancel's 4, or any other result,
        // cancels and undoes all built so far.
        const ADMInt32 result = sADMDialog->Modal(g->pluginRef, "Velosta Shadow Dialog", kShadowDialogHostID,
                                                  kADMModalDialogStyle, ShadowDlgInitProc, nullptr);
        if (result != 3) Exception(kUserCanceledErr);

        // Box and perspective keep the outline and faces and merge them into the result; the other
        // functions dispose of both and clear the handles, which SelectDeep and DisposeIfEmpty
        // then pass over through Exists.
        const bool faces = g->shadowFunction == 1 || g->shadowFunction == 2;
        if (faces) {
            SelectDeep(st.objectGroupArt, true);
        } else {
            Exception(sAIArt->DisposeArt(st.persGroupArt));
            Exception(sAIArt->DisposeArt(st.objectGroupArt));
            st.persGroupArt = st.objectGroupArt = nullptr;
        }
        // The shadow, and the outline when kept, is outlined with the faces deselected; then the
        // faces are selected too and everything merged.
        SelectDeep(st.shadowGroupArt, true);
        SelectDeep(st.persGroupArt, false);
        DeselectCopiesAndGroup();
        Exception(PathOutline());
        SelectDeep(st.persGroupArt, true);
        Exception(PathMerge());
        DeselectCopiesAndGroup();
        // Paths the merge leaves that neither print nor cut are deleted, then any of the three
        // groups left empty.
        Exception(DeleteNullPath());
        for (AIArtHandle group : {st.objectGroupArt, st.persGroupArt, st.shadowGroupArt}) DisposeIfEmpty(group);
        // Each resulting object and the top group get kShadowTag, the tag ShadowRemove looks for.
        for (AIArtHandle art : SelectedWithParent()) Exception(sAITag->SetTag(art, kShadowTag, "string", ""));
        Exception(sAITag->SetTag(st.topGroupArt, kShadowTag, "string", ""));
        Exception(DeselectAll());
        // Only the top group stays selected.
        SelectDeep(st.topGroupArt, true);
    });
    selectedArts.clear();
    originalArts.clear();
    if (err == 0) return;
    // A cancel gives no alert; any error, cancel included, undoes the command's changes when the
    // undo suite is there.
    if (err != kUserCanceledErr) ErrorAlert(err);
    if (sAIUndo != nullptr) sAIUndo->UndoChanges();
}

// Takes away art carrying the tag Shadow sets, with its own caution.
void ShadowRemove() { RemoveTaggedArt(kShadowTag, kShadowRemoveCaution); }

// ------------------------------------------------------------------------------------------ the dialog

namespace {

// Marks the button of the current function; items 16 to 19 show for all but edge offset, 20 to 22
// for perspective only, 23 to 27 for edge offset only, and item 15 is left alone. The option frame
// is redrawn after.
void ShowFunction(ADMDialogRef dialog) {
    const int32_t f = g->shadowFunction;
    for (ADMInt32 id = kFirstFunctionItem; id <= kLastFunctionItem; ++id)
        sADMItem->SetBooleanValue(ItemOf(dialog, id), id - kFirstFunctionItem == f);
    for (ADMInt32 id = 15; id <= 19; ++id)
        if (id != 15) sADMItem->Show(ItemOf(dialog, id), f != 4);
    for (ADMInt32 id = 20; id <= 22; ++id) sADMItem->Show(ItemOf(dialog, id), f == 2);
    for (ADMInt32 id = 23; id <= 27; ++id) sADMItem->Show(ItemOf(dialog, id), f == 4);
    sADMItem->Invalidate(ItemOf(dialog, kOptionFrameItem));
}

// Changes from the fields, buttons and swatch end here: the preview's notify proc runs MoveShadow
// and redraws.
void NotifyPreview(ADMDialogRef dialog) { sADMItem->SendNotify(ItemOf(dialog, kPreviewItem), kADMUserChangedNotifier); }

// Does nothing; the two hidden items carry it.
void ShadowDummyNotifyProc(ADMItemRef, ADMNotifierRef) {}

void FunctionRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    ShowRaisedError(WithExceptionFrame([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        // The function is the button's distance from the first button: item 10 gives 2.
        g->shadowFunction = sADMItem->GetID(item) - kFirstFunctionItem;
        ShowFunction(dialog);
        NotifyPreview(dialog);
    }));
}

void ParamEditNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    ShowRaisedError(WithExceptionFrame([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        const ADMInt32 id = sADMItem->GetID(item);
        const float value = sADMItem->GetFloatValue(item);
        switch (id) {
            case kWidthItem: g->shadowWidthOffset = value; break;
            case kHeightItem: g->shadowHeightOffset = value; break;
            case kScaleItem: g->shadowScale = value; break;
            case kEdgeItem: g->shadowEdgeOffset = value; break;
            case kMiterItem: g->shadowEdgeMiterLimit = value; break;
            case kShadowJoinItem: {
                char text[kShadowJoinTextSize] = "";
                sADMItem->GetText(item, text, sizeof text);
                // The shown text is turned back into its tag; only the miter join enables the
                // miter label and field.
                CopyWholeText(g->shadowEdgeJoin, sizeof g->shadowEdgeJoin, Msg2Tag(kShadowJoinSection, text));
                const bool miter = std::strcmp(g->shadowEdgeJoin, "<kMiterJoinType>") == 0;
                sADMItem->Enable(ItemOf(dialog, kMiterLabelItem), miter);
                sADMItem->Enable(ItemOf(dialog, kMiterItem), miter);
                break;
            }
            default: break;
        }
        NotifyPreview(dialog);
    }));
}

void ShadowOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // Default handling first; the settings are then saved, and an error there is shown but the
    // dialog still ends with 3, so the command goes on.
    sADMItem->DefaultNotify(item, notifier);
    ShowRaisedError(WithExceptionFrame([&] {
        PutIntegerPreference("ShadowFunction", g->shadowFunction);
        PutBlockPreference("ShadowColor", &g->shadowColor, (int32_t)sizeof g->shadowColor);
        PutFloatPreference("ShadowWidthOffset", g->shadowWidthOffset);
        PutFloatPreference("ShadowHeightOffset", g->shadowHeightOffset);
        PutFloatPreference("ShadowScale", g->shadowScale);
        PutFloatPreference("ShadowEdgeOffset", g->shadowEdgeOffset);
        PutStringPreference("ShadowEdgeJoin", g->shadowEdgeJoin);
        PutFloatPreference("ShadowEdgeMiterLimit", g->shadowEdgeMiterLimit);
    }));
    sADMDialog->EndModal(sADMItem->GetDialog(item), 3, false);
}

void ShadowCancelNotifyProc(ADMItemRef item, ADMNotifierRef) {
    // Any result but 3 makes Shadow cancel and undo.
    sADMDialog->EndModal(sADMItem->GetDialog(item), 4, true);
}

void FunctionFrameDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    ADMRect r{};
    sADMItem->GetLocalRect(item, &r);
    sADMDrawer->DrawSunkenRect(drawer, &r);
}

// Function buttons: the picture over the caption; the chosen one sunken on white, the others raised.
void FunctionRadioDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    // Captions as tags, in function order; Tag2Msg gives the text shown.
    static const char* const kCaptions[] = {"<kDropShadowText>", "<kBoxShadowText>", "<kPerspectiveShadowText>",
                                            "<kCastShadowText>", "<kEdgeOffsetText>"};
    ADMRect r{};
    sADMItem->GetLocalRect(item, &r);
    const bool selected = sADMItem->GetBooleanValue(item);
    sADMDrawer->SetADMColor(drawer, selected ? kADMWhiteColor : kADMButtonFaceColor);
    sADMDrawer->FillRect(drawer, &r);
    if (selected) {
        sADMDrawer->DrawSunkenRect(drawer, &r);
    } else {
        sADMDrawer->DrawRaisedRect(drawer, &r);
    }
    // The picture takes all but the bottom 20 pixels and the caption the bottom 30, so the two
    // share 10 pixels.
    const ADMRect pictureArea{r.left, r.top, r.right, r.bottom - 20};
    const ADMRect captionArea{r.left, r.bottom - 30, r.right, r.bottom};
    const ADMInt32 picture = sADMItem->GetPictureID(item);
    if (picture != 0) sADMDrawer->DrawResPictureCentered(drawer, sADMItem->GetPluginRef(item), picture, &pictureArea);
    const ADMInt32 index = sADMItem->GetID(item) - kFirstFunctionItem;
    // Items outside the five buttons get no caption.
    if (index < 0 || index > kLastFunctionItem - kFirstFunctionItem) return;
    const char* caption = Tag2Msg(kCaptions[index]);
    sADMDrawer->SetFont(drawer, kADMDefaultFont);
    // A caption wider than its button falls back to the small font.
    if (sADMDrawer->GetTextWidth(drawer, caption) > r.right - r.left) sADMDrawer->SetFont(drawer, kADMSmallFont);
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    sADMDrawer->DrawTextCentered(drawer, caption, &captionArea);
}

// Perspective and edge offset drag all four corners; cast only corners 0 and 1, since corners 2
// and 3 lie on the base line the cast matrix keeps fixed; drop and box none, their shadow moving
// by its frame instead.
bool CornerDraggable(int corner) {
    if (g->shadowFunction == 2 || g->shadowFunction == 4) return true;
    return g->shadowFunction == 3 && corner < 2;
}

// The cast to integers truncates; the 0.5 in the screen matrix turns that into rounding.
ADMPoint ToPixel(const AIRealPoint& p) {
    const AIRealPoint q = Xform(screenMatrix, p);
    return ADMPoint{(ADMInt32)q.h, (ADMInt32)q.v};
}

AIRealPoint ToDocument(const ADMPoint& p) {
    AIRealPoint in{(float)p.x, (float)p.y}, out{};
    // Back through the inverse of the screen matrix, from a pointer pixel to document points.
    MatrixInvertXformPoint(&screenMatrix, &in, &out);
    return out;
}

bool IsCorner(const ADMPoint& pointer) {
    bool hit = false;
    for (int i = 0; i < 4; ++i) {
        const ADMPoint c = ToPixel(st.shadowFrame[i]);
        // A corner counts within 3 pixels on both axes and only when draggable; with several in
        // reach the loop runs on and the highest index wins.
        if (std::abs(pointer.x - c.x) <= 3 && std::abs(pointer.y - c.y) <= 3 && CornerDraggable(i)) {
            cornerNumber = (uint16_t)i;
            hit = true;
        }
    }
    return hit;
}

bool IsInFrame(const AIRealPoint& p) {
    // Cast and edge offset have no movable frame. For the other functions the frame has no slant,
    // so the box spanned by corners 0 and 2 is the frame.
    if (g->shadowFunction == 3 || g->shadowFunction == 4) return false;
    const AIRealPoint& a = st.shadowFrame[0];
    const AIRealPoint& c = st.shadowFrame[2];
    return p.h >= std::fmin(a.h, c.h) && p.h <= std::fmax(a.h, c.h) && p.v >= std::fmin(a.v, c.v) &&
           p.v <= std::fmax(a.v, c.v);
}

void SetCursor(ADMItemRef item, ADMInt32 cursor) { sADMItem->SetCursorID(item, g->pluginRef, cursor); }

// Sends the user-change notification itself, so ParamEditNotifyProc stores the value and the
// preview follows.
void SetAndNotify(ADMDialogRef dialog, ADMInt32 id, float value) {
    ADMItemRef item = ItemOf(dialog, id);
    sADMItem->SetFloatValue(item, value);
    sADMItem->SendNotify(item, kADMUserChangedNotifier);
}

}  // namespace

ASErr ShadowDlgInitProc(ADMDialogRef dialog) {
    int32_t err = WithExceptionFrame([&] {
        // The shadow copy starts on the object, so its matrix starts at the identity.
        st.shadowMatrix = kIdentity;
        MakeDialog(dialog, kShadowDlgID);
        sADMItem->Show(ItemOf(dialog, kDummy1Item), false);
        sADMItem->Show(ItemOf(dialog, kDummy2Item), false);
        ADMItemRef preview = ItemOf(dialog, kPreviewItem);
        sADMItem->GetLocalRect(preview, &previewBounds);
        // The object outline's bounds fix the preview scale and the frame's starting corners for
        // the whole dialog.
        Exception(sAIArt->GetArtBounds(st.objectGroupArt, &st.originalBounds));
        const AIRealRect& b = st.originalBounds;
        const double w = b.right - b.left, h = b.top - b.bottom;
        const float pw = (float)(previewBounds.right - previewBounds.left - 1);
        const float ph = (float)(previewBounds.bottom - previewBounds.top - 1);
        // The scale at which the object's limiting side fills kPreviewShare of the preview: an
        // object 100 × 20 in a preview 200 × 100 gives 2 × share across and 5 × share down, and
        // the smaller wins. A side with no size sets no limit; with neither, s is 1.
        float s = std::fmin(w > 0 ? pw / w * kPreviewShare : 1e30f, h > 0 ? ph / h * kPreviewShare : 1e30f);
        if (!(s < 1e30f)) s = 1;
        // mx and my centre the object, and v is flipped because pixels count downward: the bounds'
        // bottom-left lands at (mx, ph − my) and top-right at (pw − mx, my), each plus 0.5 so
        // ToPixel's truncation rounds.
        const double mx = (pw - w * s) * 0.5, my = (ph - h * s) * 0.5;
        screenMatrix =
            AIRealMatrix{s, 0, 0, -s, (AIReal)(-b.left * s + mx + 0.5), (AIReal)(b.bottom * s + ph - my + 0.5)};

        // Settings are clamped before the fields are filled, so each field starts inside its
        // range.
        ClampShadowSettings();
        for (ADMInt32 id : {kWidthItem, kHeightItem, kEdgeItem})
            sADMItem->SetUnits(ItemOf(dialog, id), sADMBasic->GetAppUnits(0));
        sADMItem->SetUnits(ItemOf(dialog, kScaleItem), kADMPercentUnits);
        sADMItem->SetUnits(ItemOf(dialog, kMiterItem), kADMNoUnits);
        struct Range {
            ADMInt32 id;
            float low, high, value;
        };
        for (const Range& r :
             {Range{kWidthItem, -kShadowOffsetLimit, kShadowOffsetLimit, g->shadowWidthOffset},
              Range{kHeightItem, -kShadowOffsetLimit, kShadowOffsetLimit, g->shadowHeightOffset},
              Range{kScaleItem, kShadowMinScale, kShadowMaxScale, g->shadowScale},
              Range{kEdgeItem, 0, kShadowOffsetLimit, g->shadowEdgeOffset},
              Range{kMiterItem, kShadowMinMiterLimit, kShadowMaxMiterLimit, g->shadowEdgeMiterLimit}}) {
            ADMItemRef item = ItemOf(dialog, r.id);
            sADMItem->SetMinFloatValue(item, r.low);
            sADMItem->SetMaxFloatValue(item, r.high);
            sADMItem->SetFloatValue(item, r.value);
            sADMItem->SetNotifyProc(item, ParamEditNotifyProc);
        }
        // The join popup starts on the stored join tag.
        Exception(PopupInit(dialog, kShadowJoinItem, g->shadowEdgeJoin, kJoinTypePopup, 1));
        sADMItem->SetNotifyProc(ItemOf(dialog, kShadowJoinItem), ParamEditNotifyProc);
        sADMItem->SetNotifyProc(ItemOf(dialog, kDummy1Item), ShadowDummyNotifyProc);
        sADMItem->SetNotifyProc(ItemOf(dialog, kDummy2Item), ShadowDummyNotifyProc);
        sADMItem->SetNotifyProc(ItemOf(dialog, kShadowOKItem), ShadowOKNotifyProc);
        sADMItem->SetNotifyProc(ItemOf(dialog, kCancelItem), ShadowCancelNotifyProc);
        for (ADMInt32 id = kFirstFunctionItem; id <= kLastFunctionItem; ++id) {
            ADMItemRef function = ItemOf(dialog, id);
            sADMItem->SetPictureID(function, kFirstFunctionPicture + (id - kFirstFunctionItem));
            sADMItem->SetNotifyProc(function, FunctionRadioNotifyProc);
            sADMItem->SetDrawProc(function, FunctionRadioDrawProc);
        }
        sADMItem->SetDrawProc(ItemOf(dialog, kFunctionFrameItem), FunctionFrameDrawProc);
        ADMItemRef color = ItemOf(dialog, kColorItem);
        sADMItem->SetNotifyProc(color, ColorPreviewNotifyProc);
        sADMItem->SetDrawProc(color, ShadowColorPreviewDrawProc);
        sADMItem->SetTrackProc(color, ShadowColorPreviewTrackProc);
        // The swatch takes the keyboard as well as the click: Space presses the half that Left and Right chose.
        sADMItem->SetMask(color, kClickableMask);
        gamutHalfChosen = false;
        sADMItem->SetNotifyProc(preview, ShadowPreviewNotifyProc);
        sADMItem->SetDrawProc(preview, ShadowPreviewDrawProc);
        sADMItem->SetTrackProc(preview, ShadowPreviewTrackProc);
        // The preview gets button and move events with the button up as well as down, so the track
        // proc can set hover cursors as well as drag.
        sADMItem->SetMask(preview,
                          kADMButtonDownMask | kADMButtonUpMask | kADMMouseMovedDownMask | kADMMouseMovedUpMask);
        dragState = 0;
        const int32_t f = g->shadowFunction;
        // A function outside 0 to 3 marks the last button. The notification goes to
        // FunctionRadioNotifyProc, which stores the button's function, shows its fields and
        // updates the preview; the join notification sets the miter fields' state.
        ADMInt32 radio = f >= 0 && f <= 3 ? kFirstFunctionItem + f : kLastFunctionItem;
        sADMItem->SetBooleanValue(ItemOf(dialog, radio), true);
        sADMItem->SendNotify(ItemOf(dialog, radio), kADMUserChangedNotifier);
        sADMItem->SendNotify(ItemOf(dialog, kShadowJoinItem), kADMUserChangedNotifier);
    });
    // A cancel passes back without an alert; other errors are shown and returned.
    if (err != 0 && err != kUserCanceledErr) ErrorAlert(err);
    return err;
}

void ShadowPreviewNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // Moves the shadow to the current settings, shows any error, then redraws.
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    ShowRaisedError(MoveShadow());
    sADMItem->Invalidate(item);
}

ASBoolean ShadowPreviewTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    ShowRaisedError(WithExceptionFrame([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        ADMPoint pointer{};
        sADMTracker->GetPoint(tracker, &pointer);
        const ADMMouseState mouse = sADMTracker->GetMouseState(tracker);
        const ADMAction action = sADMTracker->GetAction(tracker);
        const AIRealPoint p = ToDocument(pointer);
        // No button down: any drag is over and the cursor shows what a press here would do.
        if (mouse == 0) {
            dragState = 0;
            SetCursor(item, IsCorner(pointer) ? kCornerCursor : IsInFrame(p) ? kOverShadowCursor : kArrowCursor);
        }
        if (action == kADMButtonDownAction) {
            // Start values each drag step counts from; the centre lies halfway across the top edge
            // and halfway down the left edge, the frame's centre while it has no slant.
            startPoint = p;
            startCenter = {st.shadowFrame[0].h + (st.shadowFrame[1].h - st.shadowFrame[0].h) * 0.5f,
                           st.shadowFrame[0].v + (st.shadowFrame[3].v - st.shadowFrame[0].v) * 0.5f};
            startWidthOffset = g->shadowWidthOffset;
            startHeightOffset = g->shadowHeightOffset;
            startEdgeOffset = g->shadowEdgeOffset;
            if (IsCorner(pointer)) {
                dragState = 2;
                SetCursor(item, kCornerCursor);
            } else if (IsInFrame(p)) {
                dragState = 1;
                SetCursor(item, kMoveShadowCursor);
            } else {
                SetCursor(item, kArrowCursor);
            }
        }
        // While dragging and on release, the setting follows the whole distance from the press.
        if (mouse == 1 || action == kADMButtonUpAction) {
            const float dx = p.h - startPoint.h, dy = p.v - startPoint.v;
            // Moving the shadow, or a top corner of a cast shadow: the offsets follow the pointer,
            // so 10 right and 5 up add 10 and 5 to the offsets taken at the press.
            if (dragState == 1 || (dragState == 2 && g->shadowFunction == 3)) {
                SetAndNotify(dialog, kWidthItem, startWidthOffset + dx);
                SetAndNotify(dialog, kHeightItem, startHeightOffset + dy);
            } else if (dragState == 2 && g->shadowFunction == 2) {
                const AIRealRect& b = st.originalBounds;
                const double w = b.right - b.left, h = b.top - b.bottom;
                const double sx = w != 0 ? std::fabs(2 * (p.h - startCenter.h) / w * 100) : 0;
                const double sy = h != 0 ? std::fabs(2 * (p.v - startCenter.v) / h * 100) : 0;
                SetAndNotify(dialog, kScaleItem, (float)std::fmax(sx, sy));
            } else if (dragState == 2 && g->shadowFunction == 4) {
                // Edge-offset corner: each axis counts positive outward from its corner, right for
                // 1 and 2, up for 0 and 1, and the larger of the two is added.
                const float ex = (cornerNumber == 1 || cornerNumber == 2) ? dx : -dx;
                const float ey = (cornerNumber == 0 || cornerNumber == 1) ? dy : -dy;
                SetAndNotify(dialog, kEdgeItem, startEdgeOffset + std::fmax(ex, ey));
            }
        }
        if (action == kADMButtonUpAction) dragState = 0;
    }));
    return false;
}

namespace {

// After a drawing failure the offsets, scale and miter limit go back to their defaults.
void ResetDefaultParams(ADMDialogRef dialog) {
    // Offsets go to kDefaultOffset; fields are looked up with GetItem and skipped when missing,
    // then the shadow is moved to the new settings and redrawn.
    g->shadowWidthOffset = g->shadowHeightOffset = g->shadowEdgeOffset = kDefaultOffset;
    g->shadowScale = 80;
    g->shadowEdgeMiterLimit = 4;
    const struct {
        ADMInt32 id;
        float value;
    } fields[] = {
        {kWidthItem, g->shadowWidthOffset}, {kHeightItem, g->shadowHeightOffset},  {kScaleItem, g->shadowScale},
        {kEdgeItem, g->shadowEdgeOffset},   {kMiterItem, g->shadowEdgeMiterLimit},
    };
    for (const auto& f : fields) {
        ADMItemRef item = sADMDialog->GetItem(dialog, f.id);
        if (item != nullptr) sADMItem->SetFloatValue(item, f.value);
    }
    MoveShadow();
    ADMItemRef preview = sADMDialog->GetItem(dialog, kPreviewItem);
    if (preview != nullptr) sADMItem->Invalidate(preview);
}

}  // namespace

const AIRealMatrix& ShadowScreenMatrix() { return screenMatrix; }

void ShadowPreviewDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    ADMImageRef image = nullptr;
    int32_t err = WithExceptionFrame([&] {
        int32_t width = 0, height = 0;
        // Null for a preview without area: nothing is drawn.
        image = NewPreviewImage(item, kADMWhiteColor, &previewBounds, &width, &height);
        if (image == nullptr) return;
        // The shadow, the side faces of the functions that have them, then the copies of the objects with
        // the first on top; the object outline itself is not shown. The host's art drawing takes the map
        // from the document to the preview's pixels as it is.
        std::vector<AIArtHandle> arts;
        if (Exists(st.shadowGroupArt)) arts.push_back(st.shadowGroupArt);
        if ((g->shadowFunction == 1 || g->shadowFunction == 2) && Exists(st.persGroupArt))
            arts.push_back(st.persGroupArt);
        for (auto at = originalArts.rbegin(); at != originalArts.rend(); ++at)
            if (Exists(*at)) arts.push_back(*at);
        // No thin outlines here: strokes show at their own width.
        DrawArtsIntoImage(image, width, height, arts, screenMatrix, false);
        const ADMPoint origin{0, 0};
        sADMDrawer->DrawADMImage(drawer, image, &origin);

        // The frame in blue, each corner joined to the next and the last back to the first.
        const ADMRGBColor blue{0, 0, 0xffff};
        sADMDrawer->SetRGBColor(drawer, &blue);
        for (int i = 0; i < 4; ++i) {
            const ADMPoint a = ToPixel(st.shadowFrame[i]), b = ToPixel(st.shadowFrame[(i + 1) % 4]);
            sADMDrawer->DrawLine(drawer, &a, &b);
        }
        for (int i = 0; i < 4; ++i) {
            const ADMPoint c = ToPixel(st.shadowFrame[i]);
            const ADMRect box{c.x - 3, c.y - 3, c.x + 3, c.y + 3};
            // Draggable corners get a filled 6-pixel box, the others only its outline.
            if (CornerDraggable(i))
                sADMDrawer->FillRect(drawer, &box);
            else
                sADMDrawer->DrawRect(drawer, &box);
        }
    });
    // The image is destroyed whether drawing worked or failed.
    if (image != nullptr) sADMImage->Destroy(image);
    if (err == 0) return;
    // A failed draw puts the settings back to their defaults and moves the shadow before the
    // alert.
    ResetDefaultParams(sADMItem->GetDialog(item));
    ErrorAlert(err);
}

ASBoolean ShadowColorPreviewTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    sADMItem->DefaultTrack(item, tracker);
    // The suite's key entry may be null; then no key is read and only clicks act.
    const ADMVirtualKey key = sADMTracker->GetVirtualKey != nullptr ? sADMTracker->GetVirtualKey(tracker) : 0;
    if (sADMTracker->GetAction(tracker) != kADMButtonDownAction) {
        // A key: Left and Right choose the half (the warning only while it shows), Space presses the one chosen.
        if (key == kADMLeftKey || key == kADMRightKey) {
            // Right chooses the warning only while it shows; Left, or Right while the colour is in
            // gamut, chooses the colour.
            gamutHalfChosen = key == kADMRightKey && !st.inGamut;
            sADMItem->Invalidate(item);
            return false;
        }
        if (key != kADMSpaceKey) return false;
        // Space presses the chosen half, the warning only while the colour is still out of gamut.
        showGamutCaution = gamutHalfChosen && !st.inGamut;
        return true;
    }
    ADMRect r{};
    sADMItem->GetLocalRect(item, &r);
    ADMPoint pointer{};
    sADMTracker->GetPoint(tracker, &pointer);
    const ADMInt32 middle = r.left + (r.right - r.left) / 2;
    // A click on the left half leads to the colour picker; on the right half to the caution,
    // returning true only while the warning is drawn.
    if (pointer.x <= middle) {
        showGamutCaution = false;
        return true;
    }
    showGamutCaution = true;
    return !st.inGamut;
}

void ShadowColorPreviewDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    ADMRect r{};
    sADMItem->GetLocalRect(item, &r);
    sADMDrawer->SetADMColor(drawer, kADMBackgroundColor);
    sADMDrawer->FillRect(drawer, &r);
    const ADMInt32 middle = r.left + (r.right - r.left) / 2;
    ADMRect left{r.left, r.top, middle, r.bottom};
    ADMRect right{middle, r.top, r.right, r.bottom};
    // Enabled: the colour on the left and the warning picture on the right while out of gamut.
    // Disabled: only an outline of the left half.
    if (sADMItem->IsEnabled(item)) {
        sADMDrawer->SetRGBColor(drawer, &g->shadowColor);
        sADMDrawer->FillRect(drawer, &left);
        if (!st.inGamut) sADMDrawer->DrawResPictureCentered(drawer, g->pluginRef, kGamutPicture, &right);
        // The warning chosen from the keyboard is framed, within the swatch's focus ring.
        const bool focused = sADMItem->IsActive != nullptr && sADMItem->IsActive(item);
        if (focused && gamutHalfChosen && !st.inGamut) {
            // Framed 2 pixels inside the right half.
            const ADMRect frame{right.left + 2, right.top + 2, right.right - 2, right.bottom - 2};
            sADMDrawer->SetADMColor(drawer, kADMBlackColor);
            sADMDrawer->DrawRect(drawer, &frame);
        }
    } else {
        sADMDrawer->SetADMColor(drawer, 6);
        sADMDrawer->DrawRect(drawer, &left);
    }
}

void ColorPreviewNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!DefaultNotifyIsUserChanged(item, notifier)) return;
    ShowRaisedError(WithExceptionFrame([&] {
        // The caution replaces the picker when the warning half was pressed.
        if (showGamutCaution) {
            Caution3(kShadowColorCaution);
            return;
        }
        const ADMPoint where{0, 0};
        ADMRGBColor chosen = g->shadowColor;
        // The colour changes only when the picker confirms; the preview notification then repaints
        // the art and rechecks the gamut through SetShadowColor.
        if (sADMBasic->ChooseColor(&where, &g->shadowColor, &chosen)) g->shadowColor = chosen;
        sADMItem->Invalidate(item);
        NotifyPreview(sADMItem->GetDialog(item));
    }));
}
