// The plot file of a job: written to a temporary beside the chosen file and renamed into place.
#include "FileIO.h"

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
static PlatformReplacement sFileOutReplacement;       // none under way for a host temporary
static char sFileOutTemporary[kPathBufferSize] = "";  // UTF-8 path of a host temporary plot file
static char sFileOutShown[kPathBufferSize] = "";      // the chosen path as the dialog gave it, for the alerts

static bool ReplacingChosenFile() { return !sFileOutReplacement.temporary.empty(); }

// A plot file takes a command at a time, a few bytes each: they gather in a buffer of 256 KiB that goes
// to the stream whole, so that a command costs a copy and the file one write call per buffer.
static constexpr size_t kFileOutBufferSize = 256 * 1024;
static char sFileOutBuffer[kFileOutBufferSize];
static size_t sFileOutFill = 0;

static void LargeFileBuffer(FILE* stream) {
    std::setvbuf(stream, nullptr, _IONBF, 0);
    sFileOutFill = 0;
}

// Writes bytes to the stream: 0, or the system's reason when they could not all be written.
static int WriteFileOutStream(const char* data, size_t size) {
    errno = 0;
    if (std::fwrite(data, 1, size, sFileOutStream) == size) return 0;
    return errno != 0 ? errno : EIO;
}

// Hands the gathered bytes to the stream: 0 or the system's reason.
static int FlushFileOutBuffer() {
    const size_t fill = sFileOutFill;
    sFileOutFill = 0;
    return fill == 0 ? 0 : WriteFileOutStream(sFileOutBuffer, fill);
}

// The plot file could not be written: the unexpected error, whose alert says so, where and why.
static void NoteFileOutFailure(int systemError, const char* cause = "<kPlotFileWriteErrMsg>") {
    NoteErrorCause(kUnknownErr, cause, systemError, sFileOutShown);
}

static void FileOutNotWritten(int systemError, const char* cause = "<kPlotFileWriteErrMsg>") {
    NoteFileOutFailure(systemError, cause);
    Exception(kUnknownErr);
}

// A write that failed: the job ends with kUnknownErr, and for a chosen file its alert says where and why (a full
// disk, a size limit) at whatever point of the job the write failed.
static int32_t FileOutWriteFailed(int reason) {
    if (ReplacingChosenFile()) NoteFileOutFailure(reason);
    return kUnknownErr;
}

// What stands at the chosen name decides how it is replaced: a symbolic link is written through to its target,
// as a document is saved; a folder, pipe or device is refused; a read-only file is replaced, keeping its mode,
// only when the user says so.
static void BeginFileOutReplacement(const std::string& chosen) {
    int error = PlatformBeginReplacement(chosen, &sFileOutReplacement);
    if (error == kPlatformReadOnlyFile) {
        if (!CautionTag("<kPlotFileReadOnlyMsg>")) Exception(kUserCanceledErr);
        error = PlatformBeginReplacement(chosen, &sFileOutReplacement, kPlatformReplaceReadOnly);
    }
    if (error == EISDIR || error == kPlatformNotAFile) FileOutNotWritten(0, "<kPlotFileNotFileMsg>");
    if (error != 0) FileOutNotWritten(error);  // a folder read-only, missing or gone: the alert says which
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
            std::snprintf(sFileOutTemporary, sizeof sFileOutTemporary, "%s", PlatformPathToFileSystem(path).c_str());
            std::snprintf(g->outputFileName, sizeof g->outputFileName, "%s", path);
            return;
        }
        char path[kPathBufferSize] = "";
        if (!PutFileDialog(Tag2Msg("<kFileOutMsg>"), "VLCommand.dat", path)) Exception(kUserCanceledErr);
        std::snprintf(sFileOutShown, sizeof sFileOutShown, "%s", path);
        const std::string chosen = PlatformPathToFileSystem(path);
        if (chosen.empty()) Exception(kUnknownErr);
        // The bytes go to a temporary beside the file, ".NAME.velosta-tmp.XXXXXX", renamed into place once they
        // are all written. Temporaries of this name that a killed job left go once they stood untouched for a
        // minute; nothing else of the folder is touched.
        BeginFileOutReplacement(chosen);
        sFileOutStream = PlatformReplacementStream(&sFileOutReplacement);
        if (!sFileOutStream) FileOutNotWritten(errno);
        LargeFileBuffer(sFileOutStream);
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
    if (const int reason = FlushFileOutBuffer()) return FileOutWriteFailed(reason);
    if (n < kFileOutBufferSize) {
        std::memcpy(sFileOutBuffer, data, n);
        sFileOutFill = n;
        return 0;
    }
    const int reason = WriteFileOutStream(data, n);
    return reason == 0 ? 0 : FileOutWriteFailed(reason);
}

int32_t CloseFileOutFile() {
    if (!sFileOutStream) return 0;
    // A file that could not be written out completely is no plot file: it is removed and the job fails.
    int reason = FlushFileOutBuffer();
    if (ReplacingChosenFile()) {
        sFileOutStream = nullptr;  // the replacement's own stream: the commit flushes and closes it
        if (reason == 0) reason = PlatformCommitReplacement(&sFileOutReplacement);
        if (reason != 0) NoteFileOutFailure(reason);  // a full disk, a size limit, a lost folder
        PlatformAbandonReplacement(&sFileOutReplacement);
    } else {
        errno = 0;
        if (reason == 0 && (std::fflush(sFileOutStream) != 0 || std::ferror(sFileOutStream)))
            reason = errno != 0 ? errno : EIO;
        if (std::fclose(sFileOutStream) != 0 && reason == 0) reason = errno;
        sFileOutStream = nullptr;
        if (reason != 0) unlink(sFileOutTemporary);
    }
    sFileOutTemporary[0] = sFileOutShown[0] = '\0';
    return reason == 0 ? 0 : kUnknownErr;
}

void DiscardFileOutFile() {
    sFileOutFill = 0;
    if (sFileOutStream && !ReplacingChosenFile()) {
        std::fclose(sFileOutStream);
        if (sFileOutTemporary[0] != '\0') unlink(sFileOutTemporary);
    }
    sFileOutStream = nullptr;
    PlatformAbandonReplacement(&sFileOutReplacement);
    sFileOutTemporary[0] = sFileOutShown[0] = '\0';
}
