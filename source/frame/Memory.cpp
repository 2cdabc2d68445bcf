// Host memory blocks for growing record arrays, host handles, and small string utilities.
#include <algorithm>
#include <cstring>

#include "AIBlock.h"
#include "AIMdMemory.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"
#include "Memory.h"
#include "TextConversion.h"

namespace {
// Every size in this file is counted in whole records of recordSize bytes.
constexpr int32_t kGrowRecords = 5;  // arrays grow five records at a time
}

// Errors leave *array as it was. Example with 100-byte records: index 0 allocates 500 bytes, and
// index 4 needs 500 ≥ 500, so the block grows to 1000. Index 20 in a 500-byte block first grows it
// to 1000, then to 2600. The records skipped over are not written.
int32_t SetMemory(const void* record, void** array, int32_t recordSize, int32_t index) {
    if (recordSize <= 0 || index < 0 || array == nullptr) {
        return kUnknownErr;
    }
    if (sAIBlock == nullptr) {
        return kSysMemFullErr;
    }
    return WithExceptionFrame([&] {
        size_t blockSize = 0;
        if (*array != nullptr) {
            Exception(sAIBlock->GetBlockSize(*array, &blockSize));
        }
        size_t needed = ((size_t)index + 1) * (size_t)recordSize;
        if (needed >= blockSize) {
            // Grown already when the record would fill the block exactly.
            void* grown = nullptr;
            if (*array == nullptr) {
                Exception(sAIBlock->AllocateBlock((size_t)kGrowRecords * (size_t)recordSize, &grown));
            } else {
                Exception(
                    sAIBlock->ReallocateBlock(*array, blockSize + (size_t)kGrowRecords * (size_t)recordSize, &grown));
            }
            *array = grown;
            // An index far beyond the end still has to fit.
            Exception(sAIBlock->GetBlockSize(*array, &blockSize));
            if (needed > blockSize) {
                Exception(
                    sAIBlock->ReallocateBlock(*array, needed + (size_t)kGrowRecords * (size_t)recordSize, &grown));
                *array = grown;
            }
        }
        memcpy((char*)*array + (size_t)index * (size_t)recordSize, record, (size_t)recordSize);
    });
}

// Grows by half the block in whole records, at least five. For example, a 1000-byte block of
// 100-byte records with index 9 grows to 1500. A null array or missing suite returns 0 and does
// nothing.
int32_t GrowRecordsAhead(void** array, int32_t recordSize, int32_t index) {
    if (recordSize <= 0 || index < 0 || array == nullptr) return kUnknownErr;
    if (*array == nullptr || sAIBlock == nullptr) return 0;  // SetMemory makes the first block
    return WithExceptionFrame([&] {
        size_t blockSize = 0;
        Exception(sAIBlock->GetBlockSize(*array, &blockSize));
        const size_t needed = ((size_t)index + 1) * (size_t)recordSize;
        if (needed < blockSize) return;
        // Whole records, as every block of a record array holds.
        const size_t step = std::max(blockSize / 2 / (size_t)recordSize, (size_t)kGrowRecords) * (size_t)recordSize;
        void* grown = nullptr;
        Exception(sAIBlock->ReallocateBlock(*array, std::max(blockSize, needed) + step, &grown));
        *array = grown;
    });
}

// For count 10 of 100-byte records it asks for 1100 bytes. A block already that large is never
// shrunk.
int32_t ReserveRecords(void** array, int32_t recordSize, int32_t count) {
    if (recordSize <= 0 || count < 0 || array == nullptr) return kUnknownErr;
    if (sAIBlock == nullptr) return kSysMemFullErr;
    return WithExceptionFrame([&] {
        // SetMemory grows a block that the record would fill exactly: one record more keeps it as it is.
        const size_t wanted = ((size_t)count + 1) * (size_t)recordSize;
        size_t blockSize = 0;
        if (*array != nullptr) Exception(sAIBlock->GetBlockSize(*array, &blockSize));
        if (wanted <= blockSize) return;
        void* grown = nullptr;
        if (*array == nullptr)
            Exception(sAIBlock->AllocateBlock(wanted, &grown));
        else
            Exception(sAIBlock->ReallocateBlock(*array, wanted, &grown));
        *array = grown;
    });
}

// Returns null when the suite is missing or the allocation fails.
void* MyNewPtr(size_t size) {
    void* block = nullptr;
    if (sAIBlock == nullptr || sAIBlock->AllocateBlock(size, &block) != 0) {
        return nullptr;
    }
    return block;
}

int32_t MyDisposePtr(void* block) {
    if (block == nullptr) {
        return 0;
    }
    if (sAIBlock == nullptr) {
        return kSPSuiteNotFoundError;
    }
    return sAIBlock->DisposeBlock(block);
}

int32_t MyDisposeHandle(void* handle) {
    if (handle == nullptr) {
        return 0;
    }
    if (sAIMdMemory == nullptr) {
        return kSPSuiteNotFoundError;
    }
    return sAIMdMemory->MdMemoryDisposeHandle((AIMdMemoryHandle)handle);
}

void* AllocateForPathConst(size_t size) { return MyNewPtr(size); }

void DisposeForPathConst(void* block) { MyDisposePtr(block); }

size_t SUstrlen(const char* text) { return strlen(text); }

void SUmemmove(void* dst, const void* src, size_t n) { memmove(dst, src, n); }

// Copies a length-byte string: the length byte and that many bytes; memmove allows overlap.
unsigned char* SUpstrcpy(unsigned char* dst, const unsigned char* src) {
    memmove(dst, src, (size_t)src[0] + 1);
    return dst;
}

// Converts in place by shifting the bytes left by one; the terminator lands where the last byte
// stood.
char* SUptocstr(unsigned char* text) {
    size_t length = text[0];
    memmove(text, text + 1, length);
    text[length] = '\0';
    return (char*)text;
}

// Shifts right by one in place; the old terminator is overwritten, so the result has none. A text
// over 255 bytes returns null unchanged.
unsigned char* SUctopstr(char* text) {
    size_t length = strlen(text);
    if (length > 255) {
        return nullptr;
    }
    memmove(text + 1, text, length);
    text[0] = (char)(unsigned char)length;
    return (unsigned char*)text;
}

bool CopyIntoField(char* field, size_t size, std::string_view text, FieldFit fit) {
    // Returns whether the whole text fit. With WholeOrNothing a text that does not fit leaves the
    // field untouched, and a size of 0 writes nothing at all.
    if (size == 0) return text.empty() && fit != FieldFit::WholeOrNothing;
    const bool whole = text.size() <= size - 1;
    if (!whole && fit == FieldFit::WholeOrNothing) return false;
    size_t length = whole ? text.size() : size - 1;
    if (!whole && fit == FieldFit::CutUtf8Character) {
        // Step back over UTF-8 continuation bytes so that no character is split.
        while (length > 0 && ((unsigned char)text[length] & 0xC0) == 0x80) --length;
    } else if (!whole && fit == FieldFit::CutLanguageCharacter) {
        length = EightBitPrefixLength(std::string(text), size - 1);
    }
    memmove(field, text.data(), length);  // the text may lie in the field itself
    field[length] = '\0';
    return whole;
}
