// What the design tools serve the artwork model, the plot engine and the dialogs: the register-mark lookups
// and the selection clean-up. `InstallToolServices` (source/tools/ToolServices.cpp) fills it at start-up;
// until then each member answers as a document without register marks does, and a member that must do
// something raises kFunctionNotSupportErr. No member is ever null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AIGeometry.h"

struct ToolHooks {
    // Register-mark art (tags, or the host's trim marks on models that read them); prior picks the
    // sibling a trim mark is paired with.
    bool (*isTomboArt)(AIArtHandle art, bool prior);
    // The register-mark rectangle and mark size (mm) by the marks' tags; kTomboNotFoundErr without them.
    int32_t (*getTagTomboBoundsAndSize)(AIRealRect* bounds, int32_t* size);
    // The same, falling back on the host's trim marks on models that read them.
    int32_t (*getTomboBoundsAndSize)(AIRealRect* bounds, int32_t* size);
    // The divisions made by separation marks around g.objectBounds; returns the code.
    int32_t (*getSepTomboInfo)();
    // The pattern ID of the sheet (into text of size bytes) and its orientation, 0..359 degrees.
    bool (*getTomboPatternIDText)(char* text, size_t size);
    int64_t (*getTurnStateOfPatternTombo)();
    // Grows the rectangle through the register marks' reference points by one mark (index 0 starts it).
    int32_t (*updateTomboBounds)(AIArtHandle art, AIRealRect* rect, int32_t index);
    // Disposes every selected path without fill, stroke and clipping role; returns the code.
    int32_t (*deleteNullPath)();
};

extern ToolHooks gToolHooks;
