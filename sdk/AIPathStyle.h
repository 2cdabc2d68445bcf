// Path-style suite and the colour and style records of paths.
#pragma once

#include "AIGeometry.h"

#define kAIPathStyleSuite "AI Path Style Suite"
constexpr int32_t kAIPathStyleSuiteVersion = 1013;

typedef struct _t_AICustomColorOpaque* AICustomColorHandle;
typedef struct _t_AIPatternOpaque* AIPatternHandle;
typedef struct _t_AIGradientOpaque* AIGradientHandle;

enum AIColorTag : int32_t {
    kGrayColor = 0,  // one ink value: 0 white, 1 black
    kFourColor = 1,  // process: cyan, magenta, yellow, black (0..1)
    kPattern = 2,
    kCustomColor = 3,  // a spot or global custom colour at a tint (0 full colour, 1 white)
    kGradient = 4,
    kThreeColor = 5,  // RGB (0..1)
    kNoneColor = 6
};

struct AIGrayColorStyle {
    AIReal gray;
};
struct AIFourColorStyle {
    AIReal cyan;
    AIReal magenta;
    AIReal yellow;
    AIReal black;
};
struct AIThreeColorStyle {
    AIReal red;
    AIReal green;
    AIReal blue;
};
struct AICustomColorStyle {
    AICustomColorHandle color;
    AIReal tint;
};
struct AIPatternStyle {
    AIPatternHandle pattern;
    AIRealMatrix transform;
};
struct AIGradientStyle {
    AIGradientHandle gradient;
    AIRealPoint origin;
    AIReal angle;
    AIReal length;
};

union AIColorUnion {
    AIGrayColorStyle g;
    AIFourColorStyle f;
    AIThreeColorStyle rgb;
    AICustomColorStyle c;
    AIPatternStyle p;
    AIGradientStyle b;
};

struct AIColor {
    int32_t kind;  // AIColorTag
    AIColorUnion c;
};

struct AIFillStyle {
    AIColor color;
    ASBoolean overprint;
};

constexpr int kMaxDashComponents = 6;
struct AIDashStyle {
    int16_t length;  // number of entries of array in use; 0: solid
    AIReal offset;
    AIReal array[kMaxDashComponents];
};

enum AILineCap : int32_t { kButtCap = 0, kRoundCap = 1, kProjectingCap = 2 };
enum AILineJoin : int32_t { kMiterJoin = 0, kRoundJoin = 1, kBevelJoin = 2 };

struct AIStrokeStyle {
    AIColor color;
    ASBoolean overprint;
    AIReal width;
    AIDashStyle dash;
    int32_t cap;   // AILineCap
    int32_t join;  // AILineJoin
    AIReal miterLimit;
};

struct AIPathStyle {
    ASBoolean fillPaint;
    ASBoolean strokePaint;
    AIFillStyle fill;
    AIStrokeStyle stroke;
    ASBoolean clip;  // the path clips the rest of its clipping group
    ASBoolean lockClip;
    ASBoolean evenodd;  // even-odd fill rule (else non-zero)
    AIReal resolution;
};

struct AIPathStyleSuite {
    // The style of a path, compound path or text; a compound path answers with its first member's.
    ASErr (*GetPathStyle)(AIArtHandle art, AIPathStyle* style);
    // A compound path passes its style on to every member.
    ASErr (*SetPathStyle)(AIArtHandle art, const AIPathStyle* style);
    // The style that new paths get.
    ASErr (*GetCurrentPathStyle)(AIPathStyle* style);
    ASErr (*SetCurrentPathStyle)(const AIPathStyle* style);
};
