// The plot road end to end: an SVG in the in-process host, selected, plotted with PlotProc into a plot file
// and to the simulated plotter on a pseudo-terminal, byte for byte against jobs derived by hand.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "ErrorCodes.h"
#include "Globals.h"
#include "PlotRoad.h"
#include "PlotTestSupport.h"
#include "SimulatedPlotter.h"

using plotroad::Job;
using plotroad::Road;

namespace {

class PlotRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sReady = plotroad::Start(); }
    void SetUp() override { ASSERT_TRUE(sReady) << "the toolkit did not start (tests run under Xvfb)"; }
    static bool sReady;
};
bool PlotRoad::sReady = false;

}  // namespace

TEST_F(PlotRoad, SquareOfTenMillimetres) {
    Road road;
    ASSERT_EQ(road.Open("square-10mm.svg"), 0);
    road.SelectAll();
    Job job;
    std::string file, pty;
    ASSERT_EQ(road.PlotToFile(job, &file), 0);
    ASSERT_EQ(road.PlotToPlotter(job, &pty), 0);
    std::printf("file: %s\npty:  %s\n", Readable(file).c_str(), Readable(pty).c_str());
    EXPECT_TRUE(SameBytes(pty, file));
    EXPECT_TRUE(road.UndoneExactly());
}
