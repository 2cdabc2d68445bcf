// Expand suite: turns styled art, plug-in art and symbol instances into plain art.
#pragma once

#include "AIGeometry.h"

#define kAIExpandSuite "AI Expand Suite"
constexpr int32_t kAIExpandSuiteVersion = 1004;

// What to expand; several flags may be combined.
enum AIExpandFlags : int32_t {
    kExpandPluginArt = 0x0001,        // plug-in art becomes a copy of its result group
    kExpandText = 0x0002,             // text becomes outlines
    kExpandStroke = 0x0004,           // painted strokes become filled outlines
    kExpandPattern = 0x0008,          // reserved: patterns stay as they are
    kExpandSymbolInstances = 0x0040,  // symbol instances become a copy of their definition
    kExpandShowProgress = 0x8000      // report progress while expanding
};

struct AIExpandSuite {
    // Expands art in place: the result takes its place in the paint order and keeps its selection; art
    // that the flags do not cover is left as it is. steps: how many nested levels are expanded (1..255).
    ASErr (*Expand)(AIArtHandle art, ASInt32 flags, ASInt32 steps);
};
