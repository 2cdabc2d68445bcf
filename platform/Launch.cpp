// Launches through posix_spawn; children are reaped at the next launch so that none stays a zombie.
#include "Launch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

static PlatformLaunchHook sHook = nullptr;
static std::vector<pid_t> sChildren;

void PlatformSetLaunchHook(PlatformLaunchHook hook) { sHook = hook; }

static void ReapChildren() {
    for (size_t i = 0; i < sChildren.size();) {
        int status = 0;
        pid_t done = waitpid(sChildren[i], &status, WNOHANG);
        if (done == sChildren[i] || (done < 0 && errno == ECHILD))
            sChildren.erase(sChildren.begin() + (long)i);
        else
            ++i;
    }
}

// Starts argv[0] (searched in PATH when search is set) with the arguments; 0 or an errno code.
static int Spawn(const std::vector<std::string>& words, bool search) {
    ReapChildren();
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    int err = search ? posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ)
                     : posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (err == 0) sChildren.push_back(child);
    return err;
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
