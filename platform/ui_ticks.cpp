// Timer ticks. A timer's interval counts from the end of its callback, so a
// slow callback or a popup is followed by a full interval. A tick never
// starts while another callback runs or a wait is under way: it waits and
// comes once, afterwards, behind any press the operator made meanwhile. After
// a popup has been answered, ticks pause a little longer, so the operator can
// stop a timer before its callback brings the next popup.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_seams.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::ui_detail {
namespace {

struct PendingTick {
    int panel;
    int control;
    bool forced; // raised by CallCtrlCallback: delivered even if the timer was disabled
};
std::vector<PendingTick> g_pending;

constexpr qint64 kDefaultPauseAfterPopupMs = 2000;
qint64 g_pauseAfterPopupMs = kDefaultPauseAfterPopupMs;
QElapsedTimer g_sincePopup; // invalid until a popup has been answered

// Milliseconds timer ticks still wait after the last popup; 0 when none.
int pauseLeftMs() {
    if (!g_sincePopup.isValid()) return 0;
    const qint64 left = g_pauseAfterPopupMs - g_sincePopup.elapsed();
    return left > 0 ? static_cast<int>(left) : 0;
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

// Runs the tick's callback, then starts the interval again from its end.
void runTick(int panel, int control, int* result) {
    raiseCtrlEvent(panel, control, EVENT_TIMER_TICK, 0, 0, result);
    const Control* c = findControl(panel, control);
    if (c && c->timer && c->timer->isActive()) c->timer->start();
}

} // namespace

void timerFired(int panel, int control) {
    const Control* c = findControl(panel, control);
    if (!c || !c->enabled) return;
    // A timer whose own callback is still running does not tick again
    // meanwhile: its interval starts again when the callback returns.
    if (callbackRunning(panel, control)) return;
    const int pause = pauseLeftMs();
    if (!idle() || pressHeld() || pause > 0) {
        queueTick(panel, control, false);
        if (pause > 0) scheduleNext(pause);
        return;
    }
    forgetTick(panel, control);
    int result = 0;
    runTick(panel, control, &result);
}

int raiseTick(int panel, int control, int* result) {
    const Control* c = findControl(panel, control);
    if (!c) return findPanel(panel) ? UIE_NO_SUCH_CONTROL : UIE_NO_SUCH_PANEL;
    if (!c->callback) return UIE_CALLBACK;
    if (!idle()) {
        queueTick(panel, control, true);
        *result = 0;
        return 0;
    }
    forgetTick(panel, control);
    runTick(panel, control, result);
    return 0;
}

void dropPendingTicks(int panel) {
    std::erase_if(g_pending, [&](const PendingTick& t) { return t.panel == panel; });
}

bool tickWaiting() {
    return !g_pending.empty();
}

int runWaitingTick() {
    if (g_pending.empty()) return -1;
    const PendingTick t = g_pending.front();
    if (!t.forced) {
        if (const int pause = pauseLeftMs(); pause > 0) return pause;
    }
    g_pending.erase(g_pending.begin());
    const Control* c = findControl(t.panel, t.control);
    if (c && (t.forced || (c->kind == Kind::Timer && c->enabled))) {
        int result = 0;
        runTick(t.panel, t.control, &result);
    }
    return 0;
}

void popupClosed() {
    g_sincePopup.start();
}

} // namespace platform::ui_detail

namespace platform {

void setTickPauseAfterPopup(double seconds) {
    using namespace ui_detail;
    g_pauseAfterPopupMs = std::isnan(seconds) || seconds < 0
                              ? kDefaultPauseAfterPopupMs
                              : static_cast<qint64>(std::llround(std::min(seconds, 3600.0) * 1000));
    g_sincePopup.invalidate();
}

} // namespace platform
