// Run-time start, event loops, busy waits and the one path every callback
// takes. Timer ticks wait behind any running callback: a callback may sit in
// a popup or a device exchange, which run local event loops, and a tick
// callback starting inside them would interleave two device exchanges.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/util.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::ui_detail {
namespace {

int g_depth = 0; // callbacks running (nested ones counted)
int g_busy = 0;  // platform waits running

struct PendingTick {
    int panel;
    int control;
    bool forced; // raised by CallCtrlCallback: delivered even if the timer was disabled
};
std::vector<PendingTick> g_pending;
bool g_flushQueued = false;

struct LoopFrame {
    QEventLoop* loop;
    bool ending;
};
std::vector<LoopFrame*> g_loops;

QApplication* g_ownApp = nullptr; // created by InitCVIRTE, lives until the process ends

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

// A frame close never closes a panel: it raises the commit of the panel's
// exit control, whose callback decides.
bool frameClose(QObject* watched, QCloseEvent* event) {
    bool ok = false;
    const int handle = watched->property(kPanelProperty).toInt(&ok);
    if (!ok) return false;
    Panel* p = findPanel(handle);
    if (!p || p->window != watched) return false; // already discarded
    event->ignore();
    if (g_busy > 0) return true;
    if (p->closeCtrl != 0 && findControl(handle, p->closeCtrl)) {
        int result = 0;
        raiseCtrlEvent(handle, p->closeCtrl, EVENT_COMMIT, 0, 0, &result);
    } else if (!p->builtAtRunTime) {
        // A panel built at run time has no close button; hiding it would
        // strand the event loop that waits for its answer.
        p->window->hide();
    }
    return true;
}

class UiEvents : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (g_busy > 0 && isUserInput(event->type())) return true;
        if (event->type() == QEvent::Close && watched->isWidgetType())
            return frameClose(watched, static_cast<QCloseEvent*>(event));
        return false;
    }
};

void enterBusy() {
    if (g_busy++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void leaveBusy() {
    if (g_busy == 0) return;
    if (g_busy == 1) {
        // Input the window system held back during the wait arrives now,
        // while the filter still drops it: nothing pressed during an
        // exchange acts after it.
        QCoreApplication::processEvents();
    }
    if (--g_busy == 0) QApplication::restoreOverrideCursor();
}

// Controls whose callbacks are running now, innermost last.
std::vector<std::pair<int, int>> g_running;

bool running(int panel, int control) {
    return std::find(g_running.begin(), g_running.end(), std::pair{panel, control}) !=
           g_running.end();
}

void flushTicks();

void scheduleFlush() {
    if (g_flushQueued || !QCoreApplication::instance()) return;
    g_flushQueued = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), flushTicks, Qt::QueuedConnection);
}

void flushTicks() {
    g_flushQueued = false;
    if (g_depth > 0 || g_pending.empty()) return;
    // One late tick per turn of the event loop: a callback slower than its
    // timer's interval must not keep the loop from ever getting a turn.
    const PendingTick t = g_pending.front();
    g_pending.erase(g_pending.begin());
    const Control* c = findControl(t.panel, t.control);
    if (c && (t.forced || (c->kind == Kind::Timer && c->enabled))) {
        int result = 0;
        raiseCtrlEvent(t.panel, t.control, EVENT_TIMER_TICK, 0, 0, &result);
        // The next regular tick comes a full interval after this late one.
        c = findControl(t.panel, t.control);
        if (c && c->timer && c->timer->isActive()) c->timer->start();
    }
    if (!g_pending.empty()) scheduleFlush();
}

void queueTick(int panel, int control, bool forced) {
    for (PendingTick& t : g_pending) {
        if (t.panel == panel && t.control == control) {
            t.forced = t.forced || forced;
            return;
        }
    }
    g_pending.push_back({panel, control, forced});
}

void forgetTick(int panel, int control) {
    std::erase_if(g_pending,
                  [&](const PendingTick& t) { return t.panel == panel && t.control == control; });
}

} // namespace

CallbackScope::CallbackScope() {
    ++g_depth;
}

CallbackScope::~CallbackScope() {
    if (--g_depth == 0 && !g_pending.empty()) scheduleFlush();
}

bool busy() {
    return g_busy > 0;
}

bool ensureInit() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return false;
    static QPointer<UiEvents> events;
    if (!events) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        // Panels come and go; the program ends through QuitUserInterface only.
        QApplication::setQuitOnLastWindowClosed(false);
        events = new UiEvents(app);
        app->installEventFilter(events);
        platform::setBusyHooks({enterBusy, leaveBusy});
    }
    return true;
}

int raiseCtrlEvent(int panel, int control, int event, int d1, int d2, int* result) {
    const Control* c = findControl(panel, control);
    if (!c) return findPanel(panel) ? UIE_NO_SUCH_CONTROL : UIE_NO_SUCH_PANEL;
    if (!c->callback) return UIE_CALLBACK;
    // Copies: the callback may discard the panel and with it *c.
    const CtrlCallbackPtr fn = c->callback;
    void* const data = c->callbackData;
    CallbackScope scope;
    g_running.push_back({panel, control});
    *result = fn(panel, control, event, data, d1, d2);
    g_running.pop_back();
    return 0;
}

void timerFired(int panel, int control) {
    const Control* c = findControl(panel, control);
    if (!c || !c->enabled) return;
    // A timer whose own callback is still running does not tick again
    // meanwhile, however it was started.
    if (running(panel, control)) return;
    if (g_depth > 0) {
        queueTick(panel, control, false);
        return;
    }
    forgetTick(panel, control);
    int result = 0;
    raiseCtrlEvent(panel, control, EVENT_TIMER_TICK, 0, 0, &result);
}

void dropPendingTicks(int panel) {
    std::erase_if(g_pending, [&](const PendingTick& t) { return t.panel == panel; });
}

} // namespace platform::ui_detail

using namespace platform::ui_detail;

int InitCVIRTE(int argc, char** argv) {
    if (!QCoreApplication::instance()) {
        // QApplication keeps references to both for its whole life.
        static int storedArgc = 1;
        static char name[] = "plova";
        static char* fallback[] = {name, nullptr};
        const bool given = argc > 0 && argv != nullptr && argv[0] != nullptr;
        storedArgc = given ? argc : 1;
        g_ownApp = startApplication(storedArgc, given ? argv : fallback);
        if (!g_ownApp) return 0;
    }
    return ensureInit() ? 1 : 0;
}

int RunUserInterface() {
    if (!ensureInit()) return UIE_NOT_INIT;
    QEventLoop loop;
    LoopFrame frame{&loop, false};
    g_loops.push_back(&frame);
    const int value = loop.exec();
    g_loops.erase(std::find(g_loops.begin(), g_loops.end(), &frame));
    return value;
}

int QuitUserInterface(int value) {
    // The innermost loop not already told to end: two quits in one callback
    // end two loops, as they would if each ran to its loop in turn.
    for (auto it = g_loops.rbegin(); it != g_loops.rend(); ++it) {
        if (!(*it)->ending) {
            (*it)->ending = true;
            (*it)->loop->exit(value);
            return 0;
        }
    }
    return 0;
}

int CallCtrlCallback(int panel, int control, int event, int eventData1, int eventData2,
                     int* result) {
    int ignored = 0;
    int* out = result ? result : &ignored;
    if (event == EVENT_TIMER_TICK && g_depth > 0) {
        const Control* c = findControl(panel, control);
        if (!c) return findPanel(panel) ? UIE_NO_SUCH_CONTROL : UIE_NO_SUCH_PANEL;
        if (!c->callback) return UIE_CALLBACK;
        queueTick(panel, control, true);
        *out = 0;
        return 0;
    }
    if (event == EVENT_TIMER_TICK) forgetTick(panel, control);
    return raiseCtrlEvent(panel, control, event, eventData1, eventData2, out);
}
