// The C interface of the chart library (libplova_charts), which the
// platform loads only when a strip chart is first wanted, so that Qt Charts
// is not mapped into the program before. Every function takes the chart
// returned by plova_chart_new; times are milliseconds since the epoch.
#pragma once

extern "C" {
// A new, empty chart as a child filling the widget `parent` (a QWidget*).
// Returns the chart (a QWidget*), which dies with its parent.
using PlovaChartNew = void*(void* parent);
// Removes every trace and axis.
using PlovaChartClear = void(void* chart);
// The version of this interface the library was built with; the platform
// loads only a library of its own version.
using PlovaChartVersion = int();
// Adds a trace named `name` (UTF-8) on the value axis of `unit` (UTF-8; one
// axis per unit, made on first use), drawn in `rgb` (0xRRGGBB; negative: the
// chart's next colour). The axis never spans less than the largest
// `leastSpan` of its traces, nor less than their largest `leastShare` of the
// largest magnitude it shows. Returns the trace's index from 0.
using PlovaChartAddTrace = int(void* chart, const char* name, const char* unit, int rgb,
                               double leastSpan, double leastShare);
// Adds a point to a trace. A value that is not finite is left out.
using PlovaChartPlot = void(void* chart, int trace, double msecs, double value);
// Shows the time span [fromMsecs, toMsecs], drops the points before it and
// fits every value axis to the points left, with ticks at round values.
using PlovaChartSpan = void(void* chart, double fromMsecs, double toMsecs);
}

// This interface's version: raised whenever a function above changes.
inline constexpr int PLOVA_CHART_INTERFACE = 2;

// Symbol names, as exported by the library.
inline constexpr const char* PLOVA_CHART_VERSION = "plova_chart_version";
inline constexpr const char* PLOVA_CHART_NEW = "plova_chart_new";
inline constexpr const char* PLOVA_CHART_CLEAR = "plova_chart_clear";
inline constexpr const char* PLOVA_CHART_ADD_TRACE = "plova_chart_add_trace";
inline constexpr const char* PLOVA_CHART_PLOT = "plova_chart_plot";
inline constexpr const char* PLOVA_CHART_SPAN = "plova_chart_span";
