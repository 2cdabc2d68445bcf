// Host memory for the plug-in's growing record arrays, and small string utilities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Copies the record into element index of *array, growing the host block five records at a time.
int32_t SetMemory(const void* record, void** array, int32_t recordSize, int32_t index);
template <class T>
int32_t SetMemory(const T* record, T** array, int32_t index) {
    return SetMemory(record, reinterpret_cast<void**>(array), (int32_t)sizeof(T), index);
}

// For arrays that grow to many thousands of records: when element index would fill or pass the block,
// grows it by half its size first (at least five records), so that SetMemory then finds room instead of
// copying the whole array every five records. Returns the host's code.
int32_t GrowRecordsAhead(void** array, int32_t recordSize, int32_t index);
template <class T>
int32_t GrowRecordsAhead(T** array, int32_t index) {
    return GrowRecordsAhead(reinterpret_cast<void**>(array), (int32_t)sizeof(T), index);
}

// Makes room for records [0, count) of *array at once (allocating the block when there is none), so
// that SetMemory fills them without growing it again. Returns the host's code.
int32_t ReserveRecords(void** array, int32_t recordSize, int32_t count);
template <class T>
int32_t ReserveRecords(T** array, int32_t count) {
    return ReserveRecords(reinterpret_cast<void**>(array), (int32_t)sizeof(T), count);
}

void* MyNewPtr(size_t size);        // a new host block, null when the host cannot allocate
int32_t MyDisposePtr(void* block);  // null is ignored
int32_t MyDisposeHandle(void* handle);
void* AllocateForPathConst(size_t size);
void DisposeForPathConst(void* block);

size_t SUstrlen(const char* text);
void SUmemmove(void* dst, const void* src, size_t n);
unsigned char* SUpstrcpy(unsigned char* dst, const unsigned char* src);
char* SUptocstr(unsigned char* text);
unsigned char* SUctopstr(char* text);  // null (and the text unchanged) for more than 255 characters

// What becomes of a text that does not fit a fixed field.
enum class FieldFit {
    CutBytes,              // cut after the last byte that fits
    CutUtf8Character,      // cut so that no UTF-8 character is split
    CutLanguageCharacter,  // cut so that no character of the running language's 8-bit encoding is split
    WholeOrNothing,        // not copied: the field keeps what it held (a tag cut short would name nothing)
};
// The one copy of a text into a fixed field of `size` bytes, its terminating zero included. True when the
// whole text fits; otherwise the field holds what `fit` says and the result is false.
bool CopyIntoField(char* field, size_t size, std::string_view text, FieldFit fit);

// Copies a text into a fixed field, cut so that no multi-byte character is split.
inline void CopyTextField(char* dst, size_t size, const char* src) {
    CopyIntoField(dst, size, src, FieldFit::CutUtf8Character);
}
// Copies a text (a tag) into a fixed field only when it fits whole; otherwise the field keeps what it
// held and the result is false.
inline bool CopyWholeText(char* dst, size_t size, const char* src) {
    return src != nullptr && CopyIntoField(dst, size, src, FieldFit::WholeOrNothing);
}
