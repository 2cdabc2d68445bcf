// The host's file dialogs as the plot engine calls them, against the stand-in host's scripted answers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "AIUser.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "FileIO.h"
#include "Host.h"
#include "HostSuites.h"
#include "Language.h"
#include "PlotTestSupport.h"

class FileDialogsTest : public PlotTest {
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
        HostClearRecords();
    }
    void TearDown() override {
        sAIUser = nullptr;
        fHost.reset();
        PlotTest::TearDown();
    }
    bool Recorded(const std::string& line) const {
        for (const auto& r : HostRecords())
            if (r == line) return true;
        return false;
    }
    std::unique_ptr<Host> fHost;
};

// Each dialog gives back the scripted path, and the host records what it showed.
TEST_F(FileDialogsTest, ChosenPathsReachTheCaller) {
    HostQueueFileAnswer("/srv/hot folder");
    HostQueueFileAnswer("/tmp/firmware.bin");
    HostQueueFileAnswer("/tmp/out/VLCommand.dat");
    char path[kPathBufferSize] = "unchanged";
    ASSERT_TRUE(GetDirectoryDialog("Choose a hot folder", "/srv", path));
    EXPECT_STREQ(path, "/srv/hot folder");
    ASSERT_TRUE(GetFileDialog("Select a ROM file", path));
    EXPECT_STREQ(path, "/tmp/firmware.bin");
    ASSERT_TRUE(PutFileDialog("Save the plot file", "VLCommand.dat", path));
    EXPECT_STREQ(path, "/tmp/out/VLCommand.dat");
    EXPECT_EQ(HostRecords(),
              (std::vector<std::string>{
                  "file dialog (folder): \"Choose a hot folder\", initial folder \"/srv\" -> /srv/hot folder",
                  "file dialog (open): \"Select a ROM file\" -> /tmp/firmware.bin",
                  "file dialog (save): \"Save the plot file\", default name \"VLCommand.dat\" -> "
                  "/tmp/out/VLCommand.dat"}));
}

// A cancel, a dialog with no answer left and a path too long for the callers' buffers all give
// false and leave the caller's path as it was.
TEST_F(FileDialogsTest, CancelAndRefusedPathsLeaveThePathUnchanged) {
    const std::string longest(kPathBufferSize - 1, 'a');
    const std::string tooLong(kPathBufferSize, 'a');
    struct Case {
        const char* what;
        bool queue;
        std::string answer;  // empty: a cancel
        bool expected;
    } cases[] = {
        {"cancel", true, "", false},
        {"nothing queued", false, "", false},
        {"1023 bytes fit", true, "/" + longest.substr(1), true},
        {"1024 bytes are refused", true, "/" + tooLong.substr(1), false},
        {"far too long", true, "/" + std::string(5000, 'b'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int kind = 0; kind < 3; ++kind) {
            if (c.queue) c.answer.empty() ? HostQueueFileCancel() : HostQueueFileAnswer(c.answer);
            char path[kPathBufferSize] = "/previous/path";
            bool chosen = kind == 0   ? GetDirectoryDialog("t", "/", path)
                          : kind == 1 ? GetFileDialog("t", path)
                                      : PutFileDialog("t", "VLCommand.dat", path);
            EXPECT_EQ(chosen, c.expected) << "dialog kind " << kind;
            EXPECT_STREQ(path, c.expected ? c.answer.c_str() : "/previous/path");
        }
    }
    EXPECT_EQ(HostPendingFileAnswers(), 0u);
    EXPECT_TRUE(Recorded("file dialog (open): \"t\" -> cancelled"));
}

// Without a host user suite every dialog is a cancel.
TEST_F(FileDialogsTest, NoHostSuiteIsACancel) {
    sAIUser = nullptr;
    char path[kPathBufferSize] = "/previous";
    EXPECT_FALSE(GetFileDialog("t", path));
    EXPECT_STREQ(path, "/previous");
}

// The plot file goes where the save dialog says; a cancel ends the job as the user's cancel.
TEST_F(FileDialogsTest, PlotFileFollowsTheSaveDialog) {
    g->useOutputFileName = false;
    std::string target = fFolder + "/chosen.dat";
    HostQueueFileAnswer(target);
    ASSERT_EQ(OpenFileOutFile(), 0);
    ASSERT_EQ(WriteFileOutFile(3, "IN;"), 0);
    CloseFileOutFile();
    EXPECT_EQ(ReadWholeFile(target), "IN;");
    EXPECT_TRUE(Recorded("file dialog (save): \"" + std::string(Tag2Msg("<kFileOutMsg>")) +
                         "\", default name \"VLCommand.dat\" -> " + target));

    HostQueueFileCancel();
    EXPECT_EQ(OpenFileOutFile(), kUserCanceledErr);
}

// A plot file into a folder whose name is not UTF-8 lands there under the very bytes the save dialog gave, in
// every language, and leaves nothing else.
TEST_F(FileDialogsTest, PlotFileGoesIntoAFolderNamedByOtherBytesThanUTF8) {
    namespace fs = std::filesystem;
    g->useOutputFileName = false;
    for (const char* code : {"en_US", "fr_FR", "ja_JP"}) {
        SCOPED_TRACE(code);
        SetHostLanguageCode(code);
        const fs::path folder = fs::path(fFolder) / code / "caf\xE9";
        fs::create_directories(folder);
        HostQueueFileAnswer((folder / "job\xE9.dat").string());
        ASSERT_EQ(OpenFileOutFile(), 0);
        ASSERT_EQ(WriteFileOutFile(3, "IN;"), 0);
        ASSERT_EQ(CloseFileOutFile(), 0);
        EXPECT_EQ(ReadWholeFile((folder / "job\xE9.dat").string()), "IN;");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(fFolder) / code), fs::directory_iterator()), 1);
    }
}

// A plot job whose process ends while it writes the plot file (SIGKILL): a child starts the job on the chosen
// file and writes more than the buffer holds, so that its temporary holds data. With stay, the child keeps
// running (a job of another process writing now) until the test kills it. Gives the child, or -1.
static pid_t StartPlotFileJob(bool stay) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const std::string block(300 * 1024, 'P');
        const bool started = OpenFileOutFile() == 0 && WriteFileOutFile((long)block.size(), block.data()) == 0;
        if (started && write(ready[1], "s", 1) == 1)
            for (;;) pause();
        _exit(1);
    }
    close(ready[1]);
    char c = 0;
    const bool started = child > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
    if (child > 0 && (!started || !stay)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return started ? child : -1;
}

// A job started with stay, killed and waited for at End or, however the test ends, when its guard goes.
struct StayingJob {
    pid_t child;
    void End() {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        child = -1;
    }
    ~StayingJob() { End(); }
};

// The plot file is written to a temporary beside it that a killed job leaves; the next plot file of that name
// removes it as it begins (nobody holds it), and so an old one of our name that nobody holds (a job killed before
// any mark), but not one that a running job still writes, and never a file of the user's: "job.backup",
// ".job.backup", "job.design", a name of mkstemp's shape or the temporaries of earlier versions (nothing proves
// them ours).
TEST_F(FileDialogsTest, PlotFileRemovesWhatAKilledJobLeftAndNoFileOfTheUser) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(fFolder) / "plots";
    fs::create_directories(folder);
    const auto hoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const std::set<std::string> users = {"job.backup",  ".job.backup", "job.design",
                                         ".job.keepme", "job.a1B2c3",  ".job.Ab12Cd"};
    for (const std::string& name : users) {
        std::ofstream(folder / name) << "IN;PD1,2;";
        fs::last_write_time(folder / name, hoursAgo);
    }
    const std::string unmarked = ".job.velosta-tmp.Zz9Yy8";
    std::ofstream(folder / unmarked) << "IN;PD1,2;";
    fs::last_write_time(folder / unmarked, hoursAgo);
    auto entries = [&] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    };
    auto newTemporary = [&](const std::set<std::string>& before) {
        std::string found;
        for (const std::string& name : entries())
            if (!before.count(name) && name.rfind(".job.velosta-tmp.", 0) == 0) found = name;
        return found;
    };
    g->useOutputFileName = false;
    HostQueueFileAnswer((folder / "job").string());  // each child answers its copy; the last is the test's own
    const pid_t killed = StartPlotFileJob(false);
    ASSERT_GT(killed, 0);
    const std::string killedTemporary = newTemporary(users);
    ASSERT_FALSE(killedTemporary.empty()) << "the killed job's temporary";
    EXPECT_GE(fs::file_size(folder / killedTemporary), 300u * 1024) << "the killed job had written its data";
    StayingJob running{StartPlotFileJob(true)};
    ASSERT_GT(running.child, 0);
    std::set<std::string> before = users;
    before.insert(killedTemporary);
    const std::string runningTemporary = newTemporary(before);
    ASSERT_FALSE(runningTemporary.empty()) << "the running job's temporary";
    EXPECT_FALSE(fs::exists(folder / killedTemporary)) << "the next job of the name left the killed job's temporary";
    fs::last_write_time(folder / runningTemporary, hoursAgo);  // a long job

    ASSERT_EQ(OpenFileOutFile(), 0);
    ASSERT_EQ(WriteFileOutFile(4, "IN;\x03"), 0);
    ASSERT_EQ(CloseFileOutFile(), 0);
    running.End();
    std::set<std::string> expected = users;
    expected.insert("job");
    expected.insert(runningTemporary);
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(ReadWholeFile((folder / "job").string()), "IN;\x03");
    for (const std::string& name : users) EXPECT_EQ(ReadWholeFile((folder / name).string()), "IN;PD1,2;") << name;
}

// A plot file is written through a symbolic link to its target, which keeps its mode; a folder, a pipe or a
// device at the chosen name is refused before anything is written, with an alert that says so and names it.
TEST_F(FileDialogsTest, PlotFileReplacesOnlyAFileAndWritesThroughLinks) {
    namespace fs = std::filesystem;
    g->useOutputFileName = false;
    const fs::path here = fs::path(fFolder) / "here", there = fs::path(fFolder) / "there";
    fs::create_directories(here);
    fs::create_directories(there);
    std::ofstream(there / "target.dat") << "old job";
    ASSERT_EQ(chmod((there / "target.dat").c_str(), 0640), 0);
    fs::create_symlink(there / "target.dat", here / "link.dat");
    HostQueueFileAnswer((here / "link.dat").string());
    ASSERT_EQ(OpenFileOutFile(), 0);
    ASSERT_EQ(WriteFileOutFile(3, "IN;"), 0);
    ASSERT_EQ(CloseFileOutFile(), 0);
    EXPECT_TRUE(fs::is_symlink(here / "link.dat"));
    EXPECT_EQ(ReadWholeFile((there / "target.dat").string()), "IN;");
    EXPECT_EQ(fs::status(there / "target.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(there), fs::directory_iterator()), 1);

    ASSERT_EQ(mkfifo((here / "pipe").c_str(), 0600), 0);
    fs::create_directories(here / "folder");
    fs::create_symlink("/dev/null", here / "device");
    for (const fs::path& chosen : {here / "pipe", here / "folder", fs::path("/dev/null"), here / "device"}) {
        SCOPED_TRACE(chosen.string());
        const fs::file_type type = fs::status(chosen).type();
        HostQueueFileAnswer(chosen.string());
        EXPECT_EQ(OpenFileOutFile(), kUnknownErr);
        char text[1024] = "";
        ErrorAlertText(kUnknownErr, text, (int32_t)sizeof text);
        EXPECT_EQ(std::string(text), std::string(Tag2Msg("<kPlotFileNotFileMsg>")) + "\n" + chosen.string());
        EXPECT_EQ(fs::status(chosen).type(), type);
        ForgetSystemReason();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(here), fs::directory_iterator()), 4) << "no temporary stays";
}

// A plot file into a folder that is missing or read-only fails with the unexpected error, and its alert says
// that the plot file could not be written, where, and what the system found.
TEST_F(FileDialogsTest, PlotFileIntoAFolderItCannotWriteSaysWhy) {
    namespace fs = std::filesystem;
    const fs::path locked = fs::path(fFolder) / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    std::ofstream(fs::path(fFolder) / "a file") << "not a folder";
    struct Case {
        fs::path file;
        int reason;
    };
    std::vector<Case> cases{{fs::path(fFolder) / "missing" / "job.dat", ENOENT},
                            {fs::path(fFolder) / "a file" / "job.dat", ENOTDIR}};
    if (geteuid() != 0) cases.push_back({locked / "job.dat", EACCES});  // the superuser writes there anyway
    g->useOutputFileName = false;
    for (const Case& c : cases) {
        HostQueueFileAnswer(c.file.string());
        const int32_t err = OpenFileOutFile();
        EXPECT_EQ(err, kUnknownErr);
        ErrorAlert(err);  // as the plot dialog shows a job's failure
        const std::string expected = std::string(Tag2Msg("<kPlotFileWriteErrMsg>")) + "\n" + c.file.string() + " (" +
                                     std::strerror(c.reason) + ")";
        EXPECT_EQ(HostRecords().back(), "alert (error): " + expected);
    }
    fs::permissions(locked, fs::perms::owner_all);
}

// A plot file whose folder is removed or moved away while the job writes: the job fails with the unexpected
// error, its alert names the system's reason, and no temporary is left, not even in the moved folder.
TEST_F(FileDialogsTest, PlotFileWhoseFolderVanishesFailsWithTheReasonAndLeavesNothing) {
    namespace fs = std::filesystem;
    g->useOutputFileName = false;
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "removed");
        const fs::path folder = fs::path(fFolder) / "plots";
        const fs::path elsewhere = fs::path(fFolder) / "elsewhere";
        fs::create_directories(folder);
        HostQueueFileAnswer((folder / "job.dat").string());
        ASSERT_EQ(OpenFileOutFile(), 0);
        ASSERT_EQ(WriteFileOutFile(3, "IN;"), 0);
        if (moved)
            fs::rename(folder, elsewhere);
        else
            fs::remove_all(folder);
        EXPECT_EQ(CloseFileOutFile(), kUnknownErr);
        char text[1024] = "";
        ErrorAlertText(kUnknownErr, text, (int32_t)sizeof text);
        EXPECT_EQ(std::string(text), std::string(Tag2Msg("<kPlotFileWriteErrMsg>")) + "\n" +
                                         (folder / "job.dat").string() + " (" + std::strerror(ENOENT) + ")");
        EXPECT_FALSE(fs::exists(folder));
        if (moved) {
            EXPECT_TRUE(fs::is_empty(elsewhere)) << "the temporary went with the moved folder";
        }
        ForgetSystemReason();
        fs::remove_all(elsewhere);
    }
}
