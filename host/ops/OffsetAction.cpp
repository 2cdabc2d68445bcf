// The action manager's parameter blocks and the offset action "ai_plugin_offset" played on the selection.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

#include "ArtConversion.h"
#include "OperationSuites.h"
#include "PathBoolean.h"

namespace ops {

// One slot of a parameter block. isEnum tells whether real or enumValue holds the value; a getter
// of the other kind answers kAIActionParamMissingError.
struct ActionValue {
    bool isEnum = false;
    double real = 0;
    int32_t enumValue = 0;
};

}  // namespace ops

// The block behind AIActionParamValueRef, keyed by parameter key. Setting a key again replaces its
// value, whatever kind it was.
struct _t_AIActionParamValueOpaque {
    std::map<AIActionParamKeyID, ops::ActionValue> values;
};

namespace ops {

// Flatness used to flatten the operands in OffsetSelection and reported by OperationFlatness.
static double sFlatness = kDefaultFlatness;
double OperationFlatness() { return sFlatness; }

// Each selected operand is flattened, offset and added below its source with the source's style
// and opacity. The selection then becomes the new paths. The first error from NewArtFromRings
// returns at once: paths already made stay in the document and the selection is left as it was.
ASErr OffsetSelection(Document& doc, double distance, int join, double miterLimit) {
    std::vector<ArtId> operands = SelectedPathOperands(doc);
    JoinType jt = join == kOffsetJoinRound   ? JoinType::Round
                  : join == kOffsetJoinBevel ? JoinType::Bevel
                                             : JoinType::Miter;
    std::vector<ArtId> results;
    for (ArtId id : operands) {
        const hostdoc::Art* art = doc.ArtAt(id);
        // An id without art is skipped rather than failing the whole selection.
        if (!art) continue;
        AIPathStyle style = doc.GetStyle(id);
        Polygons rings = ArtPolygons(doc, id, sFlatness);
        // the outer contour decides the direction: a positive distance grows a clockwise path and shrinks
        // a counter-clockwise one
        double largest = 0, signedLargest = 0;
        // The ring of greatest absolute area stands for the outer contour; on a tie the first one
        // wins.
        for (const Polygon& r : rings) {
            double a = SignedArea(r);
            if (std::fabs(a) > largest) {
                largest = std::fabs(a);
                signedLargest = a;
            }
        }
        if (largest == 0) continue;  // a degenerate path has no inside to grow
        // Example: signedLargest -100 (clockwise, y up) with distance 5 gives delta 5 and the path
        // grows; +100 gives delta -5 and it shrinks.
        double delta = signedLargest < 0 ? distance : -distance;
        Polygons out =
            OffsetArea(rings, style.evenodd ? FillRule::EvenOdd : FillRule::NonZero, delta, jt, miterLimit, sFlatness);
        // the result keeps the direction of its source
        if (signedLargest < 0)
            for (Polygon& r : out) std::reverse(r.begin(), r.end());
        ArtId result = 0;
        ASErr err = NewArtFromRings(doc, out, kPlaceBelow, id, style, &result);
        if (err) return err;
        // Only a nonzero result takes the source's opacity and joins the selection.
        if (result) {
            doc.TouchArt(result).opacity = art->opacity;
            results.push_back(result);
        }
    }
    // The old selection is cleared even when nothing was produced, so an offset with no results
    // leaves nothing selected.
    doc.DeselectAll();
    for (ArtId r : results) doc.SetSelectedDeep(r, true);
    return kNoErr;
}

static ASErr sNewParamValue(AIActionParamValueRef* out) {
    if (!out) return kSPBadParameterError;
    *out = new (std::nothrow) _t_AIActionParamValueOpaque();
    return *out ? kNoErr : kSPOutOfMemoryError;
}

static ASErr sDeleteParamValue(AIActionParamValueRef value) {
    delete value;
    return kNoErr;
}

static ASErr sSetReal(AIActionParamValueRef value, AIActionParamKeyID key, AIReal real) {
    if (!value) return kSPBadParameterError;
    value->values[key] = ActionValue{false, (double)real, 0};
    return kNoErr;
}

// On any error *out is left untouched; sPlayActionEvent relies on this to keep its defaults.
static ASErr sGetReal(AIActionParamValueRef value, AIActionParamKeyID key, AIReal* out) {
    if (!value || !out) return kSPBadParameterError;
    auto it = value->values.find(key);
    if (it == value->values.end() || it->second.isEnum) return kAIActionParamMissingError;
    *out = (AIReal)it->second.real;
    return kNoErr;
}

// The enumeration's type name is ignored; only the integer is stored.
static ASErr sSetEnumerated(AIActionParamValueRef value, AIActionParamKeyID key, const char*, ASInt32 enumValue) {
    if (!value) return kSPBadParameterError;
    value->values[key] = ActionValue{true, 0, enumValue};
    return kNoErr;
}

static ASErr sGetEnumerated(AIActionParamValueRef value, AIActionParamKeyID key, ASInt32* out) {
    if (!value || !out) return kSPBadParameterError;
    auto it = value->values.find(key);
    if (it == value->values.end() || !it->second.isEnum) return kAIActionParamMissingError;
    *out = it->second.enumValue;
    return kNoErr;
}

static ASErr sPlayActionEvent(const char* eventName, ASInt32 dialogStatus, AIActionParamValueRef params) {
    (void)dialogStatus;  // the stand-in shows no dialogs: every mode plays with the values given
    if (!eventName) return kSPBadParameterError;
    if (std::strcmp(eventName, kAIOffsetPathAction) != 0) return kAIActionNotFoundError;
    if (!params) return kAIActionParamMissingError;
    // Only the distance is required. A missing miter limit stays 4 and a missing join stays miter,
    // because the getters' errors are ignored.
    AIReal distance = 0, miter = 4;
    ASInt32 join = kOffsetJoinMiter;
    if (sGetReal(params, kAIOffsetPathDistanceKey, &distance) != kNoErr) return kAIActionParamMissingError;
    sGetReal(params, kAIOffsetPathMiterLimitKey, &miter);
    sGetEnumerated(params, kAIOffsetPathJoinKey, &join);
    // The join must lie in the range round..miter, which covers 0 round, 1 bevel and 2 miter.
    if (join < kOffsetJoinRound || join > kOffsetJoinMiter) return kSPBadParameterError;
    Document* doc = hostdoc::CurrentDocument();
    if (!doc) return kNoDocumentErr;
    try {
        return OffsetSelection(*doc, distance, join, miter);
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    }
}

// The positional order must match the member order of AIActionManagerSuite.
static const AIActionManagerSuite sActionManagerSuite = {
    sNewParamValue, sDeleteParamValue, sSetReal, sGetReal, sSetEnumerated, sGetEnumerated, sPlayActionEvent,
};

const AIActionManagerSuite* ActionManagerSuite() { return &sActionManagerSuite; }

}  // namespace ops
