// The plotter's sheet and register-mark replies: numbers read as they stand, anything else a wrong reply.
#include <gtest/gtest.h>

#include <cmath>

#include "ErrorCodes.h"
#include "PlotterQueries.h"

namespace {

TEST(ReplyParsers, SheetRepliesOutsideThePlottersRangeAreWrongReplies) {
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
        {"the widest sheet", kLimits, "5100000,-5100000", 0, {-1, -1, 5100000, -5100000}},
        {"not a number", kBoth, "nan,0,1,1", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"infinite limits", kBoth, ",,nan,inf", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"infinite limit", kLimits, "100,-inf", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"beyond every sheet", kLimits, "1e308,100", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"just beyond", kBoth, "0,0,5100001,100", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"overflowing", kBoth, "0,0,1e999,1", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"too few numbers", kBoth, "1,2,3", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"garbage", kLimits, "?\r", kReadTimeOverErr, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        double values[4] = {-1, -1, -1, -1};
        EXPECT_EQ(c.result, ParseSheetReply(c.form, false, c.reply, values)) << c.name;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.values[i], values[i]) << c.name << " value " << i;
    }
    double values[4] = {};
    EXPECT_EQ(kMediaUndetectingErr, ParseSheetReply(SheetReply::OriginAndLimits, true, "0,0,0,0\r", values));
}

TEST(ReplyParsers, RegisterMarkRepliesMustBeFiniteAndInRange) {
    struct Case {
        const char* reply;
        int32_t result;
    } cases[] = {
        {"4000,3000\r", 0},
        {"-12.5,7", 0},
        {"nan,1", kReadTimeOverErr},
        {"1,inf", kReadTimeOverErr},
        {"1e308,1", kReadTimeOverErr},
        {"1", kReadTimeOverErr},
        {"", kReadTimeOverErr},
    };
    for (const auto& c : cases) {
        float first = -1, second = -1;
        EXPECT_EQ(c.result, ParseTomboReply(c.reply, &first, &second)) << c.reply;
        if (c.result == 0) {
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
