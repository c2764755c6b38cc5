#include "platform/charts/axis_scale.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond it a span or a margin may overflow; no measurement comes near.
constexpr double kLargest = 1e300;

// Room for the rounding of a division that should come out whole.
constexpr double kSlack = 1e-9;

bool usable(double v) {
    return std::isfinite(v) && std::fabs(v) <= kLargest;
}

} // namespace

int ValueScale::intervals() const {
    return static_cast<int>(std::lround((high - low) / step));
}

double niceStep(double rough) {
    if (!std::isfinite(rough) || rough <= 0) return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= rough * (1 - kSlack)) return m * power;
    return 10 * power;
}

double leastSpanFor(double low, double high, LeastSpan least) {
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    const double span = std::max(least.span, least.share * magnitude);
    return std::isfinite(span) && span > 0 ? span : 0;
}

ValueScale valueScale(double low, double high, double least, int maxIntervals) {
    if (!usable(low) || !usable(high) || low > high) return {};
    // Two intervals always do: a step as large as the values' magnitude.
    maxIntervals = std::max(maxIntervals, 2);
    if (!usable(least) || least < 0) least = 0;
    // Values that never cross zero get no axis that does: a current without
    // load reads from 0 up, not from -0.05 A.
    const bool positive = low >= 0;
    const bool negative = high <= 0;
    const auto keepSide = [&] {
        if (positive && low < 0) {
            high -= low;
            low = 0;
        } else if (negative && high > 0) {
            low -= high;
            high = 0;
        }
    };
    if (high - low < least) {
        const double middle = low + (high - low) / 2;
        low = middle - least / 2;
        high = middle + least / 2;
    }
    if (!(high - low > 0)) {
        // One unit, or a billionth of a magnitude too large for one unit to
        // widen it at all.
        const double half = std::max(0.5, std::fabs(low) * kSlack);
        low -= half;
        high += half;
    }
    keepSide();
    const double margin = (high - low) * 0.05;
    low = positive ? std::max(low - margin, std::min(low, 0.0)) : low - margin;
    high = negative ? std::min(high + margin, std::max(high, 0.0)) : high + margin;

    ValueScale s;
    s.step = niceStep((high - low) / maxIntervals);
    for (int tries = 0; tries < 64; ++tries) {
        s.low = std::floor(low / s.step + kSlack) * s.step + 0.0; // no -0
        s.high = std::ceil(high / s.step - kSlack) * s.step + 0.0;
        if ((s.high - s.low) / s.step <= maxIntervals + 1e-6) break;
        s.step = niceStep(s.step * 1.5); // the next nice step
    }
    s.decimals = s.step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(s.step) - kSlack));
    return s;
}
