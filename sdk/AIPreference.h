// The preference suite: the host's typed key-value store, one store per user, keys grouped by prefix.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AIGeometry.h"

constexpr const char* kAIPreferenceSuite = "AI Preference Suite";
constexpr ASInt32 kAIPreferenceSuiteVersion = 1006;

// A read of a key that the store does not hold under that prefix, or holds as another kind of value.
// The value is left untouched.
constexpr ASErr kAIPreferenceKeyNotFoundErr = VelostaFourCC("PKey");
// A write the host could not make lasting (the preference file could not be replaced); the value
// is held for this run all the same.
constexpr ASErr kAIPreferenceWriteErr = VelostaFourCC("PWrt");

// The point of the 32-bit hosts' preferences: two signed 16-bit numbers, vertical first.
typedef struct _t_AIPreferencePoint {
    int16_t v, h;
} AIPreferencePoint;

// Every call names the key by a prefix ("Velosta51") and a key ("Plotter"). Writes reach the
// preference file before the call returns.
struct AIPreferenceSuite {
    ASErr (*GetBooleanPreference)(const char* prefix, const char* key, ASBoolean* value);
    ASErr (*PutBooleanPreference)(const char* prefix, const char* key, ASBoolean value);
    ASErr (*GetIntegerPreference)(const char* prefix, const char* key, ASInt32* value);
    ASErr (*PutIntegerPreference)(const char* prefix, const char* key, ASInt32 value);
    ASErr (*GetRealPreference)(const char* prefix, const char* key, double* value);
    ASErr (*PutRealPreference)(const char* prefix, const char* key, double value);
    // Copies at most size - 1 bytes and a terminating zero; a longer text is cut before the
    // UTF-8 character that would not fit. size 0 gives kSPBadParameterError.
    ASErr (*GetStringPreference)(const char* prefix, const char* key, char* value, size_t size);
    ASErr (*PutStringPreference)(const char* prefix, const char* key, const char* value);
    // Copies min(size, stored size) bytes; the rest of the buffer is left untouched.
    // *got (may be null) gets the number of bytes copied.
    ASErr (*GetBlockPreference)(const char* prefix, const char* key, void* value, size_t size, size_t* got);
    ASErr (*PutBlockPreference)(const char* prefix, const char* key, const void* value, size_t size);
    ASErr (*GetRectPreference)(const char* prefix, const char* key, AIRect* value);
    ASErr (*PutRectPreference)(const char* prefix, const char* key, const AIRect* value);
    // Removing a key that is not there is not an error.
    ASErr (*RemovePreference)(const char* prefix, const char* key);
    // Points are kept by the 32-bit host generations (floating palette positions).
    ASErr (*GetPointPreference)(const char* prefix, const char* key, AIPreferencePoint* value);
    ASErr (*PutPointPreference)(const char* prefix, const char* key, const AIPreferencePoint* value);
};
