// Legacy-text conversion suite: text of old documents into native text frames.
#pragma once

#include "AIArt.h"

#define kAILegacyTextConversionSuite "AI Legacy Text Conversion Suite"
constexpr int32_t kAILegacyTextConversionSuiteVersion = 1003;

struct AILegacyTextConversionSuite {
    // Places a group holding one text frame per text of the legacy art relative to it; the legacy art
    // stays (the caller disposes of it).
    ASErr (*ConvertToNativeText)(AIArtHandle legacyArt, int16_t paintOrder, AIArtHandle prep, AIArtHandle* newGroup);
};
