// Tag suite: named string tags on art, kept with the document (and in its SVG files).
#pragma once

#include "AIGeometry.h"

#define kAITagSuite "AI Tag Suite"
constexpr int32_t kAITagSuiteVersion = 1004;

#define kTagTypeString "string"
constexpr ASErr kNoSuchTagErr = VelostaFourCC("TAG?");  // the art carries no tag of that name
constexpr int32_t kMaxTagNameBytes = 64;

// Tag names are 1 to 63 characters of letters, digits, '_', '-' and '.'. Values are any UTF-8 text.
struct AITagSuite {
    ASErr (*SetTag)(AIArtHandle art, const char* name, const char* type, const char* value);
    // The value into a buffer of size bytes (cut, always terminated); no tag gives kNoSuchTagErr.
    ASErr (*GetTag)(AIArtHandle art, const char* name, const char* type, char* value, int32_t size);
    // The type of the tag; no tag gives kNoSuchTagErr. This is the way to ask whether a tag is present.
    ASErr (*GetTagType)(AIArtHandle art, const char* name, char* type, int32_t size);
    ASErr (*RemoveTag)(AIArtHandle art, const char* name);  // no tag gives kNoSuchTagErr
    ASErr (*CountTags)(AIArtHandle art, int32_t* count);
    ASErr (*GetNthTagName)(AIArtHandle art, int32_t index, char* name, int32_t size);
};
