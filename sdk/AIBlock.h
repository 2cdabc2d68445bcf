// The host block suite: resizable memory blocks that know their size.
#pragma once

#include <cstddef>

#include "SPTypes.h"

constexpr const char* kAIBlockSuite = "AI Block Suite";
constexpr ASInt32 kAIBlockSuiteVersion = 1004;

struct AIBlockSuite {
    // A zero-filled block; out of memory gives kSPOutOfMemoryError and *block null.
    ASErr (*AllocateBlock)(size_t size, void** block);
    // Null is accepted; a block the host did not hand out gives kSPBadParameterError.
    ASErr (*DisposeBlock)(void* block);
    // Keeps the contents up to the smaller size; new bytes are zero; the block may move.
    // A null block allocates a new one.
    ASErr (*ReallocateBlock)(void* block, size_t newSize, void** newBlock);
    ASErr (*GetBlockSize)(void* block, size_t* size);
};
