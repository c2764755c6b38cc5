// Strip charts over the chart module, loaded on first use as every module
// is (module_loader.h).
#include "platform/strip_chart.h"

#include "platform/charts/strip_chart_api.h"
#include "platform/module_loader.h"
#include "platform/ui_internal.h"
#include "platform/ui_seams.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <string>

using namespace platform::ui_detail;

namespace {

// Describes the chart module to the loader; NewStripChart loads it, and setChartLibraryPath
// changes where it is looked for.
constexpr platform::modules::Module kModule{
    PLOVA_CHARTS_FILE,
    platform::charts::kInterface,
    platform::charts::kVersion,
    "chart library",
};

// The table of the chart module that made the charts: a chart exists only
// once it was loaded, and a module is never unloaded.
const platform::charts::Interface* chartTable = nullptr;

// Callers reach this only after find returned a chart, and a chart is registered only after
// chartTable was set.
const platform::charts::Interface& library() {
    return *chartTable;
}

std::map<int, QPointer<QWidget>>& charts() {
    // Each QPointer turns null when its panel deletes the chart widget, so dead entries stay in
    // the map until find meets them.
    static std::map<int, QPointer<QWidget>> all;
    return all;
}

// The chart widget as the library knows it, or nullptr when gone.
void* find(int chart) {
    const auto it = charts().find(chart);
    if (it == charts().end()) return nullptr;
    // A chart gone with its panel is dropped here, lazily, and the caller then reports
    // UIE_NO_SUCH_CONTROL.
    if (!it->second) {
        charts().erase(it);
        return nullptr;
    }
    return static_cast<QWidget*>(it->second.data());
}

} // namespace

void platform::setChartLibraryPath(const std::string& path) {
    platform::modules::setPathOverride(kModule, path);
}

int NewStripChart(int panel, const std::string& holder, std::string& error) {
    Panel* p = findPanel(panel);
    if (!p || !p->window) return UIE_NO_SUCH_PANEL;
    auto* place = p->window->findChild<QWidget*>(qs(holder));
    if (!place) return UIE_NO_SUCH_CONTROL;
    const auto* table =
        reinterpret_cast<const platform::charts::Interface*>(platform::modules::load(kModule));
    if (table == nullptr) {
        error = platform::modules::failure(kModule);
        return UIE_CHART_LIBRARY;
    }
    // Set only after a successful load, so a failed NewStripChart leaves the table of earlier
    // charts in place.
    chartTable = table;
    auto* widget = static_cast<QWidget*>(library().create(place));
    // Handles come from the same sequence as panels and menu bars, so a chart handle is positive
    // and never equals a panel's.
    const int handle = newHandle();
    charts()[handle] = widget;
    return handle;
}

int ClearStripChart(int chart) {
    void* c = find(chart);
    if (!c) return UIE_NO_SUCH_CONTROL;
    library().clear(c);
    return 0;
}

int AddStripChartTrace(int chart, const std::string& name, const std::string& unit,
                       const TraceStyle& style) {
    void* c = find(chart);
    if (!c) return UIE_NO_SUCH_CONTROL;
    return library().addTrace(c, name.c_str(), unit.c_str(), style.color, style.leastSpan,
                              style.leastShare);
}

int PlotStripChartPoint(int chart, int trace, double seconds, double value) {
    void* c = find(chart);
    if (!c) return UIE_NO_SUCH_CONTROL;
    // The library takes milliseconds: 12.5 s becomes 12500.0.
    library().plot(c, trace, seconds * 1000.0, value);
    return 0;
}

int SetStripChartSpan(int chart, double from, double to) {
    void* c = find(chart);
    if (!c) return UIE_NO_SUCH_CONTROL;
    library().span(c, from * 1000.0, to * 1000.0);
    return 0;
}
