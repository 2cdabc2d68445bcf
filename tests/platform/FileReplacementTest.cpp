// The one replacement of a file through a temporary beside it: what stands at the chosen name, a write killed
// midway, a full disk, and the sweep of what killed writes left, on a plain folder and on a ramfs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "ChildProcesses.h"
#include "FileReplacement.h"
#include "SmallFileSystem.h"

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;

namespace {

// A fresh folder of the test's own, removed with all it holds.
struct Folder {
    std::string path;
    // `base`: where it is made (a folder in memory, /dev/shm, makes a save cost no disk sync).
    explicit Folder(const std::string& base = "/tmp") {
        std::string pattern = base + "/velosta-replace-XXXXXX";
        path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    ASSERT_EQ(fchmod(fd, mode), 0);
    close(fd);
}

bool MakeOld(const std::string& path) {
    struct timeval old[2];
    gettimeofday(&old[0], nullptr);
    old[0].tv_sec -= 2 * 3600;
    old[1] = old[0];
    return utimes(path.c_str(), old) == 0;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

std::set<std::string> Temporaries(const std::string& folder) {
    std::set<std::string> found;
    for (const std::string& name : Entries(folder))
        if (name.find(".velosta-tmp.") != std::string::npos) found.insert(name);
    return found;
}

mode_t ModeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Begins, writes and commits; 0 or where it stopped.
int Replace(const std::string& path, const std::string& bytes, int options = 0) {
    PlatformReplacement r;
    int error = PlatformBeginReplacement(path, &r, options);
    if (error == 0) error = PlatformWriteReplacement(&r, bytes.data(), bytes.size());
    if (error == 0) error = PlatformCommitReplacement(&r);
    PlatformAbandonReplacement(&r);
    return error;
}

}  // namespace

// Whatever stands at the chosen name: a file is replaced whole with the mode it had (a new one gets the mode a
// plain create gives, the process's umask unchanged); a link is written through to its target, also one whose
// target does not exist yet; a folder, a pipe and a device are refused, and so is a read-only file unless the
// caller allows it. No temporary stays in any case.
TEST(FileReplacement, ReplacesOnlyARegularFileThroughLinksKeepingItsMode) {
    Folder folder;
    const std::string here = folder.path + "/here", there = folder.path + "/there";
    fs::create_directories(here);
    fs::create_directories(there);
    const mode_t savedMask = umask(027);
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string chosen;
        int options;
        int result;
        std::string written;  // the file that then holds the bytes
        mode_t mode;
    };
    const Case cases[] = {
        {"new file", [] {}, here + "/new.plt", 0, 0, here + "/new.plt", 0640},
        {"new file, private", [] {}, here + "/private.xml", kPlatformCreatePrivate, 0, here + "/private.xml", 0600},
        {"existing file, private: its mode kept", [&] { WriteFile(here + "/shared.xml", "old", 0644); },
         here + "/shared.xml", kPlatformCreatePrivate, 0, here + "/shared.xml", 0644},
        {"existing file and its mode", [&] { WriteFile(here + "/old.plt", "old", 0604); }, here + "/old.plt", 0, 0,
         here + "/old.plt", 0604},
        {"symlink",
         [&] {
             WriteFile(there + "/target.plt", "old", 0660);
             fs::create_symlink(there + "/target.plt", here + "/link.plt");
         },
         here + "/link.plt", 0, 0, there + "/target.plt", 0660},
        {"dangling symlink", [&] { fs::create_symlink("../there/missing.plt", here + "/dangling.plt"); },
         here + "/dangling.plt", 0, 0, there + "/missing.plt", 0640},
        {"folder", [&] { fs::create_directories(here + "/folder"); }, here + "/folder", 0, EISDIR, "", 0},
        {"FIFO", [&] { ASSERT_EQ(mkfifo((here + "/fifo").c_str(), 0600), 0); }, here + "/fifo", 0, kPlatformNotAFile,
         "", 0},
        {"device", [&] { fs::create_symlink("/dev/null", here + "/device"); }, here + "/device", 0, kPlatformNotAFile,
         "", 0},
        {"read-only", [&] { WriteFile(here + "/locked.plt", "old", 0444); }, here + "/locked.plt", 0,
         kPlatformReadOnlyFile, "", 0},
        {"read-only, allowed", [&] { WriteFile(here + "/allowed.plt", "old", 0444); }, here + "/allowed.plt",
         kPlatformReplaceReadOnly, 0, here + "/allowed.plt", 0444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const std::set<std::string> before = Entries(here);
        EXPECT_EQ(Replace(c.chosen, "IN;PD1,2;", c.options), c.result);
        if (c.result == 0) {
            EXPECT_EQ(ReadWholeFile(c.written), "IN;PD1,2;");
            EXPECT_EQ(ModeOf(c.written), c.mode);
        } else {
            EXPECT_EQ(Entries(here), before) << "nothing made, nothing changed";
        }
        if (c.result == 0 && c.chosen != c.written) {
            EXPECT_TRUE(fs::is_symlink(c.chosen)) << "the link stays a link";
        }
        EXPECT_TRUE(Temporaries(here).empty());
        EXPECT_TRUE(Temporaries(there).empty());
    }
    EXPECT_EQ(ReadWholeFile(here + "/locked.plt"), "old");
    EXPECT_EQ(umask(savedMask), (mode_t)027) << "the process's umask stays as it was";
}

// An abandoned replacement, or one whose folder was moved away meanwhile, leaves the old file and no temporary.
TEST(FileReplacement, AbandonLeavesTheOldFileAndNoTemporary) {
    Folder folder;
    const std::string dir = folder.path + "/jobs", target = dir + "/job.plt";
    fs::create_directories(dir);
    WriteFile(target, "old");
    PlatformReplacement r;
    ASSERT_EQ(PlatformBeginReplacement(target, &r), 0);
    ASSERT_EQ(PlatformWriteReplacement(&r, "new", 3), 0);
    PlatformAbandonReplacement(&r);
    EXPECT_EQ(Entries(dir), std::set<std::string>{"job.plt"});

    ASSERT_EQ(PlatformBeginReplacement(target, &r), 0);
    fs::rename(dir, folder.path + "/moved");
    EXPECT_EQ(PlatformCommitReplacement(&r), ENOENT);
    EXPECT_EQ(Entries(folder.path + "/moved"), std::set<std::string>{"job.plt"});
    EXPECT_EQ(ReadWholeFile(folder.path + "/moved/job.plt"), "old");
}

// A write killed (kill -9) in the middle leaves the old file whole and its temporary, which the next write of the
// file removes as it begins, as it removes an empty one of a write killed before its first byte, and nothing of the
// user's beside it; a temporary of our name that nobody holds is ours whether or not its write got further (no
// extended attribute is asked for, so a ramfs sweeps as a plain folder does); one that a running write holds stays
// however old. Each line of the answer is one step.
static std::string KilledWriteAndSweep(const std::string& dir) {
    const std::string target = dir + "/job.plt";
    std::string report;
    auto line = [&](const std::string& text) { report += text + "\n"; };
    auto temporaries = [&] { return std::to_string(Temporaries(dir).size()); };
    WriteFile(target, "old job");
    const std::set<std::string> users = {"job.plt.backup", ".job.plt.keep", "job.plt.a1B2c3", ".job.plt.Ab12Cd",
                                         "job.plt.velosta-tmp"};
    for (const std::string& name : users) {
        WriteFile(dir + "/" + name, "the user's own");
        MakeOld(dir + "/" + name);
    }
    auto startWrite = [&] {
        int ready[2];
        if (pipe(ready) != 0) return (pid_t)-1;
        const pid_t child = fork();
        if (child == 0) {
            PlatformReplacement r;
            const std::string block(64 * 1024, 'P');
            if (PlatformBeginReplacement(target, &r) != 0) _exit(1);
            for (int i = 0; i < 4; ++i) PlatformWriteReplacement(&r, block.data(), block.size());
            if (write(ready[1], "w", 1) != 1) _exit(1);
            for (;;) pause();  // killed here, halfway through its write
        }
        close(ready[1]);
        char c = 0;
        const bool started = read(ready[0], &c, 1) == 1;
        close(ready[0]);
        if (!started) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return (pid_t)-1;
        }
        return child;
    };
    const pid_t killed = startWrite();
    kill(killed, SIGKILL);
    waitpid(killed, nullptr, 0);
    line("after kill -9: target \"" + ReadWholeFile(target) + "\", temporaries " + temporaries());
    // A write killed before it wrote a byte, and one of another process that still runs.
    WriteFile(dir + "/.job.plt.velosta-tmp.Qq0Ww9", "");
    const pid_t running = startWrite();
    line("a write running: temporaries " + temporaries());
    const int young = Replace(target, "IN;");
    line("next write, all young: " + std::to_string(young) + ", temporaries " + temporaries());
    for (const std::string& name : Temporaries(dir)) MakeOld(dir + "/" + name);
    const int old = Replace(target, "IN;PU;");
    line("next write, all old: " + std::to_string(old) + ", temporaries " + temporaries() + ", target \"" +
         ReadWholeFile(target) + "\"");
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    for (const std::string& name : Temporaries(dir)) MakeOld(dir + "/" + name);
    line("the running write killed too: " + std::to_string(PlatformRemoveStaleTemporaries(target)) + " removed");
    const std::set<std::string> left = Entries(dir);
    bool usersKept = left.size() == users.size() + 1 && left.count("job.plt");
    for (const std::string& name : users) usersKept = usersKept && ReadWholeFile(dir + "/" + name) == "the user's own";
    line(std::string("the user's files ") + (usersKept ? "kept" : "touched"));
    return report;
}

static const char* const kKilledWriteReport =
    "after kill -9: target \"old job\", temporaries 1\n"
    "a write running: temporaries 1\n"
    "next write, all young: 0, temporaries 1\n"
    "next write, all old: 0, temporaries 1, target \"IN;PU;\"\n"
    "the running write killed too: 1 removed\n"
    "the user's files kept\n";

TEST(FileReplacement, AKilledWriteLeavesTheOldFileAndItsTemporaryGoesAtALaterWrite) {
    Folder folder;
    EXPECT_EQ(KilledWriteAndSweep(folder.path), kKilledWriteReport);
}

TEST(FileReplacement, TemporariesAreSweptOnAFileSystemWithoutUserAttributes) {
    Folder folder;
    std::string answer;
    if (!testsupport::InSmallFileSystem(
            "ramfs", "", folder.path, [&] { return KilledWriteAndSweep(folder.path); }, &answer))
        GTEST_SKIP() << answer;
    EXPECT_EQ(answer, kKilledWriteReport);
}

// A write into a folder sweeps what killed writes of other files left there too, under the same rules: a file of
// our temporaries' name, untouched for a minute and locked by nobody. A young one and one that a running write
// holds stay, and so does everything not named so: the user's files, a name without the leading dot or with
// other letters than mkstemp's, and a folder of that name.
TEST(FileReplacement, AWriteIntoTheFolderSweepsTheStaleTemporariesOfEveryFile) {
    Folder folder;
    const std::string dir = folder.path;
    const std::set<std::string> stale = {".drawing.svg.velosta-tmp.Ab12Cd",
                                         ".CurrentBWCondition.xml.velosta-tmp.q9W8e7",
                                         ".velosta-tmp.velosta-tmp.000000"};
    const std::string young = ".job.plt.velosta-tmp.Zz9Yy8", held = ".prefs.velosta-tmp.Hh1Ll2";
    const std::set<std::string> users = {"drawing.svg",
                                         "notes.txt",
                                         "drawing.svg.velosta-tmp.Ab12Cd",
                                         ".drawing.svg.velosta-tmp.Ab12C",
                                         ".drawing.svg.velosta-tmp.Ab-2Cd",
                                         ".velosta-tmp.Ab12Cd",
                                         ".drawing.svg.velosta-tmp.Ab12Cde"};
    for (const std::string& name : stale) WriteFile(dir + "/" + name, "<partial");
    for (const std::string& name : users) WriteFile(dir + "/" + name, "the user's own");
    WriteFile(dir + "/" + young, "<partial");
    WriteFile(dir + "/" + held, "<partial");
    const std::string aFolder = ".sheet.svg.velosta-tmp.Ff0Dd1";
    ASSERT_EQ(mkdir((dir + "/" + aFolder).c_str(), 0700), 0);
    for (const std::string& name : Entries(dir)) {
        if (name == young) continue;
        ASSERT_TRUE(MakeOld(dir + "/" + name)) << name;
    }
    const int lock = open((dir + "/" + held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);  // as a write in progress holds its temporary

    ASSERT_EQ(Replace(dir + "/other.plt", "IN;"), 0);
    close(lock);

    std::set<std::string> expected = users;
    expected.insert({young, held, aFolder, "other.plt"});
    EXPECT_EQ(Entries(dir), expected);
    for (const std::string& name : users) EXPECT_EQ(ReadWholeFile(dir + "/" + name), "the user's own") << name;
}

// On a full disk a write fails with the system's reason, whether it goes through write calls or a stream that
// meets the disk only when the replacement is committed; the old file stays whole and no temporary stays.
TEST(FileReplacement, AFullDiskSaysWhyAndLeavesTheOldFile) {
    Folder folder;
    std::string answer;
    const bool mounted = testsupport::InSmallFileSystem(
        "tmpfs", "size=1m", folder.path,
        [&] {
            const std::string target = folder.path + "/target.plt";
            WriteFile(target, "old job");
            const std::string block(64 * 1024, 'F');
            const int filler = open((folder.path + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            while (write(filler, block.data(), block.size()) > 0) {}
            close(filler);
            std::string report;
            PlatformReplacement r;
            int error = PlatformBeginReplacement(target, &r);
            if (error == 0) error = PlatformWriteReplacement(&r, block.data(), block.size());
            report += std::string("write: ") + std::strerror(error) + "\n";
            PlatformAbandonReplacement(&r);
            error = PlatformBeginReplacement(target, &r);
            FILE* stream = error == 0 ? PlatformReplacementStream(&r) : nullptr;
            if (stream != nullptr) std::fwrite(block.data(), 1, 1000, stream);  // still in the stream's buffer
            if (stream != nullptr) error = PlatformCommitReplacement(&r);
            report += std::string("stream: ") + std::strerror(error) + "\n";
            report += "target \"" + ReadWholeFile(target) + "\", temporaries " +
                      std::to_string(Temporaries(folder.path).size()) + "\n";
            return report;
        },
        &answer);
    if (!mounted) GTEST_SKIP() << answer;
    EXPECT_EQ(answer, std::string("write: ") + std::strerror(ENOSPC) + "\nstream: " + std::strerror(ENOSPC) +
                          "\ntarget \"old job\", temporaries 0\n");
}

// Two programs save one file over and over at the same time (the host and the online-information program on the
// preferences folder, two hosts on one drawing): each save takes its own temporary to the file's name, whatever the
// other's sweep finds at that moment. Every save succeeds, the file is one save's bytes whole, and no temporary
// stays.
TEST(FileReplacement, TwoProcessesSavingOneFileEachSaveTheirs) {
    // In memory where there is a folder for it: the saves meet as often, without the disk's syncs.
    struct stat shared;
    Folder folder(stat("/dev/shm", &shared) == 0 && S_ISDIR(shared.st_mode) && access("/dev/shm", W_OK) == 0
                      ? "/dev/shm"
                      : "/tmp");
    ASSERT_FALSE(folder.path.empty());
    const std::string target = folder.path + "/drawing.svg";
    WriteFile(target, "first");
    constexpr int kSaves = 3000;  // for each process
    struct Saver {
        pid_t pid = -1;
        int answer = -1;
    };
    Saver savers[2];
    for (int s = 0; s < 2; ++s) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        savers[s].pid = fork();
        ASSERT_GE(savers[s].pid, 0);
        if (savers[s].pid == 0) {
            close(ends[0]);
            int failed = 0, firstError = 0;
            for (int i = 0; i < kSaves; ++i) {
                const std::string bytes = "saver " + std::to_string(s) + " save " + std::to_string(i);
                const int error = PlatformReplaceFile(target, bytes.data(), bytes.size());
                if (error != 0 && failed++ == 0) firstError = error;
            }
            const std::string report = std::to_string(failed) + " " + std::to_string(firstError);
            _exit(write(ends[1], report.data(), report.size()) == (ssize_t)report.size() ? 0 : 1);
        }
        close(ends[1]);
        savers[s].answer = ends[0];
    }
    int failedSaves = 0;
    for (Saver& saver : savers) {
        std::string report;
        char buffer[64];
        for (ssize_t n; (n = read(saver.answer, buffer, sizeof buffer)) > 0;) report.append(buffer, (size_t)n);
        close(saver.answer);
        int status = 0;
        ASSERT_EQ(waitpid(saver.pid, &status, 0), saver.pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        int failed = -1, firstError = 0;
        ASSERT_EQ(std::sscanf(report.c_str(), "%d %d", &failed, &firstError), 2) << report;
        EXPECT_EQ(failed, 0) << "of " << kSaves << " saves, the first with \"" << std::strerror(firstError) << "\"";
        failedSaves += failed;
    }
    std::printf("%d of %d saves failed\n", failedSaves, 2 * kSaves);
    const std::string last = ReadWholeFile(target);
    EXPECT_TRUE(last == "saver 0 save " + std::to_string(kSaves - 1) ||
                last == "saver 1 save " + std::to_string(kSaves - 1))
        << last;
    EXPECT_EQ(Temporaries(folder.path), std::set<std::string>{});
}
