// Launches through posix_spawn from a short-lived child: the program started is never a child of ours, so
// none is left defunct however long the host runs without waiting for it. The desktop's opener is waited for
// a while, so that an opener that could not open its target is known.
#include "Launch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "LoopbackGuard.h"

extern char** environ;

static PlatformLaunchHook sHook = nullptr;

void PlatformSetLaunchHook(PlatformLaunchHook hook) { sHook = hook; }

static int sOpenerWaitMilliseconds = 5000;

void PlatformSetOpenerWait(int milliseconds) { sOpenerWaitMilliseconds = milliseconds > 0 ? milliseconds : 5000; }

// The exit status of the short-lived child when the opener it waited for ended in failure; below it, posix_spawn's
// result (errno codes are far smaller).
constexpr int kOpenerFailedStatus = 255;

static long MillisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
}

// Starts argv[0] (searched in PATH when search is set) with the arguments; 0 or an errno code. A child
// spawns the program and leaves with posix_spawn's result as its exit status; the program then belongs to
// the system's reaper, and the wait here is for that child alone. With waitMilliseconds the child first waits
// that long at most for the program to end, and leaves with kOpenerFailedStatus when it ended in failure (an
// opener that found no application for its target); one still running then is taken to have done its work.
// Between fork and _exit the child calls posix_spawn and async-signal-safe functions only, which take no lock
// of the threads that fork left behind.
static int Spawn(const std::vector<std::string>& words, bool search, int waitMilliseconds = 0) {
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) return errno;
    if (child == 0) {
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        pid_t program = 0;
        int err = search ? posix_spawnp(&program, argv[0], nullptr, nullptr, argv.data(), environ)
                         : posix_spawn(&program, argv[0], nullptr, nullptr, argv.data(), environ);
        if (err != 0 || waitMilliseconds <= 0) _exit(err < kOpenerFailedStatus ? err : EINVAL);
        for (;;) {
            int status = 0;
            const pid_t ended = waitpid(program, &status, WNOHANG);
            if (ended == program) _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : kOpenerFailedStatus);
            // A host that ignores SIGCHLD leaves nothing to wait for: the opener's result is not known.
            if ((ended < 0 && errno != EINTR) || MillisecondsSince(start) >= waitMilliseconds) _exit(0);
            const timespec pause{0, 10 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A host that ignores SIGCHLD has its children reaped by the system: their result is lost.
        if (errno == ECHILD) return 0;
        if (errno != EINTR) return errno;
    }
    if (!WIFEXITED(status)) return ECHILD;
    if (WEXITSTATUS(status) == kOpenerFailedStatus) return kPlatformOpenerFailed;
    return WEXITSTATUS(status);
}

// The desktop's opener, gio, else xdg-open where gio is missing or could not open the target.
static int OpenWithDesktop(const char* target) {
    if (target == nullptr || *target == 0) return EINVAL;
    int err = Spawn({"gio", "open", target}, true, sOpenerWaitMilliseconds);
    if (err == ENOENT || err == kPlatformOpenerFailed) {
        const int other = Spawn({"xdg-open", target}, true, sOpenerWaitMilliseconds);
        if (other != ENOENT) err = other;
    }
    return err;
}

int PlatformOpenDocument(const char* path) {
    if (sHook) return sHook(LaunchKind::kOpenDocument, path, nullptr);
    return OpenWithDesktop(path);
}

int PlatformOpenURL(const char* url) {
    if (sHook) return sHook(LaunchKind::kOpenURL, url, nullptr);
    // The browser would fetch it: the loopback guard holds for it as for our own sockets.
    if (!PlatformAddressHostAllowed(url)) return EACCES;
    return OpenWithDesktop(url);
}

std::string PlatformApplicationProgram(const std::string& path) {
    std::string bundle = path;
    while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
    const std::string suffix = ".app";
    if (bundle.size() <= suffix.size() || bundle.compare(bundle.size() - suffix.size(), suffix.size(), suffix) != 0)
        return path;
    size_t slash = bundle.rfind('/');
    std::string name = bundle.substr(slash == std::string::npos ? 0 : slash + 1);
    name.resize(name.size() - suffix.size());
    return bundle + "/Contents/" + name;
}

int PlatformLaunchApplication(const char* program, const char* argument) {
    if (program == nullptr || *program == 0) return EINVAL;
    if (sHook) return sHook(LaunchKind::kLaunchApplication, program, argument);
    std::string executable = PlatformApplicationProgram(program);
    struct stat info;
    if (stat(executable.c_str(), &info) != 0) return ENOENT;
    if (!S_ISREG(info.st_mode) || access(executable.c_str(), X_OK) != 0) return EACCES;
    std::vector<std::string> words{executable};
    if (argument != nullptr) words.push_back(argument);
    return Spawn(words, false);
}
