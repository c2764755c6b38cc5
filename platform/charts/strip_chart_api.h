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
// Adds a trace named `name` (UTF-8) on the value axis of `unit` (UTF-8; one
// axis per unit, made on first use). Returns the trace's index from 0.
using PlovaChartAddTrace = int(void* chart, const char* name, const char* unit);
// Adds a point to a trace. A value that is not finite is left out.
using PlovaChartPlot = void(void* chart, int trace, double msecs, double value);
// Shows the time span [fromMsecs, toMsecs], drops the points before it and
// fits every value axis to the points left.
using PlovaChartSpan = void(void* chart, double fromMsecs, double toMsecs);
}

// Symbol names, as exported by the library.
inline constexpr const char* PLOVA_CHART_NEW = "plova_chart_new";
inline constexpr const char* PLOVA_CHART_CLEAR = "plova_chart_clear";
inline constexpr const char* PLOVA_CHART_ADD_TRACE = "plova_chart_add_trace";
inline constexpr const char* PLOVA_CHART_PLOT = "plova_chart_plot";
inline constexpr const char* PLOVA_CHART_SPAN = "plova_chart_span";
