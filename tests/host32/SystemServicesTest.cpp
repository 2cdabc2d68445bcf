// The services of the 32-bit generations that ask the system: file records to full paths, the system's
// language by its locale, and the clock's derived milliseconds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "ExceptionFrames.h"
#include "FileIO.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "Host32Fixture.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "JobFiles.h"
#include "Language.h"
#include "MacOSStandIns.h"
#include "SystemScript.h"
#include "SystemServices.h"
#include "TextEncoding.h"
#include "VhostDialogManager.h"
#include "WallClock.h"

namespace {

// The name is stored length-first in name[0], followed by up to 63 bytes. lengthByte lets a case
// store a length byte larger than the bytes stored: 70 'n's with 200 store 63 bytes under a length
// of 200.
MacFileRecord Record(int32_t folder, const std::string& name, int lengthByte = -1) {
    MacFileRecord fileRecord{};
    fileRecord.vRefNum = -1;
    fileRecord.parID = folder;
    const size_t stored = name.size() < 63 ? name.size() : 63;
    fileRecord.name[0] = (uint8_t)(lengthByte >= 0 ? lengthByte : (int)stored);
    std::memcpy(fileRecord.name + 1, name.data(), stored);
    return fileRecord;
}

// On a failed conversion this returns a marker that matches no expected path. A bad conversion
// then fails visibly instead of comparing two empty strings.
std::string ToMacJapanese(const std::string& utf8) {
    char out[1024];
    size_t written = 0;
    if (PlatformConvertEncoding(kPlatformEncodingUTF8, kPlatformEncodingMacJapanese, utf8.c_str(), utf8.size(), out,
                                sizeof out, &written) != 0)
        return "(unconvertible)";
    return std::string(out, written);
}

// TearDown clears LC_ALL and the time source before releasing the suites and shutting down. A test
// that sets them, or fails midway, then leaves nothing for the next test.
class Services : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(plugin->Startup(), 0);
        acquireSuites(g->basicSuite);
    }
    void TearDown() override {
        unsetenv("LC_ALL");
        PlatformSetTimeSource(nullptr);
        releaseSuites(g->basicSuite);
        plugin->Shutdown();
    }
    // The full path, or the code raised.
    static int32_t FullPath(const MacFileRecord& fileRecord, std::string* path) {
        char buffer[kFullPathSize];
        std::memset(buffer, '#', sizeof buffer);
        // WithExceptionFrame returns the code raised inside the call, and 0 when nothing was
        // raised.
        const int32_t err = WithExceptionFrame([&] { MyGetFullPath(&fileRecord, buffer, sizeof buffer); });
        *path = err == 0 ? std::string(buffer) : std::string(buffer, strnlen(buffer, sizeof buffer));
        return err;
    }
    HostDialogPlugin plugin{HostVersion(kStartingHostVersion)};
    TempFolder folder;
};

}  // namespace

TEST_F(Services, FileRecordsBecomeFullPaths) {
    setenv("LC_ALL", "ja_JP.UTF-8", 1);  // a Japanese system: paths in Mac Japanese
    const std::string japaneseFolder = folder.Path() + "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
    std::filesystem::create_directories(japaneseFolder);
    // The name goes in the record in Mac Japanese, as it would on a Japanese system, not in UTF-8.
    const std::string japaneseName = ToMacJapanese("\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.plt");  // ファイル
    // A folder whose path leaves no room for the name in 300 bytes.
    std::string deep = folder.Path();
    while (deep.size() < 280) deep += "/abcdefghij";
    // Each step adds 11 bytes until the path reaches at least 280. Adding "/" and a 30-byte name
    // then needs at least 311 bytes.
    std::filesystem::create_directories(deep);
    const std::string gone = folder.Path() + "/gone";
    std::filesystem::create_directories(gone);
    // The ID is taken while the folder exists, and the folder is then removed. The host still
    // knows the ID, but the folder is gone.
    const int32_t goneID = VhostFolderID(gone);
    std::filesystem::remove(gone);

    struct Case {
        const char* name;
        MacFileRecord fileRecord;
        int32_t error;
        std::string path;
    } cases[] = {
        {"a file in the root folder", Record(VhostFolderID("/"), "VLCommand.dat"), 0, "//VLCommand.dat"},
        {"a Japanese folder and name", Record(VhostFolderID(japaneseFolder), japaneseName), 0,
         ToMacJapanese(japaneseFolder) + "/" + japaneseName},
        {"a name's length byte past 63", Record(VhostFolderID(folder.Path()), std::string(70, 'n'), 200), 0,
         folder.Path() + "/" + std::string(63, 'n')},
        {"a path that does not fit", Record(VhostFolderID(deep), std::string(30, 'f')), kMacBufferTooSmallErr, ""},
        {"a folder the file manager cannot find: the host's conversion", Record(goneID, "job.eps"), 0,
         gone + "/job.eps"},
        {"a folder id nobody gave out", Record(987654, "job.eps"), kMacDirNotFoundErr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        EXPECT_EQ(FullPath(c.fileRecord, &path), c.error);
        EXPECT_EQ(path, c.path);
    }
}

TEST_F(Services, TheSystemsLanguageComesFromItsLocale) {
    struct Case {
        const char* locale;
        const char* name;
    } cases[] = {
        {"en_US.UTF-8", "ENGLISH"},
        {"fr_FR.UTF-8", "FRENCH"},
        {"de_DE", "GERMAN"},
        {"it_IT.UTF-8", "ITALIAN"},
        {"es_ES", "SPANISH"},
        {"pt_BR.UTF-8", "PORTUGUESE"},
        {"ja_JP.UTF-8", "JAPANESE"},
        {"zh_TW.UTF-8", "TRADITIONALCHINESE"},
        {"ko_KR.UTF-8", "KOREAN"},
        {"ru_RU.UTF-8", "RUSSIAN"},
        {"zh_CN.UTF-8", "SIMPLIFIEDCHINESE"},
        {"nl_NL.UTF-8", ""},  // Dutch has code 4, which the table does not name
        {"C", "ENGLISH"},     // no language: the system's English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        setenv("LC_ALL", c.locale, 1);
        // The buffer of 19 bytes fits "TRADITIONALCHINESE", 18 characters plus the NUL. The
        // prefill "unchanged" fails any call that writes nothing.
        char name[19] = "unchanged";
        EXPECT_EQ(GetOSLanguage(name, sizeof name), 0);
        EXPECT_STREQ(name, c.name);
    }
    // The name table is also asked directly, without going through a locale.
    EXPECT_STREQ(ScriptLanguageName(138), "JAPANESE");
    EXPECT_STREQ(ScriptLanguageName(4), "");
}

namespace {

// This is a file-scope static because the time source is a captureless lambda that reads it.
std::time_t sNow = 0;

// tm_isdst of -1 lets mktime choose daylight time itself. The fields then come back unchanged
// through the local clock.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

}  // namespace

TEST_F(Services, TheClocksMillisecondsAreDerivedFromItsOtherFields) {
    struct Case {
        int year, month, day, hour, minute, second, millisecond;
    } cases[] = {
        {2026, 3, 5, 14, 7, 9, 64},
        {2026, 12, 31, 23, 59, 59, 210},
        {2000, 1, 1, 0, 0, 0, 2},
    };
    // Each case sets sNow, so the derived milliseconds depend only on the given second: 2026-03-05
    // 14:07:09 gives 64.
    PlatformSetTimeSource([] { return sNow; });
    for (const Case& c : cases) {
        sNow = LocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
        int16_t f[7] = {};
        // The hook is checked inside the loop, before each call through it.
        ASSERT_NE(gFrameHooks.currentDateTime, nullptr) << "start-up sets the clock of the time stamps";
        gFrameHooks.currentDateTime(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6]);
        const int16_t expected[7] = {(int16_t)c.year,   (int16_t)c.month,  (int16_t)c.day,        (int16_t)c.hour,
                                     (int16_t)c.minute, (int16_t)c.second, (int16_t)c.millisecond};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(f[i], expected[i]) << "field " << i << " of " << c.year;
        // Two calls within the same second give the same seven values.
        int16_t again[7] = {};
        // A second call at the same time must repeat all seven fields. The milliseconds therefore
        // do not count calls or elapsed real time.
        gFrameHooks.currentDateTime(&again[0], &again[1], &again[2], &again[3], &again[4], &again[5], &again[6]);
        EXPECT_EQ(std::memcmp(f, again, sizeof f), 0);
    }
}

namespace {

// A file that cannot be opened reads as "(missing)", which matches no expected content.
std::string ReadAll(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return "(missing)";
    std::string bytes;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

}  // namespace

// The host's file dialogs hand out records: the plot file, the media files and the file plot take their
// full paths, in Mac Japanese on a Japanese system, and a path that does not fit is refused, not cut.
TEST_F(Services, TheFileDialogsGiveTheFullPathsOfTheirRecords) {
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    const std::string japaneseFolder = folder.Path() + "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
    std::filesystem::create_directories(japaneseFolder);
    std::string deep = folder.Path();
    while (deep.size() < 280) deep += "/abcdefghij";
    std::filesystem::create_directories(deep);

    struct Case {
        const char* name;
        bool save;
        std::string answer;  // empty: the user cancels
        int32_t error;
        bool chosen;
        std::string path;
    } cases[] = {
        {"save into a Japanese folder", true, japaneseFolder + "/VLCommand.dat", 0, true,
         ToMacJapanese(japaneseFolder) + "/VLCommand.dat"},
        {"open a file of the root folder", false, "/media.xml", 0, true, "//media.xml"},
        {"a cancelled dialog", false, "", 0, false, ""},
        {"a path that does not fit", true, deep + "/" + std::string(30, 'f'), kMacBufferTooSmallErr, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly one answer is queued before each dialog. The check at 825 then shows that each
        // dialog took its own answer.
        if (c.answer.empty())
            HostQueueFileCancel();
        else
            HostQueueFileAnswer(c.answer);
        char path[kPathBufferSize] = "";
        bool chosen = false;
        // A case that raises a code must leave chosen false.
        const int32_t err = WithExceptionFrame(
            [&] { chosen = c.save ? PutFileDialog("Save", "VLCommand.dat", path) : GetFileDialog("Open", path); });
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(chosen, c.chosen);
        if (c.chosen) {
            EXPECT_EQ(std::string(path), c.path);
        }
    }
    EXPECT_EQ(HostPendingFileAnswers(), 0u);

    // The plot file goes where the record names it, under the folder's real name.
    g->useOutputFileName = false;
    // This answer is for the output file's dialog.
    HostQueueFileAnswer(japaneseFolder + "/job.plt");
    ASSERT_EQ(OpenFileOutFile(), 0);
    ASSERT_EQ(WriteFileOutFile(6, "IN;PU;"), 0);
    ASSERT_EQ(CloseFileOutFile(), 0);
    // The file is read back under the folder's UTF-8 name, so the Mac Japanese path reached the
    // real folder.
    EXPECT_EQ(ReadAll(japaneseFolder + "/job.plt"), "IN;PU;");
}

// The spool and the other temporary files are named through the record of the host's temporary folder.
TEST_F(Services, TemporaryFilesAreNamedThroughTheTemporaryFolderRecord) {
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    const std::string japaneseFolder = folder.Path() + "/\xE4\xB8\x80\xE6\x99\x82";  // 一時
    std::filesystem::create_directories(japaneseFolder);
    const char* previous = std::getenv("TMPDIR");
    const std::string kept = previous != nullptr ? previous : "";
    // Folders are reset before TMPDIR changes, so the temporary folder is looked up anew from it.
    HostResetFolders();
    setenv("TMPDIR", japaneseFolder.c_str(), 1);
    const std::string temporary = HostTemporaryFolder();
    // This checks that the temporary folder begins with the Japanese folder.
    ASSERT_EQ(temporary.rfind(japaneseFolder, 0), 0u) << temporary;

    char path[kPathBufferSize] = "";
    std::FILE* stream = nullptr;
    ASSERT_EQ(OpenTemporaryFile(path, sizeof path, &stream), 0);
    // The handed-out path is in Mac Japanese, and six characters follow the spool prefix.
    const std::string prefix = ToMacJapanese(temporary) + "/VelostaSpool-";
    const std::string handedOut = path;
    EXPECT_EQ(handedOut.substr(0, prefix.size()), prefix);
    EXPECT_EQ(handedOut.size(), prefix.size() + 6);
    // The 14 bytes of "/VelostaSpool-" are kept and the Mac Japanese folder part is swapped for
    // the real one, giving the file's name on disk.
    const std::string onDisk = temporary + handedOut.substr(prefix.size() - std::strlen("/VelostaSpool-"));
    EXPECT_TRUE(std::filesystem::exists(onDisk)) << onDisk;
    std::fclose(stream);
    // The file is removed so that the folder is empty for the counts below.
    std::filesystem::remove(onDisk);

    // The spool of a job lives there and goes when it closes.
    ASSERT_EQ(OpenSpoolFile(), 0);
    ASSERT_EQ(WritePlotData("PD1,1;", 6), 0);
    // While the spool is open, it is the only entry in the folder. Once it is closed, none remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temporary), {}), 1);
    ASSERT_EQ(CloseSpoolFile(), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temporary), {}), 0);

    // Folders are reset again and TMPDIR is put back as it was, so later tests look up their own
    // temporary folder.
    HostResetFolders();
    if (previous != nullptr)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// The hot folder's file names take the time stamp of this generation's clock, whose milliseconds are
// derived: never the wall clock's real ones.
TEST_F(Services, HotFolderNamesCarryTheDerivedMilliseconds) {
    PlatformSetTimeSource([] { return sNow; });
    // The wall clock says 42 milliseconds. The names must still carry 064, the value derived for
    // this second.
    PlatformSetWallClockSource([] { return WallClockTime{2026, 3, 5, 14, 7, 9, 42}; });
    sNow = LocalTime(2026, 3, 5, 14, 7, 9);
    std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "/hot");
    const JobFileNames names = MakeJobFileNames(true, true);
    // The wall clock source is cleared here. TearDown clears the time source.
    PlatformSetWallClockSource(nullptr);
    // The stamp reads month, day, hour, minute and second as two digits each, then three digits of
    // milliseconds: 03 05 14 07 09 064.
    EXPECT_EQ(names.cutDataName, "KVD_CU_01_0305140709064");
    EXPECT_EQ(names.printPath, "/hot/KVD_PR_01_0305140709064.tlvpps");
}
