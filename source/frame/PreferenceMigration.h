// Migration of the settings stored under the older preference prefix.
#pragma once

#include <cstdint>

int32_t ConvertPrefs();
void RevisionConvertBug();
void ConvertToolName(char* text);
int32_t ConvertStringPreference(const char* key, const char* section);
int32_t ConvertBooleanPreference(const char* key, bool defaultValue);
int32_t ConvertIntegerPreference(const char* key, int32_t defaultValue);
int32_t ConvertRealPreference(const char* key, float defaultValue);
