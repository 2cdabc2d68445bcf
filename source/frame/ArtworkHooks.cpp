// The three hook tables of the higher layers with the answers they give before start-up fills them.
#include "CautionHooks.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "LayoutHooks.h"
#include "ToolHooks.h"

// Until start-up replaces them, the tool hooks find no register marks: queries answer false or 0,
// and calls that return a code give kFunctionNotSupportErr. The exception is updateTomboBounds,
// which returns 0 and leaves the rectangle unchanged.
ToolHooks gToolHooks = {
    .isTomboArt = [](AIArtHandle, bool) { return false; },
    .getTagTomboBoundsAndSize = [](AIRealRect*, int32_t*) -> int32_t { return kFunctionNotSupportErr; },
    .getTomboBoundsAndSize = [](AIRealRect*, int32_t*) -> int32_t { return kFunctionNotSupportErr; },
    .getSepTomboInfo = []() -> int32_t { return kFunctionNotSupportErr; },
    .getTomboPatternIDText = [](char*, size_t) { return false; },
    .getTurnStateOfPatternTombo = []() -> int64_t { return 0; },
    .updateTomboBounds = [](AIArtHandle, AIRealRect*, int32_t) -> int32_t { return 0; },
    .deleteNullPath = []() -> int32_t { return kFunctionNotSupportErr; },
};

// Unlike the tool hooks, the layout defaults report kFunctionNotSupportErr through Exception
// instead of a returned code, so callers see an error raised rather than a value.
LayoutHooks gLayoutHooks = {
    .getTileBounds = [](int64_t, AIRealRect*) { Exception(kFunctionNotSupportErr); },
    .calcObjectSize = [](int16_t) -> double {
        Exception(kFunctionNotSupportErr);
        // This return only satisfies the lambda's declared double result type after Exception.
        return 0;
    },
    .haveTileMark = [](const AIRealRect*) -> bool {
        Exception(kFunctionNotSupportErr);
        return false;
    },
    .getTileMarkRect = [](const AIRealRect*, AIRealRect*) { Exception(kFunctionNotSupportErr); },
};

// The caution defaults also raise kFunctionNotSupportErr, so before start-up no caution is shown
// and none counts as confirmed.
CautionHooks gCautionHooks = {
    .caution2 = [](CautionID, bool*, bool) -> bool {
        Exception(kFunctionNotSupportErr);
        return false;
    },
    .message = [](CautionID) { Exception(kFunctionNotSupportErr); },
};
