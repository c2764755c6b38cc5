// Strip charts over the chart library, loaded on first use with QLibrary.
#include "platform/strip_chart.h"

#include "platform/charts/strip_chart_api.h"
#include "platform/ui_internal.h"
#include "platform/ui_seams.h"
#include "platform/util.h"

#include <QDir>
#include <QLibrary>
#include <QPointer>
#include <QWidget>

#include <map>
#include <string>

using namespace platform::ui_detail;

namespace {

struct Library {
    PlovaChartVersion* version = nullptr;
    PlovaChartNew* create = nullptr;
    PlovaChartClear* clear = nullptr;
    PlovaChartAddTrace* addTrace = nullptr;
    PlovaChartPlot* plot = nullptr;
    PlovaChartSpan* span = nullptr;
};

std::string& libraryOverride() {
    static std::string path;
    return path;
}

Library& library() {
    static Library lib;
    return lib;
}

// The file the library was loaded from.
QString& loadedFrom() {
    static QString path;
    return path;
}

std::map<int, QPointer<QWidget>>& charts() {
    static std::map<int, QPointer<QWidget>> all;
    return all;
}

QString libraryPath() {
    if (!libraryOverride().empty()) return qs(libraryOverride());
    std::string dir;
    GetProjectDir(dir);
    return QDir(qs(dir)).filePath(QStringLiteral("plova_charts"));
}

// Loads the library once; a failed load is tried again next time, as is a
// load after the test seam moved the library. Once loaded it stays: its
// widgets may outlive any one chart.
bool load(std::string& error) {
    Library& lib = library();
    if (lib.create && loadedFrom() == libraryPath()) return true;
    QLibrary file(libraryPath());
    if (!file.load()) {
        error = ss(file.errorString());
        return false;
    }
    Library found;
    found.version = reinterpret_cast<PlovaChartVersion*>(file.resolve(PLOVA_CHART_VERSION));
    found.create = reinterpret_cast<PlovaChartNew*>(file.resolve(PLOVA_CHART_NEW));
    found.clear = reinterpret_cast<PlovaChartClear*>(file.resolve(PLOVA_CHART_CLEAR));
    found.addTrace = reinterpret_cast<PlovaChartAddTrace*>(file.resolve(PLOVA_CHART_ADD_TRACE));
    found.plot = reinterpret_cast<PlovaChartPlot*>(file.resolve(PLOVA_CHART_PLOT));
    found.span = reinterpret_cast<PlovaChartSpan*>(file.resolve(PLOVA_CHART_SPAN));
    if (!found.version || !found.create || !found.clear || !found.addTrace || !found.plot ||
        !found.span) {
        error = ss(file.fileName()) + ": not the chart library (a function is missing)";
        file.unload();
        return false;
    }
    // A library of another version would take the calls with other arguments.
    if (const int version = found.version(); version != PLOVA_CHART_INTERFACE) {
        error = ss(file.fileName()) + ": a chart library of version " + std::to_string(version) +
                ", this program needs version " + std::to_string(PLOVA_CHART_INTERFACE);
        file.unload();
        return false;
    }
    lib = found;
    loadedFrom() = libraryPath();
    return true;
}

// The chart widget as the library knows it, or nullptr when gone.
void* find(int chart) {
    const auto it = charts().find(chart);
    if (it == charts().end()) return nullptr;
    if (!it->second) {
        charts().erase(it);
        return nullptr;
    }
    return static_cast<QWidget*>(it->second.data());
}

} // namespace

void platform::setChartLibraryPath(const std::string& path) {
    libraryOverride() = path;
}

int NewStripChart(int panel, const std::string& holder, std::string& error) {
    Panel* p = findPanel(panel);
    if (!p || !p->window) return UIE_NO_SUCH_PANEL;
    auto* place = p->window->findChild<QWidget*>(qs(holder));
    if (!place) return UIE_NO_SUCH_CONTROL;
    if (!load(error)) {
        error = ss(libraryPath()) + ": " + error;
        return UIE_CHART_LIBRARY;
    }
    auto* widget = static_cast<QWidget*>(library().create(place));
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
    library().plot(c, trace, seconds * 1000.0, value);
    return 0;
}

int SetStripChartSpan(int chart, double from, double to) {
    void* c = find(chart);
    if (!c) return UIE_NO_SUCH_CONTROL;
    library().span(c, from * 1000.0, to * 1000.0);
    return 0;
}
