// File helpers of the cut-condition store: text conversion of lines and paths, and safe replacement of files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FileReplacement.h"

// Direction of a conversion between UTF-8 and the 8-bit encoding of the OS language.
constexpr int kStoreFromUTF8 = 0;
constexpr int kStoreToUTF8 = 1;

// Converts a line or path; the result must fit 1023 bytes. Returns 0 or the converter's code, and
// leaves out unchanged on failure. Pure ASCII needs no converter: the three encodings share it.
int32_t StoreConvertText(int direction, const std::string& in, std::string& out);

// Opens a file by a path in the platform encoding; null when the path cannot be converted or opened.
FILE* StoreOpen(const char* path, const char* mode);

// The file-system form of a platform path (UTF-8 stands as it is; empty when it cannot be converted).
std::string StoreFileSystemPath(const char* path);

// A file being written beside its final place (PlatformBeginReplacement), moved over the final file only by
// Commit. A symbolic link is written through to its target, the mode of the file replaced is kept, and a
// read-only file is refused; failures say the path and the reason on stderr. Anything else (an error, a
// destructor without Commit) removes it, so the file that was there stays as it was.
class StoreReplacement {
public:
    StoreReplacement() = default;
    StoreReplacement(const StoreReplacement&) = delete;
    StoreReplacement& operator=(const StoreReplacement&) = delete;
    ~StoreReplacement() { Abandon(); }

    bool Open(const char* platformPath);  // false when the temporary file cannot be created
    FILE* Stream();
    bool Commit();  // flush, sync, rename into place and sync the folder
    void Abandon();

private:
    PlatformReplacement fReplacement;
};

// Keeps an existing file that could not be read: renames it aside to "<name>.unreadable-<n>" and says so
// on standard error; keptAs (when given) receives the new path. Returns false when the file exists and
// could not be moved.
bool StoreSetAsideUnreadable(const char* platformPath, std::string* keptAs = nullptr);

// The files set aside from that path, newest (highest number) first.
std::vector<std::string> StoreSetAsideFiles(const char* platformPath);
// Puts a file that was set aside back under its name; false when that name is taken or the move fails.
bool StoreRestoreSetAside(const std::string& asidePath, const char* platformPath);

bool StoreFileExists(const char* platformPath);

// Removes the temporary files that writes of this file left when they were killed (".NAME.XXXXXX" beside
// it, untouched for a minute, so that a write in progress keeps its own). Returns how many went.
int StoreRemoveStaleTemporaries(const char* platformPath);
