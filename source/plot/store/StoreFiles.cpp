// File helpers of the cut-condition store: line and path conversion, replacement through a temporary file.
#include "StoreFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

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

namespace {

constexpr int kMaxLinks = 40;          // as the kernel's own limit on links in one lookup
constexpr int kStaleTemporaryAge = 60;  // seconds untouched before a temporary file counts as left behind

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Report(const char* what, const std::string& path, int error) {
    fprintf(stderr, "Velosta: %s \"%s\": %s\n", what, path.c_str(), strerror(error));
}

// The file a path finally names, following symbolic links (also one whose target does not exist yet).
bool FollowLinks(const std::string& path, std::string* target, int* error) {
    std::string current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = current;
            return true;
        }
        std::vector<char> buffer((size_t)info.st_size > 0 ? (size_t)info.st_size + 1 : 4096);
        ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size());
        if (n < 0 || (size_t)n >= buffer.size()) {
            *error = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        std::string link(buffer.data(), (size_t)n);
        current = link[0] == '/' ? link : FolderOf(current) + "/" + link;
    }
    *error = ELOOP;
    return false;
}

}  // namespace

// Written as editors do: through a symbolic link to its target, with the mode of the file replaced; a
// read-only file (by its mode, even for a user whom the system would let write it) is refused.
bool StoreReplacement::Open(const char* platformPath) {
    Abandon();
    std::string path = StoreFileSystemPath(platformPath);
    if (path.empty()) return false;
    int error = 0;
    if (!FollowLinks(path, &fFinalPath, &error)) {
        Report("cannot write the cut-condition file", path, error);
        return false;
    }
    struct stat info;
    mode_t permissions;
    if (stat(fFinalPath.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            Report("cannot write the cut-condition file", path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
            return false;
        }
        if ((info.st_mode & 0222) == 0 || access(fFinalPath.c_str(), W_OK) != 0) {
            fprintf(stderr, "Velosta: cannot write the cut-condition file \"%s\": the file is read-only\n", path.c_str());
            return false;
        }
        permissions = info.st_mode & 07777;
    } else {
        // The permissions a plain create would give.
        mode_t mask = umask(0);
        umask(mask);
        permissions = 0666 & ~mask;
    }
    std::string pattern = FolderOf(fFinalPath) + "/." + NameOf(fFinalPath) + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        Report("cannot write in the folder", FolderOf(fFinalPath), errno);
        return false;
    }
    fTempPath = pattern;
    if (fchmod(fd, permissions) != 0) Report("cannot set the permissions of", fTempPath, errno);
    fStream = fdopen(fd, "wb");
    if (fStream == nullptr) {
        Report("cannot write the cut-condition file", path, errno);
        close(fd);
        unlink(fTempPath.c_str());
        fTempPath.clear();
        return false;
    }
    return true;
}

bool StoreReplacement::Commit() {
    if (fStream == nullptr) return false;
    errno = 0;
    bool ok = fflush(fStream) == 0 && !ferror(fStream) && fsync(fileno(fStream)) == 0;
    int error = errno;
    if (fclose(fStream) != 0 && ok) ok = false, error = errno;
    fStream = nullptr;
    if (ok && rename(fTempPath.c_str(), fFinalPath.c_str()) != 0) ok = false, error = errno;
    if (!ok) {
        Report("cannot write the cut-condition file", fFinalPath, error ? error : EIO);
        unlink(fTempPath.c_str());
    }
    fTempPath.clear();
    return ok;
}

int StoreRemoveStaleTemporaries(const char* platformPath) {
    std::string path = StoreFileSystemPath(platformPath);
    if (path.empty()) return 0;
    std::string prefix = "." + NameOf(path) + ".";
    DIR* dir = opendir(FolderOf(path).c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    time_t now = time(nullptr);
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool suffix = true;
        for (size_t i = prefix.size(); i < name.size(); ++i) suffix = suffix && isalnum((unsigned char)name[i]);
        std::string full = FolderOf(path) + "/" + name;
        struct stat info;
        if (!suffix || lstat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (now - info.st_mtime < kStaleTemporaryAge) continue;   // perhaps a write in progress
        if (unlink(full.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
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
