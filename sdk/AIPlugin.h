// The host's plug-in suite: options and names of loaded plug-ins.
#pragma once

#include "SPTypes.h"

constexpr const char* kAIPluginSuite = "AI Plugin Suite";
constexpr ASInt32 kAIPluginSuiteVersion = 1005;

struct AIPluginSuite {
    ASErr (*SetPluginOptions)(SPPluginRef plugin, ASInt32 options);
    ASErr (*GetPluginOptions)(SPPluginRef plugin, ASInt32* options);
    ASErr (*GetPluginName)(SPPluginRef plugin, const char** name);
};
