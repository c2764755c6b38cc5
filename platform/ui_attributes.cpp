// Control attributes. Each kind takes the attributes that mean something for
// it; any other gives UIE_BAD_ATTRIBUTE. The looks-only attributes are taken
// by every control and only remembered.
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QAbstractButton>
#include <QPalette>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace platform::ui_detail;

namespace {

int toInt(double v) {
    const double r = std::round(v);
    return r <= INT_MIN ? INT_MIN : r >= INT_MAX ? INT_MAX : static_cast<int>(r);
}

// A range change pulls the value into the new range; a value the program
// asked for earlier outside the old range is taken once it fits. A blank
// spin box stays blank, one below its new minimum.
int setIntRange(Control& c, int attribute, int v) {
    settleSpin(c);
    auto* spin = static_cast<QSpinBox*>(c.widget.data());
    const QSignalBlocker quiet(spin);
    // A blank spin box is kept one below its minimum. This makes its lowest step the blank state,
    // so the bound the program sees is read back through spinMinimum rather than from the widget.
    const bool blank = c.held == Control::Held::Blank;
    if (attribute == ATTR_MIN_VALUE)
        spin->setMinimum(blank && v > INT_MIN ? v - 1 : v); // Qt moves the maximum up if needed
    else
        spin->setMaximum(v);
    // Qt has already pulled the widget's value into the new range. A blank box is put back on its
    // below-range step, and any value the program asked for earlier stays waiting.
    if (blank) {
        spin->setValue(spin->minimum());
        c.settledInt = spin->value();
        return 0;
    }
    // A value the program asked for outside the old range is taken only when it fits both new
    // bounds, and then forgotten. Example: range 0..10, program asked 15; a new maximum of 20
    // shows 15 and clears the request, a maximum of 12 leaves it waiting.
    if (c.requestedInt && *c.requestedInt >= spin->minimum() &&
        *c.requestedInt <= spin->maximum()) {
        spin->setValue(*c.requestedInt);
        c.requestedInt.reset();
    }
    // settledInt follows whatever value the widget ended on, whichever branch above was taken.
    c.settledInt = spin->value();
    return 0;
}

// The floating-point range lives only in the Control, not in a widget. A NaN bound is refused;
// infinite bounds are accepted.
int setDoubleRange(Control& c, int attribute, double v) {
    if (std::isnan(v)) return UIE_BAD_ATTRIBUTE;
    // The other bound gives way so the range never inverts. Example: range 0..10 with a new
    // minimum of 20 becomes 20..20; a new maximum of -5 on 0..10 becomes -5..-5.
    if (attribute == ATTR_MIN_VALUE) {
        c.minimum = v;
        c.maximum = std::max(c.maximum, v);
    } else {
        c.maximum = v;
        c.minimum = std::min(c.minimum, v);
    }
    if (c.requestedDouble && *c.requestedDouble >= c.minimum && *c.requestedDouble <= c.maximum) {
        c.value = *c.requestedDouble;
        c.requestedDouble.reset();
    } else if (!std::isnan(c.value)) {
        c.value = std::clamp(c.value, c.minimum, c.maximum);
    }
    // A blank field, or the operator's text that is no number, stays.
    if (c.held == Control::Held::Value) showDouble(c);
    return 0;
}

// The label comes from one of three places, in this order: the button's own text for controls
// labelled by it, then a separate label widget, then text kept for a control with neither.
QString labelOf(const Control& c) {
    if (labelledByOwnText(c)) return static_cast<QAbstractButton*>(c.widget.data())->text();
    if (c.label) return c.label->text();
    return c.labelText;
}

void setLabel(int panel, Control& c, const QString& text) {
    if (labelledByOwnText(c)) {
        auto* button = static_cast<QAbstractButton*>(c.widget.data());
        button->setText(text); // which makes the new text's mnemonic its only key
        // The resource's key, for example Esc on a Close, is set again after the text change, so
        // it keeps working beside the new mnemonic.
        if (!c.key.isEmpty()) button->setShortcut(c.key);
    } else if (c.label)
        c.label->setText(text);
    else
        c.labelText = text;
    // findPanel is used unchecked; the caller has already found this control on this panel.
    refreshNames(*findPanel(panel));
}

// A check box filled with the colour of what it stands for, with its tick
// in black or white, whichever stands out.
int setBoxColor(Control& c, int rgb) {
    // Accepted values are -1 (the style's own colours) or a 24-bit 0xRRGGBB; anything else, or a
    // control that is not a check box, gives UIE_BAD_ATTRIBUTE.
    if (!isCheckBox(c) || rgb < -1 || rgb > 0xFFFFFF) return UIE_BAD_ATTRIBUTE;
    c.boxColor = rgb;
    QWidget* box = c.widget;
    if (rgb < 0) {
        box->setPalette(QPalette());
        return 0;
    }
    const QColor fill = QColor::fromRgb(static_cast<QRgb>(rgb));
    // Relative luminance as WCAG defines it; above 0.179 black contrasts more.
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(fill.redF()) + 0.7152 * linear(fill.greenF()) +
                             0.0722 * linear(fill.blueF());
    // Examples: grey 0x808080 has channels near 0.216 linear, luminance 0.216, so a black tick.
    // Pure red gives 0.2126, black. Pure blue gives 0.0722, white.
    const QColor tick = luminance > 0.179 ? Qt::black : Qt::white;
    QPalette palette = box->palette();
    // Only the Active and Inactive groups are coloured; the Disabled group keeps the palette's own
    // colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, fill);
        palette.setColor(group, QPalette::Text, tick);
    }
    box->setPalette(palette);
    return 0;
}

} // namespace

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    // Looks-only attributes are checked before the kind, so every control, timers included, takes
    // them and reads them back.
    if (looksOnly(attribute)) {
        c->looks[attribute] = value;
        return 0;
    }
    const bool timer = c->kind == Kind::Timer;
    switch (attribute) {
    case ATTR_CTRL_VAL:
        return SetCtrlVal(panel, control, value);
    case ATTR_DIMMED:
        if (timer) return UIE_BAD_ATTRIBUTE;
        // Any non-zero value dims. The separate label, when there is one, is dimmed and shown
        // together with its control.
        c->widget->setEnabled(value == 0);
        if (c->label) c->label->setEnabled(value == 0);
        return 0;
    case ATTR_VISIBLE:
        if (timer) return UIE_BAD_ATTRIBUTE;
        c->widget->setVisible(value != 0);
        if (c->label) c->label->setVisible(value != 0);
        return 0;
    case ATTR_WIDTH:
        if (timer || value < 1) return UIE_BAD_ATTRIBUTE;
        c->widget->setFixedWidth(value);
        return 0;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE:
        // An int range on a floating-point numeric goes to the same code as a double one. Any
        // other kind refuses ranges.
        if (c->kind == Kind::IntNumeric) return setIntRange(*c, attribute, value);
        if (c->kind == Kind::DoubleNumeric) return setDoubleRange(*c, attribute, value);
        return UIE_BAD_ATTRIBUTE;
    case ATTR_INTERVAL:
        // Routed through the double overload so the timer and sign checks live in one place.
        return SetCtrlAttribute(panel, control, attribute, static_cast<double>(value));
    case ATTR_ENABLED:
        if (!timer) return UIE_BAD_ATTRIBUTE;
        // The interval is kept; only the running state changes.
        setTimerState(*c, c->interval, value != 0);
        return 0;
    case ATTR_HALTS:
        if (timer) return UIE_BAD_ATTRIBUTE;
        c->halts = value != 0;
        return 0;
    case ATTR_BOX_COLOR:
        return setBoxColor(*c, value);
    case ATTR_TABLE_ROWS_IN_USE: {
        // A count above the table's rows is cut to them. Example: 10 rows, value 15 stores 10.
        if (c->kind != Kind::Table || value < 0) return UIE_BAD_ATTRIBUTE;
        const int rows = static_cast<QTableWidget*>(c->widget.data())->rowCount();
        c->rowsInUse = std::min(value, rows);
        applyRowsInUse(*c);
        return 0;
    }
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int SetCtrlAttribute(int panel, int control, int attribute, double value) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    switch (attribute) {
    case ATTR_CTRL_VAL:
        return SetCtrlVal(panel, control, value);
    case ATTR_INTERVAL:
        // Written as !(value >= 0) so that a NaN interval is refused along with negative ones.
        if (c->kind != Kind::Timer || !(value >= 0)) return UIE_BAD_ATTRIBUTE;
        setTimerState(*c, value, c->enabled);
        return 0;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE:
        // Only a floating-point numeric keeps the fraction of a bound. Every other kind falls
        // through and is rounded.
        if (c->kind == Kind::DoubleNumeric) return setDoubleRange(*c, attribute, value);
        [[fallthrough]];
    default:
        if (!std::isfinite(value)) return UIE_BAD_ATTRIBUTE;
        // Non-finite values are refused, then the rest is rounded half away from zero and clamped
        // into int. Example: an integer minimum of 2.6 becomes 3, and ATTR_DIMMED 0.4 becomes 0,
        // which undims.
        return SetCtrlAttribute(panel, control, attribute, toInt(value));
    }
}

int SetCtrlAttribute(int panel, int control, int attribute, const std::string& value) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    switch (attribute) {
    case ATTR_CTRL_VAL:
        return SetCtrlVal(panel, control, value);
    case ATTR_LABEL_TEXT:
        if (c->kind == Kind::Timer) return UIE_BAD_ATTRIBUTE;
        setLabel(panel, *c, qs(value));
        return 0;
    case ATTR_ON_TEXT:
    case ATTR_OFF_TEXT:
        // A check box shows its own label, not position texts, so it takes neither on-text nor
        // off-text.
        if (c->kind != Kind::Switch || isCheckBox(*c)) return UIE_BAD_ATTRIBUTE;
        (attribute == ATTR_ON_TEXT ? c->onText : c->offText) = qs(value);
        showSwitchText(*c);
        return 0;
    case ATTR_NOT_A_NUMBER_TEXT:
        if (c->kind != Kind::DoubleNumeric) return UIE_BAD_ATTRIBUTE;
        c->notANumberText = qs(value);
        markNotANumber(*c, c->marked); // a field marked now says it at once
        return 0;
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int SetCtrlAttribute(int panel, int control, int attribute, CtrlCallbackPtr value) {
    Control* c = findControl(panel, control);
    // Unlike the other setters, only the control's record is needed here, not its widget. The
    // pointer, null included, is stored as it is.
    if (!c) return missingControl(panel);
    if (attribute != ATTR_CALLBACK_FUNCTION_POINTER) return UIE_BAD_ATTRIBUTE;
    c->callback = value;
    return 0;
}

int GetCtrlAttribute(int panel, int control, int attribute, int& value) {
    const Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    if (looksOnly(attribute)) {
        const auto it = c->looks.find(attribute);
        // A looks-only attribute never set reads as 0.
        value = it == c->looks.end() ? 0 : it->second;
        return 0;
    }
    const bool timer = c->kind == Kind::Timer;
    switch (attribute) {
    case ATTR_CTRL_VAL:
        return GetCtrlVal(panel, control, value);
    case ATTR_DIMMED:
        if (timer) return UIE_BAD_ATTRIBUTE;
        // WA_ForceDisabled is set only by disabling this widget itself. A control on a dimmed or
        // blocked panel therefore still reads 0 unless it was dimmed on its own.
        value = c->widget->testAttribute(Qt::WA_ForceDisabled) ? 1 : 0;
        return 0;
    case ATTR_VISIBLE:
        if (timer) return UIE_BAD_ATTRIBUTE;
        // Visibility is judged against the control's own window, so a shown control on a hidden
        // panel reads 1.
        value = c->widget->isVisibleTo(c->widget->window()) ? 1 : 0;
        return 0;
    case ATTR_WIDTH:
        if (timer) return UIE_BAD_ATTRIBUTE;
        value = c->widget->width();
        return 0;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE:
    // These are read as doubles and rounded. Example: an interval of 0.25 reads 0, and a maximum
    // of 9.5 reads 10.
    case ATTR_INTERVAL: {
        double v = 0;
        const int error = GetCtrlAttribute(panel, control, attribute, v);
        if (error == 0) value = toInt(v);
        return error;
    }
    case ATTR_ENABLED:
        if (!timer) return UIE_BAD_ATTRIBUTE;
        value = c->enabled ? 1 : 0;
        return 0;
    case ATTR_HALTS:
        if (timer) return UIE_BAD_ATTRIBUTE;
        value = c->halts ? 1 : 0;
        return 0;
    case ATTR_BOX_COLOR:
        if (!isCheckBox(*c)) return UIE_BAD_ATTRIBUTE;
        value = c->boxColor;
        return 0;
    case ATTR_TABLE_ROWS_IN_USE:
        if (c->kind != Kind::Table) return UIE_BAD_ATTRIBUTE;
        // A negative rowsInUse counts as every row being in use.
        value = c->rowsInUse >= 0 ? c->rowsInUse
                                  : static_cast<QTableWidget*>(c->widget.data())->rowCount();
        return 0;
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int GetCtrlAttribute(int panel, int control, int attribute, double& value) {
    const Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    switch (attribute) {
    case ATTR_CTRL_VAL:
        return GetCtrlVal(panel, control, value);
    case ATTR_INTERVAL:
        if (c->kind != Kind::Timer) return UIE_BAD_ATTRIBUTE;
        value = c->interval;
        return 0;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE:
        if (c->kind == Kind::DoubleNumeric) {
            value = attribute == ATTR_MIN_VALUE ? c->minimum : c->maximum;
            return 0;
        }
        if (c->kind == Kind::IntNumeric) {
            const auto* spin = static_cast<QSpinBox*>(c->widget.data());
            // The integer minimum goes through spinMinimum because a blank spin box keeps its
            // widget minimum one below the minimum that was set.
            value = attribute == ATTR_MIN_VALUE ? spinMinimum(*c) : spin->maximum();
            return 0;
        }
        return UIE_BAD_ATTRIBUTE;
    default: {
        int v = 0;
        const int error = GetCtrlAttribute(panel, control, attribute, v);
        // Every other attribute is read as an int and widened, so their checks stay in the int
        // overload.
        if (error == 0) value = v;
        return error;
    }
    }
}

int GetCtrlAttribute(int panel, int control, int attribute, std::string& value) {
    const Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    switch (attribute) {
    case ATTR_CTRL_VAL:
        return GetCtrlVal(panel, control, value);
    case ATTR_LABEL_TEXT:
        if (c->kind == Kind::Timer) return UIE_BAD_ATTRIBUTE;
        // Text crosses the Qt boundary through qs and ss in both directions.
        value = ss(labelOf(*c));
        return 0;
    case ATTR_ON_TEXT:
    case ATTR_OFF_TEXT:
        if (c->kind != Kind::Switch || isCheckBox(*c)) return UIE_BAD_ATTRIBUTE;
        value = ss(attribute == ATTR_ON_TEXT ? c->onText : c->offText);
        return 0;
    case ATTR_NOT_A_NUMBER_TEXT:
        if (c->kind != Kind::DoubleNumeric) return UIE_BAD_ATTRIBUTE;
        value = ss(c->notANumberText);
        return 0;
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}
