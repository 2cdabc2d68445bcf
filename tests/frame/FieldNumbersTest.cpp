// Numbers of dialog fields: a typed number read with either decimal mark whatever the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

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

}  // namespace
