// Names shared by the SVG reader and writer: namespaces and blending-mode keywords.
#pragma once

#include <cstring>
#include <string>

#include "AIBlendStyle.h"
#include "SvgFiles.h"

namespace hostdoc {

#define kSvgNamespace "http://www.w3.org/2000/svg"
#define kXlinkNamespace "http://www.w3.org/1999/xlink"
#define kInkscapeNamespace "http://www.inkscape.org/namespaces/inkscape"
#define kSodipodiNamespace "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
#define kOsbNamespace "http://www.openswatchbook.org/uri/2009/osb"

struct SvgPrefix {
    const char* prefix;
    const char* uri;
};

// The prefixes that the root of every file written binds, SVG's namespace being its default. The reader
// gives the names of these namespaces these prefixes whatever prefixes a file gives them, and declares any
// other where it writes back what it keeps as read.
inline constexpr SvgPrefix kWrittenPrefixes[] = {{"xlink", kXlinkNamespace},
                                                 {"inkscape", kInkscapeNamespace},
                                                 {"sodipodi", kSodipodiNamespace},
                                                 {"osb", kOsbNamespace},
                                                 {"velosta", kVelostaSvgNamespace}};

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
