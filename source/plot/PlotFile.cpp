// The plot file of a job: written to a temporary beside the chosen file and renamed into place.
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

static FILE* sFileOutStream = nullptr;

// The plot file chosen by the user is written to a temporary file beside it and renamed into place when
// the job has written it completely, so that a failed job never leaves half a plot file under that name.
static char sFileOutTarget[kPathBufferSize] = "";  // UTF-8 path of the chosen file; empty for a host temporary
static char sFileOutWork[kPathBufferSize] = "";    // UTF-8 path of the file being written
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
        // The bytes go to a marked temporary beside the file, ".NAME.velosta-tmp.XXXXXX", renamed into place
        // once they are all written. Marked temporaries of this name that a killed job left go once they stood
        // untouched for a minute; nothing else of the folder is touched.
        PlatformRemoveStaleTemporaries(target, kStaleTemporaryAge);
        std::string work = PlatformTemporaryPattern(target);
        if (work.size() >= kPathBufferSize) Exception(kUnknownErr);
        int fd = mkstemp(work.data());
        if (fd < 0) {
            NoteSystemReason(kUnknownErr, errno);  // a folder read-only, missing or gone: the alert says which
            Exception(kUnknownErr);
        }
        PlatformMarkTemporary(fd);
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
    if (written && sFileOutTarget[0] != '\0') PlatformUnmarkTemporary(fileno(sFileOutStream));
    written = std::fclose(sFileOutStream) == 0 && written;
    sFileOutStream = nullptr;
    if (written && sFileOutTarget[0] != '\0') {
        written = std::rename(sFileOutWork, sFileOutTarget) == 0;
        if (!written) {
            NoteSystemReason(kUnknownErr, errno);  // the folder vanished or was moved: the alert says so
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
