// File-format suite: the formats the host can write, listed by name.
#pragma once

#include "AIGeometry.h"

#define kAIFileFormatSuite "AI File Format Suite"
constexpr int32_t kAIFileFormatSuiteVersion = 1013;

typedef struct _t_AIFileFormatOpaque* AIFileFormatHandle;

// The name of the host's EPS writer.
#define kAIEPSFileFormatName "Adobe Illustrator EPSF"

constexpr ASErr kAIFileFormatWriteError = VelostaFourCC("FWR?");  // the file could not be written

enum AIFileFormatOptions : int32_t { kFileFormatRead = 0x0001, kFileFormatWrite = 0x0002, kFileFormatExport = 0x0004 };

struct AIFileFormatSuite {
    // Walks the formats from the first; the end of the list gives a null handle and no error.
    ASErr (*GetFirstFileFormat)(AIFileFormatHandle* out);
    ASErr (*GetNextFileFormat)(AIFileFormatHandle format, AIFileFormatHandle* out);
    ASErr (*CountFileFormats)(ASInt32* count);
    ASErr (*GetNthFileFormat)(ASInt32 index, AIFileFormatHandle* out);
    // The name stays valid while the host runs.
    ASErr (*GetFileFormatName)(AIFileFormatHandle format, const char** name);
    ASErr (*GetFileFormatExtension)(AIFileFormatHandle format, const char** extension);
    ASErr (*GetFileFormatOptions)(AIFileFormatHandle format, ASInt32* options);
    // Writes the current document in the format to a file (UTF-8 path). The document and its undo
    // state are not changed.
    ASErr (*PutFile)(AIFileFormatHandle format, const char* path);
};
