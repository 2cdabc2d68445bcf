// The basic suite: the one suite every message carries; it hands out all other suites.
#pragma once

#include <cstddef>

#include "SPTypes.h"

constexpr const char* kSPBasicSuite = "SP Basic Suite";
constexpr ASInt32 kSPBasicSuiteVersion = 4;

struct SPBasicSuite {
    // Looks a suite up by name and exact version and counts one use of it; an unknown name or
    // version gives kSPSuiteNotFoundError and leaves *suite untouched.
    ASErr (*AcquireSuite)(const char* name, ASInt32 version, const void** suite);
    // Gives back one use. A suite the host serves but that has no use left gives kSPCantReleaseError;
    // a name and version the host does not serve at all hold nothing, and their release succeeds.
    ASErr (*ReleaseSuite)(const char* name, ASInt32 version);
    // Exact, case-sensitive comparison of two caller or selector texts; null equals only null.
    ASBoolean (*IsEqual)(const char* a, const char* b);
    ASErr (*AllocateBlock)(size_t size, void** block);
    ASErr (*FreeBlock)(void* block);
    ASErr (*ReallocateBlock)(void* block, size_t newSize, void** newBlock);
};
