// The art, art-set, matching-art, group, blend-style, art-style, tag and transform suites over the model.
#include <cstdlib>
#include <map>
#include <vector>

#include "AIArt.h"
#include "AIArtSet.h"
#include "AIArtStyle.h"
#include "AIBlendStyle.h"
#include "AIGroup.h"
#include "AIMatchingArt.h"
#include "AIMdMemory.h"
#include "AITag.h"
#include "AITransformArt.h"
#include "DocumentSuites.h"
#include "SuiteSupport.h"

namespace hostdoc {
namespace {

// Placement relative to prep: the prep decides the document; without one, the current document.
Document* PlacementDocument(AIArtHandle prep, ArtId* prepId, ASErr* err) {
    *prepId = 0;
    *err = kNoErr;
    // A prep that no longer resolves is an error; there is no fall back to the current document.
    if (prep) {
        Document* d;
        if (!ResolveArt(prep, &d, prepId)) {
            *err = kInvalidArtErr;
            return nullptr;
        }
        return d;
    }
    // With no prep and no current document, the result is null with kNoDocumentErr.
    Document* d = Current();
    if (!d) *err = kNoDocumentErr;
    return d;
}

// ------------------------------------------------------------------------------------------ art

ASErr NewArt(int16_t type, int16_t order, AIArtHandle prep, AIArtHandle* out) {
    if (!out) return kSPBadParameterError;
    *out = nullptr;
    // *out was cleared first, so every failure leaves it null; a handle is made only when the
    // document's NewArt succeeds.
    return Guarded([&] {
        ArtId prepId;
        ASErr err;
        Document* d = PlacementDocument(prep, &prepId, &err);
        if (!d) return err;
        ArtId id = 0;
        err = d->NewArt(type, order, prepId, &id);
        if (!err) *out = ArtHandle(*d, id);
        return err;
    });
}

ASErr DisposeArt(AIArtHandle art) {
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    return Guarded([&] { return d->DisposeArt(id); });
}

ASErr ReorderArt(AIArtHandle art, int16_t order, AIArtHandle prep) {
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    return Guarded([&] {
        ArtId prepId;
        ASErr err;
        // The prep must lie in the art's own document, so reordering art of one document relative
        // to a prep from another fails with kSPBadParameterError.
        Document* pd = PlacementDocument(prep, &prepId, &err);
        if (!pd) return err;
        if (pd != d) return kSPBadParameterError;  // art moves between documents only as a copy
        return d->ReorderArt(id, order, prepId);
    });
}

// out may be null and the copy is still made. The source follows art while the destination follows
// prep, so unlike ReorderArt this call can place the copy in another document.
ASErr DuplicateArt(AIArtHandle art, int16_t order, AIArtHandle prep, AIArtHandle* out) {
    if (out) *out = nullptr;
    Document* source;
    ArtId id;
    if (!ResolveArt(art, &source, &id)) return kInvalidArtErr;
    return Guarded([&] {
        ArtId prepId;
        ASErr err;
        Document* d = PlacementDocument(prep, &prepId, &err);
        if (!d) return err;
        ArtId copy = 0;
        err = d->CopyArtFrom(*source, id, order, prepId, &copy);
        if (!err && out) *out = ArtHandle(*d, copy);
        return err;
    });
}

ASErr GetFirstArtOfLayer(AILayerHandle layer, AIArtHandle* out) {
    if (!out) return kSPBadParameterError;
    *out = nullptr;
    Document* d;
    LayerId id;
    if (!ResolveLayer(layer, &d, &id)) return kInvalidLayerErr;
    *out = ArtHandle(*d, d->LayerAt(id)->group);
    return kNoErr;
}

ASErr GetLayerOfArt(AIArtHandle art, AILayerHandle* out) {
    if (!out) return kSPBadParameterError;
    *out = nullptr;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    // A layer id of 0 means the art has no layer, which gives a null handle with kNoErr.
    LayerId l = d->LayerOfArt(id);
    *out = l ? LayerHandle(*d, l) : nullptr;
    return kNoErr;
}

ASErr GetArtType(AIArtHandle art, int16_t* type) {
    if (!type) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    *type = d->ArtAt(id)->type;
    return kNoErr;
}

// The result is masked by which, so any bit not asked for reads as 0.
ASErr GetArtUserAttr(AIArtHandle art, int32_t which, int32_t* attr) {
    if (!attr) return kSPBadParameterError;
    *attr = 0;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    // Only the selection bits of a container need its contents; the others are the art's own.
    if ((which & (kArtSelected | kArtFullySelected)) == 0) {
        *attr = d->ArtAt(id)->ownAttrs & which;
        return kNoErr;
    }
    *attr = d->GetUserAttrs(id) & which;
    return kNoErr;
}

// A mask that contains kArtFullySelected fails before any bit is written, even when its other bits
// are valid.
ASErr SetArtUserAttr(AIArtHandle art, int32_t which, int32_t attr) {
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    if (which & kArtFullySelected) return kSPBadParameterError;  // read only
    return Guarded([&] { return d->SetUserAttrs(id, which, attr); });
}

enum class Link { Parent, FirstChild, LastChild, Next, Prev };

ASErr GetLinked(AIArtHandle art, AIArtHandle* out, Link which) {
    if (!out) return kSPBadParameterError;
    *out = nullptr;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    const Art* a = d->ArtAt(id);
    // A missing link is id 0, and it is passed to ArtHandle as it is.
    ArtId r = 0;
    switch (which) {
        case Link::Parent: r = a->parent; break;
        case Link::FirstChild: r = a->firstChild; break;
        case Link::LastChild: r = a->lastChild; break;
        case Link::Next: r = a->next; break;
        case Link::Prev: r = a->prev; break;
    }
    *out = ArtHandle(*d, r);
    return kNoErr;
}

ASErr GetArtParent(AIArtHandle a, AIArtHandle* o) { return GetLinked(a, o, Link::Parent); }
ASErr GetArtFirstChild(AIArtHandle a, AIArtHandle* o) { return GetLinked(a, o, Link::FirstChild); }
ASErr GetArtLastChild(AIArtHandle a, AIArtHandle* o) { return GetLinked(a, o, Link::LastChild); }
ASErr GetArtSibling(AIArtHandle a, AIArtHandle* o) { return GetLinked(a, o, Link::Next); }
ASErr GetArtPriorSibling(AIArtHandle a, AIArtHandle* o) { return GetLinked(a, o, Link::Prev); }

ASErr GetArtTransformBounds(AIArtHandle art, const AIRealMatrix* m, int32_t flags, AIRealRect* bounds) {
    if (!bounds) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    d->Bounds(id, m, flags, bounds);
    return kNoErr;
}

ASErr GetArtBounds(AIArtHandle art, AIRealRect* bounds) {
    // Plain bounds are the transform bounds with no matrix and kBoundsNoStroke.
    return GetArtTransformBounds(art, nullptr, kBoundsNoStroke, bounds);
}

ASBoolean ValidArt(AIArtHandle art, ASBoolean searchAllLayerLists) {
    Document* d;
    if (!ResolveArt(art, &d, nullptr)) return false;
    // Art that resolves counts as valid only in the current document, unless searchAllLayerLists
    // is set.
    return searchAllLayerLists || d == Current();
}

ASErr GetArtOrder(AIArtHandle first, AIArtHandle second, int16_t* order) {
    if (!order) return kSPBadParameterError;
    *order = kUnknownOrder;
    Document *d1, *d2;
    ArtId a, b;
    if (!ResolveArt(first, &d1, &a) || !ResolveArt(second, &d2, &b)) return kInvalidArtErr;
    // Art from two documents, or the same art twice, keeps kUnknownOrder but still returns kNoErr.
    if (d1 != d2 || a == b) return kNoErr;
    // Nesting is tested before position, so a parent and its child give an inside order rather
    // than a before or after.
    if (d1->IsInside(a, b)) {
        *order = kFirstInsideSecond;
        return kNoErr;
    }
    if (d1->IsInside(b, a)) {
        *order = kSecondInsideFirst;
        return kNoErr;
    }
    // Otherwise the positions in a pre-order walk decide, and the art visited first comes first;
    // if the walk misses either art, the order stays unknown.
    int position = 0, pa = -1, pb = -1;
    d1->WalkPreOrder([&](ArtId id, int32_t) {
        if (id == a) pa = position;
        if (id == b) pb = position;
        ++position;
    });
    if (pa >= 0 && pb >= 0) *order = pa < pb ? kFirstBeforeSecond : kSecondBeforeFirst;
    return kNoErr;
}

// These positional initializers must follow the suite's field order.
const AIArtSuite sArtSuite = {
    NewArt,        DisposeArt,         ReorderArt,     DuplicateArt,          GetFirstArtOfLayer, GetLayerOfArt,
    GetArtType,    GetArtUserAttr,     SetArtUserAttr, GetArtParent,          GetArtFirstChild,   GetArtLastChild,
    GetArtSibling, GetArtPriorSibling, GetArtBounds,   GetArtTransformBounds, ValidArt,           GetArtOrder,
};

// -------------------------------------------------------------------------------------- art sets
// A set is a list of handles; its own handle is a number that is never reused, so a disposed set's
// handle is refused instead of reaching freed memory.

std::map<uintptr_t, std::vector<AIArtHandle>>& Sets() {
    // The map is a function-local static. std::map keeps element addresses stable when other sets
    // are added or erased, so a pointer from SetOf stays usable until its own set is disposed.
    static std::map<uintptr_t, std::vector<AIArtHandle>> sets;
    return sets;
}
// The counter starts at 1, so a null handle never names a set.
uintptr_t sNextSet = 1;

std::vector<AIArtHandle>* SetOf(AIArtSet set) {
    auto it = Sets().find((uintptr_t)set);
    return it == Sets().end() ? nullptr : &it->second;
}

ASErr NewArtSet(AIArtSet* set) {
    if (!set) return kSPBadParameterError;
    return Guarded([&] {
        // The counter only grows, so no handle is given out twice; Sets()[h] creates the empty
        // list.
        uintptr_t h = sNextSet++;
        Sets()[h];
        *set = (AIArtSet)h;
        return kNoErr;
    });
}

ASErr DisposeArtSet(AIArtSet* set) {
    if (!set) return kSPBadParameterError;
    // A null or unknown set is accepted, and the caller's variable is cleared either way.
    if (*set) Sets().erase((uintptr_t)*set);
    *set = nullptr;
    return kNoErr;
}

ASErr CountArtSet(AIArtSet set, size_t* count) {
    if (!count) return kSPBadParameterError;
    auto* s = SetOf(set);
    if (!s) return kSPBadParameterError;
    *count = s->size();
    return kNoErr;
}

ASErr IndexArtSet(AIArtSet set, size_t index, AIArtHandle* art) {
    if (!art) return kSPBadParameterError;
    *art = nullptr;
    auto* s = SetOf(set);
    if (!s) return kSPBadParameterError;
    // An index past the end gives kOutOfRangeErr, while an unknown set gives kSPBadParameterError.
    if (index >= s->size()) return kOutOfRangeErr;
    *art = (*s)[index];
    return kNoErr;
}

// Every filled set comes from the current document, and the old contents are dropped first, so a
// set holds only the newest result.
ASErr FillSet(AIArtSet set, const std::function<std::vector<ArtId>(const Document&)>& collect) {
    auto* s = SetOf(set);
    if (!s) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    return Guarded([&] {
        s->clear();
        for (ArtId id : collect(*d)) s->push_back(ArtHandle(*d, id));
        return kNoErr;
    });
}

ASErr SelectedArtSet(AIArtSet set) {
    return FillSet(set, [](const Document& d) { return d.SelectedArt(); });
}

ASErr MatchingArtSet(const AIArtMatch* wanted, int16_t numMatches, AIArtSet set) {
    // At least one match is required.
    if (!wanted || numMatches <= 0) return kSPBadParameterError;
    return FillSet(set, [&](const Document& d) { return d.MatchingArt(wanted, numMatches); });
}

// Unlike the other fills, a layer set uses the layer's own document, which need not be the current
// one.
ASErr LayerArtSet(AILayerHandle layer, AIArtSet set) {
    Document* d;
    LayerId id;
    if (!ResolveLayer(layer, &d, &id)) return kInvalidLayerErr;
    auto* s = SetOf(set);
    if (!s) return kSPBadParameterError;
    return Guarded([&] {
        s->clear();
        for (ArtId a : d->LayerArt(id)) s->push_back(ArtHandle(*d, a));
        return kNoErr;
    });
}

ASErr AddArtToArtSet(AIArtSet set, AIArtHandle art) {
    auto* s = SetOf(set);
    if (!s) return kSPBadParameterError;
    // The art is resolved before the set changes, and a handle already in the set is not added
    // again.
    if (!ResolveArt(art, nullptr, nullptr)) return kInvalidArtErr;
    return Guarded([&] {
        if (std::find(s->begin(), s->end(), art) == s->end()) s->push_back(art);
        return kNoErr;
    });
}

ASErr RemoveArtFromArtSet(AIArtSet set, AIArtHandle art) {
    auto* s = SetOf(set);
    if (!s) return kSPBadParameterError;
    // Every copy is removed; an absent handle, or one that no longer resolves, is not an error.
    s->erase(std::remove(s->begin(), s->end(), art), s->end());
    return kNoErr;
}

ASErr ReplaceArtInArtSet(AIArtSet set, AIArtHandle oldArt, AIArtHandle newArt) {
    auto* s = SetOf(set);
    if (!s) return kSPBadParameterError;
    // Only the first copy of oldArt is replaced, and newArt is stored as given.
    auto it = std::find(s->begin(), s->end(), oldArt);
    if (it == s->end()) return kOutOfRangeErr;
    *it = newArt;
    return kNoErr;
}

ASErr ClearArtSet(AIArtSet set) {
    auto* s = SetOf(set);
    if (!s) return kSPBadParameterError;
    s->clear();
    return kNoErr;
}

const AIArtSetSuite sArtSetSuite = {
    NewArtSet,   DisposeArtSet,  CountArtSet,         IndexArtSet,        SelectedArtSet, MatchingArtSet,
    LayerArtSet, AddArtToArtSet, RemoveArtFromArtSet, ReplaceArtInArtSet, ClearArtSet,
};

// --------------------------------------------------------------------------------- matching art

// The host's memory suite, when it serves one: matching arrays are its handles, so that a plug-in may
// free them with it. Without it (a host of documents only) they come from malloc.
const AIMdMemorySuite* MemorySuite() {
    const void* suite = nullptr;
    // A nonzero result from Acquire means no memory suite is served, so the caller falls back to
    // malloc.
    if (HostSuites().Acquire(kAIMdMemorySuite, kAIMdMemorySuiteVersion, &suite)) return nullptr;
    HostSuites().Release(kAIMdMemorySuite, kAIMdMemorySuiteVersion);  // the registry keeps it served
    return static_cast<const AIMdMemorySuite*>(suite);
}

ASErr HandOut(const std::vector<ArtId>& ids, const Document& d, AIArtHandle*** matches, int32_t* count) {
    *matches = nullptr;
    *count = 0;
    // An empty result allocates nothing and gives null with a count of 0.
    if (ids.empty()) return kNoErr;
    AIArtHandle** handle = nullptr;
    AIArtHandle* array = nullptr;
    if (const AIMdMemorySuite* memory = MemorySuite()) {
        // A memory handle starts with the address of its bytes, as an AIArtHandle** does.
        AIMdMemoryHandle h = nullptr;
        if (ASErr err = memory->MdMemoryNewHandle(ids.size() * sizeof(AIArtHandle), &h)) return err;
        void* data = nullptr;
        memory->MdMemoryLock(h, &data);
        memory->MdMemoryUnLock(h);
        handle = reinterpret_cast<AIArtHandle**>(h);
        array = static_cast<AIArtHandle*>(data);
    } else {
        // Without the memory suite the layout is built by hand: a one-pointer block that points at
        // the array, the same double indirection a memory handle gives. DisposeMatchingArt frees
        // both blocks.
        handle = (AIArtHandle**)std::malloc(sizeof(AIArtHandle*));
        array = (AIArtHandle*)std::malloc(ids.size() * sizeof(AIArtHandle));
        if (!handle || !array) {
            std::free(handle);
            std::free(array);
            return kSPOutOfMemoryError;
        }
        *handle = array;
    }
    for (size_t i = 0; i < ids.size(); ++i) array[i] = ArtHandle(d, ids[i]);
    *matches = handle;
    *count = (int32_t)ids.size();
    return kNoErr;
}

ASErr GetSelectedArt(AIArtHandle*** matches, int32_t* count) {
    if (!matches || !count) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    return Guarded([&] { return HandOut(d->SelectedArt(), *d, matches, count); });
}

ASErr GetMatchingArt(const AIArtMatch* wanted, int16_t numMatches, AIArtHandle*** matches, int32_t* count) {
    if (!matches || !count || !wanted || numMatches <= 0) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    return Guarded([&] { return HandOut(d->MatchingArt(wanted, numMatches), *d, matches, count); });
}

ASBoolean IsSomeArtSelected() {
    Document* d = Current();
    return d && !d->SelectedArt().empty();
}

ASErr DisposeMatchingArt(AIArtHandle** matches) {
    if (!matches) return kNoErr;
    // The array is freed through whichever suite is served now, so the memory suite must be served
    // at both this call and HandOut's, or at neither.
    if (const AIMdMemorySuite* memory = MemorySuite())
        return memory->MdMemoryDisposeHandle(reinterpret_cast<AIMdMemoryHandle>(matches));
    std::free(*matches);
    std::free(matches);
    return kNoErr;
}

const AIMatchingArtSuite sMatchingArtSuite = {GetSelectedArt, GetMatchingArt, IsSomeArtSelected, DisposeMatchingArt};

// -------------------------------------------------------------------------------------- groups

ASErr GetGroupClipped(AIArtHandle group, ASBoolean* clipped) {
    if (!clipped) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(group, &d, &id)) return kInvalidArtErr;
    // Only group art has a clip flag; any other type gives kWrongArtTypeErr.
    if (d->ArtAt(id)->type != kGroupArt) return kWrongArtTypeErr;
    *clipped = d->ArtAt(id)->clipped;
    return kNoErr;
}

ASErr SetGroupClipped(AIArtHandle group, ASBoolean clipped) {
    Document* d;
    ArtId id;
    if (!ResolveArt(group, &d, &id)) return kInvalidArtErr;
    if (d->ArtAt(id)->type != kGroupArt) return kWrongArtTypeErr;
    return Guarded([&] {
        // TouchArt is called only when the flag changes, so setting the same value leaves the art
        // untouched.
        if (d->ArtAt(id)->clipped != (clipped != 0)) d->TouchArt(id).clipped = clipped != 0;
        return kNoErr;
    });
}

const AIGroupSuite sGroupSuite = {GetGroupClipped, SetGroupClipped};

// -------------------------------------------------------------------------------- blend style

AIReal GetOpacity(AIArtHandle art) {
    Document* d;
    ArtId id;
    // Art that does not resolve reads as fully opaque, 1.
    return ResolveArt(art, &d, &id) ? d->ArtAt(id)->opacity : (AIReal)1;
}

ASErr SetOpacity(AIArtHandle art, AIReal opacity) {
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    // The negated range test also refuses NaN, since every comparison with NaN is false; 1.5 and
    // -0.1 fail as well.
    if (!(opacity >= 0 && opacity <= 1)) return kSPBadParameterError;
    return Guarded([&] {
        // Unlike the other setters, opacity is written through TouchArt even when it is unchanged.
        d->TouchArt(id).opacity = opacity;
        return kNoErr;
    });
}

int32_t GetBlendingMode(AIArtHandle art) {
    Document* d;
    ArtId id;
    // Art that does not resolve reads as the normal mode.
    return ResolveArt(art, &d, &id) ? d->ArtAt(id)->blendMode : kAINormalBlendingMode;
}

ASErr SetBlendingMode(AIArtHandle art, int32_t mode) {
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    // Valid modes run from 0 to kAINumBlendingModes-1.
    if (mode < 0 || mode >= kAINumBlendingModes) return kSPBadParameterError;
    return Guarded([&] {
        if (d->ArtAt(id)->blendMode != mode) d->TouchArt(id).blendMode = mode;
        return kNoErr;
    });
}

ASBoolean GetIsolated(AIArtHandle art) {
    Document* d;
    ArtId id;
    // Art that does not resolve reads as not isolated, and the same holds for knockout below.
    return ResolveArt(art, &d, &id) && d->ArtAt(id)->isolated;
}

ASErr SetIsolated(AIArtHandle art, ASBoolean isolated) {
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    return Guarded([&] {
        if (d->ArtAt(id)->isolated != (isolated != 0)) d->TouchArt(id).isolated = isolated != 0;
        return kNoErr;
    });
}

ASBoolean GetKnockout(AIArtHandle art) {
    Document* d;
    ArtId id;
    return ResolveArt(art, &d, &id) && d->ArtAt(id)->knockout;
}

ASErr SetKnockout(AIArtHandle art, ASBoolean knockout) {
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    return Guarded([&] {
        if (d->ArtAt(id)->knockout != (knockout != 0)) d->TouchArt(id).knockout = knockout != 0;
        return kNoErr;
    });
}

const AIBlendStyleSuite sBlendStyleSuite = {GetOpacity,  SetOpacity,  GetBlendingMode, SetBlendingMode,
                                            GetIsolated, SetIsolated, GetKnockout,     SetKnockout};

// ---------------------------------------------------------------------------------- art style
// Every painted art has an appearance; in this host it is the art's path style, so the style handle
// is the art's own handle and expanding it leaves the art as it is.

ASErr GetArtStyle(AIArtHandle art, AIArtStyleHandle* style) {
    if (!style) return kSPBadParameterError;
    *style = nullptr;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    // Only paths, compound paths and both kinds of text art have a style; any other art gets a
    // null style with kNoErr.
    int16_t t = d->ArtAt(id)->type;
    if (t == kPathArt || t == kCompoundPathArt || t == kTextFrameArt || t == kLegacyTextArt)
        *style = (AIArtStyleHandle)art;
    return kNoErr;
}

// Any style this host gives out is simple, and null is not.
ASBoolean IsArtStyleSimple(AIArtStyleHandle style) { return style != nullptr; }

// Nothing is expanded: a valid art simply gets kNoErr.
ASErr ExpandArtStyle(AIArtHandle art) { return ResolveArt(art, nullptr, nullptr) ? kNoErr : kInvalidArtErr; }

const AIArtStyleSuite sArtStyleSuite = {GetArtStyle, IsArtStyleSimple, ExpandArtStyle};

// ---------------------------------------------------------------------------------------- tags

ASErr SetTag(AIArtHandle art, const char* name, const char* type, const char* value) {
    if (!name || !type || !value) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    return Guarded([&] { return d->SetTag(id, name, type, value); });
}

ASErr GetTag(AIArtHandle art, const char* name, const char* type, char* value, int32_t size) {
    if (!name || !value) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    const ArtTag* t = d->FindTag(id, name);
    // A null or empty type matches a tag of any type; a given type must equal the stored one
    // exactly.
    if (!t || (type && *type && t->type != type)) return kNoSuchTagErr;
    return CopyText(t->value, value, size);
}

ASErr GetTagType(AIArtHandle art, const char* name, char* type, int32_t size) {
    if (!name) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    const ArtTag* t = d->FindTag(id, name);
    if (!t) return kNoSuchTagErr;
    // With a null type buffer, the call only tests that the tag exists.
    return type ? CopyText(t->type, type, size) : kNoErr;
}

ASErr RemoveTag(AIArtHandle art, const char* name) {
    if (!name) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    return Guarded([&] { return d->RemoveTag(id, name); });
}

ASErr CountTags(AIArtHandle art, int32_t* count) {
    if (!count) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    const ArtExtra* x = d->ArtAt(id)->ExtraOrNull();
    *count = x ? (int32_t)x->tags.size() : 0;
    return kNoErr;
}

ASErr GetNthTagName(AIArtHandle art, int32_t index, char* name, int32_t size) {
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    const ArtExtra* x = d->ArtAt(id)->ExtraOrNull();
    // Indexes follow the order of the tags list; art without extra data answers any index with
    // kOutOfRangeErr.
    if (!x || index < 0 || (size_t)index >= x->tags.size()) return kOutOfRangeErr;
    return CopyText(x->tags[(size_t)index].name, name, size);
}

const AITagSuite sTagSuite = {SetTag, GetTag, GetTagType, RemoveTag, CountTags, GetNthTagName};

// ---------------------------------------------------------------------------------- transform

ASErr TransformArt(AIArtHandle art, const AIRealMatrix* matrix, AIReal lineScale, int32_t flags) {
    // The matrix is required, while lineScale and flags go to the document's Transform unchanged.
    if (!matrix) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    return Guarded([&] { return d->Transform(id, *matrix, lineScale, flags); });
}

const AITransformArtSuite sTransformArtSuite = {TransformArt};

}  // namespace

// Each suite table is static in this file, so the registry's pointers stay valid.
void InstallArtSuites(HostSuiteRegistry& r) {
    r.AddSuite(kAIArtSuite, kAIArtSuiteVersion, &sArtSuite);
    r.AddSuite(kAIArtSetSuite, kAIArtSetSuiteVersion, &sArtSetSuite);
    r.AddSuite(kAIMatchingArtSuite, kAIMatchingArtSuiteVersion, &sMatchingArtSuite);
    r.AddSuite(kAIGroupSuite, kAIGroupSuiteVersion, &sGroupSuite);
    r.AddSuite(kAIBlendStyleSuite, kAIBlendStyleSuiteVersion, &sBlendStyleSuite);
    r.AddSuite(kAIArtStyleSuite, kAIArtStyleSuiteVersion, &sArtStyleSuite);
    r.AddSuite(kAITagSuite, kAITagSuiteVersion, &sTagSuite);
    r.AddSuite(kAITransformArtSuite, kAITransformArtSuiteVersion, &sTransformArtSuite);
}

}  // namespace hostdoc
