// Host memory for the plug-in's growing record arrays, and small string utilities.
#pragma once

#include <cstddef>
#include <cstdint>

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

void* MyNewPtr(size_t size);          // a new host block, null when the host cannot allocate
int32_t MyDisposePtr(void* block);    // null is ignored
int32_t MyDisposeHandle(void* handle);
void* AllocateForPathConst(size_t size);
void DisposeForPathConst(void* block);

size_t SUstrlen(const char* text);
void SUmemmove(void* dst, const void* src, size_t n);
unsigned char* SUpstrcpy(unsigned char* dst, const unsigned char* src);
char* SUptocstr(unsigned char* text);
unsigned char* SUctopstr(char* text);   // null (and the text unchanged) for more than 255 characters

// Copies a text into a fixed field, cut so that no multi-byte character is split.
void CopyTextField(char* dst, size_t size, const char* src);
// Copies a text (a tag) into a fixed field only when it fits whole; otherwise the field keeps what it
// held and the result is false. A tag cut short would name nothing.
bool CopyWholeText(char* dst, size_t size, const char* src);
