// The user suite: alerts, the interface language, the progress bar and the file dialogs of the host.
#pragma once

#include <cstddef>

#include "SPTypes.h"

constexpr const char* kAIUserSuite = "AI User Suite";
constexpr ASInt32 kAIUserSuiteVersion = 1011;

// The user closed a dialog with Cancel.
constexpr ASErr kAIUserCanceledErr = VelostaFourCC("Canc");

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
    // The host's file dialogs. Each gives back the chosen item's full path (UTF-8, the platform
    // encoding) in path, at most size - 1 bytes and a zero. A cancel gives kAIUserCanceledErr, a
    // path that does not fit kSPBadParameterError; path is then an empty text.
    ASErr (*FolderDialog)(const char* title, const char* initialFolder, char* path, size_t size);
    ASErr (*OpenFileDialog)(const char* title, char* path, size_t size);  // any file type
    ASErr (*SaveFileDialog)(const char* title, const char* defaultName, char* path, size_t size);
};
