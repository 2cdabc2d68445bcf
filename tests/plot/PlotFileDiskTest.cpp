// The plot file on the disk: synced before it takes the chosen name and its folder after, its mode taken without
// changing the process's umask, and a full disk named as the reason at any size. The calls fsync, rename and
// umask are watched as strace would show them: this program defines them in front of the C library's and passes
// each call on.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AIUser.h"
#include "ChildProcesses.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "FileIO.h"
#include "Host.h"
#include "HostSuites.h"
#include "Language.h"
#include "PlotTestSupport.h"
#include "SmallFileSystem.h"

namespace {

bool sWatching = false;
std::vector<std::string> sCalls;

std::string PathOfDescriptor(int fd) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    return n > 0 ? std::string(path, (size_t)n) : "fd " + std::to_string(fd);
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (sWatching) sCalls.push_back("fsync " + PathOfDescriptor(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    if (sWatching) sCalls.push_back(std::string("rename ") + from + " -> " + to);
    return real(from, to);
}

extern "C" mode_t umask(mode_t mask) noexcept {
    static const auto real = reinterpret_cast<mode_t (*)(mode_t)>(dlsym(RTLD_NEXT, "umask"));
    if (sWatching) sCalls.push_back("umask " + std::to_string(mask));
    return real(mask);
}

class PlotFileDisk : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        HostOptions options;
        options.pluginsFolder = fFolder;
        options.preferencesFolder = fFolder;
        fHost = std::make_unique<Host>(options);
        const void* suite = nullptr;
        ASSERT_EQ(HostBasicSuite()->AcquireSuite(kAIUserSuite, kAIUserSuiteVersion, &suite), kNoErr);
        sAIUser = (AIUserSuite*)suite;
        g->useOutputFileName = false;
    }
    void TearDown() override {
        sWatching = false;
        sAIUser = nullptr;
        fHost.reset();
        PlotTest::TearDown();
    }
    std::unique_ptr<Host> fHost;
};

// The plot file's bytes reach the disk before the file takes the user's name, and the name reaches it after:
// a crash or a power cut at any point leaves the old plot file or the new one, never an empty one. A new file
// takes the mode of a plain create without a change of the process's umask, which other threads share.
TEST_F(PlotFileDisk, ThePlotFileIsSyncedBeforeItsRenameAndItsFolderAfter) {
    const std::string folder = fFolder + "/plots";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/target.plt") << "old job";
    for (const std::string name : {"target.plt", "new.plt"}) {
        SCOPED_TRACE(name);
        const std::string target = folder + "/" + name;
        HostQueueFileAnswer(target);
        sCalls.clear();
        sWatching = true;
        ASSERT_EQ(OpenFileOutFile(), 0);
        ASSERT_EQ(WriteFileOutFile(7, "IN;PU;\x03"), 0);
        ASSERT_EQ(CloseFileOutFile(), 0);
        sWatching = false;
        EXPECT_EQ(testsupport::ReadWholeFile(target), "IN;PU;\x03");
        const mode_t mask = umask(0);
        umask(mask);
        struct stat info {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << "as the plain create of the old file gave it";
        ASSERT_EQ(sCalls.size(), 3u) << ::testing::PrintToString(sCalls);
        const std::string prefix = "rename ", arrow = " -> " + target;
        ASSERT_EQ(sCalls[1].rfind(prefix + folder + "/." + name + ".velosta-tmp.", 0), 0u) << sCalls[1];
        const std::string temporary = sCalls[1].substr(prefix.size(), sCalls[1].size() - prefix.size() - arrow.size());
        EXPECT_EQ(sCalls,
                  (std::vector<std::string>{"fsync " + temporary, "rename " + temporary + arrow, "fsync " + folder}));
    }
}

// On a full disk of 1 MB a plot file says that it could not be written, where and why, whether the disk refuses
// it when the file is closed (a small job, still in the plot file's buffer) or in the middle of the job (a job
// larger than the buffer); the old plot file stays whole and nothing is left beside it.
TEST_F(PlotFileDisk, AFullDiskIsNamedAtAnySizeAndTheOldFileStays) {
    const std::string folder = fFolder + "/disk";
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/target.plt";
    std::string answer;
    const bool mounted = testsupport::InSmallFileSystem(
        "tmpfs", "size=1m", folder,
        [&] {
            std::ofstream(target) << "old job";
            const std::string block(64 * 1024, 'F');
            const int filler = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            while (write(filler, block.data(), block.size()) > 0) {}
            close(filler);
            std::string report;
            for (const int commands : {80, 25000}) {  // 1 KB and 325 KB of 13-byte commands
                ForgetSystemReason();
                HostQueueFileAnswer(target);
                int32_t err = OpenFileOutFile();
                for (int k = 0; k < commands && err == 0; ++k) err = WriteFileOutFile(13, "PD1.00,2.00;\x03");
                report += std::to_string(commands) + " commands: " + (err == 0 ? "written" : "refused midway");
                if (err == 0) err = CloseFileOutFile();
                if (err != 0) DiscardFileOutFile();  // as the job does on any error
                char text[2048] = "";
                ErrorAlertText(err, text, (int32_t)sizeof text);
                report += ", \"" + std::string(text) + "\", target \"" + testsupport::ReadWholeFile(target) + "\", " +
                          std::to_string(std::distance(std::filesystem::directory_iterator(folder),
                                                       std::filesystem::directory_iterator())) +
                          " files\n";
            }
            return report;
        },
        &answer);
    if (!mounted) GTEST_SKIP() << answer;
    const std::string alert =
        std::string(Tag2Msg("<kPlotFileWriteErrMsg>")) + "\n" + target + " (" + std::strerror(ENOSPC) + ")";
    EXPECT_EQ(answer, "80 commands: written, \"" + alert + "\", target \"old job\", 2 files\n" +
                          "25000 commands: refused midway, \"" + alert + "\", target \"old job\", 2 files\n");
}
