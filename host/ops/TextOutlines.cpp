// Glyph outlines with FreeType, fonts found by name through fontconfig (DejaVu Sans when none matches); a
// character that font lacks comes from the first font of fontconfig's ranking for the name that has it.
#include "TextOutlines.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace ops {

static FT_Library sLibrary = nullptr;
static std::map<std::pair<std::string, int>, FT_Face> sFaces;  // by file and face index; kept for the host's life

// A configuration of our own, so that the process' shared one (toolkits use it too) is left alone.
static FcConfig* sConfig() {
    static std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
    return config.get();
}

// The family part of a name such as "DejaVu Sans:bold" or "DejaVuSans-Bold", without blanks or dashes,
// for comparing what was asked with what fontconfig found.
static std::string sKey(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ':' || c == '-' || c == ',') break;
        if (c != ' ') out += (char)std::tolower((unsigned char)c);
    }
    return out;
}

static bool sFindFont(const std::string& name, std::string& file, int& index, std::string& family, bool& fellBack) {
    FcConfig* config = sConfig();
    if (!config) return false;
    FcPattern* pattern = FcNameParse((const FcChar8*)(name.empty() ? "DejaVu Sans" : name.c_str()));
    if (!pattern) pattern = FcNameParse((const FcChar8*)"DejaVu Sans");
    if (!pattern) return false;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    FcChar8* fam = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (ok) file = (const char*)path;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch) family = (const char*)fam;
    FcPatternDestroy(match);
    std::string asked = sKey(name.empty() ? "DejaVu Sans" : name);
    std::string found = sKey(family);
    fellBack = asked.empty() || found.rfind(asked, 0) != 0;
    if (fellBack && !asked.empty()) {
        // the name may be a PostScript name of the family ("DejaVuSans-Bold")
        fellBack = asked.rfind(found, 0) != 0;
    }
    return ok;
}

static FT_Face sFace(const std::string& file, int index) {
    if (!sLibrary && FT_Init_FreeType(&sLibrary) != 0) return nullptr;
    auto it = sFaces.find({file, index});
    if (it != sFaces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(sLibrary, file.c_str(), index, &face) != 0) face = nullptr;
    sFaces[{file, index}] = face;
    return face;
}

// The fonts fontconfig ranks for a name, best first, each kept only where it adds characters the ones before
// it lack; and the font each character was taken from, found once.
struct Fallback {
    std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> ranked{nullptr, FcFontSetDestroy};
    std::map<char32_t, std::pair<FT_Face, std::string>> chosen;  // a null face: no font has the character
};
static std::map<std::string, Fallback> sFallbacks;  // by the name asked for; kept for the host's life

// The first font of the ranking for name that has a glyph for cp, with its family; null when none has.
static FT_Face sFallbackFace(const std::string& name, char32_t cp, std::string& family) {
    Fallback& fallback = sFallbacks[name];
    auto known = fallback.chosen.find(cp);
    if (known != fallback.chosen.end()) {
        family = known->second.second;
        return known->second.first;
    }
    if (!fallback.ranked && sConfig()) {
        FcPattern* pattern = FcNameParse((const FcChar8*)(name.empty() ? "DejaVu Sans" : name.c_str()));
        if (!pattern) pattern = FcNameParse((const FcChar8*)"DejaVu Sans");
        if (pattern) {
            FcConfigSubstitute(sConfig(), pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result;
            fallback.ranked.reset(FcFontSort(sConfig(), pattern, FcTrue, nullptr, &result));
            FcPatternDestroy(pattern);
        }
    }
    std::pair<FT_Face, std::string> found{nullptr, ""};
    for (int i = 0; fallback.ranked && i < fallback.ranked->nfont && !found.first; ++i) {
        FcPattern* font = fallback.ranked->fonts[i];
        FcCharSet* characters = nullptr;
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
            !FcCharSetHasChar(characters, cp) || FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch)
            continue;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        FT_Face face = sFace((const char*)path, index);
        if (!face || FT_Get_Char_Index(face, cp) == 0) continue;
        FcChar8* name8 = nullptr;
        found = {face, FcPatternGetString(font, FC_FAMILY, 0, &name8) == FcResultMatch ? (const char*)name8 : ""};
    }
    fallback.chosen[cp] = found;
    family = found.second;
    return found.first;
}

static std::vector<char32_t> sDecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {  // a stray byte stands for itself
            out.push_back(c);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool valid = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = (unsigned char)s[i + k];
            if ((cc & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!valid) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

struct Decomposer {
    std::vector<Contour> contours;
    double scale = 1;
    Point origin;
    Point Map(const FT_Vector* v) const { return Point{origin.x + v->x * scale, origin.y + v->y * scale}; }
    Point last;
};

static void sCloseContour(Decomposer& d) {
    if (d.contours.empty()) return;
    auto& s = d.contours.back().segments;
    if (s.size() > 1) {
        const Segment& l = s.back();
        Segment& f = s.front();
        if (std::fabs(l.p.x - f.p.x) < 1e-9 && std::fabs(l.p.y - f.p.y) < 1e-9) {
            f.in = l.in;
            s.pop_back();
        }
    }
    if (s.size() < 2) d.contours.pop_back();
}

static int sMoveTo(const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposer*>(user);
    sCloseContour(d);
    Point p = d.Map(to);
    d.contours.push_back(Contour{{Segment{p, p, p, true}}, true});
    d.last = p;
    return 0;
}

static int sLineTo(const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposer*>(user);
    Point p = d.Map(to);
    d.contours.back().segments.push_back(Segment{p, p, p, true});
    d.last = p;
    return 0;
}

static int sCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposer*>(user);
    Point p = d.Map(to);
    d.contours.back().segments.back().out = d.Map(c1);
    d.contours.back().segments.push_back(Segment{p, d.Map(c2), p, false});
    d.last = p;
    return 0;
}

// A quadratic curve is the cubic whose handles lie two thirds of the way to its control point.
static int sConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposer*>(user);
    Point q = d.Map(control);
    Point p = d.Map(to);
    Point p0 = d.last;
    Point c1{p0.x + 2.0 / 3.0 * (q.x - p0.x), p0.y + 2.0 / 3.0 * (q.y - p0.y)};
    Point c2{p.x + 2.0 / 3.0 * (q.x - p.x), p.y + 2.0 / 3.0 * (q.y - p.y)};
    d.contours.back().segments.back().out = c1;
    d.contours.back().segments.push_back(Segment{p, c2, p, false});
    d.last = p;
    return 0;
}

bool OutlineText(const std::string& utf8, const std::string& fontName, double size, Point origin, TextOutline& out,
                 std::string& error) {
    out = TextOutline{};
    std::string file, family;
    int faceIndex = 0;
    bool fellBack = false;
    FT_Face face = nullptr;
    if (sFindFont(fontName, file, faceIndex, family, fellBack)) face = sFace(file, faceIndex);
    if (!face) {
        fellBack = true;
        if (sFindFont("DejaVu Sans", file, faceIndex, family, fellBack)) face = sFace(file, faceIndex);
        fellBack = true;
    }
    if (!face) {
        error = "no font could be loaded for \"" + fontName + "\"";
        return false;
    }
    out.fontFile = file;
    out.family = family;
    out.fellBack = fellBack;
    if (size <= 0) return true;
    FT_Outline_Funcs funcs{};
    funcs.move_to = sMoveTo;
    funcs.line_to = sLineTo;
    funcs.conic_to = sConicTo;
    funcs.cubic_to = sCubicTo;
    double penX = 0, penY = 0;
    FT_Face previousFace = nullptr;
    FT_UInt previous = 0;
    for (char32_t cp : sDecodeUtf8(utf8)) {
        if (cp == '\n' || cp == '\r') {
            out.advance = std::max(out.advance, penX);
            penX = 0;
            penY -= 1.2 * size;
            previous = 0;
            continue;
        }
        // A character the font lacks is set in a font that has it, as a drawing application does; when none
        // has it, the font's own missing-glyph box stands for it.
        FT_Face glyphFace = face;
        const std::string* glyphFamily = &family;
        std::string otherFamily;
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (index == 0) {
            if (FT_Face other = sFallbackFace(fontName, cp, otherFamily)) {
                glyphFace = other;
                glyphFamily = &otherFamily;
                index = FT_Get_Char_Index(other, cp);
            }
        }
        double scale = size / glyphFace->units_per_EM;
        if (previous && index && glyphFace == previousFace && FT_HAS_KERNING(glyphFace)) {
            FT_Vector kern;
            if (FT_Get_Kerning(glyphFace, previous, index, FT_KERNING_UNSCALED, &kern) == 0) penX += kern.x * scale;
        }
        previous = index;
        previousFace = glyphFace;
        if (FT_Load_Glyph(glyphFace, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
        if (glyphFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE && glyphFace->glyph->outline.n_contours > 0) {
            Decomposer d;
            d.scale = scale;
            d.origin = Point{origin.x + penX, origin.y + penY};
            FT_Outline_Decompose(&glyphFace->glyph->outline, &funcs, &d);
            sCloseContour(d);
            if (!d.contours.empty()) {
                out.glyphs.push_back(std::move(d.contours));
                out.glyphFamilies.push_back(*glyphFamily);
            }
        }
        penX += glyphFace->glyph->advance.x * scale;
    }
    out.advance = std::max(out.advance, penX);
    return true;
}

}  // namespace ops
