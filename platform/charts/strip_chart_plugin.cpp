// The chart library: a time chart of several traces over Qt Charts, one
// value axis per unit, behind the interface of strip_chart_api.h.
#include "platform/charts/strip_chart_api.h"

#include "platform/charts/axis_scale.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

// A Qt Charts view: one time axis shared by every trace, one value axis per unit in axes_, and
// traces_ indexed in the order addTrace returned them; span trims the points and refits every
// axis, and so does a plot-area resize that changes the tick count.
class StripChart : public QChartView {
  public:
    explicit StripChart(QWidget* parent) : QChartView(new QChart, parent) {
        setObjectName(QStringLiteral("stripChart"));
        setRenderHint(QPainter::Antialiasing);
        setAccessibleName(QStringLiteral("Trend chart"));
        // The time axis is made once and outlives clear, which removes only the series and the
        // value axes.
        time_ = new QDateTimeAxis(this);
        time_->setFormat(QStringLiteral("HH:mm:ss"));
        chart()->addAxis(time_, Qt::AlignBottom);
        chart()->legend()->setAlignment(Qt::AlignBottom);
        // A taller plot takes more ticks, a shorter one fewer.
        QObject::connect(chart(), &QChart::plotAreaChanged, this, [this] {
            // A resize that leaves the tick count as it was skips the refit; intervals_ holds the
            // count the axes were last fitted with.
            if (intervals() == intervals_) return;
            fitAll();
            describe();
        });
    }

    void clear() {
        chart()->removeAllSeries();
        for (const auto& [unit, axis] : axes_) {
            // removeAxis makes the chart give up ownership of the axis, so the delete that follows
            // is what frees it.
            chart()->removeAxis(axis.axis);
            delete axis.axis;
        }
        axes_.clear();
        // removeAllSeries already deleted the series, so the traces' pointers go too; trace
        // indices start again from 0.
        traces_.clear();
        describe();
    }

    int addTrace(const QString& name, const QString& unit, int rgb, LeastSpan least) {
        auto* series = new QLineSeries;
        series->setName(name);
        chart()->addSeries(series);
        // Set after addSeries, so a negative rgb keeps the colour the chart gave the series there;
        // only the low 24 bits count.
        if (rgb >= 0) series->setColor(QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFF)));
        Axis& axis = axisFor(unit);
        // An axis keeps the largest least span and share of all its traces; these only grow until
        // clear.
        axis.least.span = std::max(axis.least.span, least.span);
        axis.least.share = std::max(axis.least.share, least.share);
        // The series is attached to the axes only once it is in the chart.
        series->attachAxis(time_);
        series->attachAxis(axis.axis);
        traces_.push_back({series, unit});
        describe();
        // The trace's position in traces_: the third trace added returns 2.
        return static_cast<int>(traces_.size()) - 1;
    }

    void plot(int trace, double msecs, double value) {
        // An unknown index or a time or value that is not finite drops the point; the axes change
        // only at the next span or resize.
        if (trace < 0 || trace >= static_cast<int>(traces_.size()) || !std::isfinite(value) ||
            !std::isfinite(msecs))
            return;
        traces_[trace].series->append(msecs, value);
    }

    void span(double from, double to) {
        time_->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(from)),
                        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(to)));
        for (auto& t : traces_) {
            const auto points = t.series->points();
            // Only the leading run of points before `from` is removed, so the trim expects each
            // trace's points in time order.
            const auto keep = std::find_if(points.begin(), points.end(),
                                           [from](const QPointF& p) { return p.x() >= from; });
            const int old = static_cast<int>(keep - points.begin());
            if (old > 0) t.series->removePoints(0, old);
        }
        // Fitted before describe, so the description gives the new reach and step.
        fitAll();
        describe();
    }

  private:
    struct Trace {
        QLineSeries* series;
        QString unit;
    };
    struct Axis {
        QValueAxis* axis = nullptr;
        LeastSpan least;
        ValueScale scale;
    };

    // A chart says nothing to a screen reader: its description does, one
    // line per trace with its unit, points shown and latest value, then the
    // value axes with their reach and tick step.
    void describe() {
        QStringList lines;
        for (const auto& t : traces_) {
            QString line = t.series->name();
            if (!t.unit.isEmpty()) line += QStringLiteral(" (") + t.unit + QLatin1Char(')');
            line += QStringLiteral(": %1 points").arg(t.series->count());
            if (t.series->count() > 0)
                line += QStringLiteral(", last %1").arg(t.series->at(t.series->count() - 1).y());
            lines << line;
        }
        QStringList units;
        for (const auto& [unit, axis] : axes_) {
            const ValueScale& s = axis.scale;
            // For example "V 228 to 232 by 1"; a trace without a unit is listed as "-".
            units << QStringLiteral("%1 %2 to %3 by %4")
                         .arg(unit.isEmpty() ? QStringLiteral("-") : unit)
                         .arg(s.low, 0, 'f', s.decimals)
                         .arg(s.high, 0, 'f', s.decimals)
                         .arg(s.step, 0, 'f', s.decimals);
        }
        lines << QStringLiteral("Axes: ") + units.join(QStringLiteral(", "));
        setAccessibleDescription(lines.join(QLatin1Char('\n')));
    }

    Axis& axisFor(const QString& unit) {
        const auto it = axes_.find(unit);
        if (it != axes_.end()) return it->second;
        auto* axis = new QValueAxis;
        axis->setTitleText(unit);
        // Fixed ticks fall at the range start and then every (range / (tick count - 1)), so ticks
        // land on multiples of the step.
        axis->setTickType(QValueAxis::TicksFixed);
        // Units take turns on the left and the right.
        chart()->addAxis(axis, axes_.size() % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
        Axis& made = axes_[unit];
        made.axis = axis;
        return made;
    }

    // As many intervals as leave room for a label and some air between
    // ticks, from 2 to 10.
    int intervals() const {
        // For example, a 16 px label makes a 40 px row, and a 300 px plot then gets 7 intervals.
        const double row = QFontMetricsF(time_->labelsFont()).height() * 2.5;
        const double height = chart()->plotArea().height();
        return std::clamp(static_cast<int>(height / row), 2, 10);
    }

    void fitAll() {
        // Stored before fitting: fit reads it, and the resize handler compares against it.
        intervals_ = intervals();
        for (auto& [unit, axis] : axes_)
            fit(unit, axis);
    }

    void fit(const QString& unit, Axis& axis) {
        // A unit without points keeps low above high, so leastSpanFor gives 0 and valueScale gives
        // 0 to 1.
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (const auto& t : traces_) {
            if (t.unit != unit) continue;
            for (const QPointF& p : t.series->points()) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
        }
        // For example 229.8 to 230.3 V with share 0.01 and 5 intervals: least 2.303 widens it to
        // 228.90–231.20, the margin to 228.78–231.32, the step rounds up from 0.51 to 1, giving
        // 228 to 232.
        axis.scale = valueScale(low, high, leastSpanFor(low, high, axis.least), intervals_);
        const ValueScale& s = axis.scale;
        axis.axis->setRange(s.low, s.high);
        // One more tick than intervals: 228 to 232 by 1 is 5 ticks.
        axis.axis->setTickCount(s.intervals() + 1);
        axis.axis->setLabelFormat(QStringLiteral("%.%1f").arg(s.decimals));
    }

    QDateTimeAxis* time_ = nullptr;
    std::map<QString, Axis> axes_;
    std::vector<Trace> traces_;
    int intervals_ = 2;
};

// The chart travels as the QWidget* create() returned.
StripChart* chartOf(void* chart) {
    // The pointer was made from a QWidget*, so it goes back through QWidget* before the downcast.
    return static_cast<StripChart*>(static_cast<QWidget*>(chart));
}

void* create(void* parent) {
    auto* holder = static_cast<QWidget*>(parent);
    auto* chart = new StripChart(holder);
    // A null parent leaves the chart unparented and out of any layout.
    if (holder) {
        auto* layout = holder->layout();
        // A layout the holder already has is reused, and the chart is added after its widgets.
        if (!layout) {
            layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(chart);
    }
    return static_cast<QWidget*>(chart);
}

// Initialised in the field order of Interface; the lambdas capture nothing, so they convert to the
// function pointers it holds.
constexpr platform::charts::Interface table{
    {platform::charts::kInterface, platform::charts::kVersion},
    create,
    [](void* chart) { chartOf(chart)->clear(); },
    [](void* chart, const char* name, const char* unit, int rgb, double leastSpan,
       double leastShare) {
        return chartOf(chart)->addTrace(QString::fromUtf8(name), QString::fromUtf8(unit), rgb,
                                        {leastSpan, leastShare});
    },
    [](void* chart, int trace, double msecs, double value) {
        chartOf(chart)->plot(trace, msecs, value);
    },
    [](void* chart, double fromMsecs, double toMsecs) { chartOf(chart)->span(fromMsecs, toMsecs); },
};

} // namespace

PLOVA_MODULE_ENTRY(table)
