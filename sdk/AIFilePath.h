// The file-path suite: file-system references and display names of host file paths.
#pragma once

#include <cstddef>

#include "SPTypes.h"

constexpr const char* kAIFilePathSuite = "AI File Path Suite";
constexpr ASInt32 kAIFilePathSuiteVersion = 1004;

// A path that names nothing in the file system.
constexpr ASErr kAIFilePathNotFoundErr = VelostaFourCC("FPnf");

// A reference to an existing file or folder: its absolute path, UTF-8, with links resolved.
struct AIFileReference {
    char path[4096];
};

struct AIFilePathSuite {
    // path is in the platform encoding; a relative path is taken from the working folder.
    ASErr (*GetFileReference)(const char* path, AIFileReference* reference);
    // The last component of the path (displayName true: without its extension), at most size - 1
    // bytes and a zero.
    ASErr (*GetFileName)(const char* path, ASBoolean displayName, char* name, size_t size);
};
