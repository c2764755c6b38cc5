// Panels: loading from the resource file or building at run time, showing,
// hiding, modal popups, discarding, and the panel attributes.
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

using namespace platform::ui_detail;

namespace {

int g_lastShown = 0; // the panel DisplayPanel showed last

// Return or Enter that reaches the window, taken by no control on the way (a
// focused button takes it and presses itself; a field that finishes its
// typing on it passes it on), presses the panel's default button, by the
// same road as a click.
class DefaultButtonKeys : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) || key->isAutoRepeat())
            return false;
        bool ok = false;
        const int handle = watched->property(kPanelProperty).toInt(&ok);
        const Panel* p = ok ? findPanel(handle) : nullptr;
        if (!p || p->window != watched || p->defaultCtrl == 0) return false;
        const Control* c = findControl(handle, p->defaultCtrl);
        auto* button = c ? qobject_cast<QPushButton*>(c->widget.data()) : nullptr;
        if (!button || !button->isVisible() || !button->isEnabled()) return false;
        button->click();
        return true;
    }
};

// A child panel is a window of its own that stays above its parent and
// goes with it.
void placeInParent(QWidget* window, Panel* parent) {
    if (parent && parent->window)
        window->setParent(parent->window, window->windowFlags() | Qt::Dialog);
}

int registerPanel(std::unique_ptr<Panel> p) {
    const int handle = p->handle;
    p->window->setProperty(kPanelProperty, handle);
    p->window->installEventFilter(new DefaultButtonKeys(p->window));
    addPanel(std::move(p));
    return handle;
}

void centre(QWidget* window) {
    QRect area;
    if (QWidget* parent = window->parentWidget())
        area = parent->window()->geometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    QRect frame = window->geometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

// The window system's frame around a window: known once it is shown; before,
// that of another window shown is the best guess.
QMargins frameOf(const QWidget* window) {
    const auto between = [](const QWidget* w) {
        const QRect outer = w->frameGeometry();
        const QRect inner = w->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    };
    if (window->isVisible()) return between(window);
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible()) return between(w);
    return {};
}

// A window larger than its screen has controls the operator cannot reach:
// it is made to fit the screen's available area (as far as its layout lets
// it shrink), keeping the resource's size where that fits.
void fitSize(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QSize room = screen->availableGeometry().size().shrunkBy(frameOf(window));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
}

// A shown window is moved into the available area, frame and all; one that
// could not shrink enough keeps its title bar on the screen.
void fitPlace(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect outer = window->geometry().marginsAdded(frameOf(window));
    const auto shift = [](int low, int high, int areaLow, int areaHigh) {
        int d = high > areaHigh ? areaHigh - high : 0;
        if (low + d < areaLow) d = areaLow - low;
        return d;
    };
    const QPoint by(shift(outer.left(), outer.right(), area.left(), area.right()),
                    shift(outer.top(), outer.bottom(), area.top(), area.bottom()));
    if (!by.isNull()) window->move(window->pos() + by);
}

QPushButton* commandButton(Panel& p, int control) {
    const auto it = p.controls.find(control);
    if (it == p.controls.end() || it->second.kind != Kind::Button) return nullptr;
    return qobject_cast<QPushButton*>(it->second.widget.data());
}

} // namespace

int platform::ui_detail::setDefaultButton(Panel& p, int control) {
    QPushButton* button = nullptr;
    if (control != 0 && !(button = commandButton(p, control))) return UIE_BAD_ATTRIBUTE;
    if (QPushButton* old = commandButton(p, p.defaultCtrl)) {
        old->setDefault(false);
        old->setAutoDefault(true);
    }
    p.defaultCtrl = control;
    if (!button) return 0;
    // Drawn as the default, as in any dialog. Not auto-default: outside a
    // dialog Qt takes that mark off an auto-default button once it has had
    // the focus.
    button->setAutoDefault(false);
    button->setDefault(true);
    return 0;
}

int LoadPanel(int parent, const std::string& file, int resource) {
    if (!ensureInit()) return UIE_NOT_INIT;
    Panel* parentPanel = nullptr;
    if (parent != 0 && !(parentPanel = findPanel(parent))) return UIE_NO_SUCH_PANEL;
    if (resource < 1) return UIE_RESOURCE;
    int error = 0;
    QWidget* window = loadResourceEntry(file, QStringLiteral("panel%1.ui").arg(resource), &error);
    if (!window) return error;
    auto p = std::make_unique<Panel>();
    p->handle = newHandle();
    p->parent = parent;
    p->window = window;
    p->closeCtrl = window->property("closeCtrl").toInt();
    if (const int bound = bindControls(*p); bound != 0) {
        delete window;
        return bound;
    }
    // A default button named wrongly would leave Return dead: fail the load.
    const int defaultCtrl = window->property("defaultCtrl").toInt();
    if (defaultCtrl != 0 && setDefaultButton(*p, defaultCtrl) != 0) {
        qWarning("platform/ui: panel \"%s\": defaultCtrl %d is no command button of it",
                 qUtf8Printable(window->objectName()), defaultCtrl);
        delete window;
        return UIE_RESOURCE;
    }
    placeInParent(window, parentPanel);
    return registerPanel(std::move(p));
}

int NewPanel(int parent, const std::string& title, int top, int left, int height, int width) {
    if (!ensureInit()) return UIE_NOT_INIT;
    Panel* parentPanel = nullptr;
    if (parent != 0 && !(parentPanel = findPanel(parent))) return UIE_NO_SUCH_PANEL;
    // No close button: the panel's own buttons answer it (see frameClose).
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint);
    window->setWindowTitle(qs(title));
    window->resize(std::max(width, 1), std::max(height, 1));
    placeInParent(window, parentPanel);
    if (top < 0 || left < 0)
        centre(window);
    else
        window->move(left, top);
    auto p = std::make_unique<Panel>();
    p->handle = newHandle();
    p->parent = parent;
    p->window = window;
    p->builtAtRunTime = true;
    return registerPanel(std::move(p));
}

int NewCtrl(int panel, int style, const std::string& label, int top, int left) {
    Panel* p = findPanel(panel);
    if (!p || !p->window) return UIE_NO_SUCH_PANEL;
    Control c;
    c.id = p->controls.empty() ? 1 : p->controls.rbegin()->first + 1;
    if (style == CTRL_RING) {
        auto* ring = new QComboBox(p->window);
        c.kind = Kind::Ring;
        c.widget = ring;
        c.labelText = qs(label);
        if (!label.empty()) {
            auto* caption = new QLabel(qs(label), p->window);
            caption->move(left, std::max(0, top - caption->sizeHint().height()));
            caption->setBuddy(ring);
            caption->show();
            c.label = caption;
        } else {
            // Nothing names it on screen; the panel's title says what it is for.
            c.labelText = p->window->windowTitle();
        }
    } else if (style == CTRL_SQUARE_COMMAND_BUTTON) {
        c.kind = Kind::Button;
        c.widget = new QPushButton(qs(label), p->window);
    } else {
        return UIE_BAD_ATTRIBUTE;
    }
    c.widget->move(left, top);
    c.widget->resize(c.widget->sizeHint());
    c.widget->show();
    const int id = c.id;
    auto& added = p->controls.emplace(id, std::move(c)).first->second;
    wireControl(panel, added);
    refreshNames(*p);
    return id;
}

int DisplayPanel(int panel) {
    Panel* p = findPanel(panel);
    if (!p || !p->window) return UIE_NO_SUCH_PANEL;
    QWidget* window = p->window;
    // Fitted before it shows, so it does not jump; checked again once the
    // window system has put its frame on.
    if (!window->isVisible()) fitSize(window);
    window->show();
    fitSize(window);
    fitPlace(window);
    window->raise();
    window->activateWindow();
    g_lastShown = panel;
    return 0;
}

int platform::ui_detail::lastShownPanel() {
    return g_lastShown;
}

int HidePanel(int panel) {
    Panel* p = findPanel(panel);
    if (!p || !p->window) return UIE_NO_SUCH_PANEL;
    p->window->hide();
    return 0;
}

int InstallPopup(int panel) {
    Panel* p = findPanel(panel);
    if (!p || !p->window) return UIE_NO_SUCH_PANEL;
    // Qt takes a modality change only while the window is hidden.
    p->window->hide();
    p->window->setWindowModality(Qt::ApplicationModal);
    return DisplayPanel(panel);
}

int DiscardPanel(int panel) {
    if (!findPanel(panel)) return UIE_NO_SUCH_PANEL;
    for (int child : childPanels(panel))
        DiscardPanel(child);
    dropHeldPresses(panel); // while its menu bar is still known
    std::unique_ptr<Panel> p = takePanel(panel);
    dropPendingTicks(panel);
    if (p->menuBar != 0) removeMenuBar(p->menuBar);
    for (auto& [id, c] : p->controls)
        if (c.timer) c.timer->stop();
    if (p->window) {
        // Often called from a callback of this very panel, whose widget is
        // still inside its signal: delete once control is back in the loop.
        p->window->hide();
        p->window->deleteLater();
    }
    return 0;
}

int SetPanelAttribute(int panel, int attribute, int value) {
    Panel* p = findPanel(panel);
    if (!p || !p->window) return UIE_NO_SUCH_PANEL;
    switch (attribute) {
    case ATTR_VISIBLE:
        return value ? DisplayPanel(panel) : HidePanel(panel);
    case ATTR_WIDTH:
        if (value < 1) return UIE_BAD_ATTRIBUTE;
        p->window->resize(value, p->window->height());
        return 0;
    case ATTR_DEFAULT_BUTTON:
        return setDefaultButton(*p, value);
    default:
        if (!looksOnly(attribute)) return UIE_BAD_ATTRIBUTE;
        p->looks[attribute] = value;
        return 0;
    }
}

int SetPanelAttribute(int panel, int attribute, const std::string& value) {
    Panel* p = findPanel(panel);
    if (!p || !p->window) return UIE_NO_SUCH_PANEL;
    if (attribute != ATTR_TITLE) return UIE_BAD_ATTRIBUTE;
    p->window->setWindowTitle(qs(value));
    return 0;
}

int GetPanelAttribute(int panel, int attribute, std::string& value) {
    const Panel* p = findPanel(panel);
    if (!p || !p->window) return UIE_NO_SUCH_PANEL;
    if (attribute != ATTR_TITLE) return UIE_BAD_ATTRIBUTE;
    value = ss(p->window->windowTitle());
    return 0;
}

int GetPanelAttribute(int panel, int attribute, int& value) {
    const Panel* p = findPanel(panel);
    if (!p || !p->window) return UIE_NO_SUCH_PANEL;
    switch (attribute) {
    case ATTR_VISIBLE:
        value = p->window->isVisible() ? 1 : 0;
        return 0;
    case ATTR_WIDTH:
        value = p->window->width();
        return 0;
    case ATTR_DEFAULT_BUTTON:
        value = p->defaultCtrl;
        return 0;
    default:
        if (!looksOnly(attribute)) return UIE_BAD_ATTRIBUTE;
        const auto it = p->looks.find(attribute);
        value = it == p->looks.end() ? 0 : it->second;
        return 0;
    }
}
