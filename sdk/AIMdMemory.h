// The host memory suite: movable memory handles.
#pragma once

#include <cstddef>

#include "SPTypes.h"

constexpr const char* kAIMdMemorySuite = "AI MdMemory Suite";
constexpr ASInt32 kAIMdMemorySuiteVersion = 1003;

typedef struct _t_AIMdMemoryOpaque* AIMdMemoryHandle;

struct AIMdMemorySuite {
    ASErr (*MdMemoryNewHandle)(size_t size, AIMdMemoryHandle* handle);
    // Null is accepted and does nothing.
    ASErr (*MdMemoryDisposeHandle)(AIMdMemoryHandle handle);
    ASErr (*MdMemoryGetSize)(AIMdMemoryHandle handle, size_t* size);
    ASErr (*MdMemoryResize)(AIMdMemoryHandle handle, size_t newSize);
    // The handle's bytes stay where they are between lock and unlock.
    ASErr (*MdMemoryLock)(AIMdMemoryHandle handle, void** data);
    ASErr (*MdMemoryUnLock)(AIMdMemoryHandle handle);
};
