// Memory services of the stand-in host: SP blocks (named), AI blocks and movable memory handles.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "AIBlock.h"
#include "AIMdMemory.h"
#include "HostServices.h"
#include "SPBlocks.h"

namespace {
struct Handle {
    void* data = nullptr;
    size_t size = 0;
    int locks = 0;
};

// The size of every block handed out, by address: an open-addressing table (linear probing, removal
// by shifting back), so that a block costs 16 bytes of bookkeeping and no allocation of its own. A job
// takes some blocks per path of a drawing, hundreds of thousands at once.
class BlockTable {
public:
    size_t Count() const { return fCount; }

    void Put(void* block, size_t size) {
        if ((fCount + 1) * 4 > fSlots.size() * 3) Grow();
        size_t i = Home(block);
        while (fSlots[i].block && fSlots[i].block != block) i = (i + 1) & fMask;
        if (!fSlots[i].block) ++fCount;
        fSlots[i] = Slot{block, size};
    }

    // The block's size, or false for an address that is not a living block.
    bool Find(void* block, size_t* size) const {
        if (!block || fSlots.empty()) return false;
        for (size_t i = Home(block); fSlots[i].block; i = (i + 1) & fMask)
            if (fSlots[i].block == block) {
                *size = fSlots[i].size;
                return true;
            }
        return false;
    }

    bool Remove(void* block) {
        if (!block || fSlots.empty()) return false;
        size_t i = Home(block);
        while (fSlots[i].block != block) {
            if (!fSlots[i].block) return false;
            i = (i + 1) & fMask;
        }
        // Shift later entries of the run back, so that no probe meets a hole before its entry.
        for (size_t j = (i + 1) & fMask; fSlots[j].block; j = (j + 1) & fMask) {
            const size_t home = Home(fSlots[j].block);
            if (((j - home) & fMask) >= ((j - i) & fMask)) {
                fSlots[i] = fSlots[j];
                i = j;
            }
        }
        fSlots[i] = Slot{};
        --fCount;
        return true;
    }

    template <class F>
    void ForEach(F&& visit) const {
        for (const Slot& s : fSlots)
            if (s.block) visit(s.block);
    }

    void Clear() {
        fSlots.clear();
        fSlots.shrink_to_fit();
        fMask = 0;
        fCount = 0;
    }

private:
    struct Slot {
        void* block = nullptr;
        size_t size = 0;
    };
    size_t Home(void* block) const {
        const uint64_t h = (uint64_t)(uintptr_t)block * 0x9E3779B97F4A7C15ull;
        return (size_t)(h >> 20) & fMask;
    }
    void Grow() {
        std::vector<Slot> old = std::move(fSlots);
        fSlots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        fMask = fSlots.size() - 1;
        fCount = 0;
        for (const Slot& s : old)
            if (s.block) Put(s.block, s.size);
    }

    std::vector<Slot> fSlots;
    size_t fMask = 0;
    size_t fCount = 0;
};
}  // namespace

// Names are for the plug-in's own bookkeeping: the host keeps none.
static BlockTable sBlocks;
static std::map<AIMdMemoryHandle, Handle*> sHandles;

ASErr HostAllocateBlock(size_t size, const char* /*name*/, void** block) {
    if (!block) return kSPBadParameterError;
    *block = nullptr;
    // A block of 0 bytes still gets its own address, so that it can be told apart and freed.
    void* memory = std::calloc(1, size ? size : 1);
    if (!memory) return kSPOutOfMemoryError;
    try {
        sBlocks.Put(memory, size);
    } catch (const std::bad_alloc&) {
        std::free(memory);
        return kSPOutOfMemoryError;
    }
    *block = memory;
    return kNoErr;
}

ASErr HostFreeBlock(void* block) {
    if (!block) return kNoErr;
    if (!sBlocks.Remove(block)) return kSPBadParameterError;
    std::free(block);
    return kNoErr;
}

ASErr HostReallocateBlock(void* block, size_t size, const char* name, void** newBlock) {
    if (!newBlock) return kSPBadParameterError;
    if (!block) return HostAllocateBlock(size, name, newBlock);
    size_t oldSize = 0;
    if (!sBlocks.Find(block, &oldSize)) return kSPBadParameterError;
    // realloc grows large blocks in place or by remapping, so that arrays grown a few records at a time
    // do not copy themselves over and over.
    void* memory = std::realloc(block, size ? size : 1);
    if (!memory) return kSPOutOfMemoryError;  // the old block stays valid
    if (size > oldSize) std::memset(static_cast<char*>(memory) + oldSize, 0, size - oldSize);
    sBlocks.Remove(block);
    sBlocks.Put(memory, size);  // room for it: the old entry was just removed
    *newBlock = memory;
    return kNoErr;
}

ASErr HostBlockSize(void* block, size_t* size) {
    if (!size) return kSPBadParameterError;
    return sBlocks.Find(block, size) ? kNoErr : kSPBadParameterError;
}

size_t HostLiveBlockCount() { return sBlocks.Count(); }

void HostResetBlocks() {
    sBlocks.ForEach([](void* memory) { std::free(memory); });
    sBlocks.Clear();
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
