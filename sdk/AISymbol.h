// Symbol suite: symbol definitions and their instances.
#pragma once

#include "AIArt.h"

#define kAISymbolSuite "AI Symbol Suite"
constexpr int32_t kAISymbolSuiteVersion = 1007;

typedef struct _t_AISymbolOpaque* AISymbolHandle;  // a symbol definition

struct AISymbolSuite {
    ASErr (*CountSymbols)(int32_t* count);
    ASErr (*GetNthSymbol)(int32_t index, AISymbolHandle* symbol);
    ASErr (*GetSymbolName)(AISymbolHandle symbol, char* name, int32_t size);
    // The definition art of a symbol (a group outside the layers).
    ASErr (*GetSymbolDefinition)(AISymbolHandle symbol, AIArtHandle* definition);
    // A new symbol whose definition is a copy of art.
    ASErr (*NewSymbol)(AIArtHandle art, const char* name, AISymbolHandle* symbol);
    // A new instance of a symbol, centred at centre, placed relative to prep.
    ASErr (*NewInstance)(AISymbolHandle symbol, const AIRealPoint* centre, int16_t paintOrder, AIArtHandle prep,
                         AIArtHandle* instance);
    ASErr (*GetSymbolOfInstance)(AIArtHandle instance, AISymbolHandle* symbol);
    ASErr (*GetInstanceMatrix)(AIArtHandle instance, AIRealMatrix* matrix);
    // Breaks the link: a group holding a transformed copy of the definition is placed relative to the
    // instance; the instance itself stays (the caller disposes of it).
    ASErr (*BreakLinkToSymbol)(AIArtHandle instance, int16_t paintOrder, AIArtHandle prep, AIArtHandle* brokenArt);
};
