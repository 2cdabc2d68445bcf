// Spool file, plot file, MyOpen and ConvertText on real files in a temporary folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "FileIO.h"
#include "FileReplacement.h"
#include "FrameHooks.h"
#include "HostSuites.h"
#include "PlotTestSupport.h"

using FileIO = PlotTest;

TEST_F(FileIO, SpoolKeepsBytesUnchangedAndIsRemovedOnce) {
    ASSERT_EQ(OpenSpoolFile(), 0);
    ASSERT_EQ(TemporaryFiles().size(), 1u);
    const std::string bytes("PU1.00,2.00;\x03\r\0GT\x01\x80", 19);
    ASSERT_EQ(WritePlotData(bytes.data(), (long)bytes.size()), 0);
    long size = 0;
    GetSpoolSize(&size);
    EXPECT_EQ(size, (long)bytes.size());
    // Without a rewind the position stays at the end: nothing to read.
    char buffer[64];
    long count = 7;
    EXPECT_EQ(ReadPlotData(buffer, sizeof buffer, &count), -1);
    EXPECT_EQ(count, 0);
    RewindSpoolFile();
    ASSERT_EQ(ReadPlotData(buffer, sizeof buffer, &count), 0);
    EXPECT_TRUE(SameBytes(std::string(buffer, (size_t)count), bytes));
    EXPECT_EQ(ReadPlotData(buffer, sizeof buffer, &count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CloseSpoolFile(), 0);
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_EQ(CloseSpoolFile(), 0);
}

// The spool is named so that it is recognisable in a shared temporary folder; spools a killed job left there go
// when the next one opens, once they stood a minute, claimed or not, while one that a running job holds (locked,
// however old) or a young one stays, and so do other programs' files.
TEST_F(FileIO, SpoolIsRecognisableAndStaleSpoolsAreRemoved) {
    namespace fs = std::filesystem;
    const fs::path folder(fFolder);
    // A spool as a job claims it, abandoned as a killed job abandons it; or a file of that name nobody claimed.
    auto make = [&](const std::string& name, bool old, bool claimed = true) {
        std::ofstream(folder / name) << "IN;PD1,2;";
        if (claimed) {
            int fd = open((folder / name).c_str(), O_RDWR);
            ASSERT_GE(fd, 0);
            PlatformLockWorkFile(fd);
            close(fd);
        }
        if (old) fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    };
    make("VelostaSpool-Ab12Cd", true);
    make("VelostaSpool-Ef34Gh", false);
    make("VelostaSpool-Held00", true);
    make("VelostaSpool-Unmark", true, false);
    make("other-Ij56Kl", true);
    int held = open((folder / "VelostaSpool-Held00").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);  // a job of another process that runs now
    auto entries = [&] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    };
    ASSERT_EQ(OpenSpoolFile(), 0);
    std::set<std::string> now = entries();
    EXPECT_EQ(now.count("VelostaSpool-Ab12Cd"), 0u) << "a killed job's spool";
    EXPECT_EQ(now.count("VelostaSpool-Ef34Gh") + now.count("VelostaSpool-Held00") + now.count("other-Ij56Kl"), 3u);
    EXPECT_EQ(now.count("VelostaSpool-Unmark"), 0u) << "a job killed before it claimed its spool";
    std::string own;
    for (const std::string& name : now)
        if (name.rfind("VelostaSpool-", 0) == 0 && name.size() == 19 && name != "VelostaSpool-Ef34Gh" &&
            name != "VelostaSpool-Held00" && name != "VelostaSpool-Unmark")
            own = name;
    ASSERT_FALSE(own.empty()) << "the spool is VelostaSpool-XXXXXX";
    // A long job's own spool is not taken for a stale one by the next work file, in this process or another.
    fs::last_write_time(folder / own, fs::file_time_type::clock::now() - std::chrono::hours(3));
    close(held);
    char path[kPathBufferSize];
    FILE* second = nullptr;
    ASSERT_EQ(OpenTemporaryFile(path, sizeof path, &second), 0);
    now = entries();
    EXPECT_EQ(now.count(own), 1u) << "the running job's spool";
    EXPECT_EQ(now.count("VelostaSpool-Held00"), 0u) << "left once its job ended";
    std::fclose(second);
    std::remove(path);
    ASSERT_EQ(WritePlotData("PU;", 3), 0);
    EXPECT_EQ(CloseSpoolFile(), 0);
    EXPECT_EQ(entries(), (std::set<std::string>{"VelostaSpool-Ef34Gh", "other-Ij56Kl"}));
}

TEST_F(FileIO, SpoolWithoutTemporaryFolderFailsAndLeavesNothingOpen) {
    sAIFolders = nullptr;
    EXPECT_EQ(OpenSpoolFile(), kUnknownErr);
    EXPECT_EQ(WritePlotData("x", 1), -1);
}

TEST_F(FileIO, TemporaryPlotFileRecordsItsPathAndKeepsItsBytes) {
    g->useOutputFileName = true;
    ASSERT_EQ(OpenFileOutFile(), 0);
    EXPECT_EQ(std::string(g->outputFileName).rfind(fFolder + "/", 0), 0u) << g->outputFileName;
    ASSERT_EQ(WriteFileOutFile(4, "IN;\x03"), 0);
    ASSERT_EQ(WriteFileOutFile(0, nullptr), 0);
    EXPECT_EQ(CloseFileOutFile(), 0);
    EXPECT_EQ(CloseFileOutFile(), 0);
    EXPECT_EQ(ReadWholeFile(g->outputFileName), "IN;\x03");
    EXPECT_EQ(WriteFileOutFile(1, "x"), kUnknownErr) << "a closed plot file takes nothing";
}

// Commands of a few bytes and blocks larger than any buffer arrive in order, whatever their mix.
TEST_F(FileIO, PlotFileKeepsTheOrderOfSmallAndLargeWrites) {
    g->useOutputFileName = true;
    ASSERT_EQ(OpenFileOutFile(), 0);
    std::string expected;
    for (int k = 0; k < 40000; ++k) {
        const std::string command = "PD" + std::to_string(k) + ",7.25;";
        ASSERT_EQ(WriteFileOutFile((long)command.size(), command.data()), 0);
        expected += command;
        if (k % 9999 == 0) {
            const std::string block((size_t)(300 * 1024 + k), (char)('a' + k % 26));
            ASSERT_EQ(WriteFileOutFile((long)block.size(), block.data()), 0);
            expected += block;
        }
    }
    ASSERT_EQ(CloseFileOutFile(), 0);
    EXPECT_TRUE(SameBytes(ReadWholeFile(g->outputFileName), expected));
}

// A plot file the disk does not take completely is no plot file: the job hears of it when the file is
// closed, and nothing is left behind.
TEST_F(FileIO, PlotFileThatCannotBeWrittenFailsAndIsRemoved) {
    g->useOutputFileName = true;
    ASSERT_EQ(OpenFileOutFile(), 0);
    const std::string path = g->outputFileName;
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int32_t written = 0;
    for (int k = 0; k < 20000 && written == 0; ++k) written = WriteFileOutFile(13, "PD1.00,2.00;\x03");
    const int32_t closed = CloseFileOutFile();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_TRUE(written != 0 || closed != 0);
    EXPECT_EQ(closed, kUnknownErr);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A spool that meets a size limit keeps the job's code (-1), and its alert says that the plot data could not be
// written and why, in place of "error -1".
TEST_F(FileIO, ASpoolThatCannotGrowSaysWhy) {
    ASSERT_EQ(OpenSpoolFile(), 0);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string block(4096, 'P');
    int32_t written = 0;
    for (int k = 0; k < 100 && written == 0; ++k) written = WritePlotData(block.data(), (long)block.size());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    CloseSpoolFile();
    EXPECT_EQ(written, -1);
    char text[512] = "";
    ErrorAlertText(-1, text, (int32_t)sizeof text);
    EXPECT_EQ(std::string(text), std::string("<kSpoolWriteErrMsg> (") + std::strerror(EFBIG) + ")");
    ForgetSystemReason();
}

TEST_F(FileIO, CancelledSaveDialogEndsThePlotFileWithUserCancel) {
    g->useOutputFileName = false;
    EXPECT_EQ(OpenFileOutFile(), kUserCanceledErr);
}

TEST_F(FileIO, ConvertTextFollowsTheOSLanguage) {
    struct Case {
        const char* code;
        std::string utf8, eightBit;
    };
    const Case cases[] = {
        {"en_US", "/tmp/plain path.dat", "/tmp/plain path.dat"},
        {"fr_FR", "caf\xC3\xA9", "caf\x8E"},
        {"ru_RU", "\xD0\x96", "\x86"},
        {"ja_JP", "\xE3\x81\x82", "\x82\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetHostLanguageCode(c.code);
        std::string out;
        ASSERT_EQ(ConvertText(kConvertFromUTF8, c.utf8, out), 0);
        EXPECT_EQ(out, c.eightBit);
        ASSERT_EQ(ConvertText(kConvertToUTF8, c.eightBit, out), 0);
        EXPECT_EQ(out, c.utf8);
    }
}

TEST_F(FileIO, ConvertTextRefusesWhatDoesNotFitAndLeavesTheOutputAlone) {
    std::string out = "unchanged";
    // 1023 characters fit with the terminator; 1024 do not.
    EXPECT_EQ(ConvertText(kConvertToUTF8, std::string(1023, 'a'), out), 0);
    EXPECT_EQ(out.size(), 1023u);
    out = "unchanged";
    EXPECT_NE(ConvertText(kConvertToUTF8, std::string(1024, 'a'), out), 0);
    EXPECT_EQ(out, "unchanged");
    // Mac Roman bytes above 0x7F take two UTF-8 bytes: 600 of them do not fit 1024.
    EXPECT_NE(ConvertText(kConvertToUTF8, std::string(600, '\x8E'), out), 0);
    EXPECT_EQ(out, "unchanged");
    // A Cyrillic letter has no Mac Roman form.
    EXPECT_NE(ConvertText(kConvertFromUTF8, "\xD0\x96", out), 0);
    EXPECT_EQ(out, "unchanged");
}

// A path is the file's bytes, UTF-8 or not (Linux allows any byte but '/' and NUL in a name): a name in the
// language's 8-bit encoding is another file. Only a 32-bit host's file records give full paths in that
// encoding, and there such a path reaches the file of its UTF-8 name.
static void RecordFullPath(const MacFileRecord*, char* path, size_t size) { std::snprintf(path, size, "%s", ""); }

TEST_F(FileIO, MyOpenTakesAPathAsItsBytesAndEightBitPathsOnlyFromFileRecords) {
    WriteWholeFile(fFolder + "/caf\xC3\xA9.dat", "utf-8 name");
    WriteWholeFile(fFolder + "/caf\x8E.dat", "other bytes");
    auto read = [](const std::string& path) {
        FILE* f = MyOpen(path.c_str(), "rb");
        if (f == nullptr) return std::string("(none)");
        char buffer[64] = "";
        buffer[std::fread(buffer, 1, sizeof buffer - 1, f)] = '\0';
        std::fclose(f);
        return std::string(buffer);
    };
    EXPECT_EQ(read(fFolder + "/caf\xC3\xA9.dat"), "utf-8 name");
    EXPECT_EQ(read(fFolder + "/caf\x8E.dat"), "other bytes");
    EXPECT_EQ(read(fFolder + "/caf\xE9.dat"), "(none)") << "not re-read as the language's text";
    EXPECT_EQ(read(""), "(none)");
    EXPECT_EQ(read(fFolder + "/missing"), "(none)");

    gFrameHooks.fullPathOfFileRecord = RecordFullPath;
    EXPECT_EQ(read(fFolder + "/caf\xC3\xA9.dat"), "utf-8 name");
    EXPECT_EQ(read(fFolder + "/caf\x8E.dat"), "utf-8 name") << "a file record's Mac Roman path";
    gFrameHooks.fullPathOfFileRecord = nullptr;
}

// The spool and a temporary plot file go into a temporary folder whose name is not UTF-8, as the system gives it,
// in every language, and nothing stays there.
TEST_F(FileIO, SpoolAndTemporaryPlotFileLiveInAFolderNamedByOtherBytesThanUTF8) {
    namespace fs = std::filesystem;
    for (const char* code : {"en_US", "fr_FR", "ja_JP"}) {
        SCOPED_TRACE(code);
        SetHostLanguageCode(code);
        const fs::path folder = fs::path(fFolder) / code / "caf\xE9";
        fs::create_directories(folder);
        ServeTemporaryFolder(folder.string());
        ASSERT_EQ(OpenSpoolFile(), 0);
        ASSERT_EQ(WritePlotData("IN;", 3), 0);
        RewindSpoolFile();
        char buffer[8];
        long count = 0;
        ASSERT_EQ(ReadPlotData(buffer, sizeof buffer, &count), 0);
        EXPECT_EQ(std::string(buffer, (size_t)count), "IN;");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        EXPECT_EQ(CloseSpoolFile(), 0);
        EXPECT_TRUE(fs::is_empty(folder));

        g->useOutputFileName = true;
        ASSERT_EQ(OpenFileOutFile(), 0);
        EXPECT_EQ(std::string(g->outputFileName).rfind(folder.string() + "/", 0), 0u) << g->outputFileName;
        ASSERT_EQ(WriteFileOutFile(4, "IN;\x03"), 0);
        ASSERT_EQ(CloseFileOutFile(), 0);
        EXPECT_EQ(ReadWholeFile(g->outputFileName), "IN;\x03");
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(fFolder) / code), fs::directory_iterator()), 1)
            << "no folder under the name read as the language's text";
    }
}
