// The platform user-interface suite of the host. The plug-in acquires it but calls none of it.
#pragma once

#include "SPTypes.h"

constexpr const char* kAIMacUserSuite = "AI Mac User Suite";
constexpr ASInt32 kAIMacUserSuiteVersion = 1005;

struct AIMacUserSuite {
    void* reserved;
};
