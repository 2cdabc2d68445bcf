// Print and cut separation of the document: what the RIP output does to the document (all of it is
// undone by the output command at its end).
#include "Separation.h"
#include "Language.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "ADMEntry.h"
#include "ADMList.h"
#include "AIArtSet.h"
#include "AIBlendStyle.h"
#include "AICustomColor.h"
#include "AIGroup.h"
#include "AIPath.h"
#include "AITag.h"
#include "ArtPreparation.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"
#include "Progress.h"
#include "RipOutputState.h"
#include "Selection.h"
#include "TextConversion.h"
#include "ToolHooks.h"
#include "store/ConditionLists.h"

static constexpr const char* kTomboTagName = "TolvarVelostaTomboTag";
static constexpr AIReal kHalfMillimetre = 1.4173229f;  // 0.5 mm in points

// The art inside root, in pre-order (root itself not included), gathered before anything changes.
static std::vector<AIArtHandle> sDescendants(AIArtHandle root) {
    // The whole list is built before any caller disposes or restyles art, so a deletion never
    // breaks the sibling walk. A disposed group's children stay in the list, which is why callers
    // check ValidArt before touching an entry.
    std::vector<AIArtHandle> out;
    // This is a std::function rather than a plain lambda so that it can call itself for each
    // child.
    std::function<void(AIArtHandle)> walk = [&](AIArtHandle parent) {
        AIArtHandle child = nullptr;
        Exception(sAIArt->GetArtFirstChild(parent, &child));
        while (child) {
            out.push_back(child);
            // Recursing before moving on to the sibling gives pre-order, with a container ahead of
            // its contents: group G holding A and B yields G, A, B.
            walk(child);
            Exception(sAIArt->GetArtSibling(child, &child));
        }
    };
    walk(root);
    return out;
}

// This is the layer's top group; all art of the layer hangs below it, so every walk over a layer
// starts here.
static AIArtHandle sLayerGroup(AILayerHandle layer) {
    AIArtHandle group = nullptr;
    Exception(sAIArt->GetFirstArtOfLayer(layer, &group));
    return group;
}

static int32_t sAttrs(AIArtHandle art) {
    int32_t attrs = 0;
    // Only the locked and hidden bits are requested, so any other attribute bit reads as 0.
    Exception(sAIArt->GetArtUserAttr(art, kArtLocked | kArtHidden, &attrs));
    return attrs;
}

static int16_t sType(AIArtHandle art) {
    int16_t type = 0;
    Exception(sAIArt->GetArtType(art, &type));
    return type;
}

// With first set, r is copied into into; otherwise into grows to cover r, with y up, so top takes
// the larger value and bottom the smaller. For example, into left 0 and right 10 merged with r
// left -5 and right 4 gives left -5 and right 10. It returns false so callers can write first =
// sUnion(..., first) and switch from copying to merging after the first rectangle.
static bool sUnion(AIRealRect& into, const AIRealRect& r, bool first) {
    if (first) {
        into = r;
    } else {
        if (r.left < into.left) into.left = r.left;
        if (r.right > into.right) into.right = r.right;
        if (r.top > into.top) into.top = r.top;
        if (r.bottom < into.bottom) into.bottom = r.bottom;
    }
    return false;
}

// Widens r by the same amount on all four sides. Because y runs up, bottom moves down and top
// moves up.
static void sGrow(AIRealRect& r, AIReal by) {
    r.left -= by;
    r.bottom -= by;
    r.right += by;
    r.top += by;
}

// The new layer goes above the current first layer, which makes it the topmost. A null title
// leaves the host's default title in place.
static AILayerHandle sInsertLayerAboveAll(const char* title) {
    AILayerHandle first = nullptr, added = nullptr;
    Exception(sAILayer->GetFirstLayer(&first));
    Exception(sAILayer->InsertLayer(first, kPlaceAbove, &added));
    if (title) Exception(sAILayer->SetLayerTitle(added, title));
    return added;
}

// ------------------------------------------------------------------------------ layer preparation

int32_t DataAccessControl(AILayerHandle layer) {
    return WithExceptionFrame([&] {
        ASBoolean visible = true;
        Exception(sAILayer->GetLayerVisible(layer, &visible));
        if (!visible) {
            int32_t count = 0;
            Exception(sAILayer->CountLayers(&count));
            // A hidden layer is deleted, except when it is the document's only layer; then the
            // output fails with kNoData2Err, since nothing would be left to output.
            if (count <= 1) Exception(kNoData2Err);
            Exception(sAILayer->DeleteLayer(layer));
            return;
        }
        Exception(sAILayer->SetLayerEditable(layer, true));
        Exception(sAILayer->SetLayerPreview(layer, true));
        // Hidden art is disposed and locked art is unlocked, so later steps can change everything
        // that remains.
        for (AIArtHandle art : sDescendants(sLayerGroup(layer))) {
            // Skips art that went away together with an earlier disposed container.
            if (!sAIArt->ValidArt(art, false)) continue;
            int32_t attrs = sAttrs(art);
            // Hidden is tested first, so an item that is both hidden and locked is disposed.
            if (attrs & kArtHidden)
                Exception(sAIArt->DisposeArt(art));
            else if (attrs & kArtLocked)
                Exception(sAIArt->SetArtUserAttr(art, kArtLocked, 0));
        }
        // The selection state is refreshed and then cleared after the art changes.
        Exception(RenewalSelectState());
        Exception(DeselectAll());
    });
}

// Sublayers are not kept apart in this host's documents: a layer's art prints with its layer.
int32_t SetSubLayerPrinted(AILayerHandle) {
    // Only refreshes and clears the selection; the layer argument is not used.
    return WithExceptionFrame([&] {
        Exception(RenewalSelectState());
        Exception(DeselectAll());
    });
}

int32_t DeleteNotPathArt(AILayerHandle layer) {
    return WithExceptionFrame([&] {
        for (AIArtHandle art : sDescendants(sLayerGroup(layer))) {
            if (!sAIArt->ValidArt(art, false)) continue;
            int16_t t = sType(art);
            // Groups, paths and compound paths survive, even when a group has been emptied; every
            // other kind of art is disposed.
            if (t != kGroupArt && t != kPathArt && t != kCompoundPathArt) Exception(sAIArt->DisposeArt(art));
        }
    });
}

// ---------------------------------------------------------------------------------- cut contour

int32_t IsCutContourColor(const AIColor& colour, bool* outYes) {
    *outYes = false;
    // Only a custom colour with a handle can be the cut contour; any other colour answers no
    // without an error.
    if (colour.kind != kCustomColor || !colour.c.c.color) return 0;
    char name[kMaxCustomColorNameBytes];
    // If the name cannot be read, that error is returned with outYes still false. Otherwise the
    // name must match kCutContourName exactly.
    int32_t err = sAICustomColor->GetCustomColorName(colour.c.c.color, name, sizeof name);
    if (err) return err;
    *outYes = std::strcmp(name, kCutContourName) == 0;
    return 0;
}

static bool sIsCutContour(const AIColor& colour) {
    bool yes = false;
    Exception(IsCutContourColor(colour, &yes));
    return yes;
}

// Art that neither it nor any container above it hides or locks.
static bool sOpenArt(AIArtHandle art) {
    // Climbs through GetArtParent until it reaches null, so a path inside a locked or hidden group
    // counts as closed.
    for (AIArtHandle a = art; a;) {
        if (sAttrs(a) & (kArtLocked | kArtHidden)) return false;
        Exception(sAIArt->GetArtParent(a, &a));
    }
    return true;
}

int32_t MoveCutContour(AILayerHandle* outLayer, bool* outFound) {
    *outLayer = nullptr;
    *outFound = false;
    AILayerHandle cutContour = nullptr;
    return WithExceptionFrame([&] {
        // The layer list is taken before the cut-contour layer is inserted, so the new layer is
        // never scanned as a source.
        std::vector<AILayerHandle> layers = DocumentLayers();
        cutContour = sInsertLayerAboveAll(kCutContourName);
        // The contour layer is set not to print, so the contour lines do not appear in the print
        // output.
        Exception(sAILayer->SetLayerPrinted(cutContour, false));
        AIArtHandle target = sLayerGroup(cutContour);
        for (AILayerHandle layer : layers) {
            ASBoolean visible = true;
            Exception(sAILayer->GetLayerVisible(layer, &visible));
            if (!visible) continue;
            for (AIArtHandle art : sDescendants(sLayerGroup(layer))) {
                // Only plain paths are considered, and only when neither they nor any container
                // above them is locked or hidden.
                if (!sAIArt->ValidArt(art, false) || sType(art) != kPathArt || !sOpenArt(art)) continue;
                AIPathStyle style;
                Exception(sAIPathStyle->GetPathStyle(art, &style));
                // A fill in the contour colour is switched off, or the path is disposed if it has
                // no stroke. The local style changes too, so the stroke test below already sees
                // the fill as off. For example, a path with both fill and stroke in the contour
                // colour ends up disposed after its stroke is copied.
                if (style.fillPaint && sIsCutContour(style.fill.color)) {
                    if (!style.strokePaint) {
                        Exception(sAIArt->DisposeArt(art));
                        continue;
                    }
                    style.fillPaint = false;
                    Exception(sAIPathStyle->SetPathStyle(art, &style));
                }
                if (style.strokePaint && sIsCutContour(style.stroke.color)) {
                    AIArtHandle copy = nullptr;
                    // The copy is made before the original is restyled or disposed.
                    Exception(sAIArt->DuplicateArt(art, kPlaceInsideOnTop, target, &copy));
                    if (style.fillPaint) {
                        AIPathStyle kept = style;
                        kept.strokePaint = false;
                        Exception(sAIPathStyle->SetPathStyle(art, &kept));
                    } else {
                        Exception(sAIArt->DisposeArt(art));
                    }
                    // The copy on the contour layer keeps only the stroke, the line to be cut.
                    AIPathStyle line = style;
                    line.strokePaint = true;
                    line.fillPaint = false;
                    Exception(sAIPathStyle->SetPathStyle(copy, &line));
                    *outFound = true;
                }
            }
        }
        // When no contour path is found, the empty layer is removed, and the caller gets null with
        // outFound false.
        if (!*outFound) {
            Exception(sAILayer->DeleteLayer(cutContour));
            cutContour = nullptr;
        }
        *outLayer = cutContour;
        // empty containers left behind go; something must remain to output
        bool any = false;
        // Art is gathered from every layer, including the new contour layer.
        std::vector<AIArtHandle> all;
        for (AILayerHandle layer : DocumentLayers())
            for (AIArtHandle art : sDescendants(sLayerGroup(layer))) all.push_back(art);
        // Walking the pre-order list backwards handles children before their parents. For a group
        // G holding only an empty group H, H is disposed first, and then G has no child and is
        // disposed too.
        for (size_t i = all.size(); i-- > 0;) {
            AIArtHandle art = all[i];
            // Closed art is neither disposed nor counted as remaining output.
            if (!sAIArt->ValidArt(art, false) || !sOpenArt(art)) continue;
            int16_t t = sType(art);
            AIArtHandle child = nullptr;
            if (t == kGroupArt || t == kCompoundPathArt) Exception(sAIArt->GetArtFirstChild(art, &child));
            if ((t == kGroupArt || t == kCompoundPathArt) && !child)
                Exception(sAIArt->DisposeArt(art));
            else
                any = true;
        }
        // If no open art remains apart from the empty containers, the output fails with
        // kNoData2Err.
        if (!any) Exception(kNoData2Err);
    });
}

// --------------------------------------------------------------------------------- cutting paths

int32_t SetCuttingStyle(AILayerHandle layer, AIRealRect* outBounds) {
    *outBounds = AIRealRect{0, 0, 0, 0};
    // Every descendant is made fully opaque with normal blending. Paths lose their stroke, and
    // outBounds becomes the union of their bounds, or stays all zero when the layer has no path.
    return WithExceptionFrame([&] {
        bool first = true;
        for (AIArtHandle art : sDescendants(sLayerGroup(layer))) {
            Exception(sAIBlendStyle->SetOpacity(art, 1.0));
            Exception(sAIBlendStyle->SetBlendingMode(art, kAINormalBlendingMode));
            if (sType(art) != kPathArt) continue;
            AIPathStyle style;
            Exception(sAIPathStyle->GetPathStyle(art, &style));
            style.strokePaint = false;
            Exception(sAIPathStyle->SetPathStyle(art, &style));
            AIRealRect b;
            Exception(sAIArt->GetArtBounds(art, &b));
            first = sUnion(*outBounds, b, first);
        }
    });
}

// Copies the layer's top-level art onto a new, untitled topmost layer and reduces it to plain
// paths. Progress runs over five steps, and cancelling ends the frame with kUserCanceledErr.
int32_t CreateCuttingPath(AILayerHandle layer, AILayerHandle* outCutLayer, AIRealRect* outBounds) {
    *outCutLayer = nullptr;
    AILayerHandle added = nullptr;
    OpenProgress();
    SetProgressText(Tag2Msg("<kDataAnalyzeProgressMsg>"));
    auto step = [](int32_t n) {
        UpdateProgress(n, 5);
        if (ProgressCancel()) Exception(kUserCanceledErr);
    };
    int32_t err = WithExceptionFrame([&] {
        added = sInsertLayerAboveAll(nullptr);
        AIArtHandle target = sLayerGroup(added);
        AIArtHandle child = nullptr;
        Exception(sAIArt->GetArtFirstChild(sLayerGroup(layer), &child));
        while (child) {
            AIArtHandle copy = nullptr;
            // Each copy is placed at the bottom of the target, below the copies made before it, so
            // the stacking order matches the source layer.
            Exception(sAIArt->DuplicateArt(child, kPlaceInsideOnBottom, target, &copy));
            Exception(sAIArt->GetArtSibling(child, &child));
        }
        // The selection is cleared and then set on exactly the copies, which are also unlocked and
        // shown, so the copies are the only selected art when the conversion steps run.
        Exception(DeselectAll());
        for (AIArtHandle art : sDescendants(target))
            Exception(sAIArt->SetArtUserAttr(art, kArtSelected | kArtLocked | kArtHidden, kArtSelected));
        Exception(ExpandArtStyle(true));
        step(1);
        Exception(ExpandPluginArtFully(true));
        Exception(ExpandArtStyle(true));
        step(2);
        Exception(OutlineOfText(true));
        step(3);
        Exception(gToolHooks.deleteNullPath());
        Exception(ClippingManagement(true));
        step(4);
        // Once everything has been converted, art that is not a path is dropped, the cutting style
        // is applied, and the bounds are widened by half a millimetre.
        Exception(DeleteNotPathArt(added));
        Exception(SetCuttingStyle(added, outBounds));
        sGrow(*outBounds, kHalfMillimetre);
        step(5);
        *outCutLayer = added;
    });
    // On any error, cancel included, the half-built layer is deleted and the out handle set to
    // null. The delete's own result is ignored, so the first error is the one returned.
    if (err && added) {
        sAILayer->DeleteLayer(added);
        *outCutLayer = nullptr;
    }
    // Progress closes on both the success and the error path.
    CloseProgress();
    return err;
}

// ----------------------------------------------------------------------------------------- bounds

int32_t GetClipPathBounds(AIArtHandle group, bool* outFound, AIRealRect* outBounds) {
    *outFound = false;
    // Looks only at the group's direct children: the union of the bounds of clip-marked paths and
    // compound paths. outBounds is left untouched when none is found.
    return WithExceptionFrame([&] {
        AIArtHandle child = nullptr;
        Exception(sAIArt->GetArtFirstChild(group, &child));
        for (; child; Exception(sAIArt->GetArtSibling(child, &child))) {
            int16_t t = sType(child);
            if (t != kPathArt && t != kCompoundPathArt) continue;
            AIPathStyle style;
            Exception(sAIPathStyle->GetPathStyle(child, &style));
            if (!style.clip) continue;
            AIRealRect b;
            Exception(sAIArt->GetArtBounds(child, &b));
            // Passing !*outFound copies the first clip path's bounds and merges the ones after it.
            sUnion(*outBounds, b, !*outFound);
            *outFound = true;
        }
    });
}

// A clipped group with a clip path counts only as its clip bounds; a 200 by 200 image clipped by a
// 50 by 50 rectangle adds 50 by 50. Other groups are walked into, and all other art adds its own
// bounds.
int32_t GetPrintBounds(AILayerHandle layer, AIRealRect* outBounds) {
    *outBounds = AIRealRect{0, 0, 0, 0};
    return WithExceptionFrame([&] {
        bool first = true;
        std::function<void(AIArtHandle)> walk = [&](AIArtHandle parent) {
            AIArtHandle art = nullptr;
            Exception(sAIArt->GetArtFirstChild(parent, &art));
            for (; art; Exception(sAIArt->GetArtSibling(art, &art))) {
                if (sType(art) == kGroupArt) {
                    ASBoolean clipped = false;
                    Exception(sAIGroup->GetGroupClipped(art, &clipped));
                    bool found = false;
                    AIRealRect clip{};
                    if (clipped) Exception(GetClipPathBounds(art, &found, &clip));
                    if (found)
                        first = sUnion(*outBounds, clip, first);
                    else
                        walk(art);
                    continue;
                }
                AIRealRect b;
                Exception(sAIArt->GetArtBounds(art, &b));
                first = sUnion(*outBounds, b, first);
            }
        };
        walk(sLayerGroup(layer));
        // A layer with nothing to measure still comes out as a zero rectangle widened by about
        // 1.42 points on each side.
        sGrow(*outBounds, kHalfMillimetre);
    });
}

// Layers that neither print nor cut are skipped. A layer that prints uses its print bounds even if
// it also cuts, and a cut-only layer uses its cut bounds. The result is always 0, with a zero
// rectangle when no layer is chosen.
int32_t GetMaxBounds(AIRealRect* outBounds) {
    *outBounds = AIRealRect{0, 0, 0, 0};
    bool first = true;
    for (const CQOutputLayerParam& p : gCQOutput.layerParams) {
        if (!p.print && !p.cut) continue;
        first = sUnion(*outBounds, p.print ? p.printBounds : p.cutBounds, first);
    }
    return 0;
}

// ------------------------------------------------------------------------------ the layer records

int32_t MakeLayerList(ADMListRef list) {
    return WithExceptionFrame([&] {
        AILayerHandle cutContour = nullptr;
        bool found = false;
        // The cut-contour pass runs first, so its new layer and the cleaned art are what get
        // listed.
        Exception(MoveCutContour(&cutContour, &found));
        gCQOutput.layerParams.clear();
        for (AILayerHandle layer : DocumentLayers()) {
            ASBoolean visible = true, printed = true;
            Exception(sAILayer->GetLayerVisible(layer, &visible));
            AIArtHandle child = nullptr;
            Exception(sAIArt->GetArtFirstChild(sLayerGroup(layer), &child));
            // A hidden layer, or one whose top group has no child, gets no record.
            if (!visible || !child) continue;
            Exception(sAILayer->GetLayerPrinted(layer, &printed));
            CQOutputLayerParam p;
            // Zeroing the record leaves the title, the colour and condition names empty and
            // cutLayer null.
            std::memset(&p, 0, sizeof p);
            p.layer = layer;
            // A printed layer starts as a print record and an unprinted one as a cut record. The
            // contour layer, set unprinted above, therefore becomes a cut record.
            p.print = printed;
            p.cut = !printed;
            char title[256];
            Exception(sAILayer->GetLayerTitle(layer, title, sizeof title));
            std::string platform;
            // The UTF-8 title is converted to the platform encoding, with a lossy conversion as
            // the fallback when that fails.
            if (ConvertText(kConvertFromUTF8, title, platform) != 0) platform = UTF8ToEightBitLossy(title);
            CQSetTitle(p, platform.c_str());
            Exception(GetPrintBounds(layer, &p.printBounds));
            if (p.cut) {
                Exception(sAILayer->SetLayerPrinted(layer, true));
                Exception(CreateCuttingPath(layer, &p.cutLayer, &p.cutBounds));
            }
            gCQOutput.layerParams.push_back(p);
            if (list) {
                ADMEntryRef entry = sADMEntry->Create(list);
                // Entry IDs are 1-based positions in layerParams: the third record gets ID 3.
                sADMEntry->SetID(entry, (ADMInt32)gCQOutput.layerParams.size());
                sADMEntry->SetText(entry, CQTitleText(p));
            }
        }
    });
}

// For each record, the condition name is compared exactly with every condition of the current
// type, and it is cleared when none matches.
void CutConditionExist() {
    int16_t type = GetCutConditionType();
    int64_t count = GetCutConditionCount(type);
    for (CQOutputLayerParam& p : gCQOutput.layerParams) {
        bool found = false;
        for (int64_t i = 0; i < count && !found; ++i) {
            char name[256];
            GetCutConditionName(type, i, name, sizeof name);
            found = std::strcmp(name, p.conditionName) == 0;
        }
        if (!found) p.conditionName[0] = '\0';
    }
}

// ----------------------------------------------------------------------------- colours and frames

int32_t CreateCustomColor(const char* name, const AIFourColorStyle& cmyk, AICustomColorHandle* outColour) {
    *outColour = nullptr;
    // An existing colour with that name is reused as it is, without redefinition. A lookup error
    // is returned as it stands.
    int32_t err = sAICustomColor->GetCustomColorByName(name, outColour);
    if (err || *outColour) return err;
    AICustomColor definition{};
    definition.kind = kCustomFourColor;
    definition.c.f = cmyk;
    definition.flag = kCustomSpotColor;
    return sAICustomColor->NewCustomColor(&definition, name, outColour);
}

static AIColor sSpot(AICustomColorHandle colour) {
    AIColor c{};
    c.kind = kCustomColor;
    c.c.c.color = colour;
    c.c.c.tint = 0;
    return c;
}

static bool sHasTomboTag(AIArtHandle art) {
    char value[256];
    return sAITag->GetTag(art, kTomboTagName, "string", value, sizeof value) == 0;
}

// Each record with a cutting layer gets its own spot colour named after its index in layerParams,
// so the third record gets index 2. Every untagged path on that layer is then stroked with it at 1
// point, with no fill.
int32_t SetCustomColorForCutData() {
    return WithExceptionFrame([&] {
        for (size_t i = 0; i < gCQOutput.layerParams.size(); ++i) {
            CQOutputLayerParam& p = gCQOutput.layerParams[i];
            if (!p.cutLayer) continue;
            snprintf(p.cutColorName, sizeof p.cutColorName, "KVD_CD_%d", (int)i);
            AICustomColorHandle colour = nullptr;
            Exception(CreateCustomColor(p.cutColorName, AIFourColorStyle{0, 0, 0, 1}, &colour));
            for (AIArtHandle art : sDescendants(sLayerGroup(p.cutLayer))) {
                // Register-mark paths keep their own style.
                if (sType(art) != kPathArt || sHasTomboTag(art)) continue;
                AIPathStyle style{};
                style.fillPaint = false;
                style.strokePaint = true;
                style.stroke.color = sSpot(colour);
                style.stroke.overprint = false;
                style.stroke.width = 1.0;
                style.stroke.cap = kButtCap;
                style.stroke.join = kBevelJoin;
                style.stroke.miterLimit = 4.0;
                style.fill.color.kind = kNoneColor;
                style.resolution = 800;
                Exception(sAIPathStyle->SetPathStyle(art, &style));
            }
        }
    });
}

// Builds a closed four-corner path that runs from the lower left up to the upper left, across to
// the upper right and down to the lower right. Each segment's control points equal its anchor, so
// the sides are straight.
static AIArtHandle sNewRectPath(int16_t order, AIArtHandle prep, const AIRealRect& r) {
    AIArtHandle path = nullptr;
    Exception(sAIArt->NewArt(kPathArt, order, prep, &path));
    const AIRealPoint corners[4] = {{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}};
    AIPathSegment segments[4];
    for (int i = 0; i < 4; ++i) segments[i] = AIPathSegment{corners[i], corners[i], corners[i], true};
    Exception(sAIPath->SetPathSegmentCount(path, 4));
    Exception(sAIPath->SetPathSegments(path, 0, 4, segments));
    Exception(sAIPath->SetPathClosed(path, true));
    return path;
}

// Frames originalTomboBounds above all art, stroked in the tombo bounding colour. It is meaningful
// only after GetTomboOnLayer has filled those bounds.
int32_t CreateTomboBoundingPath() {
    return WithExceptionFrame([&] {
        AICustomColorHandle colour = nullptr;
        Exception(CreateCustomColor(kTomboBoundingBoxColorName, AIFourColorStyle{0, 0, 0, 1}, &colour));
        AIArtHandle path = sNewRectPath(kPlaceAboveAll, nullptr, gCQOutput.originalTomboBounds);
        AIPathStyle style;
        Exception(sAIPathStyle->GetPathStyle(path, &style));
        style.fillPaint = false;
        style.strokePaint = true;
        style.stroke.color = sSpot(colour);
        style.stroke.width = 0.17638889f;
        Exception(sAIPathStyle->SetPathStyle(path, &style));
    });
}

// The rectangle has neither fill nor stroke, so it stays invisible while making the layer's art
// cover rect.
int32_t CreateBoundsPath(AILayerHandle layer, const AIRealRect& rect) {
    return WithExceptionFrame([&] {
        AIArtHandle path = sNewRectPath(kPlaceInsideOnTop, sLayerGroup(layer), rect);
        AIPathStyle style;
        Exception(sAIPathStyle->GetPathStyle(path, &style));
        style.fillPaint = false;
        style.strokePaint = false;
        Exception(sAIPathStyle->SetPathStyle(path, &style));
    });
}

// ------------------------------------------------------------------------------- register marks

int32_t GetTomboOnLayer(const AIRealRect& rect, bool anyPrint, bool anyCut) {
    CQOutputState& s = gCQOutput;
    // tomboEnable is cleared first, so an error or a mark count other than four leaves the marks
    // disabled.
    s.tomboEnable = false;
    bool both = anyPrint && anyCut;
    bool cutOnly = anyCut && !anyPrint;
    return WithExceptionFrame([&] {
        int32_t n = 0;
        AIRealRect marks{}, reference{};
        float size = 0, width = 0;
        for (const CQOutputLayerParam& p : s.layerParams) {
            if (!p.print && !p.cut) continue;
            // When the output only cuts, only cut layers are searched for marks.
            if (cutOnly && !p.cut) continue;
            for (AIArtHandle art : sDescendants(sLayerGroup(p.layer))) {
                if (sType(art) != kPathArt || !sHasTomboTag(art)) continue;
                // When the output both prints and cuts, a mark on a layer that only cuts is an
                // error.
                if (both && p.cut && !p.print) Exception(kTomboNotInPrintLayerErr);
                // A fifth tagged path raises kTooManyTomboErr.
                if (n == 4) Exception(kTooManyTomboErr);
                AIRealRect b;
                Exception(sAIArt->GetArtBounds(art, &b));
                // The first mark sets the stroke width and the mark size: a bounds width of 20
                // with a stroke of 0.5 gives a size of 19.75.
                if (n == 0) {
                    AIPathStyle style;
                    Exception(sAIPathStyle->GetPathStyle(art, &style));
                    width = style.stroke.width;
                    size = (b.right - b.left) - width / 2;
                }
                sUnion(marks, b, n == 0);
                // The reference bounds are built up by the hook, one call per mark, with n running
                // from 0 to 3.
                Exception(gToolHooks.updateTomboBounds(art, &reference, n));
                ++n;
            }
        }
        // Fewer than four marks is not an error; the marks simply stay disabled.
        if (n != 4) return;
        s.tomboSize = size;
        s.tomboWidth = width;
        s.originalTomboBounds = reference;
        // The type becomes 1 when the marks' overall width exceeds the reference width by more
        // than a fixed amount, and 0 otherwise.
        s.tomboType = (marks.right - marks.left) > (reference.right - reference.left) + 11.338583f ? 1 : 0;
        // The reference is expressed relative to rect's left and bottom edges.
        s.psCommentTomboBounds = AIRealRect{reference.left - rect.left, reference.top - rect.bottom,
                                            reference.right - rect.left, reference.bottom - rect.bottom};
        s.tomboEnable = true;
    });
}
