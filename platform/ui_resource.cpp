// The loader side of the panel resources: the binary resource file beside
// the program, its `panel<n>.ui` / `menubar<n>.ui` entries, and the dynamic
// properties (ctrlId, callback, labelFor, ...) that make a widget an
// addressed control. Mistakes in a resource fail the load loudly.
#include "platform/forms/form_loader_api.h"
#include "platform/module_loader.h"
#include "platform/ui_internal.h"
#include "platform/util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResource>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>

#include <algorithm>
#include <limits>
#include <map>

namespace platform::ui_detail {
namespace {

// Map root of each registered resource file, by absolute path.
std::map<QString, QString>& resourceRoots() {
    // A function-local static keeps each registration for the life of the program. Keying by
    // absolute path lets a relative and an absolute name of one file share one root, so a file is
    // registered once and later entries reuse it.
    static std::map<QString, QString> roots;
    return roots;
}

// Passed to platform::modules::load only after an entry has been opened, so a missing file or
// entry is reported without touching the form library.
constexpr platform::modules::Module kFormModule{
    PLOVA_FORMS_FILE,
    platform::forms::kInterface,
    platform::forms::kVersion,
    "form library",
};

// Absolute names are kept but normalised; relative ones are taken from the project directory, not
// the working directory. For example, "panels.uir" with project directory /opt/app becomes
// /opt/app/panels.uir.
QString resolve(const std::string& file) {
    const QString name = qs(file);
    if (QFileInfo(name).isAbsolute()) return QFileInfo(name).absoluteFilePath();
    std::string dir;
    GetProjectDir(dir);
    return QFileInfo(QDir(qs(dir)).filePath(name)).absoluteFilePath();
}

// Stores each item's integer value as Qt::UserRole data, which SetCtrlVal and GetCtrlVal match and
// read. Without itemValues the value is the index: items A, B, C give 0, 1, 2, while itemValues
// "5, 10 ,20" gives 5, 10, 20.
bool ringValues(QComboBox* ring, QString* why) {
    const QVariant given = ring->property("itemValues");
    const QStringList values = given.toStringList();
    // The count is checked before the loop, so values.at(i) stays in range and no item gets data
    // when the counts differ.
    if (given.isValid() && values.size() != ring->count()) {
        *why = QStringLiteral("itemValues has %1 entries for %2 items")
                   .arg(values.size())
                   .arg(ring->count());
        return false;
    }
    for (int i = 0; i < ring->count(); ++i) {
        int value = i;
        if (given.isValid()) {
            bool ok = false;
            // Spaces around an entry are allowed, but "1.5" or an empty entry fails toInt and
            // stops the load. Items before it keep the data already set.
            value = values.at(i).trimmed().toInt(&ok);
            if (!ok) {
                *why =
                    QStringLiteral("itemValues entry \"%1\" is not an integer").arg(values.at(i));
                return false;
            }
        }
        ring->setItemData(i, value, Qt::UserRole);
    }
    return true;
}

// A string field with property `fitText` is never narrower than that text
// needs in its font (frame and margins included), so a long label beside it
// makes the panel grow rather than cut what the field shows.
void fitText(QLineEdit* edit) {
    const QString text = edit->property("fitText").toString();
    if (text.isEmpty()) return;
    // Width is the text's advance plus 2 px each side plus text and contents margins. For example,
    // 80 px of text with zero margins asks the style for 84 px of contents.
    constexpr int innerMargin = 2; // QLineEdit's own, each side of the text
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    const QFontMetrics metrics(edit->font());
    const QSize contents(metrics.horizontalAdvance(text) + 2 * innerMargin + margins.left() +
                             margins.right(),
                         metrics.height());
    QStyleOptionFrame option;
    option.initFrom(edit);
    // The style counts a frame width only when the field draws a frame.
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QSize needed =
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit);
    // The minimum only ever grows, so a larger minimum from the form file is kept.
    edit->setMinimumWidth(std::max(edit->minimumWidth(), needed.width()));
}

// A QLineEdit with numeric "double". Precision is optional but must be 0 to 15. The limits start
// unbounded, so nothing is clamped until they change. The initial value comes from the field's
// text, and empty or unparsable text gives 0.
bool doubleNumeric(Control& c, QLineEdit* edit, QString* why) {
    c.kind = Kind::DoubleNumeric;
    const QVariant precision = edit->property("precision");
    if (precision.isValid()) {
        bool ok = false;
        c.precision = precision.toInt(&ok);
        if (!ok || c.precision < 0 || c.precision > 15) {
            *why = QStringLiteral("precision must be 0 to 15");
            return false;
        }
    }
    c.minimum = -std::numeric_limits<double>::infinity();
    c.maximum = std::numeric_limits<double>::infinity();
    bool ok = false;
    const double initial = edit->text().trimmed().toDouble(&ok);
    c.value = ok ? initial : 0.0;
    return true;
}

bool timerControl(Control& c, QWidget* w, QString* why) {
    c.kind = Kind::Timer;
    bool ok = false;
    c.interval = w->property("timerInterval").toDouble(&ok);
    // Written as !(interval >= 0), this rejects both negative values and NaN.
    if (!ok || !(c.interval >= 0)) {
        *why = QStringLiteral("timerInterval must be a number of seconds");
        return false;
    }
    const QVariant enabled = w->property("timerEnabled");
    // A missing timerEnabled means the timer starts enabled.
    c.enabled = !enabled.isValid() || enabled.toBool();
    return true;
}

// Decides the control kind from the widget class and its properties.
bool classify(Control& c, QString* why) {
    QWidget* w = c.widget;
    // Read for every widget before the kind is known, so any control may carry halts.
    c.halts = w->property("halts").toBool();
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        c.onText = button->property("onText").toString();
        c.offText = button->property("offText").toString();
        // A push button becomes a switch when checkable or when it has onText or offText. It is
        // then made checkable so a press toggles it.
        const bool isSwitch = button->isCheckable() || button->property("onText").isValid() ||
                              button->property("offText").isValid();
        if (isSwitch) button->setCheckable(true);
        c.kind = isSwitch ? Kind::Switch : Kind::Button;
        // A key is recorded only when the shortcut is not the Alt+letter that
        // QKeySequence::mnemonic derives from "&" in the text. For example, "&Start" with shortcut
        // Alt+S leaves c.key empty.
        if (button->shortcut() != QKeySequence::mnemonic(button->text()))
            c.key = button->shortcut();
        return true;
    }
    if (qobject_cast<QCheckBox*>(w)) {
        // Its text names it; it has no text of its own per position.
        if (w->property("onText").isValid() || w->property("offText").isValid()) {
            *why = QStringLiteral("a check box shows its label, not onText or offText");
            return false;
        }
        c.kind = Kind::Switch;
        return true;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        c.kind = Kind::IntNumeric;
        // With keyboard tracking on, the value follows each keystroke rather than only a finished
        // edit.
        spin->setKeyboardTracking(true);
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        const QString numeric = edit->property("numeric").toString();
        if (numeric == QLatin1String("double")) return doubleNumeric(c, edit, why);
        if (!numeric.isEmpty()) {
            *why = QStringLiteral("numeric \"%1\" is not supported (only \"double\")").arg(numeric);
            return false;
        }
        c.kind = Kind::String;
        fitText(edit);
        return true;
    }
    if (qobject_cast<QLabel*>(w)) {
        c.kind = Kind::Text;
        return true;
    }
    if (auto* ring = qobject_cast<QComboBox*>(w)) {
        c.kind = Kind::Ring;
        return ringValues(ring, why);
    }
    if (qobject_cast<QTableWidget*>(w)) {
        c.kind = Kind::Table;
        return true;
    }
    // QListWidget derives from QListView, so this test must come first or a QListWidget would be
    // taken as a ListBox.
    if (qobject_cast<QListWidget*>(w)) {
        *why = QStringLiteral("a list box is a QListView: the platform keeps its lines");
        return false;
    }
    if (qobject_cast<QListView*>(w)) {
        c.kind = Kind::ListBox;
        return true;
    }
    if (qobject_cast<QProgressBar*>(w)) {
        c.kind = Kind::Progress;
        return true;
    }
    // Only a widget whose class is exactly QWidget can be a timer. A subclass carrying
    // timerInterval falls through to the error.
    if (w->metaObject() == &QWidget::staticMetaObject && w->property("timerInterval").isValid())
        return timerControl(c, w, why);
    *why =
        QStringLiteral("widget class %1 is not a control kind").arg(w->metaObject()->className());
    return false;
}

// Logs and returns UIE_RESOURCE so callers can return it directly. A panel without a window logs
// an empty panel name.
int resourceError(const Panel& p, const QWidget* w, const QString& why) {
    qWarning("platform/ui: panel \"%s\", widget \"%s\": %s",
             qUtf8Printable(p.window ? p.window->objectName() : QString()),
             qUtf8Printable(w->objectName()), qUtf8Printable(why));
    return UIE_RESOURCE;
}

// Each label's labelFor names a control widget's objectName. Every control with that name gets the
// label, and a label naming no control is ignored.
void attachLabels(Panel& p) {
    const auto labels = p.window->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        const QString target = label->property("labelFor").toString();
        if (target.isEmpty()) continue;
        for (auto& [id, c] : p.controls) {
            if (c.widget && c.widget->objectName() == target) {
                c.label = label;
                label->setBuddy(c.widget);
            }
        }
    }
}

} // namespace

// *error starts as UIE_RESOURCE, so every early return reports it, and only a successfully built
// widget sets it to 0.
QWidget* loadResourceEntry(const std::string& file, const QString& entry, int* error) {
    *error = UIE_RESOURCE;
    const QString path = resolve(file);
    auto& roots = resourceRoots();
    auto it = roots.find(path);
    if (it == roots.end()) {
        if (!QFileInfo(path).isFile()) {
            qWarning("platform/ui: resource file %s not found", qUtf8Printable(path));
            return nullptr;
        }
        // Each newly registered file gets the next numbered root, so the first file maps under
        // /plova-uir/1 and the second under /plova-uir/2.
        const QString root = QStringLiteral("/plova-uir/%1").arg(roots.size() + 1);
        if (!QResource::registerResource(path, root)) {
            qWarning("platform/ui: %s is not a resource file", qUtf8Printable(path));
            return nullptr;
        }
        it = roots.emplace(path, root).first;
    }
    // The ':' prefix reads from the registered resource tree, for example
    // ":/plova-uir/1/panel3.ui".
    QFile ui(QLatin1Char(':') + it->second + QLatin1Char('/') + entry);
    if (!ui.open(QIODevice::ReadOnly)) {
        qWarning("platform/ui: %s has no entry %s", qUtf8Printable(path), qUtf8Printable(entry));
        return nullptr;
    }
    // Said once on standard error by the module loader when it fails.
    const auto* forms =
        reinterpret_cast<const platform::forms::Interface*>(platform::modules::load(kFormModule));
    if (forms == nullptr) return nullptr;
    QString why;
    QWidget* widget = forms->load(&ui, &why);
    if (!widget) {
        qWarning("platform/ui: %s of %s cannot be read: %s", qUtf8Printable(entry),
                 qUtf8Printable(path), qUtf8Printable(why));
        return nullptr;
    }
    *error = 0;
    return widget;
}

// Collects every descendant widget carrying ctrlId into p.controls. The first bad control stops
// the walk with an error, and controls already collected stay in the map. Labels, wiring and names
// are handled only once every control is known.
int bindControls(Panel& p) {
    const auto widgets = p.window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        const QVariant idProperty = w->property("ctrlId");
        if (!idProperty.isValid()) continue;
        bool ok = false;
        const int id = idProperty.toInt(&ok);
        // Rejects "0", "-3" or "abc".
        if (!ok || id <= 0) return resourceError(p, w, QStringLiteral("ctrlId must be above 0"));
        // Tested before classify, so the first widget with an ID keeps it and the second fails the
        // load.
        if (p.controls.count(id))
            return resourceError(p, w, QStringLiteral("ctrlId %1 is used twice").arg(id));
        Control c;
        c.id = id;
        c.widget = w;
        QString why;
        if (!classify(c, &why)) return resourceError(p, w, why);
        const QString callback = w->property("callback").toString();
        if (!callback.isEmpty()) {
            bool found = false;
            // An unregistered callback fails with UIE_CALLBACK rather than UIE_RESOURCE.
            c.callback = lookupCtrlCallback(callback, &found);
            if (!found) {
                qWarning("platform/ui: panel \"%s\", control \"%s\" (ID %d): callback \"%s\" "
                         "is not registered",
                         qUtf8Printable(p.window->objectName()), qUtf8Printable(w->objectName()),
                         id, qUtf8Printable(callback));
                return UIE_CALLBACK;
            }
        }
        // A missing property reads as 0.
        c.captionCtrl = w->property("captionCtrl").toInt();
        c.captionIndex = w->property("captionIndex").toInt();
        c.fileAccessibleName = w->accessibleName();
        // Stored only after every check has passed, so a rejected widget never enters p.controls.
        p.controls.emplace(id, std::move(c));
    }
    attachLabels(p);
    for (auto& [id, c] : p.controls)
        wireControl(p.handle, c);
    refreshNames(p);
    return 0;
}

} // namespace platform::ui_detail
