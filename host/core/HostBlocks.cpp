// Memory services of the stand-in host: SP blocks (named), AI blocks and movable memory handles.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "AIBlock.h"
#include "AIMdMemory.h"
#include "HostServices.h"
#include "SPBlocks.h"

namespace {
struct BlockInfo {
    size_t size;
    std::string name;
};
struct Handle {
    void* data = nullptr;
    size_t size = 0;
    int locks = 0;
};
}  // namespace

static std::map<void*, BlockInfo> sBlocks;
static std::map<AIMdMemoryHandle, Handle*> sHandles;

ASErr HostAllocateBlock(size_t size, const char* name, void** block) {
    if (!block) return kSPBadParameterError;
    *block = nullptr;
    // A block of 0 bytes still gets its own address, so that it can be told apart and freed.
    void* memory = std::calloc(1, size ? size : 1);
    if (!memory) return kSPOutOfMemoryError;
    sBlocks[memory] = {size, name ? name : ""};
    *block = memory;
    return kNoErr;
}

ASErr HostFreeBlock(void* block) {
    if (!block) return kNoErr;
    auto it = sBlocks.find(block);
    if (it == sBlocks.end()) return kSPBadParameterError;
    sBlocks.erase(it);
    std::free(block);
    return kNoErr;
}

ASErr HostReallocateBlock(void* block, size_t size, const char* name, void** newBlock) {
    if (!newBlock) return kSPBadParameterError;
    if (!block) return HostAllocateBlock(size, name, newBlock);
    auto it = sBlocks.find(block);
    if (it == sBlocks.end()) return kSPBadParameterError;
    // realloc grows large blocks in place or by remapping, so that arrays grown a few records at a time
    // do not copy themselves over and over.
    const size_t oldSize = it->second.size;
    void* memory = std::realloc(block, size ? size : 1);
    if (!memory) return kSPOutOfMemoryError;  // the old block stays valid
    if (size > oldSize) std::memset(static_cast<char*>(memory) + oldSize, 0, size - oldSize);
    BlockInfo info{size, name ? name : it->second.name};
    sBlocks.erase(it);
    sBlocks[memory] = info;
    *newBlock = memory;
    return kNoErr;
}

ASErr HostBlockSize(void* block, size_t* size) {
    if (!size) return kSPBadParameterError;
    auto it = sBlocks.find(block);
    if (it == sBlocks.end()) return kSPBadParameterError;
    *size = it->second.size;
    return kNoErr;
}

size_t HostLiveBlockCount() { return sBlocks.size(); }

void HostResetBlocks() {
    for (auto& [memory, info] : sBlocks) std::free(memory);
    sBlocks.clear();
    for (auto& [handle, record] : sHandles) {
        std::free(record->data);
        delete record;
    }
    sHandles.clear();
}

// ---- SP Blocks Suite

static const SPBlocksSuite sSPBlocks = {
    .AllocateBlock = HostAllocateBlock,
    .FreeBlock = HostFreeBlock,
    .ReallocateBlock = HostReallocateBlock,
};

// ---- AI Block Suite

static ASErr BlockAllocate(size_t size, void** block) { return HostAllocateBlock(size, "block", block); }
static ASErr BlockReallocate(void* block, size_t size, void** newBlock) {
    return HostReallocateBlock(block, size, nullptr, newBlock);
}

static const AIBlockSuite sAIBlock = {
    .AllocateBlock = BlockAllocate,
    .DisposeBlock = HostFreeBlock,
    .ReallocateBlock = BlockReallocate,
    .GetBlockSize = HostBlockSize,
};

// ---- AI MdMemory Suite

static Handle* FindHandle(AIMdMemoryHandle handle) {
    auto it = sHandles.find(handle);
    return it == sHandles.end() ? nullptr : it->second;
}

static ASErr HandleNew(size_t size, AIMdMemoryHandle* handle) {
    if (!handle) return kSPBadParameterError;
    *handle = nullptr;
    auto* record = new Handle;
    record->data = std::calloc(1, size ? size : 1);
    if (!record->data) {
        delete record;
        return kSPOutOfMemoryError;
    }
    record->size = size;
    *handle = reinterpret_cast<AIMdMemoryHandle>(record);
    sHandles[*handle] = record;
    return kNoErr;
}

static ASErr HandleDispose(AIMdMemoryHandle handle) {
    if (!handle) return kNoErr;
    Handle* record = FindHandle(handle);
    if (!record) return kSPBadParameterError;
    sHandles.erase(handle);
    std::free(record->data);
    delete record;
    return kNoErr;
}

static ASErr HandleGetSize(AIMdMemoryHandle handle, size_t* size) {
    Handle* record = FindHandle(handle);
    if (!record || !size) return kSPBadParameterError;
    *size = record->size;
    return kNoErr;
}

static ASErr HandleResize(AIMdMemoryHandle handle, size_t size) {
    Handle* record = FindHandle(handle);
    if (!record) return kSPBadParameterError;
    if (record->locks > 0) return kSPBadParameterError;  // a locked handle must not move
    void* memory = std::calloc(1, size ? size : 1);
    if (!memory) return kSPOutOfMemoryError;
    std::memcpy(memory, record->data, std::min(size, record->size));
    std::free(record->data);
    record->data = memory;
    record->size = size;
    return kNoErr;
}

static ASErr HandleLock(AIMdMemoryHandle handle, void** data) {
    Handle* record = FindHandle(handle);
    if (!record || !data) return kSPBadParameterError;
    ++record->locks;
    *data = record->data;
    return kNoErr;
}

static ASErr HandleUnlock(AIMdMemoryHandle handle) {
    Handle* record = FindHandle(handle);
    if (!record || record->locks == 0) return kSPBadParameterError;
    --record->locks;
    return kNoErr;
}

static const AIMdMemorySuite sAIMdMemory = {
    .MdMemoryNewHandle = HandleNew,
    .MdMemoryDisposeHandle = HandleDispose,
    .MdMemoryGetSize = HandleGetSize,
    .MdMemoryResize = HandleResize,
    .MdMemoryLock = HandleLock,
    .MdMemoryUnLock = HandleUnlock,
};

void HostInstallBlocks(HostSuiteRegistry& r) {
    r.AddSuite(kSPBlocksSuite, kSPBlocksSuiteVersion, &sSPBlocks);
    r.AddSuite(kAIBlockSuite, kAIBlockSuiteVersion, &sAIBlock);
    r.AddSuite(kAIMdMemorySuite, kAIMdMemorySuiteVersion, &sAIMdMemory);
}
