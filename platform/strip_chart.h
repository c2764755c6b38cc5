// Strip charts: a time chart of several traces, one value axis per unit,
// drawn by the chart module. The module is loaded the first time a chart is
// made, never at start-up (module_loader.h).
#pragma once

#include <string>

// Error of NewStripChart when the chart module cannot be loaded.
constexpr int UIE_CHART_LIBRARY = -7;

// Puts a new, empty chart into the child widget named `holder` (its
// objectName) of `panel`; the chart goes with the panel. Returns the chart's
// handle (> 0), or UIE_NO_SUCH_PANEL, UIE_NO_SUCH_CONTROL (no such child),
// UIE_CHART_LIBRARY (`error` then says which file and why: missing, not
// the chart library, or one built for another version of this interface).
int NewStripChart(int panel, const std::string& holder, std::string& error);
// Removes every trace and value axis. Returns 0, or UIE_NO_SUCH_CONTROL when
// the chart is unknown or gone with its panel (as for the calls below).
int ClearStripChart(int chart);
// How a trace is drawn and how narrow its value axis may get.
struct TraceStyle {
    int color = -1; // 0xRRGGBB; -1: the chart's next colour
    // The axis spans at least `leastSpan` (in the unit), and at least
    // `leastShare` of the largest magnitude it shows, so that the noise of a
    // steady value does not fill the chart; an axis shared by several traces
    // takes the largest of each.
    double leastSpan = 0;
    double leastShare = 0;
};
// Adds a trace on the value axis of `unit` (made on first use). Returns the
// trace's index from 0, or negative.
int AddStripChartTrace(int chart, const std::string& name, const std::string& unit,
                       const TraceStyle& style = {});
// Adds a point at `seconds` since the epoch; a value that is not finite is
// left out. Returns 0 or negative.
int PlotStripChartPoint(int chart, int trace, double seconds, double value);
// Shows the times [from, to] (seconds since the epoch, as local time), drops
// the points before `from` and fits the value axes, their ticks at round
// values (1, 2 or 5 times a power of ten apart). Returns 0 or negative.
int SetStripChartSpan(int chart, double from, double to);
