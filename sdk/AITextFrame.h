// Text-frame suite: text art (a text, an anchor point and a font) and its outlines.
#pragma once

#include "AIArt.h"

#define kAITextFrameSuite "AI Text Frame Suite"
constexpr int32_t kAITextFrameSuiteVersion = 1004;

struct AITextFrameSuite {
    // New point text starting at anchor (the baseline's left end), placed relative to prep.
    ASErr (*NewPointText)(int16_t paintOrder, AIArtHandle prep, const AIRealPoint* anchor, const char* text,
                          AIArtHandle* textFrame);
    // The text as UTF-8 into a buffer of size bytes.
    ASErr (*GetText)(AIArtHandle textFrame, char* text, int32_t size);
    ASErr (*SetText)(AIArtHandle textFrame, const char* text);
    ASErr (*GetTextAnchor)(AIArtHandle textFrame, AIRealPoint* anchor);
    ASErr (*GetTextFont)(AIArtHandle textFrame, char* family, int32_t size, AIReal* fontSize);
    ASErr (*SetTextFont)(AIArtHandle textFrame, const char* family, AIReal fontSize);
    // A group of compound paths (one per glyph) with the text's style, placed above the text frame.
    // The text frame stays; the caller disposes of it.
    ASErr (*CreateOutline)(AIArtHandle textFrame, AIArtHandle* outlineGroup);
};
