// Control values: SetCtrlVal / GetCtrlVal in each control's own type.
// Integer kinds (int numeric, ring, switch) and the floating-point numeric
// convert between int and double; text goes to strings and text messages,
// and any valued control reads back as the text it shows. A value set by the
// program never raises a commit, and ends a blank (ui_numbers.cpp).
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace platform::ui_detail;

namespace {

// Declared ahead because the two setters call each other: a DoubleNumeric reaches setDouble
// through setInt, and the integer kinds reach setInt through setDouble.
int setDouble(Control& c, double v);

// Signals are blocked on each widget so a value set by the program raises no commit.
int setInt(Control& c, int v) {
    switch (c.kind) {
    case Kind::IntNumeric: {
        settleSpin(c, true); // a value set ends a blank
        auto* spin = static_cast<QSpinBox*>(c.widget.data());
        const QSignalBlocker quiet(spin);
        // An out-of-range value is remembered while the spin box shows its coerced value. With
        // range 0..10, setting 15 keeps requestedInt 15 and settledInt 10, and an in-range set
        // clears requestedInt.
        if (v < spin->minimum() || v > spin->maximum())
            c.requestedInt = v;
        else
            c.requestedInt.reset();
        spin->setValue(v); // QSpinBox coerces into its range
        c.settledInt = spin->value();
        return 0;
    }
    case Kind::Ring: {
        auto* ring = static_cast<QComboBox*>(c.widget.data());
        // The value is matched against the item data from ringValues, not the index. An unknown
        // value returns UIE_BAD_ATTRIBUTE and leaves the selection unchanged.
        const int index = ring->findData(v, Qt::UserRole);
        if (index < 0) return UIE_BAD_ATTRIBUTE;
        const QSignalBlocker quiet(ring);
        ring->setCurrentIndex(index);
        return 0;
    }
    case Kind::Switch: {
        auto* button = static_cast<QAbstractButton*>(c.widget.data());
        const QSignalBlocker quiet(button);
        // Any nonzero value turns the switch on.
        button->setChecked(v != 0);
        // Called after setChecked so the shown text follows the new state.
        showSwitchText(c);
        return 0;
    }
    case Kind::DoubleNumeric:
        return setDouble(c, v);
    case Kind::Progress: {
        // QProgressBar ignores a value outside its range: show the nearest end.
        auto* bar = static_cast<QProgressBar*>(c.widget.data());
        bar->setValue(std::clamp(v, bar->minimum(), bar->maximum()));
        return 0;
    }
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

// NaN is stored as it is. Other values are clamped, with the requested value kept when it lies
// outside the limits. With limits 0..100, setting 150 stores 100 and requestedDouble 150. The
// value then counts as clean and held.
int setDouble(Control& c, double v) {
    if (c.kind == Kind::DoubleNumeric) {
        if (!std::isnan(v) && (v < c.minimum || v > c.maximum))
            c.requestedDouble = v;
        else
            c.requestedDouble.reset();
        c.value = std::isnan(v) ? v : std::clamp(v, c.minimum, c.maximum);
        c.dirty = false;
        c.held = Control::Held::Value;
        markNotANumber(c, false);
        showDouble(c);
        return 0;
    }
    // For the integer kinds, NaN and infinities are refused. Other values round half away from
    // zero and saturate, so 2.5 becomes 3 and 1e12 becomes INT_MAX.
    if (!std::isfinite(v)) return UIE_BAD_ATTRIBUTE;
    const double r = std::round(v);
    return setInt(c, r <= INT_MIN ? INT_MIN : r >= INT_MAX ? INT_MAX : static_cast<int>(r));
}

int getInt(Control& c, int& value) {
    // An error from heldValue comes before any kind is read.
    if (const int held = heldValue(c); held != 0) return held;
    switch (c.kind) {
    case Kind::IntNumeric:
        value = static_cast<QSpinBox*>(c.widget.data())->value();
        return 0;
    case Kind::Ring: {
        auto* ring = static_cast<QComboBox*>(c.widget.data());
        value = ring->currentData(Qt::UserRole).toInt();
        return 0;
    }
    case Kind::Switch:
        value = static_cast<QAbstractButton*>(c.widget.data())->isChecked() ? 1 : 0;
        return 0;
    case Kind::Progress:
        value = static_cast<QProgressBar*>(c.widget.data())->value();
        return 0;
    case Kind::DoubleNumeric: {
        // A NaN value has no integer reading. Otherwise the value rounds and saturates as in
        // setDouble.
        if (std::isnan(c.value)) return UIE_BAD_ATTRIBUTE;
        const double r = std::round(c.value);
        value = r <= INT_MIN ? INT_MIN : r >= INT_MAX ? INT_MAX : static_cast<int>(r);
        return 0;
    }
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

} // namespace

int SetCtrlVal(int panel, int control, int value) {
    Control* c = findControl(panel, control);
    // A control that was never bound and one whose widget is gone both go to missingControl.
    if (!c || !c->widget) return missingControl(panel);
    return setInt(*c, value);
}

int SetCtrlVal(int panel, int control, double value) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    return setDouble(*c, value);
}

int SetCtrlVal(int panel, int control, const std::string& value) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    switch (c->kind) {
    case Kind::String:
        // The field keeps at most its maxLength characters, as if typed.
        static_cast<QLineEdit*>(c->widget.data())->setText(qs(value));
        // A set from the program leaves the field clean.
        c->dirty = false;
        return 0;
    case Kind::Text:
        static_cast<QLabel*>(c->widget.data())->setText(qs(value));
        // findPanel is dereferenced unchecked; findControl having just found the control is what
        // makes the panel exist.
        refreshNames(*findPanel(panel)); // it may be a caption naming others
        return 0;
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int GetCtrlVal(int panel, int control, int& value) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    return getInt(*c, value);
}

int GetCtrlVal(int panel, int control, double& value) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    // Only DoubleNumeric returns its exact double. Every other kind is read through getInt and
    // widened.
    if (c->kind == Kind::DoubleNumeric) {
        if (const int held = heldValue(*c); held != 0) return held;
        value = c->value;
        return 0;
    }
    int v = 0;
    const int error = getInt(*c, v);
    if (error == 0) value = v;
    return error;
}

int GetCtrlVal(int panel, int control, float& value) {
    double v = 0;
    const int error = GetCtrlVal(panel, control, v);
    // Narrowed from double, so precision beyond float's is lost.
    if (error == 0) value = static_cast<float>(v);
    return error;
}

int GetCtrlVal(int panel, int control, std::string& value) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    QWidget* w = c->widget;
    switch (c->kind) {
    case Kind::String:
    case Kind::DoubleNumeric:
        // A DoubleNumeric reads back as its field's text, not as a freshly formatted value.
        value = ss(static_cast<QLineEdit*>(w)->text());
        return 0;
    case Kind::Text:
        value = ss(static_cast<QLabel*>(w)->text());
        return 0;
    case Kind::IntNumeric:
        // Settled first, so a blank spin box reads as an empty string instead of its last shown
        // text.
        settleSpin(*c);
        value =
            c->held == Control::Held::Blank ? std::string() : ss(static_cast<QSpinBox*>(w)->text());
        return 0;
    case Kind::Ring:
        value = ss(static_cast<QComboBox*>(w)->currentText());
        return 0;
    case Kind::Switch:
        value = ss(static_cast<QAbstractButton*>(w)->text());
        return 0;
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}
