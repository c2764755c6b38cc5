// User input while the platform waits (a device exchange, a pause), and the
// window frame's close. During a wait the window repaints with a busy cursor
// and takes no input: nothing the operator types, scrolls or opens acts
// inside an exchange. Only a click or a key activation of a push button is
// taken, as a press that the rules of ui_presses.cpp hold or drop; the event
// itself still goes nowhere, so no focus moves and no editor finishes.
//
// The waits let the window system's input in as it arrives, and it is
// stopped here, at the window it comes to, before Qt hands it on. Qt's own
// way of keeping input out of a local loop (ExcludeUserInputEvents) only
// postpones it: the X server's pointer and keys then come out whenever the
// next loop happens to look, which may be after the exchange, in the error
// popup that blocks the panel, or not until the next exchange. A click made
// during a wait was kept or lost depending on what else the window system
// had to say meanwhile (another window repainting, a pointer move).
#include "platform/ui_internal.h"
#include "platform/util.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>
#include <QWindow>

#include <algorithm>

namespace platform::ui_detail {
namespace {

int g_busy = 0; // platform waits running

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// A push button the operator could press; switches (checkable) are left
// alone, since their state would change inside the wait.
QPushButton* pushButton(QObject* o) {
    auto* b = qobject_cast<QPushButton*>(o);
    return b && !b->isCheckable() && b->isEnabled() ? b : nullptr;
}

bool isSpace(const QKeyEvent* k) {
    return k->key() == Qt::Key_Space && !k->isAutoRepeat();
}

// Shown down, as a pressed button is, when its press will be held; released
// after the wait, Qt clicks it. A button whose press would be dropped does
// not go down: the operator sees that it did not take.
QPointer<QPushButton> g_armed; // shown down by a pointer press during a wait

void arm(QPushButton* b) {
    if (!haltingControl(b)) return;
    b->setDown(true);
    g_armed = b;
}

// The pointer went up somewhere else than on the button it went down on:
// that button is not pressed after all.
void disarmUnless(const QWidget* releasedOn) {
    if (g_armed && g_armed != releasedOn && g_armed->isDown()) g_armed->setDown(false);
    g_armed = nullptr;
}

// Turns a click or key activation on a push button into the click Qt would
// have made of it; the press that follows waits for the running callback.
void takeAsPress(QObject* target, QEvent* event) {
    QPushButton* b = pushButton(target);
    if (!b) return;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) arm(b);
        break;
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton) break;
        // Pressed before the wait began: Qt has it down already.
        const bool pressed = b->isDown();
        b->setDown(false);
        if (pressed && b->rect().contains(m->position().toPoint())) b->click();
        break;
    }
    case QEvent::KeyPress: {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (isSpace(k)) {
            arm(b);
        } else if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                   !k->isAutoRepeat() && (b->autoDefault() || b->isDefault())) {
            b->click();
        }
        break;
    }
    case QEvent::KeyRelease:
        if (isSpace(static_cast<QKeyEvent*>(event)) && b->isDown()) {
            b->setDown(false);
            b->click();
        }
        break;
    case QEvent::Shortcut: // the button's mnemonic
        if (!static_cast<QShortcutEvent*>(event)->isAmbiguous()) b->click();
        break;
    default:
        break;
    }
}

// A frame close never closes a panel: it presses the panel's exit control,
// whose callback decides.
bool frameClose(QObject* watched, QCloseEvent* event) {
    bool ok = false;
    const int handle = watched->property(kPanelProperty).toInt(&ok);
    if (!ok) return false;
    Panel* p = findPanel(handle);
    if (!p || p->window != watched) return false; // already discarded
    event->ignore();
    if (p->closeCtrl != 0 && findControl(handle, p->closeCtrl)) {
        operatorCommit(handle, p->closeCtrl);
    } else if (!p->builtAtRunTime && !busy() && !blockedByModal(p->window)) {
        // A panel built at run time has no close button; hiding it would
        // strand the event loop that waits for its answer.
        p->window->hide();
    }
    return true;
}

QWidget* topLevelOf(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

// Input the window system brings to a window: the widget Qt would hand it
// to (the one under the pointer, or the focus widget for a key), in that
// widget's own coordinates.
void takeAtWindow(const QWindow* window, QEvent* event) {
    QWidget* top = topLevelOf(window);
    if (!top) return;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* m = static_cast<QMouseEvent*>(event);
        const QPoint at = m->position().toPoint();
        QWidget* target = top->childAt(at);
        if (m->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton)
            disarmUnless(target);
        if (!target) return;
        const QPoint local = target->mapFrom(top, at);
        QMouseEvent mapped(m->type(), QPointF(local), m->scenePosition(), m->globalPosition(),
                           m->button(), m->buttons(), m->modifiers());
        takeAsPress(target, &mapped);
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (QWidget* focus = top->focusWidget()) takeAsPress(focus, event);
        break;
    default:
        break;
    }
}

class InputRules : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched->isWidgetType())
            return frameClose(watched, static_cast<QCloseEvent*>(event));
        if (g_busy > 0 && isUserInput(event->type())) {
            // Not claimed by the focused editor: a button's mnemonic may
            // still come as a shortcut, taken below like a click.
            if (event->type() == QEvent::ShortcutOverride) event->ignore();
            if (watched->isWidgetType())
                takeAsPress(watched, event);
            else if (auto* window = qobject_cast<QWindow*>(watched))
                takeAtWindow(window, event);
            return true;
        }
        return false;
    }
};

bool g_busyCursor = false; // the wait cursor is up

// Only a shown window needs the wait cursor; with none (start-up, tests) the
// window system is not asked at all.
bool windowShown() {
    const auto tops = QApplication::topLevelWidgets();
    return std::any_of(tops.begin(), tops.end(), [](const QWidget* w) { return w->isVisible(); });
}

void enterBusy() {
    if (g_busy++ == 0 && !g_busyCursor && windowShown()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_busyCursor = true;
    }
}

void leaveBusy() {
    if (g_busy == 0) return;
    if (g_busy == 1) {
        // Input the window system held back during the wait arrives now,
        // while the rules of the wait still apply to it.
        QCoreApplication::processEvents();
    }
    if (--g_busy == 0) {
        // An exchange is several waits (pauses, polls) with the callback's
        // own work between them: the cursor stays up until the callback is
        // over, not set and restored around every wait.
        if (!callbackUnderWay()) endBusyCursor();
        scheduleNext();
    }
}

} // namespace

void endBusyCursor() {
    if (!g_busyCursor) return;
    g_busyCursor = false;
    QApplication::restoreOverrideCursor();
}

void installInputRules(QObject* app) {
    app->installEventFilter(new InputRules(app));
    platform::setBusyHooks({enterBusy, leaveBusy});
}

bool busy() {
    return g_busy > 0;
}

} // namespace platform::ui_detail
