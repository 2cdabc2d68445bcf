// Paths, links and temporary files of a replacement through a temporary file.
#include "FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on links in one lookup
// The marker after NAME in a temporary's name, and the attribute that proves a file with it to be ours.
constexpr const char* kTemporaryMarker = ".velosta-tmp.";
constexpr const char* kMarkAttribute = "user.velosta.temporary";
constexpr const char* kMarkValue = "velosta";
constexpr size_t kNameMax = 255;  // bytes in one file name, as on every file system we write to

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

// ".NAME.velosta-tmp.": NAME cut so that the whole name with mkstemp's six letters still fits a file name.
static std::string TemporaryPrefix(const std::string& target) {
    const std::string name = PlatformNameOf(target);
    const size_t room = kNameMax - 1 - std::strlen(kTemporaryMarker) - 6;
    return "." + name.substr(0, room) + kTemporaryMarker;
}

std::string PlatformTemporaryPattern(const std::string& target) {
    return PlatformFolderOf(target) + "/" + TemporaryPrefix(target) + "XXXXXX";
}

bool PlatformMarkTemporary(int fd) {
    flock(fd, LOCK_EX | LOCK_NB);  // held while the descriptor stays open
    return fsetxattr(fd, kMarkAttribute, kMarkValue, std::strlen(kMarkValue), 0) == 0;
}

void PlatformUnmarkTemporary(int fd) { fremovexattr(fd, kMarkAttribute); }

// True when the open file carries the mark of PlatformMarkTemporary.
static bool IsMarked(int fd) {
    char value[16] = "";
    const ssize_t n = fgetxattr(fd, kMarkAttribute, value, sizeof value);
    return n == (ssize_t)std::strlen(kMarkValue) && std::memcmp(value, kMarkValue, (size_t)n) == 0;
}

// Whether a file left in the folder is provably ours and abandoned: a regular file of this user, untouched for
// minAgeSeconds, locked by no process, and marked. Read through one
// descriptor, so that what is judged is the file that stood there when it was opened.
static bool IsAbandonedTemporary(const std::string& path, int minAgeSeconds) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool abandoned = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                     time(nullptr) - info.st_mtime >= minAgeSeconds;
    abandoned = abandoned && !(flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) && IsMarked(fd);
    close(fd);
    return abandoned;
}

// Removes the files of folder named by prefix and six mkstemp letters that IsAbandonedTemporary finds ours.
static int RemoveStaleFiles(const std::string& folder, const std::string& prefix, int minAgeSeconds) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (struct dirent* e = readdir(dir)) {
        const std::string entry = e->d_name;
        if (!IsTemporaryOf(entry, prefix)) continue;
        const std::string full = folder + "/" + entry;
        if (IsAbandonedTemporary(full, minAgeSeconds) && unlink(full.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

int PlatformRemoveStaleTemporaries(const std::string& target, int minAgeSeconds) {
    return RemoveStaleFiles(PlatformFolderOf(target), TemporaryPrefix(target), minAgeSeconds);
}

int PlatformRemoveStaleWorkFiles(const std::string& folder, const std::string& prefix, int minAgeSeconds) {
    return RemoveStaleFiles(folder, prefix, minAgeSeconds);
}

bool PlatformLockWorkFile(int fd) {
    PlatformMarkTemporary(fd);
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}
