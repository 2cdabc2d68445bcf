// The plug-ins suite: where a loaded plug-in lies and what it is called.
#pragma once

#include "SPTypes.h"

constexpr const char* kSPPluginsSuite = "SP Plug-ins Suite";
constexpr ASInt32 kSPPluginsSuiteVersion = 4;

// The location of a plug-in: the full path of its bundle folder ("…/plugins/Velosta.plugin"),
// UTF-8, without a trailing "/".
struct SPPlatformFileSpecification {
    char path[4096];
};

struct SPPluginsSuite {
    ASErr (*GetPluginFileSpecification)(SPPluginRef plugin, SPPlatformFileSpecification* file);
    // The plug-in's name (its bundle's name without ".plugin"); valid while the plug-in is loaded.
    ASErr (*GetPluginName)(SPPluginRef plugin, const char** name);
};
