// What a numeric holds: the number the operator types into a floating-point
// numeric (or text that is no number, kept and marked), and the blank a
// numeric or a ring shows when it holds no value.
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace platform::ui_detail {
namespace {

// A blank spin box shows this at its widened minimum: a special text must
// not be empty to count.
const QString kBlankSpinText = QStringLiteral(" ");

QSpinBox* spinOf(const Control& c) {
    return static_cast<QSpinBox*>(c.widget.data());
}

// The operator's text as a number: an optional sign, digits with at most one
// decimal comma or point, an optional exponent. A second separator makes it
// no number, so neither "1.234,5" nor "1,234.5" is taken for a thousand.
// NaN and the infinities are read as the field shows them.
std::optional<double> typedNumber(const QString& text) {
    if (text.compare(QLatin1String("NaN"), Qt::CaseInsensitive) == 0) return std::nan("");
    if (text.compare(QLatin1String("+Inf"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("Inf"), Qt::CaseInsensitive) == 0)
        return HUGE_VAL;
    if (text.compare(QLatin1String("-Inf"), Qt::CaseInsensitive) == 0) return -HUGE_VAL;
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    QString c = text;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(c, &ok);
    // Digits beyond what a double holds are no number the field can show.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The value as the field shows it, so that nothing else is ever sent; the
// exact value when its rounding would leave the range.
double asShown(const Control& c, double v) {
    if (!std::isfinite(v)) return v;
    bool ok = false;
    const double shown = QLocale::c().toDouble(formatDouble(v, c.precision), &ok);
    return ok && shown >= c.minimum && shown <= c.maximum ? shown : v;
}

} // namespace

void markNotANumber(Control& c, bool mark) {
    QWidget* w = c.widget;
    if (!w) return;
    if (mark && !c.marked) {
        c.paletteWasSet = w->testAttribute(Qt::WA_SetPalette);
        c.unmarkedPalette = w->palette();
        c.unmarkedToolTip = w->toolTip();
        c.unmarkedDescription = w->accessibleDescription();
        QPalette red = w->palette();
        red.setColor(QPalette::Base, QColor(255, 214, 214));
        red.setColor(QPalette::Text, QColor(150, 0, 0));
        w->setPalette(red);
        c.marked = true;
    } else if (!mark && c.marked) {
        w->setPalette(c.paletteWasSet ? c.unmarkedPalette : QPalette());
        w->setToolTip(c.unmarkedToolTip);
        w->setAccessibleDescription(c.unmarkedDescription);
        c.marked = false;
        return;
    }
    if (c.marked) {
        w->setToolTip(c.notANumberText);
        w->setAccessibleDescription(c.notANumberText);
    }
}

bool takeTypedText(Control& c) {
    auto* edit = static_cast<QLineEdit*>(c.widget.data());
    if (!edit) return false;
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        c.held = Control::Held::Blank;
        markNotANumber(c, false);
        return false;
    }
    const std::optional<double> typed = typedNumber(text);
    if (!typed) {
        c.held = Control::Held::NotANumber;
        markNotANumber(c, true);
        return false;
    }
    c.value = std::isnan(*typed) ? *typed : asShown(c, std::clamp(*typed, c.minimum, c.maximum));
    c.held = Control::Held::Value;
    markNotANumber(c, false);
    showDouble(c);
    return true;
}

void takeTypedDouble(int panel, int control) {
    Control* c = findControl(panel, control);
    if (!c || !c->dirty) return;
    c->dirty = false;
    if (takeTypedText(*c)) operatorCommit(panel, control);
}

bool blankSpin(Control& c) {
    QSpinBox* spin = spinOf(c);
    const QSignalBlocker quiet(spin);
    if (c.held != Control::Held::Blank) {
        if (spin->minimum() == INT_MIN) return false;
        spin->setMinimum(spin->minimum() - 1);
        spin->setSpecialValueText(kBlankSpinText);
        c.held = Control::Held::Blank;
    }
    spin->setValue(spin->minimum());
    c.settledInt = spin->value();
    c.requestedInt.reset();
    return true;
}

void settleSpin(Control& c, bool leave) {
    if (c.kind != Kind::IntNumeric || c.held != Control::Held::Blank) return;
    QSpinBox* spin = spinOf(c);
    if (!leave && spin->value() == spin->minimum()) return;
    const QSignalBlocker quiet(spin);
    spin->setSpecialValueText(QString());
    spin->setMinimum(spin->minimum() + 1);
    c.held = Control::Held::Value;
}

int spinMinimum(const Control& c) {
    const int shown = spinOf(c)->minimum();
    return c.held == Control::Held::Blank ? shown + 1 : shown;
}

int heldValue(Control& c) {
    switch (c.kind) {
    case Kind::IntNumeric:
        settleSpin(c);
        if (c.held == Control::Held::Blank) return UIE_NO_VALUE;
        // An emptied spin box keeps its previous value until its edit ends,
        // but shows none.
        return spinOf(c)->hasAcceptableInput() ? 0 : UIE_NO_VALUE;
    case Kind::DoubleNumeric:
        if (c.dirty) takeTypedText(c);
        return c.held == Control::Held::Value        ? 0
               : c.held == Control::Held::NotANumber ? UIE_NOT_A_NUMBER
                                                     : UIE_NO_VALUE;
    case Kind::Ring:
        return static_cast<QComboBox*>(c.widget.data())->currentIndex() < 0 ? UIE_NO_VALUE : 0;
    default:
        return 0;
    }
}

} // namespace platform::ui_detail

using namespace platform::ui_detail;

int ClearCtrlVal(int panel, int control) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    switch (c->kind) {
    case Kind::IntNumeric:
        return blankSpin(*c) ? 0 : UIE_BAD_ATTRIBUTE;
    case Kind::DoubleNumeric: {
        auto* edit = static_cast<QLineEdit*>(c->widget.data());
        c->held = Control::Held::Blank;
        c->dirty = false;
        c->requestedDouble.reset();
        markNotANumber(*c, false);
        edit->setText(QString());
        return 0;
    }
    case Kind::Ring: {
        auto* ring = static_cast<QComboBox*>(c->widget.data());
        const QSignalBlocker quiet(ring);
        ring->setCurrentIndex(-1);
        return 0;
    }
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}
