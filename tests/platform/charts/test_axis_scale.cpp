// A value axis of the trend chart: ticks at round values a nice step apart,
// never narrower than its least span, and sane with no values, one value or
// values that are not numbers.
#include "platform/charts/axis_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The tick labels as the chart writes them.
std::string ticks(const ValueScale& s) {
    std::string text;
    for (int i = 0; i <= s.intervals(); ++i) {
        char label[64];
        std::snprintf(label, sizeof label, "%.*f", s.decimals, s.low + i * s.step);
        text += (i ? " " : "") + std::string(label);
    }
    return text;
}

bool isNice(double step) {
    const double m = step / std::pow(10.0, std::floor(std::log10(step)));
    for (double nice : {1.0, 2.0, 5.0})
        if (std::fabs(m - nice) < 1e-9) return true;
    return false;
}

TEST(NiceStep, IsTheFirstOneTwoOrFiveTimesAPowerOfTenNotBelowTheRoughStep) {
    const struct {
        double rough, step;
    } rows[] = {
        {0.383, 0.5}, {0.5, 0.5}, {0.1, 0.1}, {0.11, 0.2},      {1, 1},       {1.9, 2},
        {2.01, 5},    {7, 10},    {450, 500}, {0.0004, 0.0005}, {1e-7, 1e-7}, {3e12, 5e12},
        {0, 1},       {-3, 1},    {kNaN, 1},  {kInf, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.rough);
        EXPECT_DOUBLE_EQ(niceStep(r.rough), r.step);
    }
}

TEST(LeastSpan, IsTheFixedSpanOrTheShareOfTheLargestMagnitude) {
    const struct {
        double low, high;
        LeastSpan least;
        double span;
    } rows[] = {
        {229.9, 230.1, {1, 0.01}, 2.301}, // the share of 230 V
        {0, 0.001, {0.1, 0.01}, 0.1},     // a phase without load: the fixed span
        {-240, 10, {1, 0.01}, 2.4},       // the magnitude, whatever its sign
        {12345.2, 12345.7, {1, 0}, 1},    // a counter: the fixed span alone
        {5, 5, {0, 0}, 0},                // nothing asked
        {5, 5, {kNaN, kNaN}, 0},          // nonsense asks nothing
        {-kInf, kInf, {1, 0.01}, 0},      // nor do values that are not numbers
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.low << " to " << r.high);
        EXPECT_NEAR(leastSpanFor(r.low, r.high, r.least), r.span, 1e-9);
    }
}

TEST(ValueScale, TicksAtRoundValuesOverAtLeastTheLeastSpan) {
    const struct {
        const char* name;
        double low, high, least;
        int maxIntervals;
        const char* ticks;
    } rows[] = {
        {"mains voltage", 229.4731, 230.61, 2.3, 6, "228.5 229.0 229.5 230.0 230.5 231.0 231.5"},
        {"a thousandth of noise", 230.0, 230.001, 2.3, 6,
         "228.5 229.0 229.5 230.0 230.5 231.0 231.5"},
        {"fewer ticks on a short axis", 229.4731, 230.61, 2.3, 2, "228 230 232"},
        {"spread wider than the least span", 3.2, 87.9, 1, 6, "0 20 40 60 80 100"},
        {"a counter's rise", 12345.2, 12345.7, 1, 6,
         "12344.8 12345.0 12345.2 12345.4 12345.6 12345.8 12346.0"},
        // Values on one side of zero keep their axis on that side.
        {"a current without load", 0, 0.003, 0.1, 6, "0.00 0.02 0.04 0.06 0.08 0.10 0.12"},
        {"below zero", -0.0132, -0.0127, 0.05, 6, "-0.06 -0.05 -0.04 -0.03 -0.02 -0.01 0.00"},
        {"across zero", -0.2, 0.3, 0, 6, "-0.4 -0.2 0.0 0.2 0.4"},
        {"one value, nothing asked", 0, 0, 0, 6, "0.0 0.2 0.4 0.6 0.8 1.0"},
        {"one value off zero", 7, 7, 0, 6, "6.4 6.6 6.8 7.0 7.2 7.4 7.6"},
        {"no values", kInf, -kInf, 1, 6, "0.0 0.2 0.4 0.6 0.8 1.0"},
        {"values that are not numbers", kNaN, kNaN, 1, 6, "0.0 0.2 0.4 0.6 0.8 1.0"},
        {"fewer than two intervals asked", 0.5, 0.6, 0, 1, "0.4 0.6 0.8"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const ValueScale s = valueScale(r.low, r.high, r.least, r.maxIntervals);
        EXPECT_EQ(ticks(s), r.ticks);
        EXPECT_TRUE(isNice(s.step)) << s.step;
        EXPECT_LE(s.intervals(), std::max(r.maxIntervals, 2));
        if (std::isfinite(r.low) && std::isfinite(r.high) && r.low <= r.high) {
            EXPECT_LE(s.low, r.low);
            EXPECT_GE(s.high, r.high);
            EXPECT_GE(s.high - s.low, r.least);
        }
    }
}

// Far from zero a unit is lost in the rounding: the axis still has a span
// and ends at multiples of its step.
TEST(ValueScale, AHugeSingleValueStillGetsAnAxis) {
    for (const double v : {3.0e38, -3.0e38, 1e-30}) {
        SCOPED_TRACE(v);
        const ValueScale s = valueScale(v, v, 0, 6);
        EXPECT_LT(s.low, v);
        EXPECT_GT(s.high, v);
        EXPECT_TRUE(isNice(s.step)) << s.step;
        EXPECT_GE(s.intervals(), 2);
        EXPECT_LE(s.intervals(), 6);
    }
}

} // namespace
