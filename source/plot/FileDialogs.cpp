// The host's folder, open-file and save-file dialogs.
#include <cstring>

#include "FileIO.h"
#include "FileRecords.h"
#include "HostSuites.h"

// Path buffers of the callers hold kPathBufferSize bytes: a longer path does not fit and is refused.
// Copies the host's answer to outPath only when the host reports success with a path that fits.
static bool TakeDialogAnswer(ASErr result, const char* path, char* outPath) {
    if (result != kNoErr || !outPath) return false;
    size_t length = strnlen(path, kPathBufferSize);
    if (length == 0 || length >= kPathBufferSize) return false;
    std::memcpy(outPath, path, length + 1);
    return true;
}

bool GetDirectoryDialog(const char* title, const char* initialFolder, char* outPath) {
    if (!sAIUser || !sAIUser->FolderDialog) return false;
    char path[kPathBufferSize + 1] = {};
    ASErr result = sAIUser->FolderDialog(title, initialFolder, path, sizeof path);
    return TakeDialogAnswer(result, path, outPath);
}

bool GetFileDialog(const char* title, char* outPath) {
    if (HostGivesFileRecords()) return FileRecordOpenDialog(title, outPath, kPathBufferSize);
    if (!sAIUser || !sAIUser->OpenFileDialog) return false;
    char path[kPathBufferSize + 1] = {};
    ASErr result = sAIUser->OpenFileDialog(title, path, sizeof path);
    return TakeDialogAnswer(result, path, outPath);
}

bool PutFileDialog(const char* title, const char* defaultName, char* outPath) {
    if (HostGivesFileRecords()) return FileRecordSaveDialog(title, defaultName, outPath, kPathBufferSize);
    if (!sAIUser || !sAIUser->SaveFileDialog) return false;
    char path[kPathBufferSize + 1] = {};
    ASErr result = sAIUser->SaveFileDialog(title, defaultName, path, sizeof path);
    return TakeDialogAnswer(result, path, outPath);
}
