// Launches through posix_spawn from a short-lived child: the program started is never a child of ours, so
// none is left defunct however long the host runs without waiting for it.
#include "Launch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

#include "LoopbackGuard.h"

extern char** environ;

static PlatformLaunchHook sHook = nullptr;

void PlatformSetLaunchHook(PlatformLaunchHook hook) { sHook = hook; }

// Starts argv[0] (searched in PATH when search is set) with the arguments; 0 or an errno code. A child
// spawns the program and leaves at once with posix_spawn's result as its exit status; the program then
// belongs to the system's reaper, and the brief wait here is for that child alone. Between fork and _exit
// the child calls posix_spawn only, which takes no lock of the threads that fork left behind.
static int Spawn(const std::vector<std::string>& words, bool search) {
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) return errno;
    if (child == 0) {
        pid_t program = 0;
        int err = search ? posix_spawnp(&program, argv[0], nullptr, nullptr, argv.data(), environ)
                         : posix_spawn(&program, argv[0], nullptr, nullptr, argv.data(), environ);
        _exit(err < 256 ? err : EINVAL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A host that ignores SIGCHLD has its children reaped by the system: their result is lost.
        if (errno == ECHILD) return 0;
        if (errno != EINTR) return errno;
    }
    if (!WIFEXITED(status)) return ECHILD;
    return WEXITSTATUS(status);
}

static int OpenWithDesktop(const char* target) {
    if (target == nullptr || *target == 0) return EINVAL;
    int err = Spawn({"gio", "open", target}, true);
    if (err == ENOENT) err = Spawn({"xdg-open", target}, true);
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
