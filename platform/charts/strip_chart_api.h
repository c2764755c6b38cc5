// The interface of the chart module (libplova_charts), which the platform
// loads only when a strip chart is first wanted (module_loader.h), so that
// Qt Charts is not mapped into the program before. Every function takes the
// chart returned by create; times are milliseconds since the epoch.
#pragma once

#include "platform/module_interface.h"

namespace platform::charts {

inline constexpr char kInterface[] = "plova.charts";
// Raised whenever a function below changes.
constexpr int kVersion = 2;

struct Interface {
    modules::Header header; // kInterface, kVersion
    // A new, empty chart as a child filling the widget `parent` (a QWidget*).
    // Returns the chart (a QWidget*), which dies with its parent.
    void* (*create)(void* parent);
    // Removes every trace and axis.
    void (*clear)(void* chart);
    // Adds a trace named `name` (UTF-8) on the value axis of `unit` (UTF-8;
    // one axis per unit, made on first use), drawn in `rgb` (0xRRGGBB;
    // negative: the chart's next colour). The axis never spans less than the
    // largest `leastSpan` of its traces, nor less than their largest
    // `leastShare` of the largest magnitude it shows. Returns the trace's
    // index from 0.
    int (*addTrace)(void* chart, const char* name, const char* unit, int rgb, double leastSpan,
                    double leastShare);
    // Adds a point to a trace. A value that is not finite is left out.
    void (*plot)(void* chart, int trace, double msecs, double value);
    // Shows the time span [fromMsecs, toMsecs], drops the points before it
    // and fits every value axis to the points left, with ticks at round
    // values.
    void (*span)(void* chart, double fromMsecs, double toMsecs);
};

} // namespace platform::charts
