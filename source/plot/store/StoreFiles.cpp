// File helpers of the cut-condition store: line and path conversion, replacement through a temporary file.
#include "StoreFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "FileReplacement.h"
#include "TextConversion.h"

int32_t StoreConvertText(int direction, const std::string& in, std::string& out) {
    std::string converted;
    int32_t err = direction == kStoreFromUTF8 ? UTF8ToEightBit(in, converted) : EightBitToUTF8(in, converted);
    if (err != 0) return err;
    if (converted.size() >= kPathBufferSize) return -E2BIG;  // a line or path holds at most 1023 bytes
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

namespace {

void Report(const char* what, const std::string& path, int error) {
    fprintf(stderr, "Velosta: %s \"%s\": %s\n", what, path.c_str(), strerror(error));
}

}  // namespace

// Written as editors do: through a symbolic link to its target, with the mode of the file replaced; a
// read-only file (by its mode, even for a user whom the system would let write it) is refused.
bool StoreReplacement::Open(const char* platformPath) {
    Abandon();
    std::string path = StoreFileSystemPath(platformPath);
    if (path.empty()) return false;
    const int error = PlatformBeginReplacement(path, &fReplacement);
    if (error != 0)
        fprintf(stderr, "Velosta: cannot write the cut-condition file \"%s\": %s\n", path.c_str(),
                PlatformReplacementReason(error).c_str());
    if (error == 0 && Stream() == nullptr) {
        Report("cannot write the cut-condition file", path, errno);
        Abandon();
        return false;
    }
    return error == 0;
}

FILE* StoreReplacement::Stream() { return PlatformReplacementStream(&fReplacement); }

bool StoreReplacement::Commit() {
    if (fReplacement.temporary.empty()) return false;
    const std::string target = fReplacement.target;
    const int error = PlatformCommitReplacement(&fReplacement);
    if (error != 0) Report("cannot write the cut-condition file", target, error);
    return error == 0;
}

int StoreRemoveStaleTemporaries(const char* platformPath) {
    std::string path = StoreFileSystemPath(platformPath);
    return path.empty() ? 0 : PlatformRemoveStaleTemporaries(path);
}

void StoreReplacement::Abandon() { PlatformAbandonReplacement(&fReplacement); }

bool StoreSetAsideUnreadable(const char* platformPath, std::string* keptAs) {
    std::string path = StoreFileSystemPath(platformPath);
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) return true;  // nothing there to keep
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".unreadable-" + std::to_string(n);
        // link() refuses an existing name, so an earlier kept file is never replaced.
        if (link(path.c_str(), aside.c_str()) == 0) {
            unlink(path.c_str());
            fprintf(stderr, "Velosta: the cut-condition file \"%s\" could not be read; it was kept as \"%s\".\n",
                    path.c_str(), aside.c_str());
            if (keptAs != nullptr) *keptAs = aside;
            return true;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: rename, once the name is known to be free.
        struct stat taken;
        if (stat(aside.c_str(), &taken) != 0 && rename(path.c_str(), aside.c_str()) == 0) {
            fprintf(stderr, "Velosta: the cut-condition file \"%s\" could not be read; it was kept as \"%s\".\n",
                    path.c_str(), aside.c_str());
            if (keptAs != nullptr) *keptAs = aside;
            return true;
        }
        break;
    }
    fprintf(stderr,
            "Velosta: the cut-condition file \"%s\" could not be read and could not be set aside; "
            "it will not be overwritten.\n",
            path.c_str());
    return false;
}

std::vector<std::string> StoreSetAsideFiles(const char* platformPath) {
    std::vector<std::string> found;
    std::string path = StoreFileSystemPath(platformPath);
    if (path.empty()) return found;
    // The numbers are given from 1 upward; a few missing ones (removed by the user) do not end the search.
    struct stat info;
    for (int n = 1, missing = 0; n < 1000 && missing < 10; ++n) {
        std::string aside = path + ".unreadable-" + std::to_string(n);
        if (stat(aside.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            found.insert(found.begin(), aside);
            missing = 0;
        } else {
            ++missing;
        }
    }
    return found;
}

bool StoreRestoreSetAside(const std::string& asidePath, const char* platformPath) {
    std::string path = StoreFileSystemPath(platformPath);
    if (path.empty()) return false;
    // link() refuses a name that is taken: a file written meanwhile is never replaced.
    if (link(asidePath.c_str(), path.c_str()) == 0) {
        unlink(asidePath.c_str());
    } else {
        struct stat taken;
        if (errno == EEXIST || stat(path.c_str(), &taken) == 0 || rename(asidePath.c_str(), path.c_str()) != 0)
            return false;
    }
    fprintf(stderr, "Velosta: the cut-condition file \"%s\" can be read again; it was put back as \"%s\".\n",
            asidePath.c_str(), path.c_str());
    return true;
}
