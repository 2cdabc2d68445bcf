// Transform-art suite: applies a matrix to art and its contents.
#pragma once

#include "AIGeometry.h"

#define kAITransformArtSuite "AI Transform Art Suite"
constexpr int32_t kAITransformArtSuiteVersion = 1003;

enum AITransformFlags : int32_t {
    kTransformObjects = 0x0001,  // anchors and handles
    kTransformFillGradients = 0x0002,
    kTransformFillPatterns = 0x0004,
    kTransformStrokePatterns = 0x0008,
    kScaleLines = 0x0010,        // stroke widths are multiplied by lineScale
    kTransformChildren = 0x0020  // reserved: contents are always transformed
};

struct AITransformArtSuite {
    ASErr (*TransformArt)(AIArtHandle art, const AIRealMatrix* matrix, AIReal lineScale, int32_t flags);
};
