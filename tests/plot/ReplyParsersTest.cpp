// The plotter's sheet and register-mark replies: numbers read as they stand, anything else a wrong reply.
#include <gtest/gtest.h>

#include <cmath>

#include "ErrorCodes.h"
#include "PlotterQueries.h"

namespace {

TEST(ReplyParsers, SheetRepliesOutsideThePlottersRangeAreWrongReplies) {
    struct Case {
        const char* name;
        int16_t column;
        const char* reply;
        int32_t result;
        double values[4];  // expected after the call (each starts at -1)
    } cases[] = {
        {"four numbers", 0, "10,20,48000,36000\r", 0, {10, 20, 48000, 36000}},
        {"limits only", 0, ",,48000,36000\r", 0, {-1, -1, 48000, 36000}},
        {"second column", 1, "48000,36000\r", 0, {-1, -1, 48000, 36000}},
        {"the widest sheet", 1, "5100000,-5100000", 0, {-1, -1, 5100000, -5100000}},
        {"not a number", 0, "nan,0,1,1", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"infinite limits", 0, ",,nan,inf", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"infinite limit", 1, "100,-inf", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"beyond every sheet", 1, "1e308,100", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"just beyond", 0, "0,0,5100001,100", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"overflowing", 0, "0,0,1e999,1", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"too few numbers", 0, "1,2,3", kReadTimeOverErr, {-1, -1, -1, -1}},
        {"garbage", 1, "?\r", kReadTimeOverErr, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        double values[4] = {-1, -1, -1, -1};
        EXPECT_EQ(c.result, ParseSheetReply(c.column, false, c.reply, values)) << c.name;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.values[i], values[i]) << c.name << " value " << i;
    }
    double values[4] = {};
    EXPECT_EQ(kMediaUndetectingErr, ParseSheetReply(0, true, "0,0,0,0\r", values));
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
