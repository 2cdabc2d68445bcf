// A file system of a test's own: a size-limited tmpfs (a disk that fills up) or a ramfs (no extended
// attributes), mounted for one child process in a mount namespace of its own, so that no mount of the machine
// changes and nothing stays mounted when the child ends.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace testsupport {

namespace smallfs {

inline bool WriteText(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    close(fd);
    return ok;
}

// A mount namespace for this process: as root directly, otherwise inside a user namespace of its own where the
// user is root (unprivileged users may mount tmpfs and ramfs there). The mounts made in it stay in it.
inline bool EnterOwnMountNamespace() {
    if (unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        WriteText("/proc/self/setgroups", "deny");
        if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return false;
    }
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace smallfs

// Runs body in a child process that sees a new file system of the given type ("tmpfs", "ramfs") and mount
// options ("size=1m") at folder, an empty folder of the caller's. The text body returns comes back in *answer.
// False when the child could not mount it (no right to) or ended otherwise than by returning, with the reason
// in *answer.
inline bool InSmallFileSystem(const char* type, const char* options, const std::string& folder,
                              const std::function<std::string()>& body, std::string* answer) {
    answer->clear();
    int channel[2];
    if (pipe(channel) != 0) return false;
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        *answer = "fork failed";
        return false;
    }
    if (child == 0) {
        close(channel[0]);
        if (!smallfs::EnterOwnMountNamespace() || mount(type, folder.c_str(), type, 0, options) != 0) {
            const std::string reason = std::string("cannot mount a ") + type + ": " + std::strerror(errno);
            if (write(channel[1], reason.data(), reason.size()) < 0) _exit(3);
            _exit(2);
        }
        const std::string text = body();
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(channel[1], text.data() + done, text.size() - done);
            if (n <= 0) _exit(3);
            done += (size_t)n;
        }
        _exit(0);
    }
    close(channel[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) answer->append(buffer, (size_t)n);
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 2)
        *answer += "\n(the child ended with status " + std::to_string(status) + ")";
    return false;
}

}  // namespace testsupport
