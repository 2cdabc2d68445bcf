// Names shared by the SVG reader and writer: namespaces and blending-mode keywords.
#pragma once

#include <cstring>
#include <string>

#include "AIBlendStyle.h"

namespace hostdoc {

#define kInkscapeNamespace "http://www.inkscape.org/namespaces/inkscape"
#define kSodipodiNamespace "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
#define kOsbNamespace "http://www.openswatchbook.org/uri/2009/osb"

inline const char* const* BlendModeNames() {
    static const char* const names[kAINumBlendingModes] = {
        "normal", "multiply", "screen",     "overlay",   "soft-light", "hard-light", "color-dodge", "color-burn",
        "darken", "lighten",  "difference", "exclusion", "hue",        "saturation", "color",       "luminosity"};
    return names;
}

inline const char* BlendModeName(int32_t mode) {
    return mode >= 0 && mode < kAINumBlendingModes ? BlendModeNames()[mode] : "normal";
}

inline int32_t BlendModeFromName(const std::string& name) {
    for (int32_t i = 0; i < kAINumBlendingModes; ++i)
        if (name == BlendModeNames()[i]) return i;
    return kAINormalBlendingMode;
}

// Shortest text that reads back as the same real.
std::string FormatReal(double value);

}  // namespace hostdoc
