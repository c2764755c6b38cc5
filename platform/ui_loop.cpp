// Run-time start, event loops, and the one path every callback takes. A
// callback may sit in a popup or a device exchange, which run local event
// loops; no other callback starts inside them. Operator presses that come
// meanwhile are held (ui_presses.cpp), timer ticks wait (ui_ticks.cpp), and
// both run from here once the running callback has returned.
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::ui_detail {
namespace {

int g_depth = 0; // callbacks running (nested ones counted)

struct LoopFrame {
    QEventLoop* loop;
    int base; // callbacks running when the loop started
    bool ending;
};
std::vector<LoopFrame*> g_loops;

// Controls whose callbacks are running now, innermost last.
std::vector<std::pair<int, int>> g_running;
// The panels of every callback running now (menus' included), innermost last.
std::vector<int> g_callers;

QApplication* g_ownApp = nullptr; // created by InitCVIRTE, lives until the process ends

void runNext();

QTimer* nextTimer() {
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, runNext);
    }
    return timer;
}

bool anythingWaiting() {
    return pressHeld() || tickWaiting();
}

// One press or one tick per turn of the event loop: a callback slower than
// its timer's interval must not keep the loop from ever getting a turn.
void runNext() {
    if (runHeldPress()) {
        if (anythingWaiting()) scheduleNext();
        return;
    }
    // Ticks wait behind the operator's presses, and for every callback.
    if (pressHeld() || !idle()) return;
    const int wait = runWaitingTick();
    if (wait > 0)
        scheduleNext(wait);
    else if (wait == 0 && anythingWaiting())
        scheduleNext();
}

} // namespace

CallbackScope::CallbackScope(int panel) {
    ++g_depth;
    g_callers.push_back(panel);
}

CallbackScope::~CallbackScope() {
    g_callers.pop_back();
    if (--g_depth == 0 && !busy()) endBusyCursor();
    if (anythingWaiting()) scheduleNext();
}

bool callbackRunning(int panel, int control) {
    return std::find(g_running.begin(), g_running.end(), std::pair{panel, control}) !=
           g_running.end();
}

int loopDepth() {
    return static_cast<int>(g_loops.size());
}

bool atLoopLevel() {
    const int base = g_loops.empty() ? 0 : g_loops.back()->base;
    return !busy() && g_depth == base;
}

bool callbackUnderWay() {
    return g_depth > 0;
}

const std::vector<int>& callerPanels() {
    return g_callers;
}

bool idle() {
    return !busy() && g_depth == 0;
}

void scheduleNext(int delayMs) {
    QTimer* timer = nextTimer();
    if (!timer) return;
    const int delay = std::max(delayMs, 0);
    if (timer->isActive() && timer->remainingTime() <= delay) return;
    timer->start(delay);
}

bool ensureInit() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return false;
    static bool installed = false;
    if (!installed) {
        installed = true;
        QApplication::setStyle(QStringLiteral("Fusion"));
        // Panels come and go; the program ends through QuitUserInterface only.
        QApplication::setQuitOnLastWindowClosed(false);
        installInputRules(app);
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
    CallbackScope scope(panel);
    g_running.push_back({panel, control});
    *result = fn(panel, control, event, data, d1, d2);
    g_running.pop_back();
    return 0;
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
    endBusyCursor(); // the loop takes the operator's input
    QEventLoop loop;
    LoopFrame frame{&loop, g_depth, false};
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
    if (event == EVENT_TIMER_TICK) return raiseTick(panel, control, out);
    return raiseCtrlEvent(panel, control, event, eventData1, eventData2, out);
}
