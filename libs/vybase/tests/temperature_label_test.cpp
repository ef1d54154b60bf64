// The one text of a reading: rounded to its decimals, whole degrees where
// asked, marked beyond the measuring range, no negative zero.
#include "temperature_label.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case {
    double value;
    double low, high;  // low > high: no range known
    vy::WholeDegrees whole;
    const char* text;
};

TEST(temperature_reading, reads_one_text_for_every_kind_of_value)
{
    using W = vy::WholeDegrees;
    const Case cases[] = {
        {23.94, -20, 150, W::never, "23.9"},
        {23.96, -20, 150, W::never, "24.0"},  // rounded, not cut
        {-0.04, -20, 150, W::never, "0.0"},
        {-0.0, -20, 150, W::never, "0.0"},
        {0.04, -20, 150, W::never, "0.0"},
        {-0.06, -20, 150, W::never, "-0.1"},
        {-19.9, -20, 150, W::never, "-19.9"},
        {-20.0, -20, 150, W::never, "< -20.0"},
        {150.0, -20, 150, W::never, "> 150.0"},
        {149.96, -20, 150, W::never, "150.0"},
        {100.0, -20, 150, W::from_hundred, "100"},
        {100.0, -20, 150, W::above_hundred, "100.0"},
        {100.4, -20, 150, W::above_hundred, "100"},
        {99.96, -20, 150, W::from_hundred, "100.0"},
        {900.0, 1, 0, W::never, "900.0"},  // no range: never beyond it
        {-0.01, 1, 0, W::from_hundred, "0.0"},
        {std::nan(""), -20, 150, W::never, ""},
        {-HUGE_VAL, 1, 0, W::never, "-inf"},  // only a zero loses its sign
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vy::temperature_reading(c.value, c.low, c.high, c.whole), c.text) << c.value;
    }
}

}  // namespace
