// Paths, links and temporary files of a replacement through a temporary file.
#include "FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on links in one lookup

// NAME followed by the six letters or digits that mkstemp puts in place of XXXXXX.
bool IsTemporaryOf(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i) {
        char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

std::string PlatformFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string PlatformNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool PlatformFollowLinks(const std::string& path, std::string* target, int* error) {
    std::string current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = current;
            return true;
        }
        std::vector<char> buffer((size_t)info.st_size > 0 ? (size_t)info.st_size + 1 : 4096);
        ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            *error = errno;
            return false;
        }
        if ((size_t)n >= buffer.size()) {  // the link changed while it was read
            *error = ENAMETOOLONG;
            return false;
        }
        std::string link(buffer.data(), (size_t)n);
        current = link[0] == '/' ? link : PlatformFolderOf(current) + "/" + link;
    }
    *error = ELOOP;
    return false;
}

std::string PlatformTemporaryPattern(const std::string& target) {
    return PlatformFolderOf(target) + "/." + PlatformNameOf(target) + ".XXXXXX";
}

// True when a process holds a lock on the file: a temporary that is still being written or read.
static bool IsLockedByAProcess(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return locked;
}

// Removes the regular files of folder named by one of the prefixes and six mkstemp letters, untouched for
// minAgeSeconds and locked by no process.
static int RemoveStaleFiles(const std::string& folder, const std::vector<std::string>& prefixes, int minAgeSeconds) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    const time_t now = time(nullptr);
    while (struct dirent* e = readdir(dir)) {
        const std::string entry = e->d_name;
        bool matches = false;
        for (const std::string& prefix : prefixes) matches = matches || IsTemporaryOf(entry, prefix);
        if (!matches) continue;
        const std::string full = folder + "/" + entry;
        struct stat info;
        if (lstat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (now - info.st_mtime < minAgeSeconds || IsLockedByAProcess(full)) continue;
        if (unlink(full.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

int PlatformRemoveStaleTemporaries(const std::string& target, int minAgeSeconds, bool alsoUnhidden) {
    std::vector<std::string> prefixes{"." + PlatformNameOf(target) + "."};
    if (alsoUnhidden) prefixes.push_back(PlatformNameOf(target) + ".");
    return RemoveStaleFiles(PlatformFolderOf(target), prefixes, minAgeSeconds);
}

int PlatformRemoveStaleWorkFiles(const std::string& folder, const std::string& prefix, int minAgeSeconds) {
    return RemoveStaleFiles(folder, {prefix}, minAgeSeconds);
}

bool PlatformLockWorkFile(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }
