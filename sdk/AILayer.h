// Layer suite: the layers of the current document, top to bottom, with their titles, colours and flags.
#pragma once

#include "AIGeometry.h"

#define kAILayerSuite "AI Layer Suite"
constexpr int32_t kAILayerSuiteVersion = 1013;

struct AIRGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};  // 0..0xFFFF each

constexpr int32_t kMaxLayerTitleBytes = 256;  // UTF-8, terminator included

struct AILayerSuite {
    ASErr (*CountLayers)(int32_t* count);
    // Index 0 is the top layer; an index outside the list gives kOutOfRangeErr.
    ASErr (*GetNthLayer)(int32_t index, AILayerHandle* layer);
    ASErr (*GetCurrentLayer)(AILayerHandle* layer);
    ASErr (*SetCurrentLayer)(AILayerHandle layer);
    ASErr (*GetFirstLayer)(AILayerHandle* first);
    ASErr (*GetNextLayer)(AILayerHandle layer, AILayerHandle* next);  // the layer below; null at the end
    // The first layer with this exact title, or null (no error).
    ASErr (*GetLayerByTitle)(AILayerHandle* layer, const char* title);
    // A new layer placed relative to another (kPlaceAbove, kPlaceBelow, kPlaceAboveAll, kPlaceBelowAll).
    // It gets the host's default title "Layer n", a colour, and is visible, editable and printed.
    ASErr (*InsertLayer)(AILayerHandle layer, int16_t paintOrder, AILayerHandle* newLayer);
    // Removes the layer and its art; the last layer of a document cannot be deleted.
    ASErr (*DeleteLayer)(AILayerHandle layer);
    // The title as UTF-8 into a buffer of size bytes (cut at a character boundary, always terminated).
    ASErr (*GetLayerTitle)(AILayerHandle layer, char* title, int32_t size);
    ASErr (*SetLayerTitle)(AILayerHandle layer, const char* title);
    ASErr (*GetLayerColor)(AILayerHandle layer, AIRGBColor* color);
    ASErr (*SetLayerColor)(AILayerHandle layer, AIRGBColor color);
    ASErr (*GetLayerVisible)(AILayerHandle layer, ASBoolean* visible);
    ASErr (*SetLayerVisible)(AILayerHandle layer, ASBoolean visible);
    ASErr (*GetLayerEditable)(AILayerHandle layer, ASBoolean* editable);
    ASErr (*SetLayerEditable)(AILayerHandle layer, ASBoolean editable);
    ASErr (*GetLayerPrinted)(AILayerHandle layer, ASBoolean* printed);
    ASErr (*SetLayerPrinted)(AILayerHandle layer, ASBoolean printed);
    ASErr (*GetLayerPreview)(AILayerHandle layer, ASBoolean* preview);
    ASErr (*SetLayerPreview)(AILayerHandle layer, ASBoolean preview);
    ASErr (*GetLayerIsTemplate)(AILayerHandle layer, ASBoolean* isTemplate);
    ASErr (*SetLayerIsTemplate)(AILayerHandle layer, ASBoolean isTemplate);
};
