// Blend-style suite: opacity, blending mode, isolation and knockout of art.
#pragma once

#include "AIArt.h"

#define kAIBlendStyleSuite "AI Blend Style Suite"
constexpr int32_t kAIBlendStyleSuiteVersion = 1005;

enum AIBlendingMode : int32_t {
    kAINormalBlendingMode = 0,
    kAIMultiplyBlendingMode = 1,
    kAIScreenBlendingMode = 2,
    kAIOverlayBlendingMode = 3,
    kAISoftLightBlendingMode = 4,
    kAIHardLightBlendingMode = 5,
    kAIColorDodgeBlendingMode = 6,
    kAIColorBurnBlendingMode = 7,
    kAIDarkenBlendingMode = 8,
    kAILightenBlendingMode = 9,
    kAIDifferenceBlendingMode = 10,
    kAIExclusionBlendingMode = 11,
    kAIHueBlendingMode = 12,
    kAISaturationBlendingMode = 13,
    kAIColorBlendingMode = 14,
    kAILuminosityBlendingMode = 15,
    // A count of the modes rather than a mode: the valid mode values run from 0 to 15, one below
    // it.
    kAINumBlendingModes = 16
};

// Getters return their value directly and so carry no error code; only the setters answer an
// ASErr.
struct AIBlendStyleSuite {
    AIReal (*GetOpacity)(AIArtHandle art);  // 0..1; invalid art answers 1
    // Takes the same 0..1 scale that GetOpacity reports, 1 being fully opaque.
    ASErr (*SetOpacity)(AIArtHandle art, AIReal opacity);
    int32_t (*GetBlendingMode)(AIArtHandle art);
    // mode takes the AIBlendingMode values, the same int32_t range GetBlendingMode returns.
    ASErr (*SetBlendingMode)(AIArtHandle art, int32_t mode);
    ASBoolean (*GetIsolated)(AIArtHandle art);
    ASErr (*SetIsolated)(AIArtHandle art, ASBoolean isolated);
    ASBoolean (*GetKnockout)(AIArtHandle art);
    ASErr (*SetKnockout)(AIArtHandle art, ASBoolean knockout);
};
