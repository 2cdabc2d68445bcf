// Spool file, plot file and temporary files of the plot engine.
#include "FileIO.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileReplacement.h"
#include "FileRecords.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "TextEncoding.h"

static FILE* sSpoolStream = nullptr;
static char sSpoolPath[kPathBufferSize] = "";
static FILE* sFileOutStream = nullptr;
constexpr int kStaleTemporaryAge = 60;   // seconds untouched before a temporary counts as left behind
// The spool and the other work files of a job in the temporary folder: "VelostaSpool-" and mkstemp's six letters.
constexpr const char* kWorkFilePrefix = "VelostaSpool-";

// Removes a file named by a path in the platform encoding.
static void RemovePlatformFile(const char* path) {
    std::string converted = PlatformPathToFileSystem(path);
    if (!converted.empty()) std::remove(converted.c_str());
}

int32_t OpenTemporaryFile(char* path, size_t size, FILE** stream) {
    *stream = nullptr;
    std::string platformPath;   // the path as it is handed out
    if (HostGivesFileRecords()) {
        char full[kFullPathSize] = "";
        const std::string pattern = std::string(kWorkFilePrefix) + "XXXXXX";
        if (WithExceptionFrame([&] { TemporaryFileRecordPath(pattern.c_str(), full, sizeof full); }) != 0)
            return kUnknownErr;
        platformPath = full;
    } else {
        char folder[kPathBufferSize] = "";
        if (!sAIFolders || sAIFolders->FindFolder(kAITemporaryFolderType, true, folder, sizeof folder) != 0)
            return kUnknownErr;
        platformPath = std::string(folder) + "/" + kWorkFilePrefix + "XXXXXX";
    }
    std::string name = PlatformPathToFileSystem(platformPath.c_str());
    if (name.size() < 6 || name.size() >= kPathBufferSize) return kUnknownErr;
    // Work files a killed job left in the folder go; those of a job that runs now are locked and stay.
    PlatformRemoveStaleWorkFiles(PlatformFolderOf(name), kWorkFilePrefix, kStaleTemporaryAge);
    int fd = mkstemp(name.data());
    if (fd < 0) return kUnknownErr;
    PlatformLockWorkFile(fd);   // held until the stream closes
    // mkstemp fills in the last six characters, which are ASCII in every encoding.
    platformPath.replace(platformPath.size() - 6, 6, name, name.size() - 6, 6);
    if (platformPath.size() >= size) {
        close(fd);
        unlink(name.c_str());
        return kUnknownErr;
    }
    FILE* f = fdopen(fd, "w+b");
    if (!f) {
        close(fd);
        unlink(name.c_str());
        return kUnknownErr;
    }
    std::memcpy(path, platformPath.c_str(), platformPath.size() + 1);
    *stream = f;
    return 0;
}

// The spool takes plot data a command at a time and gives it back in windows of 2 KiB: a large buffer
// keeps both from becoming a system call every few kilobytes.
void SpoolBuffer(FILE* stream) { std::setvbuf(stream, nullptr, _IOFBF, 256 * 1024); }

int32_t OpenSpoolFile() {
    int32_t err = WithExceptionFrame([&] {
        FILE* stream = nullptr;
        char path[kPathBufferSize];
        Exception(OpenTemporaryFile(path, sizeof path, &stream));
        sSpoolStream = stream;
        SpoolBuffer(sSpoolStream);
        std::memcpy(sSpoolPath, path, sizeof sSpoolPath);
    });
    if (err) CloseSpoolFile();
    return err;
}

int32_t WritePlotData(const char* data, long length) {
    if (!sSpoolStream || length < 0) return -1;
    if (length == 0) return 0;
    if (std::fwrite(data, 1, (size_t)length, sSpoolStream) == (size_t)length) return 0;
    NoteErrorCause(-1, "<kSpoolWriteErrMsg>", errno);   // a full disk or a size limit: the alert says which
    return -1;
}

int32_t GetSpoolSize(long* size) {
    *size = 0;
    if (!sSpoolStream) return 0;
    std::fseek(sSpoolStream, 0, SEEK_END);
    *size = std::ftell(sSpoolStream);
    return 0;
}

int32_t RewindSpoolFile() {
    if (sSpoolStream) std::fseek(sSpoolStream, 0, SEEK_SET);
    return 0;
}

int32_t ReadPlotData(char* buffer, long length, long* count) {
    *count = 0;
    if (!sSpoolStream || length <= 0) return -1;
    size_t n = std::fread(buffer, 1, (size_t)length, sSpoolStream);
    *count = (long)n;
    return n == 0 ? -1 : 0;
}

int32_t CloseSpoolFile() {
    if (sSpoolStream) {
        std::fclose(sSpoolStream);
        sSpoolStream = nullptr;
        RemovePlatformFile(sSpoolPath);
        sSpoolPath[0] = '\0';
    }
    return 0;
}

void ChangeSpoolFile(FILE* stream, const char* path) {
    sSpoolStream = stream;
    std::snprintf(sSpoolPath, sizeof sSpoolPath, "%s", path ? path : "");
}

// The plot file chosen by the user is written to a temporary file beside it and renamed into place when
// the job has written it completely, so that a failed job never leaves half a plot file under that name.
static char sFileOutTarget[kPathBufferSize] = "";   // UTF-8 path of the chosen file; empty for a host temporary
static char sFileOutWork[kPathBufferSize] = "";     // UTF-8 path of the file being written
// The chosen file's folder, held open while the job writes: a temporary that cannot be renamed into place is
// removed through it even when the folder was moved away meanwhile. -1 for a host temporary.
static int sFileOutFolder = -1;

static void CloseFileOutFolder() {
    if (sFileOutFolder >= 0) close(sFileOutFolder);
    sFileOutFolder = -1;
}

// Removes the file being written, wherever its folder now stands.
static void RemoveFileOutWork() {
    if (unlink(sFileOutWork) == 0 || sFileOutFolder < 0) return;
    const char* slash = std::strrchr(sFileOutWork, '/');
    unlinkat(sFileOutFolder, slash ? slash + 1 : sFileOutWork, 0);
}

// A plot file takes a command at a time, a few bytes each: they gather in a buffer of 256 KiB that goes
// to the stream whole, so that a command costs a copy and the file one write call per buffer.
static constexpr size_t kFileOutBufferSize = 256 * 1024;
static char sFileOutBuffer[kFileOutBufferSize];
static size_t sFileOutFill = 0;

static void LargeFileBuffer(FILE* stream) {
    std::setvbuf(stream, nullptr, _IONBF, 0);
    sFileOutFill = 0;
}

// Hands the gathered bytes to the stream; false when they could not all be written.
static bool FlushFileOutBuffer() {
    const size_t fill = sFileOutFill;
    sFileOutFill = 0;
    return fill == 0 || std::fwrite(sFileOutBuffer, 1, fill, sFileOutStream) == fill;
}

int32_t OpenFileOutFile() {
    ForgetSystemReason();
    int32_t err = WithExceptionFrame([&] {
        if (g->useOutputFileName) {
            FILE* stream = nullptr;
            char path[kPathBufferSize];
            Exception(OpenTemporaryFile(path, sizeof path, &stream));
            sFileOutStream = stream;
            LargeFileBuffer(sFileOutStream);
            sFileOutTarget[0] = '\0';
            std::snprintf(sFileOutWork, sizeof sFileOutWork, "%s", PlatformPathToFileSystem(path).c_str());
            std::snprintf(g->outputFileName, sizeof g->outputFileName, "%s", path);
            return;
        }
        char path[kPathBufferSize] = "";
        if (!PutFileDialog(Tag2Msg("<kFileOutMsg>"), "VLCommand.dat", path)) Exception(kUserCanceledErr);
        std::string target = PlatformPathToFileSystem(path);
        if (target.empty() || target.size() + 9 >= kPathBufferSize) Exception(kUnknownErr);
        // The bytes go to a hidden temporary beside the file, ".NAME.XXXXXX", renamed into place once they
        // are all written. Temporaries a killed job left (of this name, as ".NAME.XXXXXX" or as the
        // "NAME.XXXXXX" of earlier versions) are removed once they stood untouched for a minute.
        PlatformRemoveStaleTemporaries(target, kStaleTemporaryAge, true);
        std::string work = PlatformTemporaryPattern(target);
        int fd = mkstemp(work.data());
        if (fd < 0) {
            NoteSystemReason(kUnknownErr, errno);   // a folder read-only, missing or gone: the alert says which
            Exception(kUnknownErr);
        }
        // mkstemp makes the file private; the plot file gets the permissions a new file of the user gets.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        sFileOutStream = fdopen(fd, "w+b");
        if (!sFileOutStream) {
            close(fd);
            unlink(work.c_str());
            Exception(kUnknownErr);
        }
        LargeFileBuffer(sFileOutStream);
        sFileOutFolder = open(PlatformFolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::snprintf(sFileOutTarget, sizeof sFileOutTarget, "%s", target.c_str());
        std::snprintf(sFileOutWork, sizeof sFileOutWork, "%s", work.c_str());
    });
    if (err) DiscardFileOutFile();
    return err;
}

int32_t WriteFileOutFile(long length, const char* data) {
    if (!sFileOutStream || length < 0) return kUnknownErr;
    if (length == 0) return 0;
    const size_t n = (size_t)length;
    if (n <= kFileOutBufferSize - sFileOutFill) {
        std::memcpy(sFileOutBuffer + sFileOutFill, data, n);
        sFileOutFill += n;
        return 0;
    }
    if (!FlushFileOutBuffer()) return kUnknownErr;
    if (n < kFileOutBufferSize) {
        std::memcpy(sFileOutBuffer, data, n);
        sFileOutFill = n;
        return 0;
    }
    return std::fwrite(data, 1, n, sFileOutStream) == n ? 0 : kUnknownErr;
}

int32_t CloseFileOutFile() {
    if (!sFileOutStream) return 0;
    // A file that could not be written out completely is no plot file: it is removed and the job fails.
    bool written = FlushFileOutBuffer();
    written = std::fflush(sFileOutStream) == 0 && !std::ferror(sFileOutStream) && written;
    written = std::fclose(sFileOutStream) == 0 && written;
    sFileOutStream = nullptr;
    if (written && sFileOutTarget[0] != '\0') {
        written = std::rename(sFileOutWork, sFileOutTarget) == 0;
        if (!written) {
            NoteSystemReason(kUnknownErr, errno);   // the folder vanished or was moved: the alert says so
            RemoveFileOutWork();
        }
    } else if (!written) {
        RemoveFileOutWork();
    }
    CloseFileOutFolder();
    sFileOutTarget[0] = sFileOutWork[0] = '\0';
    return written ? 0 : kUnknownErr;
}

void DiscardFileOutFile() {
    sFileOutFill = 0;
    if (sFileOutStream) {
        std::fclose(sFileOutStream);
        sFileOutStream = nullptr;
        if (sFileOutWork[0] != '\0') RemoveFileOutWork();
    }
    CloseFileOutFolder();
    sFileOutTarget[0] = sFileOutWork[0] = '\0';
}
