// The services of the 32-bit generations that ask the operating system directly: a file record's full
// path, the system's language, the time stamp's clock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FrameHooks.h"  // kFullPathSize
#include "MacOSStandIns.h"

// The file's full path in the running language's 8-bit encoding: the folder's path converted from UTF-8,
// "/", and the name of the record byte for byte (its length byte, at most 63). A folder that the file
// manager cannot resolve is converted by the host instead. Raises a conversion error, the host's error,
// or kMacBufferTooSmallErr when the path does not fit size bytes (never a cut path: it would name another
// file).
void MyGetFullPath(const MacFileRecord* fileRecord, char* path, size_t size = kFullPathSize);

// The system script's language name ("ENGLISH", "JAPANESE", ...; empty for a language without one);
// always 0.
int32_t GetOSLanguageOfSystem(char* name, size_t size);
// The name of a script-manager language code; empty for a code the table does not hold.
const char* ScriptLanguageName(int16_t code);

// The local date and time (the hook behind GetCurrentDateTime); the clock gives no milliseconds, so they are
// derived from the other fields.
void GetCurrentDateTimeOfSystem(int16_t* year, int16_t* month, int16_t* day, int16_t* hour, int16_t* minute,
                                int16_t* second, int16_t* millisecond);
int16_t DerivedMillisecond(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);
