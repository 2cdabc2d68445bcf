// Folders of the stand-in host: its application, plug-ins and preference folders, and a temporary
// folder per run that is removed when the host quits.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "AIFolders.h"
#include "HostServices.h"

// Set only by HostSetPluginsFolder and returned as it is for kAIPluginsFolderType; while it is
// empty, FindFolder refuses that type.
static std::string sPluginsFolder;
// Empty until HostTemporaryFolder first succeeds, and again after HostResetFolders; an empty value
// means the folder is made on the next request.
static std::string sTemporaryFolder;

void HostSetPluginsFolder(const std::string& folder) { sPluginsFolder = folder; }
const std::string& HostPluginsFolder() { return sPluginsFolder; }

static int sTemporaryFolderLock = -1;  // held (flock) while the run's temporary folder is in use
constexpr const char* kTemporaryFolderPrefix = "vhost-";
constexpr int kStaleFolderAge = 60;  // seconds untouched before a folder of another run counts as left

// Removes a folder and what it holds; symbolic links are removed, never followed.
static void RemoveTree(const std::string& path) {
    // Errors are ignored throughout: an entry that cannot be listed or removed stays, and the
    // rmdir of its parent then fails without a report.
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* entry = readdir(dir)) {
                if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
                RemoveTree(path + "/" + entry->d_name);
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// Folders of runs that were killed: "vhost-" and mkdtemp's six letters, of this user, untouched for a minute
// and locked by no running host.
static void RemoveStaleTemporaryFolders(const std::string& base) {
    DIR* dir = opendir(base.c_str());
    if (!dir) return;
    const time_t now = time(nullptr);
    const size_t prefix = std::strlen(kTemporaryFolderPrefix);
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The name must be exactly the prefix plus six characters, twelve in all (e.g.
        // "vhost-a1B2c3"), so other names that begin with "vhost-" are skipped.
        if (name.size() != prefix + 6 || name.compare(0, prefix, kTemporaryFolderPrefix) != 0) continue;
        const std::string path = base + "/" + name;
        struct stat info;
        // lstat makes a symbolic link with such a name count as no folder, so it is skipped;
        // folders of other users are skipped as well.
        if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) continue;
        if (now - info.st_mtime < kStaleFolderAge) continue;
        int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A non-blocking exclusive lock succeeds only when no running host holds this folder
        // locked through HostTemporaryFolder; closing fd afterwards releases the lock taken here.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveTree(path);
        close(fd);
    }
    closedir(dir);
}

const std::string& HostTemporaryFolder() {
    // The folder is created once, on first use; TMPDIR is used only when it is an absolute path,
    // else /tmp, and folders left by killed runs are cleared before this run's own is made.
    if (sTemporaryFolder.empty()) {
        const char* base = std::getenv("TMPDIR");
        const std::string folder = base && *base == '/' ? base : "/tmp";
        RemoveStaleTemporaryFolders(folder);
        std::string pattern = folder + "/" + kTemporaryFolderPrefix + "XXXXXX";
        // mkdtemp replaces the six X in place, so pattern then holds the real path; on failure
        // sTemporaryFolder stays empty and the next call tries again.
        if (mkdtemp(pattern.data())) {
            sTemporaryFolder = pattern;
            sTemporaryFolderLock = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sTemporaryFolderLock >= 0) flock(sTemporaryFolderLock, LOCK_EX | LOCK_NB);
        }
    }
    return sTemporaryFolder;
}

void HostResetFolders() {
    // The tree is removed while the lock is still held, and only then is the descriptor closed;
    // after this, the next HostTemporaryFolder call makes a fresh folder.
    if (!sTemporaryFolder.empty()) RemoveTree(sTemporaryFolder);
    sTemporaryFolder.clear();
    if (sTemporaryFolderLock >= 0) close(sTemporaryFolderLock);
    sTemporaryFolderLock = -1;
    sPluginsFolder.clear();
}

static std::string FolderOf(AIFolderType type) {
    switch (type) {
        case kAIApplicationFolderType: {
            char exe[PATH_MAX];
            // readlink writes no terminator, so the length n builds the string; the folder is
            // everything before the last slash, e.g. "/opt/v/bin/host" gives "/opt/v/bin".
            ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
            if (n <= 0) return {};
            std::string path(exe, (size_t)n);
            return path.substr(0, path.rfind('/'));
        }
        case kAITemporaryFolderType: return HostTemporaryFolder();
        case kAIPluginsFolderType: return sPluginsFolder;
        case kAIPreferencesFolderType: {
            std::string file = HostPreferenceFile();
            // The preference folder is the one that holds HostPreferenceFile; an empty file name
            // gives an empty result, which FindFolder refuses.
            return file.empty() ? file : file.substr(0, file.rfind('/'));
        }
    }
    return {};
}

static ASErr CopyOut(const std::string& text, char* path, size_t size) {
    // size must count the terminator: "/tmp" needs at least 5 bytes; with a shorter buffer nothing
    // is written and the call fails.
    if (!path || size == 0 || text.size() + 1 > size) return kSPBadParameterError;
    std::memcpy(path, text.c_str(), text.size() + 1);
    return kNoErr;
}

static ASErr FoldersFindFolder(AIFolderType type, ASBoolean create, char* path, size_t size) {
    std::string folder = FolderOf(type);
    if (folder.empty()) return kSPBadParameterError;
    // Creation is attempted with mode 0700 and its result is ignored; a folder that already exists
    // is left as it is.
    if (create) mkdir(folder.c_str(), 0700);
    return CopyOut(folder, path, size);
}

static ASErr FoldersGetFileName(AIFolderType type, char* path, size_t size) {
    if (type != kAITemporaryFolderType) return kSPBadParameterError;  // files are only made among temporaries
    std::string folder = FolderOf(type);
    if (folder.empty()) return kSPBadParameterError;
    std::string name = folder + "/file-XXXXXX";
    // mkstemp creates the file itself, empty, inside the run's temporary folder, so the name is
    // already taken when it is returned; the descriptor is closed here and the file goes with the
    // folder in HostResetFolders.
    int fd = mkstemp(name.data());
    if (fd < 0) return kSPBadParameterError;
    close(fd);
    return CopyOut(name, path, size);
}

static const AIFoldersSuite sAIFolders = {
    .FindFolder = FoldersFindFolder,
    .GetFileName = FoldersGetFileName,
};

void HostInstallFolders(HostSuiteRegistry& r) { r.AddSuite(kAIFoldersSuite, kAIFoldersSuiteVersion, &sAIFolders); }
