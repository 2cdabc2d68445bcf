// Spool file, plot file and the path and text services that several subsystems share.
#include "FileIO.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "TextEncoding.h"

static FILE* sSpoolStream = nullptr;
static char sSpoolPath[kPathBufferSize] = "";
static FILE* sFileOutStream = nullptr;

int32_t ConvertText(ConvertType type, const std::string& in, std::string& out) {
    char language[64] = "";
    int32_t err = GetOSLanguage(language, sizeof language);
    if (err) return err;
    const char* eightBit = PlatformEncodingForLanguage(language);
    const char* from = type == kConvertFromUTF8 ? kPlatformEncodingUTF8 : eightBit;
    const char* to = type == kConvertFromUTF8 ? eightBit : kPlatformEncodingUTF8;
    char buffer[kPathBufferSize];
    size_t written = 0;
    // The terminating zero goes through the converter too, so a result that fills the buffer
    // without room for it fails instead of being cut.
    int result = PlatformConvertEncoding(from, to, in.c_str(), in.size() + 1, buffer, sizeof buffer, &written);
    if (result != 0) return -result;
    if (written == 0 || buffer[written - 1] != '\0') return kUnknownErr;
    out.assign(buffer);
    return 0;
}

// The host's file paths are UTF-8 (its platform encoding); a path that is not valid UTF-8 comes
// from the 8-bit encoding of the OS language and is converted.
static bool IsValidUTF8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        size_t extra;
        if (c < 0x80) extra = 0;
        else if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c >= 0xE0 && c <= 0xEF) extra = 2;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        if (i + extra >= s.size() && extra > 0) return false;
        for (size_t k = 1; k <= extra; k++)
            if (((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// Returns false for an empty path or one that cannot be converted.
static bool PlatformPathToUTF8(const char* path, std::string& out) {
    out.clear();
    if (!path || !*path) return false;
    std::string in(path);
    if (IsValidUTF8(in)) {
        out = in;
        return true;
    }
    return ConvertText(kConvertToUTF8, in, out) == 0 && !out.empty();
}

FILE* MyOpen(const char* path, const char* mode) {
    std::string converted;
    if (!PlatformPathToUTF8(path, converted)) return nullptr;
    return std::fopen(converted.c_str(), mode);
}

// Removes a file named by a path in the platform encoding.
static void RemovePlatformFile(const char* path) {
    std::string converted;
    if (PlatformPathToUTF8(path, converted)) std::remove(converted.c_str());
}

int32_t OpenTemporaryFile(char* path, size_t size, FILE** stream) {
    *stream = nullptr;
    char folder[kPathBufferSize] = "";
    if (!sAIFolders || sAIFolders->FindFolder(kAITemporaryFolderType, true, folder, sizeof folder) != 0)
        return kUnknownErr;
    std::string utf8Folder;
    if (!PlatformPathToUTF8(folder, utf8Folder)) return kUnknownErr;
    std::string pattern = utf8Folder + "/VelostaXXXXXX";
    if (pattern.size() >= kPathBufferSize) return kUnknownErr;
    std::string name(pattern);
    int fd = mkstemp(name.data());
    if (fd < 0) return kUnknownErr;
    // The host's platform encoding is UTF-8: the name is handed out as it stands.
    const std::string& platformPath = name;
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

int32_t OpenSpoolFile() {
    int32_t err = WithExceptionFrame([&] {
        FILE* stream = nullptr;
        char path[kPathBufferSize];
        Exception(OpenTemporaryFile(path, sizeof path, &stream));
        sSpoolStream = stream;
        std::memcpy(sSpoolPath, path, sizeof sSpoolPath);
    });
    if (err) CloseSpoolFile();
    return err;
}

int32_t WritePlotData(const char* data, long length) {
    if (!sSpoolStream || length < 0) return -1;
    if (length == 0) return 0;
    return std::fwrite(data, 1, (size_t)length, sSpoolStream) == (size_t)length ? 0 : -1;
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

int32_t OpenFileOutFile() {
    int32_t err = WithExceptionFrame([&] {
        if (g->useOutputFileName) {
            FILE* stream = nullptr;
            char path[kPathBufferSize];
            Exception(OpenTemporaryFile(path, sizeof path, &stream));
            sFileOutStream = stream;
            std::snprintf(g->outputFileName, sizeof g->outputFileName, "%s", path);
            return;
        }
        char path[kPathBufferSize] = "";
        if (!PutFileDialog(Tag2Msg("<kFileOutMsg>"), "VLCommand.dat", path)) Exception(kUserCanceledErr);
        sFileOutStream = MyOpen(path, "w+b");
        if (!sFileOutStream) Exception(kUnknownErr);
    });
    if (err) CloseFileOutFile();
    return err;
}

int32_t WriteFileOutFile(long length, const char* data) {
    if (!sFileOutStream || length < 0) return kUnknownErr;
    if (length == 0) return 0;
    return std::fwrite(data, 1, (size_t)length, sFileOutStream) == (size_t)length ? 0 : kUnknownErr;
}

int32_t CloseFileOutFile() {
    if (sFileOutStream) {
        std::fclose(sFileOutStream);
        sFileOutStream = nullptr;
    }
    return 0;
}
