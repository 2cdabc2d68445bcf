// The pathfinder suite: unite, trim, merge and trap of the selection or an art list, with Clipper.
#include <cmath>
#include <new>

#include "AIPathfinder.h"
#include "ArtConversion.h"
#include "OperationSuites.h"
#include "PathBoolean.h"

namespace ops {

// Resolves each entry of a caller's art list and keeps only those that belong to this document,
// dropping the rest without an error; PathOperands then turns the kept ids into operands. A null
// data, null list or a count of zero falls back to the current selection.
static std::vector<ArtId> sOperands(Document& doc, const AIPathfinderData* data) {
    if (data && data->artList && data->artCount > 0) {
        std::vector<ArtId> list;
        for (int32_t i = 0; i < data->artCount; ++i) {
            Document* owner = nullptr;
            ArtId id = 0;
            if (hostdoc::ResolveArt(data->artList[i], &owner, &id) && owner == &doc) list.push_back(id);
        }
        return PathOperands(doc, list);
    }
    return SelectedPathOperands(doc);
}

// Builds one Shape per operand in operand order, so a Piece's source index also indexes the
// operand list. The PaintKeys are shared across the loop so that operands with equal fill colours
// get equal paint keys, which merge relies on.
static std::vector<Shape> sShapes(Document& doc, const std::vector<ArtId>& operands, double flatness) {
    PaintKeys keys;
    VisibleRegions visible(doc, flatness);
    std::vector<Shape> shapes;
    shapes.reserve(operands.size());
    for (ArtId id : operands) {
        const hostdoc::Art* art = doc.ArtAt(id);
        AIPathStyle style = doc.GetStyle(id);
        Shape s;
        s.rings = ArtPolygons(doc, id, flatness);
        s.rule = style.evenodd ? FillRule::EvenOdd : FillRule::NonZero;
        // an open path counts as a line when it is not filled or encloses no area (a straight line),
        // else as the area it would close
        s.open = art->type == kPathArt && !art->closed &&
                 (!style.fillPaint || s.rings.empty() || std::fabs(TotalArea(s.rings)) < 1e-6);
        // A fill counts only when it is painted and its colour is not none; unfilled shapes get
        // paint 0 and lightness 1.
        s.filled = style.fillPaint && style.fill.color.kind != kNoneColor;
        s.paint = s.filled ? keys.Key(style.fill.color) : 0;
        s.lightness = s.filled ? Lightness(doc, style.fill.color) : 1;
        // What a clipping group hides is not there to combine: its contents count only as far as its clip
        // paths show them, and an unpainted clip path shows nothing of its own.
        Polygons shown;
        // The shape is emptied rather than left out, so it keeps its slot and later indices still
        // match the operands.
        if (IsBareClipPath(doc, id)) {
            s.rings.clear();
        } else if (visible.Around(id, &shown)) {
            if (s.open) {
                s.rings = LinesShown(s.rings, shown, FillRule::NonZero, flatness);
            } else {
                s.rings = Intersect(s.rings, s.rule, shown, FillRule::NonZero);
                // Intersect returns rings under the nonzero rule, so the operand's own rule no
                // longer applies to them.
                s.rule = FillRule::NonZero;
            }
        }
        shapes.push_back(std::move(s));
    }
    return shapes;
}

// Areas are tidied as closed rings and lines as open ones, with points dropped within 1e-4 of
// redundant.
static void sTidy(std::vector<Piece>& pieces, bool removeRedundant) {
    if (!removeRedundant) return;
    for (Piece& p : pieces)
        for (Polygon& r : p.rings) RemoveRedundantPoints(r, !p.open, 1e-4);
}

// Results go where their operand was; the operands are then removed.
static ASErr sPlaceResults(Document& doc, const std::vector<ArtId>& operands, const std::vector<Piece>& pieces,
                           bool removeOperands, std::vector<ArtId>* made) {
    // Clearing the selection first leaves only the new results selected at the end.
    doc.DeselectAll();
    ASErr err = kNoErr;
    for (const Piece& p : pieces) {
        ArtId source = operands[p.source];
        AIPathStyle style = doc.GetStyle(source);
        ArtId result = 0;
        if (p.open) {
            // An open piece is placed from its first ring only.
            err = NewOpenPath(doc, p.rings[0], kPlaceAbove, source, style, &result);
        } else {
            err = NewArtFromRings(doc, p.rings, kPlaceAbove, source, style, &result);
        }
        if (err) return err;
        // No error but no art made: nothing to style or select.
        if (!result) continue;
        const hostdoc::Art* src = doc.ArtAt(source);
        doc.TouchArt(result).opacity = src->opacity;
        CopyTags(doc, source, result);
        doc.SetSelectedDeep(result, true);
        if (made) made->push_back(result);
    }
    // Operands go only after every result is placed, because each result is placed above its
    // source, which must still exist; ids that are already gone are skipped.
    if (removeOperands)
        for (ArtId id : operands)
            if (doc.ArtAt(id)) doc.DisposeArt(id);
    return err;
}

// Tests: operations that answer '!MEM' before they touch the document.
static int sOutOfMemoryCount = 0;

// The next `operations` calls to sRun fail with out of memory, one per call, before the document
// is even looked up.
void HostPathfinderOutOfMemory(int operations) { sOutOfMemoryCount = operations; }

static ASErr sRun(AIPathfinderOperation op, AIPathfinderData* data) {
    if (sOutOfMemoryCount > 0) {
        --sOutOfMemoryCount;
        return kSPOutOfMemoryError;
    }
    Document* doc = hostdoc::CurrentDocument();
    if (!doc) return kNoDocumentErr;
    // Only these four operations are carried out; every other slot of the suite answers
    // unimplemented.
    if (op != kPathfinderUnite && op != kPathfinderTrim && op != kPathfinderMerge && op != kPathfinderTrap)
        return kSPUnimplementedError;
    try {
        AIPathfinderOptions options{};
        if (data) options = data->options;
        std::vector<ArtId> operands = sOperands(*doc, data);
        if (operands.empty()) return kNoErr;  // nothing to work on: no change
        double flatness = OperationFlatness();
        std::vector<Shape> shapes = sShapes(*doc, operands, flatness);
        std::vector<Piece> pieces;
        switch (op) {
            case kPathfinderUnite:
                // Uniting a single line has no area to make, so the document is left as it is.
                if (operands.size() < 2 && shapes[0].open) return kNoErr;
                pieces = UniteShapes(shapes);
                break;
            case kPathfinderTrim: pieces = TrimShapes(shapes); break;
            case kPathfinderMerge: pieces = MergeShapes(shapes); break;
            case kPathfinderTrap: {
                // An aspect of zero or below is taken as 1, so the vertical band is as thick as
                // the horizontal one.
                pieces = TrapShapes(shapes, options.trapThickness, options.trapAspect > 0 ? options.trapAspect : 1,
                                    options.reverseTrap != 0, flatness);
                sTidy(pieces, options.removeRedundantPoints != 0);
                // the bands join the operands, which stay as they are; bands of one colour lie above
                // every operand
                ASErr err = kNoErr;
                for (const Piece& p : pieces) {
                    ArtId source = operands[p.source];
                    AIPathStyle style = doc->GetStyle(source);
                    style.strokePaint = false;
                    ArtId result = 0;
                    // Every band is placed above the last operand in the list, with its stroke
                    // turned off so only the fill of the spreading operand shows.
                    err = NewArtFromRings(*doc, p.rings, kPlaceAbove, operands.back(), style, &result);
                    if (err) return err;
                    if (result) doc->SetSelectedDeep(result, true);
                }
                // Unlike the other operations, trap keeps its operands and skips sPlaceResults.
                return kNoErr;
            }
            default: return kSPUnimplementedError;
        }
        sTidy(pieces, options.removeRedundantPoints != 0);
        return sPlaceResults(*doc, operands, pieces, true, nullptr);
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    }
}

// One instance per operation, so each table slot passes its own operation to sRun; the message
// argument is not used.
template <AIPathfinderOperation op>
static ASErr sOperation(AIPathfinderData* data, AIPathfinderMessage*) {
    return sRun(op, data);
}

static const AIPathfinderSuite sPathfinderSuite = {{
    sOperation<kPathfinderUnite>,
    sOperation<kPathfinderIntersect>,
    sOperation<kPathfinderExclude>,
    sOperation<kPathfinderBackMinusFront>,
    sOperation<kPathfinderFrontMinusBack>,
    sOperation<kPathfinderDivide>,
    sOperation<kPathfinderOutline>,
    sOperation<kPathfinderTrim>,
    sOperation<kPathfinderMerge>,
    sOperation<kPathfinderCrop>,
    sOperation<kPathfinderHardMix>,
    sOperation<kPathfinderSoftMix>,
    sOperation<kPathfinderTrap>,
}};

const AIPathfinderSuite* PathfinderSuite() { return &sPathfinderSuite; }

}  // namespace ops
