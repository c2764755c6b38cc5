// What each control kind does on its own: which operator action raises its
// commit, how a switch (a checkable push button or a check box) and a
// floating-point numeric show their value, how a table greys its unused
// rows, how a timer ticks, and the accessible names. What a numeric takes
// from the operator's typing is ui_numbers.cpp's.
#include "platform/ui_internal.h"
#include "platform/ui_list_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <climits>
#include <cmath>

namespace platform::ui_detail {
namespace {

// Every commit a widget raises is the operator's.
void commit(int panel, int control) {
    operatorCommit(panel, control);
}

void markDirty(int panel, int control) {
    if (Control* c = findControl(panel, control)) {
        c->dirty = true;
        c->requestedDouble.reset();
    }
}

// Editing finished counts as a commit only when the operator changed
// something: moving the focus through a form raises nothing.
void commitIfEdited(int panel, int control) {
    Control* c = findControl(panel, control);
    if (!c || !c->dirty) return;
    c->dirty = false;
    commit(panel, control);
}

void commitIfChanged(int panel, int control) {
    Control* c = findControl(panel, control);
    if (!c) return;
    settleSpin(*c);
    const int value = static_cast<QSpinBox*>(c->widget.data())->value();
    if (value == c->settledInt) return;
    c->settledInt = value;
    c->requestedInt.reset();
    commit(panel, control);
}

QString captionText(const Panel& p, int captionCtrl) {
    const auto it = p.controls.find(captionCtrl);
    if (it == p.controls.end() || it->second.kind != Kind::Text || !it->second.widget) return {};
    return static_cast<QLabel*>(it->second.widget.data())->text();
}

} // namespace

QString stripMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text[i] == QLatin1Char('&'))
            continue;
        plain += text[i];
    }
    return plain;
}

QString formatDouble(double v, int precision) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("+Inf") : QStringLiteral("-Inf");
    // Beyond a billion the digits no longer fit an indicator.
    const bool huge = std::fabs(v) >= 1e9;
    QString text = QString::number(v, huge ? 'e' : 'f', precision);
    // A value that rounds to zero shows no sign.
    if (text.startsWith(QLatin1Char('-')) && QLocale::c().toDouble(text) == 0.0) text.remove(0, 1);
    return text;
}

bool isCheckBox(const Control& c) {
    return c.kind == Kind::Switch && qobject_cast<const QCheckBox*>(c.widget.data());
}

bool labelledByOwnText(const Control& c) {
    return c.kind == Kind::Button || isCheckBox(c);
}

void showSwitchText(Control& c) {
    auto* button = qobject_cast<QPushButton*>(c.widget.data());
    if (!button || (c.onText.isEmpty() && c.offText.isEmpty())) return;
    button->setText(button->isChecked() ? c.onText : c.offText);
}

void showDouble(Control& c) {
    auto* edit = static_cast<QLineEdit*>(c.widget.data());
    if (!edit) return;
    edit->setText(formatDouble(c.value, c.precision));
    edit->setCursorPosition(0);
}

void applyRowsInUse(Control& c) {
    auto* table = static_cast<QTableWidget*>(c.widget.data());
    if (!table || c.rowsInUse < 0) return;
    const QBrush greyText(table->palette().color(QPalette::Disabled, QPalette::Text));
    const QBrush greyBase(table->palette().color(QPalette::Window));
    for (int row = 0; row < table->rowCount(); ++row) {
        const bool inUse = row < c.rowsInUse;
        for (int col = 0; col < table->columnCount(); ++col) {
            QTableWidgetItem* item = table->item(row, col);
            if (!item) {
                item = new QTableWidgetItem;
                table->setItem(row, col, item);
            }
            item->setData(Qt::ForegroundRole, inUse ? QVariant() : QVariant(greyText));
            item->setData(Qt::BackgroundRole, inUse ? QVariant() : QVariant(greyBase));
        }
    }
}

void setTimerState(Control& c, double interval, bool enabled) {
    c.interval = interval;
    c.enabled = enabled;
    if (!c.timer) return;
    const double ms = std::round(interval * 1000.0);
    const int wanted = ms < 1 ? 1 : ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
    if (c.timer->interval() != wanted) c.timer->setInterval(wanted);
    if (!enabled)
        c.timer->stop();
    else if (!c.timer->isActive())
        c.timer->start();
}

void wireControl(int panel, Control& c) {
    const int id = c.id;
    QWidget* w = c.widget;
    switch (c.kind) {
    case Kind::Button:
        // Return and Enter press a focused button as Space does; outside a
        // dialog Qt does that only for an auto-default button. A switch is
        // left to Space, so Return never flips a mode by the way.
        static_cast<QPushButton*>(w)->setAutoDefault(true);
        QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, w,
                         [panel, id] { commit(panel, id); });
        break;
    case Kind::Switch: {
        auto* button = static_cast<QAbstractButton*>(w);
        QObject::connect(button, &QAbstractButton::toggled, w, [panel, id] {
            if (Control* s = findControl(panel, id)) showSwitchText(*s);
        });
        // clicked, unlike toggled, comes from the operator only.
        QObject::connect(button, &QAbstractButton::clicked, w, [panel, id] { commit(panel, id); });
        showSwitchText(c);
        break;
    }
    case Kind::IntNumeric: {
        // Return in a spin box re-announces an unchanged value: compare instead.
        c.settledInt = static_cast<QSpinBox*>(w)->value();
        QObject::connect(static_cast<QSpinBox*>(w), &QAbstractSpinBox::editingFinished, w,
                         [panel, id] { commitIfChanged(panel, id); });
        break;
    }
    case Kind::DoubleNumeric: {
        auto* edit = static_cast<QLineEdit*>(w);
        QObject::connect(edit, &QLineEdit::textEdited, w, [panel, id] { markDirty(panel, id); });
        QObject::connect(edit, &QLineEdit::editingFinished, w,
                         [panel, id] { takeTypedDouble(panel, id); });
        showDouble(c);
        break;
    }
    case Kind::String: {
        auto* edit = static_cast<QLineEdit*>(w);
        QObject::connect(edit, &QLineEdit::textEdited, w, [panel, id] { markDirty(panel, id); });
        QObject::connect(edit, &QLineEdit::editingFinished, w,
                         [panel, id] { commitIfEdited(panel, id); });
        break;
    }
    case Kind::Ring:
        QObject::connect(static_cast<QComboBox*>(w), &QComboBox::activated, w,
                         [panel, id] { commit(panel, id); });
        break;
    case Kind::Timer: {
        w->hide();
        auto* timer = new QTimer(w);
        // Never early: an interval is the least time between two callbacks.
        timer->setTimerType(Qt::PreciseTimer);
        c.timer = timer;
        QObject::connect(timer, &QTimer::timeout, timer, [panel, id] { timerFired(panel, id); });
        setTimerState(c, c.interval, c.enabled);
        break;
    }
    case Kind::ListBox:
        new LineList(static_cast<QListView*>(w)); // the view owns it
        break;
    case Kind::Text:
    case Kind::Table:
    case Kind::Progress:
        break;
    }
}

void refreshNames(Panel& p) {
    for (auto& [id, c] : p.controls) {
        if (!c.widget || c.kind == Kind::Timer) continue;
        QString name;
        if (labelledByOwnText(c)) {
            name = stripMnemonic(static_cast<QAbstractButton*>(c.widget.data())->text());
        } else if (c.kind == Kind::Text) {
            // A caption or a note is named by what it shows, in the language
            // it shows it; a text message has no mnemonic.
            name = static_cast<QLabel*>(c.widget.data())->text().simplified();
        } else if (c.label) {
            name = stripMnemonic(c.label->text());
        } else if (c.captionCtrl != 0) {
            const QString caption = captionText(p, c.captionCtrl);
            if (!caption.isEmpty())
                name = caption + QLatin1Char(' ') + QString::number(c.captionIndex);
        } else {
            name = stripMnemonic(c.labelText);
        }
        name = name.trimmed();
        if (name.isEmpty()) name = c.fileAccessibleName;
        if (c.widget->accessibleName() != name) c.widget->setAccessibleName(name);
    }
}

} // namespace platform::ui_detail
