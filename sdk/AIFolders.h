// The folders suite: the host's well-known folders and fresh temporary file names.
#pragma once

#include <cstddef>

#include "SPTypes.h"

constexpr const char* kAIFoldersSuite = "AI Folders Suite";
constexpr ASInt32 kAIFoldersSuiteVersion = 1005;

typedef ASInt32 AIFolderType;
constexpr AIFolderType kAIApplicationFolderType = 0;
constexpr AIFolderType kAITemporaryFolderType = 1;  // a folder of this run, removed when the host quits
constexpr AIFolderType kAIPluginsFolderType = 2;
constexpr AIFolderType kAIPreferencesFolderType = 3;

struct AIFoldersSuite {
    // The folder's full path without a trailing "/"; create makes it when missing.
    // A path longer than size - 1 gives kSPBadParameterError.
    ASErr (*FindFolder)(AIFolderType type, ASBoolean create, char* path, size_t size);
    // A file path that no other call has handed out, in the temporary folder (only the kind
    // kAITemporaryFolderType is served). The file exists, empty, so that the name stays taken;
    // the caller may use it or add an extension to it.
    ASErr (*GetFileName)(AIFolderType type, char* path, size_t size);
};
