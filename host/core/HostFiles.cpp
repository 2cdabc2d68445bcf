// Files the stand-in host writes for the user: replacement through a temporary file, and their errors.
#include "HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace hostfiles {
namespace {

constexpr int kMaxLinks = 40;   // as the kernel's own limit on links in one lookup

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
        if (n < 0) {
            *error = errno;
            return false;
        }
        if ((size_t)n >= buffer.size()) {   // the link changed while it was read
            *error = ENAMETOOLONG;
            return false;
        }
        std::string link(buffer.data(), (size_t)n);
        current = link[0] == '/' ? link : FolderOf(current) + "/" + link;
    }
    *error = ELOOP;
    return false;
}

bool WriteAll(int fd, const std::string& data, int* error) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = n < 0 ? errno : EIO;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

bool IsOurTemporary(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i) {
        char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

std::string FileError(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

std::string TemporaryPattern(const std::string& target) {
    return FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
}

bool ReplaceFile(const std::string& path, const std::string& data, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    int err = 0;
    std::string target;
    if (path.empty()) return fail(FileError("cannot write", path, ENOENT));
    if (!FollowLinks(path, &target, &err)) return fail(FileError("cannot write", path, err));
    mode_t mode;
    struct stat info;
    if (stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return fail(FileError("cannot write", path, EISDIR));
        if (!S_ISREG(info.st_mode)) return fail("cannot write " + path + ": not a regular file");
        // Read-only by its mode even for a user whom the system would let write it.
        if ((info.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)
            return fail("cannot write " + path + ": the file is read-only");
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return fail(FileError("cannot write", path, errno));
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    std::string temp = TemporaryPattern(target);
    int fd = mkstemp(temp.data());
    if (fd < 0) return fail(FileError("cannot write", path, errno));   // the folder's reason
    bool ok = fchmod(fd, mode) == 0 || (err = errno, false);
    ok = ok && WriteAll(fd, data, &err);
    ok = ok && (fsync(fd) == 0 || (err = errno, false));
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    ok = ok && (rename(temp.c_str(), target.c_str()) == 0 || (err = errno, false));
    if (!ok) {
        unlink(temp.c_str());
        return fail(FileError("cannot write", path, err));
    }
    return true;
}

int RemoveStaleTemporaries(const std::string& target, int minAgeSeconds) {
    std::string folder = FolderOf(target);
    std::string prefix = "." + NameOf(target) + ".";
    std::string earlier = NameOf(target) + ".";   // the form of earlier versions, not hidden
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    time_t now = time(nullptr);
    while (struct dirent* e = readdir(dir)) {
        std::string entry = e->d_name;
        if (!IsOurTemporary(entry, prefix) && !IsOurTemporary(entry, earlier)) continue;
        std::string full = folder + "/" + entry;
        struct stat info;
        if (lstat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (now - info.st_mtime < minAgeSeconds) continue;
        if (unlink(full.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

}  // namespace hostfiles
