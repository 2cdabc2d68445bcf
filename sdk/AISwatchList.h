// Swatch-list suite: the named colour swatches of a document.
#pragma once

#include "AIPathStyle.h"

#define kAISwatchListSuite "AI Swatch List Suite"
constexpr int32_t kAISwatchListSuiteVersion = 1007;

typedef struct _t_AISwatchListOpaque* AISwatchListRef;
typedef struct _t_AISwatchOpaque* AISwatchRef;

struct AISwatchListSuite {
    // The swatch list of a document (null: the current document).
    ASErr (*GetSwatchList)(AIDocumentHandle document, AISwatchListRef* list);
    ASErr (*CountSwatches)(AISwatchListRef list, int32_t* count);
    ASErr (*GetNthSwatch)(AISwatchListRef list, int32_t index, AISwatchRef* swatch);        // null past the end
    ASErr (*GetSwatchByName)(AISwatchListRef list, const char* name, AISwatchRef* swatch);  // null if none
    // A new swatch at index (-1: at the end), black process colour, no name.
    ASErr (*InsertNthSwatch)(AISwatchListRef list, int32_t index, AISwatchRef* swatch);
    ASErr (*RemoveNthSwatch)(AISwatchListRef list, int32_t index);
    ASErr (*GetSwatchColor)(AISwatchRef swatch, AIColor* color);
    ASErr (*SetSwatchColor)(AISwatchRef swatch, const AIColor* color);
    ASErr (*GetSwatchName)(AISwatchRef swatch, char* name, int32_t size);
    ASErr (*SetSwatchName)(AISwatchRef swatch, const char* name);
};
