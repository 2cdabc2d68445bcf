// A replacement's system calls failing one at a time around the rename: before it the save fails and the old file
// stays; after it the new file stands under its name and the save says so. A program of its own, since it stands in
// for fsync and close: each call is passed on to the C library, and the one chosen fails with EIO.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProcesses.h"
#include "FileReplacement.h"

namespace {
int sFailSync = -1;   // the descriptor whose next fsync fails
int sFailClose = -1;  // the descriptor whose next close fails; it is closed all the same, as a close that reports a
                      // late error of the file system closes it
}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (fd >= 0 && fd == sFailSync) {
        sFailSync = -1;
        errno = EIO;
        return -1;
    }
    return real(fd);
}

extern "C" int close(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
    if (fd >= 0 && fd == sFailClose) {
        sFailClose = -1;
        real(fd);
        errno = EIO;
        return -1;
    }
    return real(fd);
}

namespace {

namespace fs = std::filesystem;

// Which call fails: the temporary's sync comes before the rename, the temporary's close and the folder's sync and
// close after it.
TEST(FileReplacementSync, AFailureAfterTheRenameLeavesTheNewFileAndIsNoFailedSave) {
    struct Case {
        const char* name;
        int* fails;        // sFailSync or sFailClose
        bool ofTheFolder;  // the folder's descriptor, else the temporary's
        int result;
        const char* left;  // what the file then holds
    };
    const Case cases[] = {
        {"the temporary's sync", &sFailSync, false, EIO, "old"},
        {"the temporary's close", &sFailClose, false, 0, "new"},
        {"the folder's sync", &sFailSync, true, 0, "new"},
        {"the folder's close", &sFailClose, true, 0, "new"},
    };
    std::string pattern = "/tmp/velosta-replace-sync-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern, target = folder + "/job.plt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(target, std::ios::trunc) << "old";
        PlatformReplacement r;
        ASSERT_EQ(PlatformBeginReplacement(target, &r), 0);
        ASSERT_EQ(PlatformWriteReplacement(&r, "new", 3), 0);
        *c.fails = c.ofTheFolder ? r.folder : r.fd;
        EXPECT_EQ(PlatformCommitReplacement(&r), c.result);
        EXPECT_EQ(*c.fails, -1) << "the call was not made";
        sFailSync = sFailClose = -1;
        PlatformAbandonReplacement(&r);
        EXPECT_EQ(testsupport::ReadWholeFile(target), c.left);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "a temporary stays";
        EXPECT_EQ(r.fd, -1);
        EXPECT_EQ(r.folder, -1);
    }
    fs::remove_all(folder);
}

}  // namespace
