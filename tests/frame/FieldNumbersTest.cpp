// Numbers of dialog fields: a typed number read with either decimal mark whatever the locale, and the one clamp
// that holds a value to its field's limits.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "FieldLimits.h"
#include "NumericLocale.h"

namespace {

TEST(FieldNumbers, ATypedNumberTakesAPointOrACommaAsItsDecimalMark) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, locale) == nullptr) continue;
        SCOPED_TRACE(locale);
        const struct {
            const char* text;
            double number;
            size_t used;  // how much of the text the number took
        } cases[] = {
            {"12,5", 12.5, 4}, {"12.5", 12.5, 4}, {"0,75 mm", 0.75, 4}, {"-3,25", -3.25, 5},
            {"1,5,3", 1.5, 3}, {"breit", 0, 0},   {"", 0, 0},           {",5", 0.5, 2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            const char* end = nullptr;
            EXPECT_DOUBLE_EQ(ReadTypedNumber(c.text, &end), c.number);
            EXPECT_EQ((size_t)(end - c.text), c.used);
        }
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), locale) << "the locale is left as it was";
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FieldNumbers, TheClampHoldsToTheLimitsAndNamesWhatStandsForANaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double value, low, high, ifNaN, expected;
    } cases[] = {
        {"within", 5, 0, 10, 7, 5},
        {"below", -1, 0, 10, 7, 0},
        {"above", 11, 0, 10, 7, 10},
        {"NaN takes what the caller names", nan, 0, 10, 7, 7},
        {"a NaN lower limit holds nothing", -1e9, nan, 10, 7, -1e9},
        {"a NaN upper limit holds nothing", 1e9, 0, nan, 7, 1e9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClampToLimits(c.value, c.low, c.high, c.ifNaN), c.expected);
    }
    // A stored value as its field shows it: a NaN shows as the lower limit.
    EXPECT_EQ(ClampToLimits(std::numeric_limits<float>::quiet_NaN(), 0.5f, 51.0f), 0.5f);
    EXPECT_EQ(ClampToLimits(60.0f, 0.5f, 51.0f), 51.0f);
    EXPECT_EQ(ClampToLimits(0.25f, 0.5f, 51.0f), 0.5f);
    EXPECT_EQ(ClampToLimits(12.5f, 0.5f, 51.0f), 12.5f);
}

}  // namespace
