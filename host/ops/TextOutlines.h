// Text to outlines: glyph contours of a UTF-8 string in a font found through fontconfig, set with FreeType.
#pragma once

#include <string>
#include <vector>

#include "OpGeometry.h"

namespace ops {

struct TextOutline {
    std::vector<std::vector<Contour>> glyphs;  // one entry per glyph that has contours, in text order
    std::string fontFile;                      // the font file used
    std::string family;                        // its family name
    std::vector<std::string> glyphFamilies;    // for each entry of glyphs, the family of the font it came from
    bool fellBack = false;                     // the font asked for is not installed: another one was used
    double advance = 0;                        // the width of the longest line, in points
};

// Sets text at size points with its baseline starting at origin (y up). Quadratic curves become cubics. A
// character the font has no glyph for is set in the first font of fontconfig's ranking for the name that has
// one (kana and kanji in a Latin font); only a character no installed font has shows the missing-glyph box.
// A line feed or carriage return starts a new line 1.2 x size lower. False (with a message in error) only
// when no font at all can be loaded.
bool OutlineText(const std::string& utf8, const std::string& fontName, double size, Point origin, TextOutline& out,
                 std::string& error);

}  // namespace ops
