// The user suite: alerts, the interface language and the progress bar of the host.
#pragma once

#include <cstddef>

#include "SPTypes.h"

constexpr const char* kAIUserSuite = "AI User Suite";
constexpr ASInt32 kAIUserSuiteVersion = 1011;

struct AIUserSuite {
    // Alerts show the text (platform encoding) and return when the user has closed them.
    void (*ErrorAlert)(const char* text);
    void (*MessageAlert)(const char* text);
    // The host's interface language as a locale code such as "en_US" or "ja_JP", with its zero;
    // a buffer too small for it gives kSPBadParameterError and an empty text.
    ASErr (*GetInterfaceLanguageCode)(char* code, size_t size);
    // The host's progress bar: shown by the first update or text, closed by CloseProgress.
    void (*SetProgressText)(const char* text);
    ASBoolean (*UpdateProgress)(ASInt32 current, ASInt32 maximum);  // false once the user cancelled
    ASBoolean (*Cancel)(void);                                      // true when the user cancelled
    void (*CloseProgress)(void);
};
