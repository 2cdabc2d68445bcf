// Plug-in group suite: plug-in art, an edit group that the user changes and a result group that is shown.
#pragma once

#include "AIArt.h"

#define kAIPluginGroupSuite "AI Plugin Group Suite"
constexpr int32_t kAIPluginGroupSuiteVersion = 1006;

struct AIPluginGroupSuite {
    // A new plug-in group of a kind (its name) placed relative to prep, with empty edit and result groups.
    ASErr (*NewPluginArt)(const char* kindName, int16_t paintOrder, AIArtHandle prep, AIArtHandle* art);
    ASErr (*GetPluginArtName)(AIArtHandle art, char* name, int32_t size);
    ASErr (*GetPluginArtEditArt)(AIArtHandle art, AIArtHandle* editGroup);
    ASErr (*GetPluginArtResultArt)(AIArtHandle art, AIArtHandle* resultGroup);
};
