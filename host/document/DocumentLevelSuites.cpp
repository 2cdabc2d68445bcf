// The document, view, layer, custom-colour, swatch, colour-conversion, undo, symbol, plug-in group and
// text suites over the model.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "AIColorConversion.h"
#include "AICustomColor.h"
#include "AIDocument.h"
#include "AIDocumentView.h"
#include "AILayer.h"
#include "AILegacyTextConversion.h"
#include "AIPluginGroup.h"
#include "AISwatchList.h"
#include "AISymbol.h"
#include "AITextFrame.h"
#include "AITransformArt.h"
#include "AIUndo.h"
#include "DocumentSuites.h"
#include "Geometry.h"
#include "SuiteSupport.h"
#include "SvgFiles.h"

namespace hostdoc {
namespace {

TextOutlineProc& OutlineProc() {
    static TextOutlineProc proc;
    return proc;
}

std::map<std::string, DocumentWriterProc>& Writers() {
    static std::map<std::string, DocumentWriterProc> writers;
    return writers;
}

// ------------------------------------------------------------------------------------- document

ASErr GetDocument(AIDocumentHandle* document) {
    if (!document) return kSPBadParameterError;
    Document* d = Current();
    *document = d ? DocumentHandle(*d) : nullptr;
    return d ? kNoErr : kNoDocumentErr;
}

ASErr RedrawDocument() {
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    ++d->redrawCount;
    return kNoErr;
}

ASErr GetDocumentMaxArtboardBounds(AIRealRect* bounds) {
    if (!bounds) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *bounds = d->State().artboard;
    return kNoErr;
}

ASErr GetDocumentColorModel(int16_t* model) {
    if (!model) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *model = d->State().colorModel;
    return kNoErr;
}

ASErr SetDocumentColorModel(int16_t model) {
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    if (model < kDocGrayColorModel || model > kDocCMYKColorModel) return kSPBadParameterError;
    return Guarded([&] {
        if (d->State().colorModel != model) d->TouchState().colorModel = model;
        return kNoErr;
    });
}

ASErr GetDocumentRulerUnits(int16_t* units) {
    if (!units) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *units = d->State().rulerUnits;
    return kNoErr;
}

ASErr SetDocumentRulerUnits(int16_t units) {
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    if (units < kUnitsInches || units > kUnitsQ) return kSPBadParameterError;
    return Guarded([&] {
        if (d->State().rulerUnits != units) d->TouchState().rulerUnits = units;
        return kNoErr;
    });
}

ASErr GetDocumentFileName(char* path, int32_t size) {
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    return CopyText(d->fileName, path, size);
}

ASErr WriteDocument(const char* path, const char* format, ASBoolean) {
    if (!path || !*path || !format) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    return Guarded([&] {
        std::string f = format;
        if (f == kSVGDocumentFormatName) {
            std::string error;
            ASErr err = WriteSvgFile(*d, path, &error);
            if (err) std::fprintf(stderr, "%s\n", error.c_str());
            return err;
        }
        auto it = Writers().find(f);
        if (it == Writers().end()) return kSPUnimplementedError;
        return it->second(path);
    });
}

ASErr GetDocumentModified(ASBoolean* modified) {
    if (!modified) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *modified = d->modified;
    return kNoErr;
}

ASErr SetDocumentFileFormat(AIFileFormatHandle format) {
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    return Guarded([&] {
        if (d->State().fileFormat != (uintptr_t)format) d->TouchState().fileFormat = (uintptr_t)format;
        return kNoErr;
    });
}

ASErr GetDocumentFileFormat(AIFileFormatHandle* format) {
    if (!format) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *format = (AIFileFormatHandle)d->State().fileFormat;
    return kNoErr;
}

ASErr GetDocumentCropArea(AIRealRect* bounds) {
    if (!bounds) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *bounds = d->State().cropArea;
    return kNoErr;
}

ASErr SetDocumentCropArea(const AIRealRect* bounds) {
    if (!bounds) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    AIRealRect crop = *bounds;
    if (!(crop.left <= crop.right)) crop = DocumentState{}.cropArea;  // none, a not-a-number edge too
    return Guarded([&] {
        const AIRealRect& now = d->State().cropArea;
        if (now.left != crop.left || now.top != crop.top || now.right != crop.right || now.bottom != crop.bottom)
            d->TouchState().cropArea = crop;
        return kNoErr;
    });
}

const AIDocumentSuite sDocumentSuite = {
    GetDocument,           RedrawDocument,        GetDocumentMaxArtboardBounds, GetDocumentColorModel,
    SetDocumentColorModel, GetDocumentRulerUnits, SetDocumentRulerUnits,        GetDocumentFileName,
    WriteDocument,         GetDocumentModified,   SetDocumentFileFormat,        GetDocumentFileFormat,
    GetDocumentCropArea,   SetDocumentCropArea,
};

// ---------------------------------------------------------------------------------------- views
// View handles are the view's index + 1 with the document serial.

DocumentView* ResolveView(AIDocumentViewHandle h, Document** out = nullptr) {
    Document* d;
    uint32_t id;
    if (!h) {
        d = Current();
        id = 1;
        if (!d) return nullptr;
    } else if (!UnpackObject(h, &d, &id)) {
        return nullptr;
    }
    if (id == 0 || id > d->views.size()) return nullptr;
    if (out) *out = d;
    return &d->views[id - 1];
}

ASErr CountDocumentViews(int32_t* count) {
    if (!count) return kSPBadParameterError;
    Document* d = Current();
    *count = d ? (int32_t)d->views.size() : 0;
    return d ? kNoErr : kNoDocumentErr;
}

ASErr GetNthDocumentView(int32_t index, AIDocumentViewHandle* view) {
    if (!view) return kSPBadParameterError;
    *view = nullptr;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    if (index < 0 || (size_t)index >= d->views.size()) return kOutOfRangeErr;
    *view = PackObject<AIDocumentViewHandle>(*d, (uint32_t)index + 1);
    return kNoErr;
}

ASErr GetDocumentViewBounds(AIDocumentViewHandle h, AIRealRect* bounds) {
    DocumentView* v = ResolveView(h);
    if (!v || !bounds) return kSPBadParameterError;
    AIReal hw = v->width / 2 / v->zoom, hh = v->height / 2 / v->zoom;
    *bounds = AIRealRect{v->center.h - hw, v->center.v + hh, v->center.h + hw, v->center.v - hh};
    return kNoErr;
}

ASErr GetDocumentViewCenter(AIDocumentViewHandle h, AIRealPoint* c) {
    DocumentView* v = ResolveView(h);
    if (!v || !c) return kSPBadParameterError;
    *c = v->center;
    return kNoErr;
}

ASErr SetDocumentViewCenter(AIDocumentViewHandle h, const AIRealPoint* c) {
    DocumentView* v = ResolveView(h);
    if (!v || !c) return kSPBadParameterError;
    v->center = *c;
    return kNoErr;
}

ASErr GetDocumentViewZoom(AIDocumentViewHandle h, AIReal* zoom) {
    DocumentView* v = ResolveView(h);
    if (!v || !zoom) return kSPBadParameterError;
    *zoom = v->zoom;
    return kNoErr;
}

ASErr SetDocumentViewZoom(AIDocumentViewHandle h, AIReal zoom) {
    DocumentView* v = ResolveView(h);
    if (!v || !(zoom > 0) || !std::isfinite((double)zoom)) return kSPBadParameterError;
    v->zoom = zoom;
    return kNoErr;
}

ASErr GetDocumentViewSize(AIDocumentViewHandle h, AIPoint* size) {
    DocumentView* v = ResolveView(h);
    if (!v || !size) return kSPBadParameterError;
    *size = AIPoint{v->width, v->height};
    return kNoErr;
}

ASErr ArtworkPointToViewPoint(AIDocumentViewHandle h, const AIRealPoint* a, AIPoint* out) {
    DocumentView* v = ResolveView(h);
    if (!v || !a || !out) return kSPBadParameterError;
    double x = (a->h - v->center.h) * v->zoom + v->width / 2.0;
    double y = v->height / 2.0 - (a->v - v->center.v) * v->zoom;
    if (!(std::fabs(x) < 2e9 && std::fabs(y) < 2e9)) return kOutOfRangeErr;
    *out = AIPoint{(int32_t)std::lround(x), (int32_t)std::lround(y)};
    return kNoErr;
}

ASErr ViewPointToArtworkPoint(AIDocumentViewHandle h, const AIPoint* p, AIRealPoint* out) {
    DocumentView* v = ResolveView(h);
    if (!v || !p || !out) return kSPBadParameterError;
    *out = AIRealPoint{(AIReal)((p->h - v->width / 2.0) / v->zoom + v->center.h),
                       (AIReal)((v->height / 2.0 - p->v) / v->zoom + v->center.v)};
    return kNoErr;
}

const AIDocumentViewSuite sDocumentViewSuite = {
    CountDocumentViews,  GetNthDocumentView,  GetDocumentViewBounds, GetDocumentViewCenter,   SetDocumentViewCenter,
    GetDocumentViewZoom, SetDocumentViewZoom, GetDocumentViewSize,   ArtworkPointToViewPoint, ViewPointToArtworkPoint,
};

// --------------------------------------------------------------------------------------- layers

ASErr CountLayers(int32_t* count) {
    if (!count) return kSPBadParameterError;
    Document* d = Current();
    *count = d ? (int32_t)d->LayerCount() : 0;
    return d ? kNoErr : kNoDocumentErr;
}

ASErr GetNthLayer(int32_t index, AILayerHandle* layer) {
    if (!layer) return kSPBadParameterError;
    *layer = nullptr;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    if (index < 0 || (size_t)index >= d->LayerCount()) return kOutOfRangeErr;
    *layer = LayerHandle(*d, d->NthLayer((size_t)index));
    return kNoErr;
}

ASErr GetCurrentLayer(AILayerHandle* layer) {
    if (!layer) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *layer = LayerHandle(*d, d->CurrentLayer());
    return kNoErr;
}

ASErr SetCurrentLayer(AILayerHandle layer) {
    Document* d;
    LayerId id;
    if (!ResolveLayer(layer, &d, &id)) return kInvalidLayerErr;
    return Guarded([&] {
        d->SetCurrentLayer(id);
        return kNoErr;
    });
}

ASErr GetFirstLayer(AILayerHandle* first) { return GetNthLayer(0, first); }

ASErr GetNextLayer(AILayerHandle layer, AILayerHandle* next) {
    if (!next) return kSPBadParameterError;
    *next = nullptr;
    Document* d;
    LayerId id;
    if (!ResolveLayer(layer, &d, &id)) return kInvalidLayerErr;
    *next = LayerHandle(*d, d->NthLayer((size_t)d->LayerIndex(id) + 1));
    return kNoErr;
}

ASErr GetLayerByTitle(AILayerHandle* layer, const char* title) {
    if (!layer || !title) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *layer = LayerHandle(*d, d->FindLayerByTitle(title));
    return kNoErr;
}

ASErr InsertLayer(AILayerHandle relative, int16_t order, AILayerHandle* newLayer) {
    if (!newLayer) return kSPBadParameterError;
    *newLayer = nullptr;
    Document* d = Current();
    LayerId rel = 0;
    if (relative && !ResolveLayer(relative, &d, &rel)) return kInvalidLayerErr;
    if (!d) return kNoDocumentErr;
    return Guarded([&] {
        LayerId id = 0;
        ASErr e = d->InsertLayer(rel, order, "", &id);
        if (!e) *newLayer = LayerHandle(*d, id);
        return e;
    });
}

ASErr DeleteLayer(AILayerHandle layer) {
    Document* d;
    LayerId id;
    if (!ResolveLayer(layer, &d, &id)) return kInvalidLayerErr;
    return Guarded([&] { return d->DeleteLayer(id); });
}

ASErr GetLayerTitle(AILayerHandle layer, char* title, int32_t size) {
    Document* d;
    LayerId id;
    if (!ResolveLayer(layer, &d, &id)) return kInvalidLayerErr;
    return CopyText(d->LayerAt(id)->title, title, size);
}

ASErr SetLayerTitle(AILayerHandle layer, const char* title) {
    if (!title) return kSPBadParameterError;
    Document* d;
    LayerId id;
    if (!ResolveLayer(layer, &d, &id)) return kInvalidLayerErr;
    return Guarded([&] {
        d->TouchLayer(id).title = title;
        return kNoErr;
    });
}

ASErr GetLayerColor(AILayerHandle layer, AIRGBColor* color) {
    if (!color) return kSPBadParameterError;
    Document* d;
    LayerId id;
    if (!ResolveLayer(layer, &d, &id)) return kInvalidLayerErr;
    *color = d->LayerAt(id)->color;
    return kNoErr;
}

ASErr SetLayerColor(AILayerHandle layer, AIRGBColor color) {
    Document* d;
    LayerId id;
    if (!ResolveLayer(layer, &d, &id)) return kInvalidLayerErr;
    return Guarded([&] {
        d->TouchLayer(id).color = color;
        return kNoErr;
    });
}

template <bool Layer::*Flag>
ASErr GetLayerFlag(AILayerHandle layer, ASBoolean* value) {
    if (!value) return kSPBadParameterError;
    Document* d;
    LayerId id;
    if (!ResolveLayer(layer, &d, &id)) return kInvalidLayerErr;
    *value = d->LayerAt(id)->*Flag;
    return kNoErr;
}

template <bool Layer::*Flag>
ASErr SetLayerFlag(AILayerHandle layer, ASBoolean value) {
    Document* d;
    LayerId id;
    if (!ResolveLayer(layer, &d, &id)) return kInvalidLayerErr;
    return Guarded([&] {
        if (d->LayerAt(id)->*Flag != (value != 0)) d->TouchLayer(id).*Flag = value != 0;
        return kNoErr;
    });
}

const AILayerSuite sLayerSuite = {
    CountLayers,
    GetNthLayer,
    GetCurrentLayer,
    SetCurrentLayer,
    GetFirstLayer,
    GetNextLayer,
    GetLayerByTitle,
    InsertLayer,
    DeleteLayer,
    GetLayerTitle,
    SetLayerTitle,
    GetLayerColor,
    SetLayerColor,
    GetLayerFlag<&Layer::visible>,
    SetLayerFlag<&Layer::visible>,
    GetLayerFlag<&Layer::editable>,
    SetLayerFlag<&Layer::editable>,
    GetLayerFlag<&Layer::printed>,
    SetLayerFlag<&Layer::printed>,
    GetLayerFlag<&Layer::preview>,
    SetLayerFlag<&Layer::preview>,
    GetLayerFlag<&Layer::isTemplate>,
    SetLayerFlag<&Layer::isTemplate>,
};

// -------------------------------------------------------------------------------- custom colours

CustomColor* ResolveColor(AICustomColorHandle h, Document** out = nullptr) {
    Document* d;
    uint32_t id;
    if (!UnpackObject(h, &d, &id)) return nullptr;
    if (out) *out = d;
    return d->CustomColorAt(id);
}

bool ValidDefinition(const AICustomColor& c) { return c.kind == kCustomFourColor || c.kind == kCustomThreeColor; }

ASErr NewCustomColor(const AICustomColor* color, const char* name, AICustomColorHandle* handle) {
    if (!color || !name || !handle || !ValidDefinition(*color)) return kSPBadParameterError;
    *handle = nullptr;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    return Guarded([&] {
        uint32_t id = 0;
        ASErr e = d->NewCustomColor(name, *color, &id);
        if (!e) *handle = PackObject<AICustomColorHandle>(*d, id);
        return e;
    });
}

ASErr DeleteCustomColor(AICustomColorHandle h) {
    Document* d;
    CustomColor* c = ResolveColor(h, &d);
    if (!c) return kSPBadParameterError;
    uint32_t id = c->id;
    return Guarded([&] {
        d->TouchState().customColors[id - 1].alive = false;
        return kNoErr;
    });
}

ASErr GetCustomColor(AICustomColorHandle h, AICustomColor* color) {
    CustomColor* c = ResolveColor(h);
    if (!c || !color) return kSPBadParameterError;
    *color = c->definition;
    return kNoErr;
}

ASErr SetCustomColor(AICustomColorHandle h, const AICustomColor* color) {
    Document* d;
    CustomColor* c = ResolveColor(h, &d);
    if (!c || !color || !ValidDefinition(*color)) return kSPBadParameterError;
    uint32_t id = c->id;
    return Guarded([&] {
        d->TouchState().customColors[id - 1].definition = *color;
        return kNoErr;
    });
}

ASErr GetCustomColorName(AICustomColorHandle h, char* name, int32_t size) {
    CustomColor* c = ResolveColor(h);
    if (!c) return kSPBadParameterError;
    return CopyText(c->name, name, size);
}

ASErr SetCustomColorName(AICustomColorHandle h, const char* name) {
    Document* d;
    CustomColor* c = ResolveColor(h, &d);
    if (!c || !name || !*name) return kSPBadParameterError;
    uint32_t other = d->FindCustomColor(name);
    if (other && other != c->id) return kSPBadParameterError;
    uint32_t id = c->id;
    return Guarded([&] {
        d->TouchState().customColors[id - 1].name = name;
        return kNoErr;
    });
}

std::vector<uint32_t> LivingColors(const Document& d) {
    std::vector<uint32_t> ids;
    for (const CustomColor& c : d.State().customColors)
        if (c.alive) ids.push_back(c.id);
    return ids;
}

ASErr CountCustomColors(int32_t* count) {
    if (!count) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *count = (int32_t)LivingColors(*d).size();
    return kNoErr;
}

ASErr GetNthCustomColor(int32_t index, AICustomColorHandle* handle) {
    if (!handle) return kSPBadParameterError;
    *handle = nullptr;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    std::vector<uint32_t> ids = LivingColors(*d);
    if (index < 0 || (size_t)index >= ids.size()) return kOutOfRangeErr;
    *handle = PackObject<AICustomColorHandle>(*d, ids[(size_t)index]);
    return kNoErr;
}

ASErr GetCustomColorByName(const char* name, AICustomColorHandle* handle) {
    if (!name || !handle) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *handle = PackObject<AICustomColorHandle>(*d, d->FindCustomColor(name));
    return kNoErr;
}

ASErr GetCurrentRegistrationColor(AICustomColorHandle* handle) {
    if (!handle) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    return Guarded([&] {
        *handle = PackObject<AICustomColorHandle>(*d, d->RegistrationColor());
        return kNoErr;
    });
}

ASBoolean ValidCustomColor(AICustomColorHandle h) { return ResolveColor(h) != nullptr; }

const AICustomColorSuite sCustomColorSuite = {
    NewCustomColor,       DeleteCustomColor,           GetCustomColor,    SetCustomColor,
    GetCustomColorName,   SetCustomColorName,          CountCustomColors, GetNthCustomColor,
    GetCustomColorByName, GetCurrentRegistrationColor, ValidCustomColor,
};

// ------------------------------------------------------------------------------------- swatches
// A swatch list handle is its document's; a swatch handle is the swatch's id with the document.

Document* ResolveList(AISwatchListRef list) {
    Document* d;
    uint32_t id;
    if (!UnpackObject(list, &d, &id)) return nullptr;
    return d;
}

Swatch* ResolveSwatch(AISwatchRef s, Document** out = nullptr) {
    Document* d;
    uint32_t id;
    if (!UnpackObject(s, &d, &id)) return nullptr;
    if (out) *out = d;
    return d->SwatchById(id);
}

ASErr GetSwatchList(AIDocumentHandle document, AISwatchListRef* list) {
    if (!list) return kSPBadParameterError;
    Document* d = document ? ResolveDocument(document) : Current();
    if (!d) return kNoDocumentErr;
    *list = PackObject<AISwatchListRef>(*d, 1);
    return kNoErr;
}

ASErr CountSwatches(AISwatchListRef list, int32_t* count) {
    Document* d = ResolveList(list);
    if (!d || !count) return kSPBadParameterError;
    *count = (int32_t)d->State().swatches.size();
    return kNoErr;
}

ASErr GetNthSwatch(AISwatchListRef list, int32_t index, AISwatchRef* swatch) {
    Document* d = ResolveList(list);
    if (!d || !swatch) return kSPBadParameterError;
    const auto& s = d->State().swatches;
    *swatch = index >= 0 && (size_t)index < s.size() ? PackObject<AISwatchRef>(*d, s[(size_t)index].id) : nullptr;
    return kNoErr;
}

ASErr GetSwatchByName(AISwatchListRef list, const char* name, AISwatchRef* swatch) {
    Document* d = ResolveList(list);
    if (!d || !name || !swatch) return kSPBadParameterError;
    *swatch = PackObject<AISwatchRef>(*d, d->FindSwatch(name));
    return kNoErr;
}

ASErr InsertNthSwatch(AISwatchListRef list, int32_t index, AISwatchRef* swatch) {
    Document* d = ResolveList(list);
    if (!d || !swatch) return kSPBadParameterError;
    return Guarded([&] {
        AIColor black{};
        black.kind = kFourColor;
        black.c.f = AIFourColorStyle{0, 0, 0, 1};
        *swatch = PackObject<AISwatchRef>(*d, d->InsertSwatch(index, "", black));
        return kNoErr;
    });
}

ASErr RemoveNthSwatch(AISwatchListRef list, int32_t index) {
    Document* d = ResolveList(list);
    if (!d) return kSPBadParameterError;
    if (index < 0 || (size_t)index >= d->State().swatches.size()) return kOutOfRangeErr;
    return Guarded([&] {
        auto& s = d->TouchState().swatches;
        s.erase(s.begin() + index);
        return kNoErr;
    });
}

ASErr GetSwatchColor(AISwatchRef swatch, AIColor* color) {
    Swatch* s = ResolveSwatch(swatch);
    if (!s || !color) return kSPBadParameterError;
    *color = s->color;
    return kNoErr;
}

ASErr SetSwatchColor(AISwatchRef swatch, const AIColor* color) {
    Document* d;
    Swatch* s = ResolveSwatch(swatch, &d);
    if (!s || !color) return kSPBadParameterError;
    uint32_t id = s->id;
    return Guarded([&] {
        d->TouchState();
        d->SwatchById(id)->color = *color;
        return kNoErr;
    });
}

ASErr GetSwatchName(AISwatchRef swatch, char* name, int32_t size) {
    Swatch* s = ResolveSwatch(swatch);
    if (!s) return kSPBadParameterError;
    return CopyText(s->name, name, size);
}

ASErr SetSwatchName(AISwatchRef swatch, const char* name) {
    Document* d;
    Swatch* s = ResolveSwatch(swatch, &d);
    if (!s || !name) return kSPBadParameterError;
    uint32_t id = s->id;
    return Guarded([&] {
        d->TouchState();
        d->SwatchById(id)->name = name;
        return kNoErr;
    });
}

const AISwatchListSuite sSwatchListSuite = {
    GetSwatchList,   CountSwatches,  GetNthSwatch,   GetSwatchByName, InsertNthSwatch,
    RemoveNthSwatch, GetSwatchColor, SetSwatchColor, GetSwatchName,   SetSwatchName,
};

// ----------------------------------------------------------------------------- colour conversion

GamutRule sGamutRule;

AISampleComponent Clamp(AISampleComponent v, bool& inGamut) {
    if (!(v >= 0)) {
        inGamut = false;
        return 0;
    }
    if (v > 1) {
        inGamut = false;
        return 1;
    }
    return v;
}

ASErr ConvertSampleColor(int32_t src, const AISampleComponent* in, int32_t dst, AISampleComponent* out,
                         ASBoolean* inGamut) {
    if (!in || !out) return kSPBadParameterError;
    int count = src == kAIMonoColorSpace ? 1 : src == kAIRGBColorSpace ? 3 : src == kAICMYKColorSpace ? 4 : 0;
    if (!count || (dst != kAIMonoColorSpace && dst != kAIRGBColorSpace && dst != kAICMYKColorSpace))
        return kSPBadParameterError;
    bool gamut = true;
    AISampleComponent c[4];
    for (int i = 0; i < count; ++i) c[i] = Clamp(in[i], gamut);
    // Through RGB, the device-independent meeting point of the three spaces here.
    float r, g, b;
    if (src == kAIMonoColorSpace) {
        r = g = b = c[0];
    } else if (src == kAIRGBColorSpace) {
        r = c[0], g = c[1], b = c[2];
    } else {
        r = (1 - c[0]) * (1 - c[3]);
        g = (1 - c[1]) * (1 - c[3]);
        b = (1 - c[2]) * (1 - c[3]);
    }
    if (dst == kAIMonoColorSpace) {
        out[0] = 0.30f * r + 0.59f * g + 0.11f * b;
    } else if (dst == kAIRGBColorSpace) {
        out[0] = r, out[1] = g, out[2] = b;
    } else {
        float k = 1 - std::max({r, g, b});
        if (k >= 1) {
            out[0] = out[1] = out[2] = 0;
        } else {
            out[0] = (1 - r - k) / (1 - k);
            out[1] = (1 - g - k) / (1 - k);
            out[2] = (1 - b - k) / (1 - k);
        }
        out[3] = k;
    }
    if (gamut && sGamutRule && !sGamutRule(src, in, dst)) gamut = false;
    if (inGamut) *inGamut = gamut;
    return kNoErr;
}

const AIColorConversionSuite sColorConversionSuite = {ConvertSampleColor};

// ----------------------------------------------------------------------------------------- undo

ASErr UndoChanges() {
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    return Guarded([&] { return d->UndoChanges(); });
}

ASErr SetUndoText(const char*, const char*) { return Current() ? kNoErr : kNoDocumentErr; }

ASErr CountUndoChanges(int32_t* count) {
    if (!count) return kSPBadParameterError;
    Document* d = Current();
    *count = d ? (int32_t)std::min<size_t>(d->PendingChanges(), INT32_MAX) : 0;
    return d ? kNoErr : kNoDocumentErr;
}

const AIUndoSuite sUndoSuite = {UndoChanges, SetUndoText, CountUndoChanges};

// -------------------------------------------------------------------------------------- symbols

const Symbol* ResolveSymbol(AISymbolHandle h, Document** out = nullptr) {
    Document* d;
    uint32_t id;
    if (!UnpackObject(h, &d, &id)) return nullptr;
    if (out) *out = d;
    return d->SymbolAt(id);
}

ASErr CountSymbols(int32_t* count) {
    if (!count) return kSPBadParameterError;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    *count = 0;
    for (const Symbol& s : d->State().symbols) *count += s.alive ? 1 : 0;
    return kNoErr;
}

ASErr GetNthSymbol(int32_t index, AISymbolHandle* symbol) {
    if (!symbol) return kSPBadParameterError;
    *symbol = nullptr;
    Document* d = Current();
    if (!d) return kNoDocumentErr;
    int32_t n = 0;
    for (const Symbol& s : d->State().symbols)
        if (s.alive && n++ == index) {
            *symbol = PackObject<AISymbolHandle>(*d, s.id);
            return kNoErr;
        }
    return kOutOfRangeErr;
}

ASErr GetSymbolName(AISymbolHandle h, char* name, int32_t size) {
    const Symbol* s = ResolveSymbol(h);
    if (!s) return kSPBadParameterError;
    return CopyText(s->name, name, size);
}

ASErr GetSymbolDefinition(AISymbolHandle h, AIArtHandle* definition) {
    Document* d;
    const Symbol* s = ResolveSymbol(h, &d);
    if (!s || !definition) return kSPBadParameterError;
    *definition = ArtHandle(*d, s->definition);
    return kNoErr;
}

ASErr NewSymbol(AIArtHandle art, const char* name, AISymbolHandle* symbol) {
    if (!name || !symbol) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    return Guarded([&] {
        ArtId def = d->AllocateArt(kGroupArt);
        ArtId copy = 0;
        // Copy into the layer tree first, then move under the definition group outside the layers.
        if (ASErr e = d->CopyArtFrom(*d, id, kPlaceAbove, id, &copy)) return e;
        d->UnlinkArt(copy);
        d->LinkArt(copy, def, 0);
        d->SetSelectedDeep(def, false);
        uint32_t sid = 0;
        if (ASErr e = d->NewSymbol(name, def, &sid)) return e;
        *symbol = PackObject<AISymbolHandle>(*d, sid);
        return kNoErr;
    });
}

ASErr NewInstance(AISymbolHandle h, const AIRealPoint* centre, int16_t order, AIArtHandle prep, AIArtHandle* out) {
    Document* d;
    const Symbol* s = ResolveSymbol(h, &d);
    if (!s || !centre || !out) return kSPBadParameterError;
    *out = nullptr;
    uint32_t sid = s->id;
    ArtId def = s->definition;
    return Guarded([&] {
        ArtId prepId = 0;
        if (prep) {
            Document* pd;
            if (!ResolveArt(prep, &pd, &prepId) || pd != d) return kInvalidArtErr;
        }
        ArtId id = 0;
        if (ASErr e = d->NewArt(kSymbolArt, order, prepId, &id)) return e;
        AIRealRect b{};
        d->Bounds(def, nullptr, 0, &b);
        Art& a = d->TouchArt(id);
        a.Extra().symbol = sid;
        a.Extra().matrix = hostgeo::Translation(centre->h - (b.left + b.right) / 2, centre->v - (b.top + b.bottom) / 2);
        *out = ArtHandle(*d, id);
        return kNoErr;
    });
}

ASErr GetSymbolOfInstance(AIArtHandle instance, AISymbolHandle* symbol) {
    if (!symbol) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(instance, &d, &id)) return kInvalidArtErr;
    const Art* a = d->ArtAt(id);
    if (a->type != kSymbolArt) return kWrongArtTypeErr;
    *symbol = a->extra ? PackObject<AISymbolHandle>(*d, a->extra->symbol) : nullptr;
    return kNoErr;
}

ASErr GetInstanceMatrix(AIArtHandle instance, AIRealMatrix* matrix) {
    if (!matrix) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (!ResolveArt(instance, &d, &id)) return kInvalidArtErr;
    const Art* a = d->ArtAt(id);
    if (a->type != kSymbolArt) return kWrongArtTypeErr;
    *matrix = a->extra ? a->extra->matrix : hostgeo::Identity();
    return kNoErr;
}

ASErr BreakLinkToSymbol(AIArtHandle instance, int16_t order, AIArtHandle prep, AIArtHandle* broken) {
    if (!broken) return kSPBadParameterError;
    *broken = nullptr;
    Document* d;
    ArtId id;
    if (!ResolveArt(instance, &d, &id)) return kInvalidArtErr;
    const Art* a = d->ArtAt(id);
    if (a->type != kSymbolArt) return kWrongArtTypeErr;
    const Symbol* s = a->extra ? d->SymbolAt(a->extra->symbol) : nullptr;
    if (!s) return kSPBadParameterError;
    AIRealMatrix m = a->extra->matrix;
    ArtId def = s->definition;
    const bool selected = d->IsSelected(id);
    return Guarded([&] {
        ArtId prepId = id;
        if (prep) {
            Document* pd;
            if (!ResolveArt(prep, &pd, &prepId) || pd != d) return kInvalidArtErr;
        }
        ArtId group = 0;
        if (ASErr e = d->NewArt(kGroupArt, order, prepId, &group)) return e;
        std::vector<ArtId> children;
        for (ArtId c = d->ArtAt(def)->firstChild; c; c = d->ArtAt(c)->next) children.push_back(c);
        for (ArtId c : children) {
            ArtId copy = 0;
            if (ASErr e = d->CopyArtFrom(*d, c, kPlaceInsideOnBottom, group, &copy)) return e;
            d->Transform(copy, m, 1, kTransformObjects);
        }
        // The art takes the instance's place in the selection too.
        d->SetSelectedDeep(group, selected);
        *broken = ArtHandle(*d, group);
        return kNoErr;
    });
}

const AISymbolSuite sSymbolSuite = {
    CountSymbols, GetNthSymbol,        GetSymbolName,     GetSymbolDefinition, NewSymbol,
    NewInstance,  GetSymbolOfInstance, GetInstanceMatrix, BreakLinkToSymbol,
};

// --------------------------------------------------------------------------------- plug-in groups

ASErr NewPluginArt(const char* kind, int16_t order, AIArtHandle prep, AIArtHandle* out) {
    if (!kind || !out) return kSPBadParameterError;
    *out = nullptr;
    Document* d = Current();
    ArtId prepId = 0;
    if (prep && !ResolveArt(prep, &d, &prepId)) return kInvalidArtErr;
    if (!d) return kNoDocumentErr;
    return Guarded([&] {
        ArtId id = 0;
        if (ASErr e = d->NewArt(kPluginArt, order, prepId, &id)) return e;
        d->TouchArt(id).Extra().pluginName = kind;
        *out = ArtHandle(*d, id);
        return kNoErr;
    });
}

ASErr PluginPart(AIArtHandle art, ArtId ArtExtra::*part, AIArtHandle* out) {
    if (!out) return kSPBadParameterError;
    *out = nullptr;
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    const Art* a = d->ArtAt(id);
    if (a->type != kPluginArt || !a->extra) return kWrongArtTypeErr;
    *out = ArtHandle(*d, a->extra.get()->*part);
    return kNoErr;
}

ASErr GetPluginArtName(AIArtHandle art, char* name, int32_t size) {
    Document* d;
    ArtId id;
    if (!ResolveArt(art, &d, &id)) return kInvalidArtErr;
    const Art* a = d->ArtAt(id);
    if (a->type != kPluginArt) return kWrongArtTypeErr;
    return CopyText(a->extra ? a->extra->pluginName : std::string(), name, size);
}

ASErr GetPluginArtEditArt(AIArtHandle art, AIArtHandle* out) { return PluginPart(art, &ArtExtra::editGroup, out); }
ASErr GetPluginArtResultArt(AIArtHandle art, AIArtHandle* out) { return PluginPart(art, &ArtExtra::resultGroup, out); }

const AIPluginGroupSuite sPluginGroupSuite = {NewPluginArt, GetPluginArtName, GetPluginArtEditArt,
                                              GetPluginArtResultArt};

// ----------------------------------------------------------------------------------------- text

ASErr ResolveText(AIArtHandle art, Document** d, ArtId* id) {
    if (!ResolveArt(art, d, id)) return kInvalidArtErr;
    int16_t t = (*d)->ArtAt(*id)->type;
    return t == kTextFrameArt || t == kLegacyTextArt ? kNoErr : kWrongArtTypeErr;
}

ASErr NewPointText(int16_t order, AIArtHandle prep, const AIRealPoint* anchor, const char* text, AIArtHandle* out) {
    if (!anchor || !text || !out) return kSPBadParameterError;
    *out = nullptr;
    Document* d = Current();
    ArtId prepId = 0;
    if (prep && !ResolveArt(prep, &d, &prepId)) return kInvalidArtErr;
    if (!d) return kNoDocumentErr;
    return Guarded([&] {
        ArtId id = 0;
        if (ASErr e = d->NewArt(kTextFrameArt, order, prepId, &id)) return e;
        Art& a = d->TouchArt(id);
        a.Extra().text = text;
        a.Extra().anchor = *anchor;
        AIPathStyle s = a.style;
        s.fillPaint = true;
        s.fill.color = GrayColor(1);
        s.strokePaint = false;
        a.style = s;
        *out = ArtHandle(*d, id);
        return kNoErr;
    });
}

ASErr GetText(AIArtHandle art, char* text, int32_t size) {
    Document* d;
    ArtId id;
    if (ASErr e = ResolveText(art, &d, &id)) return e;
    const ArtExtra* x = d->ArtAt(id)->ExtraOrNull();
    return CopyText(x ? x->text : std::string(), text, size);
}

ASErr SetText(AIArtHandle art, const char* text) {
    if (!text) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (ASErr e = ResolveText(art, &d, &id)) return e;
    return Guarded([&] {
        d->TouchArt(id).Extra().text = text;
        return kNoErr;
    });
}

ASErr GetTextAnchor(AIArtHandle art, AIRealPoint* anchor) {
    if (!anchor) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (ASErr e = ResolveText(art, &d, &id)) return e;
    const ArtExtra* x = d->ArtAt(id)->ExtraOrNull();
    *anchor = x ? hostgeo::Xform(x->matrix, x->anchor) : AIRealPoint{0, 0};
    return kNoErr;
}

ASErr GetTextFont(AIArtHandle art, char* family, int32_t size, AIReal* fontSize) {
    Document* d;
    ArtId id;
    if (ASErr e = ResolveText(art, &d, &id)) return e;
    ArtExtra fallback;
    const ArtExtra* x = d->ArtAt(id)->ExtraOrNull();
    if (!x) x = &fallback;
    if (fontSize) *fontSize = x->fontSize;
    return family ? CopyText(x->fontFamily, family, size) : kNoErr;
}

ASErr SetTextFont(AIArtHandle art, const char* family, AIReal fontSize) {
    if (!family || !(fontSize > 0)) return kSPBadParameterError;
    Document* d;
    ArtId id;
    if (ASErr e = ResolveText(art, &d, &id)) return e;
    return Guarded([&] {
        ArtExtra& x = d->TouchArt(id).Extra();
        x.fontFamily = family;
        x.fontSize = fontSize;
        return kNoErr;
    });
}

ASErr CreateOutline(AIArtHandle art, AIArtHandle* outlineGroup) {
    if (!outlineGroup) return kSPBadParameterError;
    *outlineGroup = nullptr;
    Document* d;
    ArtId id;
    if (ASErr e = ResolveText(art, &d, &id)) return e;
    if (!OutlineProc()) return kSPUnimplementedError;
    return Guarded([&] { return OutlineProc()(art, outlineGroup); });
}

const AITextFrameSuite sTextFrameSuite = {NewPointText, GetText,     SetText,      GetTextAnchor,
                                          GetTextFont,  SetTextFont, CreateOutline};

ASErr ConvertToNativeText(AIArtHandle legacy, int16_t order, AIArtHandle prep, AIArtHandle* newGroup) {
    if (!newGroup) return kSPBadParameterError;
    *newGroup = nullptr;
    Document* d;
    ArtId id;
    if (!ResolveArt(legacy, &d, &id)) return kInvalidArtErr;
    if (d->ArtAt(id)->type != kLegacyTextArt) return kWrongArtTypeErr;
    return Guarded([&] {
        ArtId prepId = id;
        if (prep) {
            Document* pd;
            if (!ResolveArt(prep, &pd, &prepId) || pd != d) return kInvalidArtErr;
        }
        ArtId group = 0, copy = 0;
        if (ASErr e = d->NewArt(kGroupArt, order, prepId, &group)) return e;
        if (ASErr e = d->CopyArtFrom(*d, id, kPlaceInsideOnTop, group, &copy)) return e;
        d->TouchArt(copy).type = kTextFrameArt;
        *newGroup = ArtHandle(*d, group);
        return kNoErr;
    });
}

const AILegacyTextConversionSuite sLegacyTextConversionSuite = {ConvertToNativeText};

}  // namespace

void SetTextOutlineProc(TextOutlineProc proc) { OutlineProc() = std::move(proc); }

void SetDocumentWriter(const std::string& formatName, DocumentWriterProc proc) {
    Writers()[formatName] = std::move(proc);
}

void InstallDocumentLevelSuites(HostSuiteRegistry& r) {
    r.AddSuite(kAIDocumentSuite, kAIDocumentSuiteVersion, &sDocumentSuite);
    r.AddSuite(kAIDocumentViewSuite, kAIDocumentViewSuiteVersion, &sDocumentViewSuite);
    r.AddSuite(kAILayerSuite, kAILayerSuiteVersion, &sLayerSuite);
    r.AddSuite(kAICustomColorSuite, kAICustomColorSuiteVersion, &sCustomColorSuite);
    r.AddSuite(kAISwatchListSuite, kAISwatchListSuiteVersion, &sSwatchListSuite);
    r.AddSuite(kAIColorConversionSuite, kAIColorConversionSuiteVersion, &sColorConversionSuite);
    r.AddSuite(kAIUndoSuite, kAIUndoSuiteVersion, &sUndoSuite);
    r.AddSuite(kAISymbolSuite, kAISymbolSuiteVersion, &sSymbolSuite);
    r.AddSuite(kAIPluginGroupSuite, kAIPluginGroupSuiteVersion, &sPluginGroupSuite);
    r.AddSuite(kAITextFrameSuite, kAITextFrameSuiteVersion, &sTextFrameSuite);
    r.AddSuite(kAILegacyTextConversionSuite, kAILegacyTextConversionSuiteVersion, &sLegacyTextConversionSuite);
}

void SetGamutRule(GamutRule rule) { sGamutRule = std::move(rule); }

}  // namespace hostdoc
