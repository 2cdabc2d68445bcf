// The system script's language from the environment's locale settings, and the local clock.
#include "SystemScript.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

struct LanguageCode {
    const char* prefix;  // the locale's language, with its territory where that decides
    int16_t code;
};

// Longer prefixes first, so that a territory decides before the bare language.
const LanguageCode kLanguageCodes[] = {
    {"zh_TW", 19}, {"zh_HK", 19}, {"zh_MO", 19}, {"zh", 33}, {"en", 0},  {"fr", 1},  {"de", 2},  {"it", 3},  {"nl", 4},
    {"sv", 5},     {"es", 6},     {"da", 7},     {"pt", 8},  {"nb", 9},  {"no", 9},  {"he", 10}, {"ja", 11}, {"ar", 12},
    {"fi", 13},    {"el", 14},    {"is", 15},    {"mt", 16}, {"tr", 17}, {"hr", 18}, {"ur", 20}, {"hi", 21}, {"th", 22},
    {"ko", 23},    {"lt", 24},    {"pl", 25},    {"hu", 26}, {"et", 27}, {"lv", 28}, {"fo", 30}, {"fa", 31}, {"ru", 32},
};

PlatformTimeSource sTimeSource = nullptr;

}  // namespace

int16_t PlatformScriptLanguageOfLocale(const char* locale) {
    if (locale == nullptr) return -1;
    for (const LanguageCode& row : kLanguageCodes) {
        const size_t length = std::strlen(row.prefix);
        if (std::strncmp(locale, row.prefix, length) != 0) continue;
        // The language ends the name or is followed by its territory, encoding or modifier.
        const char next = locale[length];
        if (next == '\0' || next == '_' || next == '.' || next == '@') return row.code;
    }
    return -1;
}

int16_t PlatformScriptLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        const int16_t code = PlatformScriptLanguageOfLocale(value);
        return code >= 0 ? code : 0;
    }
    return 0;
}

void PlatformGetTime(PlatformDateTime* dateTime) {
    const std::time_t now = sTimeSource != nullptr ? sTimeSource() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    dateTime->year = (int16_t)(local.tm_year + 1900);
    dateTime->month = (int16_t)(local.tm_mon + 1);
    dateTime->day = (int16_t)local.tm_mday;
    dateTime->hour = (int16_t)local.tm_hour;
    dateTime->minute = (int16_t)local.tm_min;
    dateTime->second = (int16_t)local.tm_sec;
    dateTime->dayOfWeek = (int16_t)(local.tm_wday + 1);
}

void PlatformSetTimeSource(PlatformTimeSource source) { sTimeSource = source; }
