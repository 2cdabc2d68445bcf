// Custom-colour suite: the document's named custom colours (spot and global process colours).
#pragma once

#include "AIPathStyle.h"

#define kAICustomColorSuite "AI Custom Color Suite"
constexpr int32_t kAICustomColorSuiteVersion = 1008;

enum AICustomColorKind : int32_t { kCustomFourColor = 0, kCustomThreeColor = 1 };

enum AICustomColorFlags : int32_t {
    kCustomSpotColor = 0x0001,         // printed on its own plate (else a global process colour)
    kCustomRegistrationColor = 0x0002  // the document's registration colour (prints on every plate)
};

union AICustomColorUnion {
    AIFourColorStyle f;
    AIThreeColorStyle rgb;
};

struct AICustomColor {
    int32_t kind;  // AICustomColorKind
    AICustomColorUnion c;
    int32_t flag;  // AICustomColorFlags
};

constexpr int32_t kMaxCustomColorNameBytes = 256;

struct AICustomColorSuite {
    // A new custom colour with a name unique in the document (an existing name gives kSPBadParameterError).
    ASErr (*NewCustomColor)(const AICustomColor* color, const char* name, AICustomColorHandle* handle);
    ASErr (*DeleteCustomColor)(AICustomColorHandle handle);
    ASErr (*GetCustomColor)(AICustomColorHandle handle, AICustomColor* color);
    ASErr (*SetCustomColor)(AICustomColorHandle handle, const AICustomColor* color);
    ASErr (*GetCustomColorName)(AICustomColorHandle handle, char* name, int32_t size);
    ASErr (*SetCustomColorName)(AICustomColorHandle handle, const char* name);
    ASErr (*CountCustomColors)(int32_t* count);
    ASErr (*GetNthCustomColor)(int32_t index, AICustomColorHandle* handle);
    // The colour of that exact name, or null (no error).
    ASErr (*GetCustomColorByName)(const char* name, AICustomColorHandle* handle);
    // The document's registration colour; it is created ("[Registration]") when missing.
    ASErr (*GetCurrentRegistrationColor)(AICustomColorHandle* handle);
    ASBoolean (*ValidCustomColor)(AICustomColorHandle handle);
};
