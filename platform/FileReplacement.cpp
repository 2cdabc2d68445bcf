// Paths, links and temporary files of a replacement through a temporary file.
#include "FileReplacement.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

namespace {

constexpr int kMaxLinks = 40;   // as the kernel's own limit on links in one lookup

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
        if ((size_t)n >= buffer.size()) {   // the link changed while it was read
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

int PlatformRemoveStaleTemporaries(const std::string& target, int minAgeSeconds, bool alsoUnhidden) {
    const std::string folder = PlatformFolderOf(target);
    const std::string hidden = "." + PlatformNameOf(target) + ".";
    const std::string unhidden = PlatformNameOf(target) + ".";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    const time_t now = time(nullptr);
    while (struct dirent* e = readdir(dir)) {
        const std::string entry = e->d_name;
        if (!IsTemporaryOf(entry, hidden) && !(alsoUnhidden && IsTemporaryOf(entry, unhidden))) continue;
        const std::string full = folder + "/" + entry;
        struct stat info;
        if (lstat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (now - info.st_mtime < minAgeSeconds) continue;
        if (unlink(full.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}
