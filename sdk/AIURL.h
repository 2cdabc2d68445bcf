// The URL suite: opening web addresses in the user's browser.
#pragma once

#include "SPTypes.h"

constexpr const char* kAIURLSuite = "AI URL Suite";
constexpr ASInt32 kAIURLSuiteVersion = 1003;

struct AIURLSuite {
    ASBoolean (*IsBrowserAvailable)(void);
    // True when the address was handed to the browser.
    ASBoolean (*OpenURL)(const char* url);
};
