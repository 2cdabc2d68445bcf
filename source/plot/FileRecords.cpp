// The 32-bit hosts' file records: their dialogs and temporary folder, and the full paths made of them.
#include "FileRecords.h"

#include <algorithm>
#include <cstring>

#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FrameHooks.h"
#include "Globals.h"

// True only when the frame hooks supply a full-path function for file records; FullPathOf raises
// kSPBadParameterError whenever it is absent.
bool HostGivesFileRecords() { return gFrameHooks.fullPathOfFileRecord != nullptr; }

// With no globals, no basic suite, or a nonzero result from AcquireSuite, fSuite stays null and
// operator bool reports false.
MacFileManager::MacFileManager() {
    fBasic = g != nullptr ? g->basicSuite : nullptr;
    if (fBasic != nullptr &&
        fBasic->AcquireSuite(kMacFileSuite, kMacFileSuiteVersion, reinterpret_cast<const void**>(&fSuite)) != 0)
        fSuite = nullptr;
}

// Releases only a suite that was acquired, so a failed acquisition releases nothing.
MacFileManager::~MacFileManager() {
    if (fSuite != nullptr) fBasic->ReleaseSuite(kMacFileSuite, kMacFileSuiteVersion);
}

namespace {

// The record's full path, in a buffer of the size the 32-bit callers hold.
void FullPathOf(const MacFileRecord& fileRecord, char* outPath, size_t size) {
    // A null or empty buffer, or a build without the hook, raises before the hook runs; the hook
    // is given at most kFullPathSize bytes even when size is larger.
    if (outPath == nullptr || size == 0 || !HostGivesFileRecords()) Exception(kSPBadParameterError);
    gFrameHooks.fullPathOfFileRecord(&fileRecord, outPath, std::min(size, kFullPathSize));
}

}  // namespace

bool FileRecordOpenDialog(const char* title, char* outPath, size_t size) {
    MacFileManager files;
    // A host without the file suite raises kSPSuiteNotFoundError, so false means only that the
    // dialog itself returned nonzero.
    if (!files) Exception(kSPSuiteNotFoundError);
    MacFileRecord fileRecord{};
    // Any nonzero result counts as a cancel and leaves outPath untouched.
    if (files->OpenFileDialog(title, &fileRecord) != 0) return false;
    FullPathOf(fileRecord, outPath, size);
    return true;
}

bool FileRecordSaveDialog(const char* title, const char* defaultName, char* outPath, size_t size) {
    MacFileManager files;
    if (!files) Exception(kSPSuiteNotFoundError);
    MacFileRecord fileRecord{};
    if (files->SaveFileDialog(title, defaultName, &fileRecord) != 0) return false;
    FullPathOf(fileRecord, outPath, size);
    return true;
}

void TemporaryFileRecordPath(const char* name, char* outPath, size_t size) {
    MacFileManager files;
    if (!files) Exception(kSPSuiteNotFoundError);
    MacFileRecord fileRecord{};
    // A nonzero result from TemporaryFolder is raised as the error.
    Exception(files->TemporaryFolder(&fileRecord.vRefNum, &fileRecord.parID));
    // The name field is length-prefixed: its first byte holds the length and the characters follow
    // with no terminator, so a field of N bytes keeps at most N−1 characters of name.
    const size_t length = std::min<size_t>(std::strlen(name), sizeof fileRecord.name - 1);
    fileRecord.name[0] = (uint8_t)length;
    std::memcpy(fileRecord.name + 1, name, length);
    FullPathOf(fileRecord, outPath, size);
}
