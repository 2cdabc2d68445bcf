// The spool of a job and the plot engine's other work files in the host's temporary folder.
#include "FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileRecords.h"
#include "FileReplacement.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "TextEncoding.h"

static FILE* sSpoolStream = nullptr;
static char sSpoolPath[kPathBufferSize] = "";
// The spool and the other work files of a job in the temporary folder: "VelostaSpool-" and mkstemp's six letters.
constexpr const char* kWorkFilePrefix = "VelostaSpool-";

// Removes a file named by a path in the platform encoding.
static void RemovePlatformFile(const char* path) {
    std::string converted = PlatformPathToFileSystem(path);
    if (!converted.empty()) std::remove(converted.c_str());
}

int32_t OpenTemporaryFile(char* path, size_t size, FILE** stream) {
    *stream = nullptr;
    std::string platformPath;  // the path as it is handed out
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
    PlatformRemoveStaleWorkFiles(PlatformFolderOf(name), kWorkFilePrefix, kPlatformStaleTemporaryAge);
    int fd = mkstemp(name.data());
    if (fd < 0) return kUnknownErr;
    PlatformLockWorkFile(fd);  // held until the stream closes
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

static PlotDataDiversion sDiversion = nullptr;

void DivertPlotData(PlotDataDiversion divert) { sDiversion = divert; }

int32_t WritePlotData(const char* data, long length) {
    if (!sSpoolStream || length < 0) return -1;
    if (length == 0) return 0;
    return sDiversion != nullptr ? sDiversion(data, length) : WritePlotDataNow(data, length);
}

int32_t WritePlotDataNow(const char* data, long length) {
    if (!sSpoolStream || length < 0) return -1;
    if (length == 0) return 0;
    if (std::fwrite(data, 1, (size_t)length, sSpoolStream) == (size_t)length) return 0;
    NoteErrorCause(-1, "<kSpoolWriteErrMsg>", errno);  // a full disk or a size limit: the alert says which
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
