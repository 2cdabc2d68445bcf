// A plot file of a 32-bit generation, whose process keeps the host's locale: under a decimal-comma locale
// its numbers are written with a decimal point, byte for byte the job of the newest generation.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "PlotRoad.h"
#include "PlotTestSupport.h"

TEST(PlotFileLocale, ADecimalCommaHostWritesTheSameJobAsTheNewestGeneration) {
    ASSERT_TRUE(plotroad::Start()) << "the toolkit did not start (tests run under Xvfb)";
    // The 10 mm square cut with tool CT1, speed 30, pressure 100 and offset 0.25 mm, as the newest
    // generation writes it.
    const std::string expected =
        "IN;IP0,0,1,1;SP1;VS30,1;ZF100,1;ZO0.25;"
        "PU4.00,4.00;PD404.00,4.00;PD404.00,404.00;PD4.00,404.00;PD4.00,4.00;PU;;";
    plotroad::Job job;
    job.command = "<TPL-IIc>";
    job.cutConditionType = 2;
    job.tool = "CT1";
    job.speed = 30;
    job.pressure = 100;
    job.offset = 0.25f;
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.utf8"), nullptr) << "the de_DE locale is installed";
    {
        char comma[16];
        std::snprintf(comma, sizeof comma, "%.2f", 1.5);
        ASSERT_STREQ(comma, "1,50") << "the locale writes a decimal comma";
    }
    plotroad::Road road;
    ASSERT_EQ(road.Open("square-10mm.svg"), 0);
    road.SelectAll();
    std::string file;
    ASSERT_EQ(road.PlotToFile(job, &file), 0);
    EXPECT_TRUE(SameBytes(file, expected));
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.utf8") << "the host's locale is left as it was";
    std::setlocale(LC_ALL, "C");
}
