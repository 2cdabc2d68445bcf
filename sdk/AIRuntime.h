// The runtime suite: which host application and version the plug-in runs in.
#pragma once

#include "SPTypes.h"

constexpr const char* kAIRuntimeSuite = "AI Runtime Suite";
constexpr ASInt32 kAIRuntimeSuiteVersion = 1012;

struct AIRuntimeSuite {
    ASErr (*GetAppName)(const char** name);
    ASErr (*GetAppMajorVersion)(ASInt32* major);
    ASErr (*GetAppMinorVersion)(ASInt32* minor);
};
