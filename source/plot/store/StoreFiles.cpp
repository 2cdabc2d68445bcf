// File helpers of the cut-condition store: line and path conversion, replacement through a temporary file.
#include "StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "TextConversion.h"

int32_t StoreConvertText(int direction, const std::string& in, std::string& out) {
    std::string converted;
    int32_t err = direction == kStoreFromUTF8 ? UTF8ToEightBit(in, converted) : EightBitToUTF8(in, converted);
    if (err != 0) return err;
    if (converted.size() >= kPathBufferSize) return -E2BIG;   // a line or path holds at most 1023 bytes
    out = std::move(converted);
    return 0;
}

std::string StoreFileSystemPath(const char* path) { return PlatformPathToFileSystem(path); }

FILE* StoreOpen(const char* path, const char* mode) { return MyOpen(path, mode); }

bool StoreFileExists(const char* platformPath) {
    std::string converted = StoreFileSystemPath(platformPath);
    struct stat info;
    return !converted.empty() && stat(converted.c_str(), &info) == 0;
}

bool StoreReplacement::Open(const char* platformPath) {
    Abandon();
    fFinalPath = StoreFileSystemPath(platformPath);
    if (fFinalPath.empty()) return false;
    size_t slash = fFinalPath.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : fFinalPath.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? fFinalPath : fFinalPath.substr(slash + 1);
    std::string pattern = folder + "." + name + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    fTempPath = pattern;
    // The new file gets the old one's permissions, or those a plain create would give.
    struct stat info;
    mode_t permissions;
    if (stat(fFinalPath.c_str(), &info) == 0) {
        permissions = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        permissions = 0666 & ~mask;
    }
    fchmod(fd, permissions);
    fStream = fdopen(fd, "wb");
    if (fStream == nullptr) {
        close(fd);
        unlink(fTempPath.c_str());
        fTempPath.clear();
        return false;
    }
    return true;
}

bool StoreReplacement::Commit() {
    if (fStream == nullptr) return false;
    bool ok = fflush(fStream) == 0 && !ferror(fStream) && fsync(fileno(fStream)) == 0;
    ok = (fclose(fStream) == 0) && ok;
    fStream = nullptr;
    if (ok) ok = rename(fTempPath.c_str(), fFinalPath.c_str()) == 0;
    if (!ok) unlink(fTempPath.c_str());
    fTempPath.clear();
    return ok;
}

void StoreReplacement::Abandon() {
    if (fStream != nullptr) {
        fclose(fStream);
        fStream = nullptr;
    }
    if (!fTempPath.empty()) {
        unlink(fTempPath.c_str());
        fTempPath.clear();
    }
}

bool StoreSetAsideUnreadable(const char* platformPath) {
    std::string path = StoreFileSystemPath(platformPath);
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) return true;   // nothing there to keep
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".unreadable-" + std::to_string(n);
        // link() refuses an existing name, so an earlier kept file is never replaced.
        if (link(path.c_str(), aside.c_str()) == 0) {
            unlink(path.c_str());
            fprintf(stderr, "Velosta: the cut-condition file \"%s\" could not be read; it was kept as \"%s\".\n",
                    path.c_str(), aside.c_str());
            return true;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: rename, once the name is known to be free.
        struct stat taken;
        if (stat(aside.c_str(), &taken) != 0 && rename(path.c_str(), aside.c_str()) == 0) {
            fprintf(stderr, "Velosta: the cut-condition file \"%s\" could not be read; it was kept as \"%s\".\n",
                    path.c_str(), aside.c_str());
            return true;
        }
        break;
    }
    fprintf(stderr, "Velosta: the cut-condition file \"%s\" could not be read and could not be set aside; "
                    "it will not be overwritten.\n", path.c_str());
    return false;
}
