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
    bool fellBack = false;                     // the font asked for is not installed: another one was used
    double advance = 0;                        // the width of the longest line, in points
};

// Sets text at size points with its baseline starting at origin (y up). Quadratic curves become cubics.
// A line feed or carriage return starts a new line 1.2 x size lower. False (with a message in error) only
// when no font at all can be loaded.
bool OutlineText(const std::string& utf8, const std::string& fontName, double size, Point origin, TextOutline& out,
                 std::string& error);

}  // namespace ops
