// Art suite: create, dispose, reorder and walk the art of a document; art types, attributes and placements.
#pragma once

#include "AIGeometry.h"

#define kAIArtSuite "AI Art Suite"
constexpr int32_t kAIArtSuiteVersion = 1017;

// Error codes of the document suites (a null argument gives kSPBadParameterError).
constexpr ASErr kInvalidArtErr = VelostaFourCC("ART?");    // the art handle names no living art
constexpr ASErr kInvalidLayerErr = VelostaFourCC("LYR?");  // the layer handle names no living layer
constexpr ASErr kNoDocumentErr = VelostaFourCC("DOC?");    // no document is open
constexpr ASErr kWrongArtTypeErr = VelostaFourCC("TYP?");  // the call does not apply to this kind of art
constexpr ASErr kArtLockedErr = VelostaFourCC("LCKD");     // the art or its layer is locked
constexpr ASErr kOutOfRangeErr = VelostaFourCC("RNG?");    // an index or count outside the data

// Kinds of art. Groups, compound paths and plug-in groups hold other art.
enum AIArtType : int16_t {
    kAnyArt = -1,     // matches every kind (art specifications only)
    kUnknownArt = 0,  // art the host keeps but does not understand
    kGroupArt = 1,
    kPathArt = 2,
    kCompoundPathArt = 3,
    kTextPathArt = 5,  // reserved
    kTextRunArt = 6,   // reserved
    kPlacedArt = 7,    // a linked image or document
    kMysteryPathArt = 8,
    kRasterArt = 9,   // an embedded image
    kPluginArt = 10,  // a plug-in group: an edit group and its result group
    kMeshArt = 11,
    kTextFrameArt = 12,
    kSymbolArt = 13,  // an instance of a symbol definition
    kLegacyTextArt = 15
};

// User attributes of art (GetArtUserAttr / SetArtUserAttr). Selected, locked and hidden may be set;
// fully selected is read only. A container (group, compound path, plug-in group, layer group) reads as
// selected when any art inside it is selected and as fully selected when all art inside it is; selecting
// or deselecting a container selects or deselects everything inside it.
enum AIArtUserAttr : int32_t {
    kArtSelected = 0x0001,
    kArtLocked = 0x0002,
    kArtHidden = 0x0004,
    kArtFullySelected = 0x0008
};

// Where new, duplicated or reordered art goes, relative to a prep art.
enum AIPaintOrder : int16_t {
    kPlaceAbove = 1,           // directly above prep, in prep's container
    kPlaceBelow = 2,           // directly below prep
    kPlaceInsideOnTop = 3,     // first (topmost) art inside the container prep
    kPlaceInsideOnBottom = 4,  // last (lowest) art inside the container prep
    kPlaceAboveAll = 5,        // topmost art of the current layer; prep is ignored
    kPlaceBelowAll = 6         // lowest art of the current layer; prep is ignored
};

// Paint order of two art objects (GetArtOrder).
enum AIArtOrder : int16_t {
    kUnknownOrder = 0,
    kFirstBeforeSecond = 1,  // first paints above second (comes first in a pre-order walk)
    kSecondBeforeFirst = 2,
    kFirstInsideSecond = 3,
    kSecondInsideFirst = 4
};

// Flags of GetArtTransformBounds.
enum AIBoundsFlags : int32_t {
    kBoundsNoStroke = 0x0000,      // geometric bounds of the anchors and curves
    kBoundsWithStroke = 0x0001,    // grown by half the stroke width of painted strokes
    kBoundsControlPoints = 0x0002  // the control points count, not only the curves
};

struct AIArtSuite {
    // New empty art of a type (group, path, compound path, plug-in group) placed relative to prep.
    ASErr (*NewArt)(int16_t type, int16_t paintOrder, AIArtHandle prep, AIArtHandle* newArt);
    // Removes the art and everything inside it from the document; the handle becomes invalid.
    ASErr (*DisposeArt)(AIArtHandle art);
    // Moves the art (with its contents) to a new place; it keeps its handle.
    ASErr (*ReorderArt)(AIArtHandle art, int16_t paintOrder, AIArtHandle prep);
    // A copy of the art and its contents, with its style, tags and selection, placed relative to prep.
    ASErr (*DuplicateArt)(AIArtHandle art, int16_t paintOrder, AIArtHandle prep, AIArtHandle* newArt);
    // The top-level group of a layer.
    ASErr (*GetFirstArtOfLayer)(AILayerHandle layer, AIArtHandle* art);
    ASErr (*GetLayerOfArt)(AIArtHandle art, AILayerHandle* layer);
    ASErr (*GetArtType)(AIArtHandle art, int16_t* type);
    // attr receives the attributes of whichAttr that are set (see AIArtUserAttr).
    ASErr (*GetArtUserAttr)(AIArtHandle art, int32_t whichAttr, int32_t* attr);
    // Sets the attributes of whichAttr to those of attr; others are left as they are.
    ASErr (*SetArtUserAttr)(AIArtHandle art, int32_t whichAttr, int32_t attr);
    // Tree walk; a missing neighbour gives a null handle and no error.
    ASErr (*GetArtParent)(AIArtHandle art, AIArtHandle* parent);
    ASErr (*GetArtFirstChild)(AIArtHandle art, AIArtHandle* child);
    ASErr (*GetArtLastChild)(AIArtHandle art, AIArtHandle* child);
    ASErr (*GetArtSibling)(AIArtHandle art, AIArtHandle* sibling);       // the next art below it
    ASErr (*GetArtPriorSibling)(AIArtHandle art, AIArtHandle* sibling);  // the art above it
    // Geometric bounds of the art and its contents; empty art gives (0, 0, 0, 0).
    ASErr (*GetArtBounds)(AIArtHandle art, AIRealRect* bounds);
    // Exact bounds of the art transformed by matrix (null: identity), see AIBoundsFlags.
    ASErr (*GetArtTransformBounds)(AIArtHandle art, const AIRealMatrix* matrix, int32_t flags, AIRealRect* bounds);
    // True when the handle names living art; searchAllLayerLists looks beyond the current document too.
    ASBoolean (*ValidArt)(AIArtHandle art, ASBoolean searchAllLayerLists);
    ASErr (*GetArtOrder)(AIArtHandle first, AIArtHandle second, int16_t* order);
};
