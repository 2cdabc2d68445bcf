// Group suite: the clip flag of groups (a clipping group is clipped by its clip paths).
#pragma once

#include "AIGeometry.h"

#define kAIGroupSuite "AI Group Suite"
constexpr int32_t kAIGroupSuiteVersion = 1005;

struct AIGroupSuite {
    ASErr (*GetGroupClipped)(AIArtHandle group, ASBoolean* clipped);
    ASErr (*SetGroupClipped)(AIArtHandle group, ASBoolean clipped);
};
