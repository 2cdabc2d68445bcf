// Art-style suite: the appearance (art style) of art, and its expansion into plain art.
#pragma once

#include "AIArt.h"

#define kAIArtStyleSuite "AI Art Style Suite"
constexpr int32_t kAIArtStyleSuiteVersion = 1007;

typedef struct _t_AIArtStyleOpaque* AIArtStyleHandle;

struct AIArtStyleSuite {
    // The appearance of art: null for art that has none (groups without their own appearance).
    ASErr (*GetArtStyle)(AIArtHandle art, AIArtStyleHandle* style);
    // True when the appearance is one fill and one stroke, which the path style already says.
    ASBoolean (*IsArtStyleSimple)(AIArtStyleHandle style);
    // Turns the appearance of art into plain art in place. The stand-in host's appearances are the
    // path styles themselves, so this changes nothing.
    ASErr (*ExpandArtStyle)(AIArtHandle art);
};
