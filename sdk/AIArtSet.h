// Art-set suite: ordered sets of art handles (selection, matching art, the art of a layer).
#pragma once

#include <cstddef>

#include "AIGeometry.h"

#define kAIArtSetSuite "AI Art Set Suite"
constexpr int32_t kAIArtSetSuiteVersion = 1008;

// One criterion of a matching set: art of a type (kAnyArt for all) whose attributes of whichAttr
// equal attr (whichAttr 0 matches any attributes).
struct AIArtMatch {
    int16_t type;
    int32_t whichAttr;
    int32_t attr;
};

struct AIArtSetSuite {
    ASErr (*NewArtSet)(AIArtSet* set);
    // Frees the set and sets the handle to null; a null handle is ignored.
    ASErr (*DisposeArtSet)(AIArtSet* set);
    ASErr (*CountArtSet)(AIArtSet set, size_t* count);
    // Art at an index; an index past the end gives a null handle and kOutOfRangeErr.
    ASErr (*IndexArtSet)(AIArtSet set, size_t index, AIArtHandle* art);
    // Fills the set with the selected art of the current document, in pre-order (containers that
    // count as selected included).
    ASErr (*SelectedArtSet)(AIArtSet set);
    // Fills the set with the art that meets any of the specifications, in pre-order.
    ASErr (*MatchingArtSet)(const AIArtMatch* wanted, int16_t numMatches, AIArtSet set);
    // Fills the set with all art of a layer (its contents, at every depth, in pre-order).
    ASErr (*LayerArtSet)(AILayerHandle layer, AIArtSet set);
    ASErr (*AddArtToArtSet)(AIArtSet set, AIArtHandle art);       // appends; art already in it is kept once
    ASErr (*RemoveArtFromArtSet)(AIArtSet set, AIArtHandle art);  // art not in the set is ignored
    ASErr (*ReplaceArtInArtSet)(AIArtSet set, AIArtHandle oldArt, AIArtHandle newArt);
    ASErr (*ClearArtSet)(AIArtSet set);
};
