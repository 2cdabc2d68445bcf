// Services of the design tools and the plotting dialogs that the artwork model calls. They live in
// higher layers; those layers fill this table at start-up, so the frame never links to them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AIGeometry.h"

typedef int32_t CautionID;

struct ArtworkServices {
    // Register-mark art (tags, or the host's trim marks on models that read them); prior picks the
    // sibling a trim mark is paired with.
    bool (*isTomboArt)(AIArtHandle art, bool prior) = nullptr;
    // The register-mark rectangle and mark size (mm) by the marks' tags; kTomboNotFoundErr without them.
    int32_t (*getTagTomboBoundsAndSize)(AIRealRect* bounds, int32_t* size) = nullptr;
    // The same, falling back on the host's trim marks on models that read them.
    int32_t (*getTomboBoundsAndSize)(AIRealRect* bounds, int32_t* size) = nullptr;
    // The divisions made by separation marks around g.objectBounds; returns the code.
    int32_t (*getSepTomboInfo)() = nullptr;
    // The pattern ID of the sheet (into text of size bytes) and its orientation, 0..359 degrees.
    bool (*getTomboPatternIDText)(char* text, size_t size) = nullptr;
    int64_t (*getTurnStateOfPatternTombo)() = nullptr;
    // Disposes every selected path without fill, stroke and clipping role; returns the code.
    int32_t (*deleteNullPath)() = nullptr;
    // Plotting bounds of a tile of g.tileList (raises the host's error).
    void (*getTileBounds)(int64_t index, AIRealRect* rect) = nullptr;
    // Recomputes the layout sizes from the plot art (kind 9 keeps g.currentTile).
    double (*calcObjectSize)(int16_t kind) = nullptr;
    // The caution with a "don't show again" box (true when confirmed) and the plain message.
    bool (*caution2)(CautionID id, bool* showAgain, bool showCancel) = nullptr;
    void (*message)(CautionID id) = nullptr;
    // Whether a stored tile-mark rectangle holds a mark, and the mark's square from it (in may be out).
    bool (*haveTileMark)(const AIRealRect* rect) = nullptr;
    void (*getTileMarkRect)(const AIRealRect* in, AIRealRect* out) = nullptr;
    // Grows the rectangle through the register marks' reference points by one mark (index 0 starts it).
    int32_t (*updateTomboBounds)(AIArtHandle art, AIRealRect* rect, int32_t index) = nullptr;
};

extern ArtworkServices gArtworkServices;
