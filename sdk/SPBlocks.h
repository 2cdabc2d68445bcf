// The blocks suite: named memory blocks that the host owns and keeps across unload and reload.
#pragma once

#include <cstddef>

#include "SPTypes.h"

constexpr const char* kSPBlocksSuite = "SP Blocks Suite";
constexpr ASInt32 kSPBlocksSuiteVersion = 2;

struct SPBlocksSuite {
    // A zero-filled block of size bytes; the name is only for the host's bookkeeping.
    ASErr (*AllocateBlock)(size_t size, const char* name, void** block);
    // Null is accepted and does nothing; a block the host did not hand out gives kSPBadParameterError.
    ASErr (*FreeBlock)(void* block);
    // Keeps the contents up to the smaller size; new bytes are zero. The block may move.
    ASErr (*ReallocateBlock)(void* block, size_t newSize, const char* name, void** newBlock);
};
