// The send buffer's blocks, seen by a port that records every write (the USB and LAN ports, which
// take blocks, are not built yet).
#include <string>
#include <vector>

#include "CommandTable.h"
#include "ErrorCodes.h"
#include "FileIO.h"
#include "PlotTestSupport.h"
#include "Ports.h"
#include "TestSettings.h"

// Each PortWrite call becomes one string, so the tests see where blocks were cut.
static std::vector<std::string> sWrites;
// When nonzero, every write returns this code and records nothing.
static int32_t sFailWrites = 0;

// The port layer of this test: every write is recorded.
int32_t PortOpen() { return 0; }
int32_t PortClose(PortEnd) { return 0; }
int32_t PortWrite(long length, const char* data) {
    if (sFailWrites) return sFailWrites;
    sWrites.emplace_back(data, (size_t)length);
    return 0;
}
// No reply ever arrives: every read times out.
int32_t ReadBuff(char*, long) { return kReadTimeOverErr; }
void ReadBuffClear() {}
bool GetPortName(PortKind, char*) { return false; }
// As the back ends answer: the serial line takes each command, USB and the network take blocks.
bool PortSendsInBlocks() { return PortKindOf(g->portType) != PortKind::Serial; }

class SendBuffer : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        // Port type 2 is not the serial kind, so PortSendsInBlocks is true and data is held in the
        // buffer.
        g->portType = 2;
        sWrites.clear();
        sFailWrites = 0;
        // The buffer outlives a test, so bytes held by an earlier one are dropped here.
        WriteBufferClear();
    }
    // A third argument of 1 adds the bytes to the buffer.
    void Hold(long count) { ASSERT_EQ(PlotDataOut(count, std::string((size_t)count, 'h').data(), 1), 0); }
};

TEST_F(SendBuffer, FlushWritesWhatIsHeldAndNothingWhenEmpty) {
    Hold(3);
    EXPECT_TRUE(sWrites.empty());
    // A third argument of 0 flushes; the length 0 means the data pointer is not read.
    ASSERT_EQ(PlotDataOut(0, "ignored", 0), 0);
    ASSERT_EQ(sWrites.size(), 1u);
    EXPECT_EQ(sWrites[0], "hhh");
    ASSERT_EQ(PlotDataOut(0, "ignored", 0), 0);
    EXPECT_EQ(sWrites.size(), 1u);
}

// The buffer holds 10240 bytes: 40 of the 100 fill it after 10200, that full block is written, and
// 60 stay held.
TEST_F(SendBuffer, OverflowWritesOneFullBlockAndKeepsTheRest) {
    Hold(10200);
    ASSERT_EQ(PlotDataOut(100, std::string(100, 'n').data(), 1), 0);
    ASSERT_EQ(sWrites.size(), 1u);
    EXPECT_EQ(sWrites[0], std::string(10200, 'h') + std::string(40, 'n'));
    ASSERT_EQ(PlotDataOut(0, nullptr, 0), 0);
    EXPECT_EQ(sWrites[1], std::string(60, 'n'));
}

// 10240 held bytes are not written until a later call brings more data.
TEST_F(SendBuffer, ExactlyFullWaitsForTheNextCall) {
    Hold(10200);
    Hold(40);
    EXPECT_TRUE(sWrites.empty());
    ASSERT_EQ(PlotDataOut(2, "PU", 1), 0);
    ASSERT_EQ(sWrites.size(), 1u);
    EXPECT_EQ(sWrites[0].size(), 10240u);
    ASSERT_EQ(PlotDataOut(0, nullptr, 0), 0);
    EXPECT_EQ(sWrites[1], "PU");
}

// 100 + 25000 = 25100: two full blocks (20480) go out at once and 4620 stay for the flush.
TEST_F(SendBuffer, CallLongerThanTheBufferGoesOutInWholeBlocks) {
    Hold(100);
    ASSERT_EQ(PlotDataOut(25000, std::string(25000, 'n').data(), 1), 0);
    ASSERT_EQ(sWrites.size(), 2u);
    EXPECT_EQ(sWrites[0].size(), 10240u);
    EXPECT_EQ(sWrites[1].size(), 10240u);
    ASSERT_EQ(PlotDataOut(0, nullptr, 0), 0);
    EXPECT_EQ(sWrites[2].size(), 100u + 25000u - 20480u);
}

// Serial (type 0) and this plotter on type 1 both write at once. Held bytes may go out before it
// on the first pass, hence back().
TEST_F(SendBuffer, SerialLineAndThirdCuttingTableTakeEachCommandAtOnce) {
    Hold(5);
    for (const char* plotter : {"", "<kBW3Cut>"}) {
        SCOPED_TRACE(plotter);
        sWrites.clear();
        g->portType = plotter[0] ? 1 : 0;
        UsePlotter(plotter);
        ASSERT_EQ(PlotDataOut(3, "PU;", 1), 0);
        ASSERT_GE(sWrites.size(), 1u);
        EXPECT_EQ(sWrites.back(), "PU;");
    }
}

TEST_F(SendBuffer, HeldBytesGoFirstOnTheDirectPath) {
    Hold(5);
    g->portType = 0;
    ASSERT_EQ(PlotDataOut(3, "PU;", 1), 0);
    EXPECT_EQ(sWrites, (std::vector<std::string>{"hhhhh", "PU;"}));
}

TEST_F(SendBuffer, FileOutputLeavesTheBufferAlone) {
    Hold(5);
    g->outputToFile = true;
    g->useOutputFileName = true;
    ASSERT_EQ(OpenFileOutFile(), 0);
    ASSERT_EQ(PlotDataOut(3, "PU;", 1), 0);
    CloseFileOutFile();
    EXPECT_EQ(ReadWholeFile(g->outputFileName), "PU;");
    g->outputToFile = false;
    ASSERT_EQ(PlotDataOut(0, nullptr, 0), 0);
    EXPECT_EQ(sWrites, std::vector<std::string>{"hhhhh"});
}

// 10000 + 500 passes 10240, so a block write is tried and fails. The held 10000 survive, but the
// 500 new bytes are not kept.
TEST_F(SendBuffer, PortErrorIsReturnedAndTheBufferKeepsWhatItHeld) {
    Hold(10000);
    sFailWrites = kPlotOutErr;
    EXPECT_EQ(PlotDataOut(500, std::string(500, 'n').data(), 1), kPlotOutErr);
    sFailWrites = 0;
    ASSERT_EQ(PlotDataOut(0, nullptr, 0), 0);
    ASSERT_EQ(sWrites.size(), 1u);
    EXPECT_EQ(sWrites[0], std::string(10000, 'h'));
}

TEST_F(SendBuffer, TPL1cSendsNothingForARowItLacks) {
    UseCommandLanguage("<TPL-Ic>");
    char text[64];
    // TPL-Ic has no row for this command, so nothing is formatted, and the flush of an empty
    // buffer writes nothing.
    long n = FormatCommand(text, sizeof text, CommandTbl(kCmdTool), 3);
    EXPECT_EQ(n, 0);
    g->portType = 0;
    ASSERT_EQ(PlotDataOut(n, text, 0), 0);
    EXPECT_TRUE(sWrites.empty());
}
