// Typed access to the host preference store under "Velosta51" (and the older "Velosta20"), defaults and loading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "FrameTypes.h"

constexpr const char* kPreferencePrefix = "Velosta51";
constexpr const char* kOldPreferencePrefix = "Velosta20";

// Where LAN discovery asks "who?" unless a setting says otherwise: the limited broadcast address.
constexpr const char* kDefaultLanBroadcastAddress = "255.255.255.255";

int32_t GetBooleanPreference(const char* key, bool* value);
int32_t GetOldBooleanPreference(const char* key, bool* value);
int32_t PutBooleanPreference(const char* key, bool value);
// The byte a boolean key holds, as it is: some keys hold a choice of more than two (0, 1, 2).
int32_t GetBytePreference(const char* key, uint8_t* value);
int32_t GetOldBytePreference(const char* key, uint8_t* value);
int32_t PutBytePreference(const char* key, uint8_t value);

int32_t GetIntegerPreference(const char* key, int32_t* value);
int32_t GetOldIntegerPreference(const char* key, int32_t* value);
int32_t PutIntegerPreference(const char* key, int32_t value);

void GetFloatPreference(const char* key, float* value);  // a missing key keeps the value
int32_t GetOldFloatPreference(const char* key, float* value);
int32_t PutFloatPreference(const char* key, float value);

// Strings are read into a buffer of the given size, cut at a character boundary when the stored text is longer.
int32_t GetStringPreference(const char* key, char* text, size_t size);
int32_t GetOldStringPreference(const char* key, char* text, size_t size);
int32_t PutStringPreference(const char* key, const char* text);

int32_t GetBlockPreference(const char* key, void* buffer, int32_t size);
void GetOldBlockPreference(const char* key, void* buffer, int32_t size);
int32_t PutBlockPreference(const char* key, const void* buffer, int32_t size);  // replaces the old block

int32_t GetRectPreference(const char* key, ADMRect* rect);
int32_t GetOldRectPreference(const char* key, ADMRect* rect);
int32_t PutRectPreference(const char* key, const ADMRect* rect);

void RemovePreference(const char* key);
void RemoveOldPreference(const char* key);

// A Boolean key is read as true or false; a Byte key is a boolean key whose byte holds a choice (0, 1, 2).
enum class PrefKind { Boolean, Byte, Integer, Real, String, Block, Rect };

// One persisted field: its key, kind, place in the settings record and default.
struct PrefKey {
    const char* key;
    PrefKind kind;
    size_t offset;
    size_t size;
    double number;      // Boolean, Byte, Integer, Real
    const char* text;   // String
    const void* block;  // Block (size bytes), Rect (an ADMRect)
};

// The keys read at start-up with their defaults, in reading order. The default tools and the hot-folder
// history stand beside the table.
std::span<const PrefKey> PreferenceKeys();

void InitGlobal();     // every default of the settings record
void GetPreference();  // every stored setting over the defaults
