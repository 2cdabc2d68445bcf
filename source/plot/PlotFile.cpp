// The plot file of a job: written to a temporary beside the chosen file and renamed into place.
#include "FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "CautionDialogs.h"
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
static char sFileOutShown[kPathBufferSize] = "";   // the chosen path as the dialog gave it, for the alerts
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

// The plot file could not be written: the unexpected error, whose alert says so, where and why.
static void NoteFileOutFailure(int systemError, const char* cause = "<kPlotFileWriteErrMsg>") {
    NoteErrorCause(kUnknownErr, cause, systemError, sFileOutShown);
}

static void FileOutNotWritten(int systemError, const char* cause = "<kPlotFileWriteErrMsg>") {
    NoteFileOutFailure(systemError, cause);
    Exception(kUnknownErr);
}

// What stands at the chosen name decides how it is replaced: a symbolic link is written through to its target,
// as a document is saved; a folder, pipe or device is refused; a read-only file is replaced, keeping its mode,
// only when the user says so. Gives the file to write and the mode it gets.
static std::string FileOutTarget(const std::string& chosen, mode_t* mode) {
    std::string target;
    int error = 0;
    if (!PlatformFollowLinks(chosen, &target, &error)) FileOutNotWritten(error);
    struct stat info;
    if (stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) FileOutNotWritten(errno);
        // mkstemp makes the file private; the plot file gets the permissions a new file of the user gets.
        const mode_t mask = umask(0);
        umask(mask);
        *mode = 0666 & ~mask;
        return target;
    }
    if (!S_ISREG(info.st_mode)) FileOutNotWritten(0, "<kPlotFileNotFileMsg>");
    if (((info.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) && !CautionTag("<kPlotFileReadOnlyMsg>"))
        Exception(kUserCanceledErr);
    *mode = info.st_mode & 07777;
    return target;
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
        std::snprintf(sFileOutShown, sizeof sFileOutShown, "%s", path);
        const std::string chosen = PlatformPathToFileSystem(path);
        if (chosen.empty()) Exception(kUnknownErr);
        mode_t mode = 0;
        const std::string target = FileOutTarget(chosen, &mode);
        std::string work = PlatformTemporaryPattern(target);
        if (target.size() >= kPathBufferSize || work.size() >= kPathBufferSize) FileOutNotWritten(ENAMETOOLONG);
        // The bytes go to a marked temporary beside the file, ".NAME.velosta-tmp.XXXXXX", renamed into place
        // once they are all written. Marked temporaries of this name that a killed job left go once they stood
        // untouched for a minute; nothing else of the folder is touched.
        PlatformRemoveStaleTemporaries(target, kStaleTemporaryAge);
        int fd = mkstemp(work.data());
        if (fd < 0) FileOutNotWritten(errno);  // a folder read-only, missing or gone: the alert says which
        PlatformMarkTemporary(fd);
        fchmod(fd, mode);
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
    int reason = written ? 0 : (errno != 0 ? errno : EIO);
    if (written && sFileOutTarget[0] != '\0') PlatformUnmarkTemporary(fileno(sFileOutStream));
    if (std::fclose(sFileOutStream) != 0 && written) written = false, reason = errno;
    sFileOutStream = nullptr;
    if (written && sFileOutTarget[0] != '\0') {
        written = std::rename(sFileOutWork, sFileOutTarget) == 0;
        if (!written) reason = errno;  // the folder vanished or was moved: the alert says so
    }
    if (!written) {
        if (sFileOutTarget[0] != '\0') NoteFileOutFailure(reason);  // a full disk, a size limit, a lost folder
        RemoveFileOutWork();
    }
    CloseFileOutFolder();
    sFileOutTarget[0] = sFileOutWork[0] = sFileOutShown[0] = '\0';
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
    sFileOutTarget[0] = sFileOutWork[0] = sFileOutShown[0] = '\0';
}
