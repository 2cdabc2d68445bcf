// Colour-conversion suite: samples between grey, RGB and CMYK.
#pragma once

#include "AIGeometry.h"

#define kAIColorConversionSuite "AI Color Conversion Suite"
constexpr int32_t kAIColorConversionSuiteVersion = 1010;

typedef float AISampleComponent;  // 0..1

// Sample spaces. A grey sample is a lightness (1 white), unlike the ink value of a grey colour.
enum AIColorConversionSpace : int32_t {
    kAIMonoColorSpace = 0,  // one component
    kAIRGBColorSpace = 1,   // red, green, blue
    kAICMYKColorSpace = 2   // cyan, magenta, yellow, black
};

struct AIColorConversionSuite {
    // Converts one sample. inGamut (may be null) is false when the source lies outside 0..1 and was
    // clamped. An unknown space gives kSPBadParameterError.
    ASErr (*ConvertSampleColor)(int32_t srcSpace, const AISampleComponent* srcColor, int32_t dstSpace,
                                AISampleComponent* dstColor, ASBoolean* inGamut);
};
