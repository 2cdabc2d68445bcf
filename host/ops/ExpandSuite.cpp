// The expand suite (plug-in art, symbol instances, text and strokes into plain art) and text outlines.
#include <algorithm>
#include <new>

#include "AITransformArt.h"
#include "ArtConversion.h"
#include "OperationSuites.h"
#include "TextOutlines.h"
#include "core/HostServices.h"
#include "document/Geometry.h"

ASErr HostOutlineTextArt(hostdoc::Document& doc, hostdoc::ArtId text, hostdoc::ArtId* group) {
    using namespace ops;
    if (group) *group = 0;
    const hostdoc::Art* art = doc.ArtAt(text);
    if (!art) return kInvalidArtErr;
    if (art->type != kTextFrameArt && art->type != kLegacyTextArt) return kWrongArtTypeErr;
    const hostdoc::ArtExtra* extra = art->ExtraOrNull();
    std::string content = extra ? extra->text : "";
    std::string family = extra ? extra->fontFamily : "DejaVu Sans";
    double size = extra ? extra->fontSize : 12;
    AIRealPoint anchor = extra ? extra->anchor : AIRealPoint{0, 0};
    AIRealMatrix matrix = extra ? extra->matrix : AIRealMatrix{1, 0, 0, 1, 0, 0};
    AIPathStyle style = art->style;
    if (!style.fillPaint && !style.strokePaint) {  // unpainted text shows black
        style.fillPaint = true;
        style.fill.color = hostdoc::GrayColor(1);
    }
    style.clip = false;
    TextOutline outline;
    std::string error;
    if (!OutlineText(content, family, size, Point{anchor.h, anchor.v}, outline, error)) {
        HostRecord("text outlines: " + error);
        return kSPUnimplementedError;
    }
    if (outline.fellBack)
        HostRecord("text outlines: font \"" + family + "\" is not installed; \"" + outline.family + "\" used instead");
    ArtId g = 0;
    ASErr err = doc.NewArt(kGroupArt, kPlaceAbove, text, &g);
    if (err) return err;
    bool selected = doc.IsSelected(text);
    for (auto& glyph : outline.glyphs) {
        ArtId compound = 0;
        if ((err = doc.NewArt(kCompoundPathArt, kPlaceInsideOnBottom, g, &compound))) return err;
        for (Contour& c : glyph) {
            for (Segment& s : c.segments) {
                for (Point* p : {&s.p, &s.in, &s.out}) {
                    AIRealPoint q = hostgeo::Xform(matrix, AIRealPoint{(AIReal)p->x, (AIReal)p->y});
                    *p = Point{q.h, q.v};
                }
            }
            ArtId member = 0;
            if ((err = doc.NewArt(kPathArt, kPlaceInsideOnBottom, compound, &member))) return err;
            if ((err = doc.SetSegments(member, SegmentsOf(c)))) return err;
            if ((err = doc.SetClosed(member, true))) return err;
        }
        if ((err = doc.SetStyle(compound, style))) return err;
    }
    doc.TouchArt(g).opacity = art->opacity;
    if (selected) doc.SetSelectedDeep(g, true);
    if (group) *group = g;
    return kNoErr;
}

namespace ops {

static ASErr sExpand(Document& doc, ArtId id, int32_t flags, int32_t steps);

static ASErr sExpandChildren(Document& doc, ArtId group, int32_t flags, int32_t steps) {
    std::vector<ArtId> children;  // taken first: expanding changes the list
    if (const hostdoc::Art* a = doc.ArtAt(group))
        for (ArtId c = a->firstChild; c; c = doc.ArtAt(c)->next) children.push_back(c);
    for (ArtId c : children)
        if (ASErr err = sExpand(doc, c, flags, steps)) return err;
    return kNoErr;
}

// Replaces art by a copy of other art (a result group or a symbol definition) under a matrix.
static ASErr sReplaceByCopy(Document& doc, ArtId id, ArtId source, const AIRealMatrix* matrix, ArtId* out) {
    bool selected = doc.IsSelected(id);
    ArtId copy = 0;
    ASErr err = doc.CopyArtFrom(doc, source, kPlaceAbove, id, &copy);
    if (err) return err;
    if (matrix && !hostgeo::IsIdentity(*matrix) && (err = doc.Transform(copy, *matrix, 1, kTransformObjects)))
        return err;
    doc.TouchArt(copy).opacity = doc.ArtAt(id)->opacity;
    CopyTags(doc, id, copy);
    doc.SetSelectedDeep(copy, selected);
    if ((err = doc.DisposeArt(id))) return err;
    *out = copy;
    return kNoErr;
}

static ASErr sExpand(Document& doc, ArtId id, int32_t flags, int32_t steps) {
    if (steps <= 0) return kNoErr;
    const hostdoc::Art* art = doc.ArtAt(id);
    if (!art) return kInvalidArtErr;
    const hostdoc::ArtExtra* extra = art->ExtraOrNull();
    ArtId result = 0;
    ASErr err = kNoErr;
    switch (art->type) {
        case kPluginArt:
            if (!(flags & kExpandPluginArt)) return kNoErr;
            if (!extra || !extra->resultGroup) return doc.DisposeArt(id);  // nothing to show: nothing stays
            err = sReplaceByCopy(doc, id, extra->resultGroup, nullptr, &result);
            break;
        case kSymbolArt: {
            if (!(flags & kExpandSymbolInstances)) return kNoErr;
            const hostdoc::Symbol* symbol = extra ? doc.SymbolAt(extra->symbol) : nullptr;
            if (!symbol) return doc.DisposeArt(id);
            AIRealMatrix matrix = extra->matrix;
            err = sReplaceByCopy(doc, id, symbol->definition, &matrix, &result);
            break;
        }
        case kTextFrameArt:
        case kLegacyTextArt:
            if (!(flags & kExpandText)) return kNoErr;
            if ((err = HostOutlineTextArt(doc, id, &result))) return err;
            return doc.DisposeArt(id);
        case kPathArt:
        case kCompoundPathArt: {
            if (!(flags & kExpandStroke)) return kNoErr;
            const hostdoc::Art* parent = doc.ArtAt(art->parent);
            if (art->type == kPathArt && parent && parent->type == kCompoundPathArt) return kNoErr;
            return OutlineStroke(doc, id, nullptr);
        }
        case kGroupArt: return sExpandChildren(doc, id, flags, steps);
        default: return kNoErr;
    }
    if (err) return err;
    // expanded art may hold more of the same: one level less for what it holds
    return result ? sExpandChildren(doc, result, flags, steps - 1) : kNoErr;
}

static ASErr sExpandArt(AIArtHandle handle, ASInt32 flags, ASInt32 steps) {
    Document* doc = nullptr;
    ArtId id = 0;
    if (!hostdoc::ResolveArt(handle, &doc, &id)) return kInvalidArtErr;
    try {
        return sExpand(*doc, id, flags, std::clamp<ASInt32>(steps, 1, 255));
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    }
}

static const AIExpandSuite sExpandSuite = {sExpandArt};

const AIExpandSuite* ExpandSuite() { return &sExpandSuite; }

}  // namespace ops
