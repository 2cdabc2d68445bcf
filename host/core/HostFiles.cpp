// Files the stand-in host writes for the user: replacement through a temporary file, and their errors.
#include "HostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileReplacement.h"

namespace hostfiles {
namespace {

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

}  // namespace

int RemoveStaleTemporaries(const std::string& target, int minAgeSeconds) {
    return PlatformRemoveStaleTemporaries(target, minAgeSeconds);
}

std::string FileError(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

bool ReplaceFile(const std::string& path, const std::string& data, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    int err = 0;
    std::string target;
    if (path.empty()) return fail(FileError("cannot write", path, ENOENT));
    if (!PlatformFollowLinks(path, &target, &err)) return fail(FileError("cannot write", path, err));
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
    // What killed writes of this file left beside it goes first: a document saved over and over after such a
    // kill would otherwise keep each of its copies.
    RemoveStaleTemporaries(target);
    std::string temp = PlatformTemporaryPattern(target);
    int fd = mkstemp(temp.data());
    if (fd < 0) return fail(FileError("cannot write", path, errno));  // the folder's reason
    PlatformMarkTemporary(fd);
    bool ok = fchmod(fd, mode) == 0 || (err = errno, false);
    ok = ok && WriteAll(fd, data, &err);
    ok = ok && (fsync(fd) == 0 || (err = errno, false));
    if (ok) PlatformUnmarkTemporary(fd);
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    ok = ok && (rename(temp.c_str(), target.c_str()) == 0 || (err = errno, false));
    if (!ok) {
        unlink(temp.c_str());
        return fail(FileError("cannot write", path, err));
    }
    return true;
}

}  // namespace hostfiles
