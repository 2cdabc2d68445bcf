// The file records that the 32-bit hosts hand out in place of paths: their file dialogs and their
// temporary folder, turned into full paths by the build's MyGetFullPath (gFrameHooks.fullPathOfFileRecord).
#pragma once

#include <cstddef>

#include "MacOSStandIns.h"
#include "SPBasic.h"

// Whether this build takes file records from the host (the 32-bit generations).
bool HostGivesFileRecords();

// The host's file manager, acquired through the basic suite for the life of the object.
class MacFileManager {
public:
    MacFileManager();
    ~MacFileManager();
    MacFileManager(const MacFileManager&) = delete;
    MacFileManager& operator=(const MacFileManager&) = delete;
    const MacFileSuite* operator->() const { return fSuite; }
    explicit operator bool() const { return fSuite != nullptr; }

private:
    const SPBasicSuite* fBasic = nullptr;
    const MacFileSuite* fSuite = nullptr;
};

// The host's open and save dialogs of file records: true with the chosen file's full path in outPath (size
// bytes, at most the 32-bit callers' 300), false when the user cancelled. Raises what the full path raises.
bool FileRecordOpenDialog(const char* title, char* outPath, size_t size);
bool FileRecordSaveDialog(const char* title, const char* defaultName, char* outPath, size_t size);

// The full path of a file of that name in the host's temporary folder; raises when there is none.
void TemporaryFileRecordPath(const char* name, char* outPath, size_t size);
