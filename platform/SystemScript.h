// The system settings that the 32-bit generations ask the operating system for directly: the system
// script's language code and the local date and time.
#pragma once

#include <cstdint>
#include <ctime>

// The system script's language as a script-manager language code (0 English, 1 French, 2 German,
// 3 Italian, 4 Dutch, 6 Spanish, 8 Portuguese, 11 Japanese, 19 traditional Chinese, 23 Korean,
// 32 Russian, 33 simplified Chinese, ...), taken from the locale settings of the environment (LC_ALL,
// then LC_MESSAGES, then LANG). A language without a code of its own, or no setting, gives 0.
int16_t PlatformScriptLanguage();

// The code of a locale name such as "ja_JP.UTF-8"; -1 for a language the table does not hold.
int16_t PlatformScriptLanguageOfLocale(const char* locale);

// The local date and time as the system clock gives it (no milliseconds).
struct PlatformDateTime {
    int16_t year, month, day, hour, minute, second, dayOfWeek;  // month 1 to 12, dayOfWeek 1 Sunday
};
void PlatformGetTime(PlatformDateTime* dateTime);

// Tests put their own clock in place (null restores the system's).
typedef std::time_t (*PlatformTimeSource)();
void PlatformSetTimeSource(PlatformTimeSource source);
