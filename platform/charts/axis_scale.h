// The scale of a chart's value axis: how far it reaches and where its ticks
// go. Pure functions, so the rules are tested without drawing anything.
#pragma once

// An axis from `low` to `high` with a tick every `step`; both ends are
// multiples of `step`, and `decimals` digits after the point write every
// tick exactly (229.5, 230.0, 230.5).
struct ValueScale {
    double low = 0;
    double high = 1;
    double step = 0.2;
    int decimals = 1;
    // The number of intervals between ticks.
    int intervals() const;
};

// How narrow an axis may get, so that the noise of a steady value does not
// fill the chart: at least `span` (in the unit), and at least `share` of the
// largest magnitude the axis shows (0.01 at 230 V: 2.3 V).
struct LeastSpan {
    double span = 0;
    double share = 0;
};

// The smallest "nice" number (1, 2 or 5 times a power of ten) that is not
// less than `rough`. Returns 1 for a `rough` that is not finite and above 0.
double niceStep(double rough);

// The span an axis must at least show for values from `low` to `high`:
// the larger of `least.span` and `least.share` times the larger magnitude
// of the two; never negative.
double leastSpanFor(double low, double high, LeastSpan least);

// The axis for values from `low` to `high`: widened about their middle to
// `least` (see leastSpanFor), given a margin of 5 % of its span on each
// side, and rounded outwards to a nice step such that there are at most
// `maxIntervals` intervals (taken as 2 when less). Values that do not cross
// zero get an axis that does not either. With no values (`low` > `high`, or
// either not finite) it is 0 to 1; a single value with nothing saying how
// narrow (`least` 0) gets one unit about it.
ValueScale valueScale(double low, double high, double least, int maxIntervals);
