// The raw file send to the simulated plotter, with the host's progress bar recorded.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "HostSuites.h"
#include "Language.h"
#include "PlotTestSupport.h"
#include "PlotterQueries.h"
#include "SerialDevices.h"
#include "SimulatedPlotter.h"

static std::vector<std::pair<int32_t, int32_t>> sPositions;
static std::vector<std::string> sTexts;
static int sCancelAfter = -1;  // the Cancel call that reports a cancel; -1 never
static int sCancelCalls = 0;
static int sCloses = 0;

static void RecordText(const char* text) { sTexts.push_back(text); }
static ASBoolean RecordUpdate(ASInt32 current, ASInt32 maximum) {
    sPositions.push_back({current, maximum});
    return true;
}
static ASBoolean RecordCancel() { return sCancelAfter >= 0 && ++sCancelCalls > sCancelAfter; }
static void RecordClose() { sCloses++; }

class RawSend : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        sPositions.clear();
        sTexts.clear();
        sCancelAfter = -1;
        sCancelCalls = 0;
        sCloses = 0;
        std::memset(&fUser, 0, sizeof fUser);
        fUser.SetProgressText = RecordText;
        fUser.UpdateProgress = RecordUpdate;
        fUser.Cancel = RecordCancel;
        fUser.CloseProgress = RecordClose;
        sAIUser = &fUser;
        std::snprintf(fEntries[0].tag, sizeof fEntries[0].tag, "<kFilePlotProgressMsg>");
        std::snprintf(fEntries[0].text, sizeof fEntries[0].text, "%s", "Sending %d%% done");
        std::snprintf(fEntries[1].tag, sizeof fEntries[1].tag, "<kPlotFileReadErrMsg>");
        std::snprintf(fEntries[1].text, sizeof fEntries[1].text, "%s", "The file could not be read.");
        std::snprintf(fEntries[2].tag, sizeof fEntries[2].tag, "<kPlotFileNotRegularMsg>");
        std::snprintf(fEntries[2].text, sizeof fEntries[2].text, "%s", "Not a plot file.");
        g->languageTable = fEntries;
        g->languageCount = 3;
        ASSERT_TRUE(fPlotter.StartPty());
        ASSERT_TRUE(fPlotter.Run());
        PlatformSetSerialDevices({{"sim", fPlotter.PtyPath()}});
    }
    void TearDown() override {
        PlatformClearSerialDevices();
        fPlotter.Stop();
        PlotTest::TearDown();
    }
    std::string MakeFile(size_t size, const std::string& name = "job.plt") {
        std::string bytes;
        for (size_t i = 0; i < size; i++) bytes += (char)((i * 7 + 3) & 0xFF);
        std::string path = fFolder + "/" + name;
        WriteWholeFile(path, bytes);
        chmod(path.c_str(), 0444);  // the send only reads the file
        fBytes = bytes;
        return path;
    }
    AIUserSuite fUser;
    LanguageEntry fEntries[3] = {};
    SimulatedPlotter fPlotter;
    std::string fBytes;
};

TEST_F(RawSend, FileGoesOutInChunksOfOneThen512AfterTheIdentity) {
    std::string path = MakeFile(1025);
    ASSERT_EQ(PlotFileData(path.data(), 1), 0);
    ASSERT_TRUE(fPlotter.WaitForBytes(6 + 1025, 2000));
    EXPECT_TRUE(SameBytes(fPlotter.ReceivedText(), "OI;ZI;" + fBytes));
    // The progress bar is moved before each chunk: at 0, 1 and 513 bytes of 1025.
    EXPECT_EQ(sPositions, (std::vector<std::pair<int32_t, int32_t>>{{0, 1025}, {1, 1025}, {513, 1025}}));
    EXPECT_EQ(sTexts, (std::vector<std::string>{"Sending 0% done", "Sending 0% done", "Sending 50% done"}));
    EXPECT_EQ(sCloses, 1);
}

// A file in a folder whose name is not UTF-8 is sent from those very bytes, not from the file that the name
// read as the language's text would be.
TEST_F(RawSend, FileInAFolderNamedByOtherBytesThanUTF8IsSent) {
    SetHostLanguageCode("fr_FR");
    // "cafÈ", the Mac Roman reading of the same bytes, holds another file of that name.
    mkdir((fFolder + "/caf\xC3\x88").c_str(), 0700);
    WriteWholeFile(fFolder + "/caf\xC3\x88/job.plt", "not this one");
    mkdir((fFolder + "/caf\xE9").c_str(), 0700);
    std::string path = MakeFile(700, "caf\xE9/job.plt");
    ASSERT_EQ(PlotFileData(path.data(), 1), 0);
    ASSERT_TRUE(fPlotter.WaitForBytes(6 + 700, 2000));
    EXPECT_TRUE(SameBytes(fPlotter.ReceivedText(), "OI;ZI;" + fBytes));
}

TEST_F(RawSend, EmptyFileSendsNothing) {
    std::string path = MakeFile(0);
    ASSERT_EQ(PlotFileData(path.data(), 0), 0);
    EXPECT_EQ(fPlotter.ReceivedText(), "OI;ZI;");
    EXPECT_TRUE(sPositions.empty());
}

TEST_F(RawSend, JapaneseInterfaceSkipsTheIdentityCheck) {
    std::snprintf(g->language, sizeof g->language, "JAPANESE");
    std::string path = MakeFile(600);
    ASSERT_EQ(PlotFileData(path.data(), 0), 0);
    ASSERT_TRUE(fPlotter.WaitForBytes(600, 2000));
    EXPECT_TRUE(SameBytes(fPlotter.ReceivedText(), fBytes));
}

// Cancel stops the send between two chunks: the plotter gets every chunk sent before the Cancel (the line is not
// flushed under them) and nothing after, and the port and the progress are closed. What reached the plotter is
// known once it has answered the next query, which it reads after everything sent before it.
TEST_F(RawSend, CancelStopsTheSendBetweenTwoChunksAndClosesEverything) {
    std::string path = MakeFile(5000);
    sCancelAfter = 3;  // the cancel comes after the second chunk
    EXPECT_EQ(PlotFileData(path.data(), 1), kUserCanceledErr);
    EXPECT_EQ(sCloses, 1);
    sCancelAfter = -1;
    ASSERT_EQ(CheckTolvarPlotter(), 0) << "the port was closed on the way out";
    EXPECT_TRUE(SameBytes(fPlotter.ReceivedText(), "OI;ZI;" + fBytes.substr(0, 513) + "OI;ZI;"));
}

TEST_F(RawSend, RefusedPlotterAndMissingFileSendNothing) {
    std::string path = MakeFile(10);
    fPlotter.SetMisbehaviour(SimMisbehaviour::kWrongIdentity);
    EXPECT_EQ(PlotFileData(path.data(), 1), kNotTolvarPlotterErr);
    EXPECT_EQ(fPlotter.ReceivedText(), "OI;");
    fPlotter.SetMisbehaviour(SimMisbehaviour::kNone);
    std::string missing = fFolder + "/missing.plt";
    EXPECT_EQ(PlotFileData(missing.data(), 1), kUnknownErr);
}

// A pipe or a device chosen as the plot file is refused at once with an alert that names it: the send neither waits
// for something to write into the pipe nor sends what a device gives. A writer waits on the pipe here, so that a
// send that opened it would read the pipe's end instead of hanging.
TEST_F(RawSend, APipeOrADeviceIsRefusedAtOnce) {
    const std::string pipePath = fFolder + "/job.plt";
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    for (const std::string& chosen : {pipePath, std::string("/dev/zero")}) {
        SCOPED_TRACE(chosen);
        fPlotter.ClearReceived();
        std::thread writer([&] {
            if (chosen != pipePath) return;
            int fd = open(pipePath.c_str(), O_WRONLY | O_CLOEXEC);  // until a reader opens the pipe
            if (fd >= 0) close(fd);
        });
        std::string path = chosen;
        EXPECT_EQ(PlotFileData(path.data(), 1), kUnknownErr);
        char text[1024] = "";
        ErrorAlertText(kUnknownErr, text, (int32_t)sizeof text);
        EXPECT_EQ(std::string(text), "Not a plot file.\n" + chosen);
        EXPECT_EQ(fPlotter.ReceivedText(), "OI;ZI;");
        ForgetSystemReason();
        int release = open(pipePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer.join();
        if (release >= 0) close(release);
    }
}

// A file that cannot be sent (missing, unreadable, a folder) keeps the unexpected error, and its alert says
// that the file could not be read and why; nothing but the identity queries reaches the plotter.
TEST_F(RawSend, AFileThatCannotBeReadSaysWhy) {
    MakeFile(10);
    const std::string locked = fFolder + "/locked.plt";
    WriteWholeFile(locked, "IN;");
    chmod(locked.c_str(), 0);
    struct Case {
        std::string path;
        int reason;
    };
    std::vector<Case> cases{{fFolder + "/missing.plt", ENOENT}, {fFolder, EISDIR}};
    if (geteuid() != 0) cases.push_back({locked, EACCES});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        fPlotter.ClearReceived();
        std::string path = c.path;
        EXPECT_EQ(PlotFileData(path.data(), 1), kUnknownErr);
        EXPECT_EQ(fPlotter.ReceivedText(), "OI;ZI;");
        char text[512] = "";
        ErrorAlertText(kUnknownErr, text, (int32_t)sizeof text);
        EXPECT_EQ(std::string(text), std::string("The file could not be read. (") + std::strerror(c.reason) + ")");
    }
    ForgetSystemReason();
}
