// The plotter's sheet and register-mark replies: numbers read as they stand, anything else an answer that cannot
// be used.
#include <gtest/gtest.h>

#include <cmath>

#include "ErrorCodes.h"
#include "PlotterQueries.h"

namespace {

// Each case starts all four values at -1, so a slot the parser leaves alone still reads -1. A
// refused reply must leave every slot at -1, and a limits-only answer leaves the origin at -1.
TEST(ReplyParsers, SheetRepliesThatCannotBeASheetAreRefused) {
    // kBoth takes origin then limits, where two empty fields leave the origin alone. kLimits takes
    // just the two limits. Limits must not lie below the origin and must not pass 5100000 (5100001
    // is refused).
    constexpr SheetReply kBoth = SheetReply::OriginAndLimits, kLimits = SheetReply::LimitsOnly;
    struct Case {
        const char* name;
        SheetReply form;
        const char* reply;
        int32_t result;
        double values[4];  // expected after the call (each starts at -1)
    } cases[] = {
        {"four numbers", kBoth, "10,20,48000,36000\r", 0, {10, 20, 48000, 36000}},
        {"limits only", kBoth, ",,48000,36000\r", 0, {-1, -1, 48000, 36000}},
        {"limits-only reply", kLimits, "48000,36000\r", 0, {-1, -1, 48000, 36000}},
        {"the widest sheet", kLimits, "5100000,5100000", 0, {-1, -1, 5100000, 5100000}},
        {"an origin below zero", kBoth, "-16960,-11040,16960,11040", 0, {-16960, -11040, 16960, 11040}},
        {"an empty sheet", kBoth, "0,0,0,0", 0, {0, 0, 0, 0}},
        {"limits before the origin", kBoth, "-5,-5,-100,-100", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"limits below zero", kBoth, "0,0,-100,-100", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"one limit before the origin", kBoth, "10,20,48000,19", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"a negative limit only", kBoth, ",,48000,-1", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"a negative limits-only reply", kLimits, "-5100000,100", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"letters", kBoth, "abc\r", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"not a number", kBoth, "nan,0,1,1", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"infinite limits", kBoth, ",,nan,inf", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"infinite limit", kLimits, "100,-inf", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"beyond every sheet", kLimits, "1e308,100", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"just beyond", kBoth, "0,0,5100001,100", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"overflowing", kBoth, "0,0,1e999,1", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"too few numbers", kBoth, "1,2,3", kPlotterReplyErr, {-1, -1, -1, -1}},
        {"garbage", kLimits, "?\r", kPlotterReplyErr, {-1, -1, -1, -1}},
    };
    // Nan, inf and values that overflow a double, such as 1e999, are refused like letters. So are
    // 1e308 and any other finite number past the widest sheet.
    for (const Case& c : cases) {
        double values[4] = {-1, -1, -1, -1};
        // With the second argument false, "0,0,0,0" is an accepted empty sheet. With true, as
        // below, that same reply gives kMediaUndetectingErr.
        EXPECT_EQ(c.result, ParseSheetReply(c.form, false, c.reply, values)) << c.name;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.values[i], values[i]) << c.name << " value " << i;
    }
    double values[4] = {};
    EXPECT_EQ(kMediaUndetectingErr, ParseSheetReply(SheetReply::OriginAndLimits, true, "0,0,0,0\r", values));
}

// A register-mark reply needs two finite numbers separated by a comma. A fraction or a value below
// zero (-12.5) passes, while one number alone, an empty reply or 1e308 is refused.
TEST(ReplyParsers, RegisterMarkRepliesMustBeNumbersInRange) {
    struct Case {
        const char* reply;
        int32_t result;
    } cases[] = {
        {"4000,3000\r", 0},
        {"-12.5,7", 0},
        {"nan,1", kPlotterReplyErr},
        {"1,inf", kPlotterReplyErr},
        {"1e308,1", kPlotterReplyErr},
        {"1", kPlotterReplyErr},
        {"", kPlotterReplyErr},
        {"abc\r", kPlotterReplyErr},
    };
    for (const auto& c : cases) {
        // The -1 start shows whether a refused reply wrote anything.
        float first = -1, second = -1;
        EXPECT_EQ(c.result, ParseTomboReply(c.reply, &first, &second)) << c.reply;
        if (c.result == 0) {
            // The table checks only finiteness on success; the exact values are checked once below
            // with 4000,3000.
            EXPECT_TRUE(std::isfinite(first) && std::isfinite(second)) << c.reply;
        } else {
            EXPECT_EQ(-1, first) << c.reply;  // a wrong reply leaves the values alone
        }
    }
    float first = 0, second = 0;
    ASSERT_EQ(0, ParseTomboReply("4000,3000\r", &first, &second));
    EXPECT_EQ(4000, first);
    EXPECT_EQ(3000, second);
}

}  // namespace
