// The operator's presses: every commit and menu choice the operator makes
// comes through here, whatever its road (mouse, keyboard, shortcut, the
// accessibility interface's press action, a menu action, the window frame).
//
// A press runs at once when nothing runs above the innermost RunUserInterface
// loop. A press made while a callback runs (in a device exchange or in a
// popup it shows) is held, and carried out once that callback has returned:
// dropping it instead would lose most clicks on a panel that spends most of
// its time in exchanges. A press on a control that a modal window blocks,
// that is hidden or dimmed, or that has gone, is dropped, then and when its
// turn comes.
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QApplication>

#include <algorithm>
#include <vector>

namespace platform::ui_detail {
namespace {

struct Press {
    bool menu = false; // a menu item, else a control
    int owner = 0;     // panel, or menu bar
    int id = 0;        // control, or item
    int level = 0;     // RunUserInterface loops running when it was made

    bool sameTarget(const Press& o) const {
        return menu == o.menu && owner == o.owner && id == o.id;
    }
};
std::vector<Press> g_held; // oldest first, at most one per control or item

bool controlUsable(int panel, int control) {
    const Control* c = findControl(panel, control);
    if (!c || !c->widget) return false;
    const QWidget* w = c->widget;
    return w->isVisible() && w->isEnabled() && !blockedByModal(w);
}

bool usable(const Press& p) {
    return p.menu ? menuItemUsable(p.owner, p.id) : controlUsable(p.owner, p.id);
}

void run(const Press& p) {
    if (p.menu) {
        raiseMenuEvent(p.owner, p.id);
    } else {
        int result = 0;
        raiseCtrlEvent(p.owner, p.id, EVENT_COMMIT, 0, 0, &result);
    }
}

bool heldAt(int level) {
    return std::any_of(g_held.begin(), g_held.end(),
                       [level](const Press& p) { return p.level == level; });
}

void press(Press p) {
    if (!usable(p)) return;
    p.level = loopDepth();
    // Earlier presses of this loop go first.
    if (atLoopLevel() && !heldAt(p.level)) {
        run(p);
        return;
    }
    // A second click on the same control (a double click) is one press: it
    // must not become Stop and then Resume.
    if (std::any_of(g_held.begin(), g_held.end(), [&p](const Press& h) { return h.sameTarget(p); }))
        return;
    g_held.push_back(p);
    if (atLoopLevel()) scheduleNext();
}

} // namespace

bool blockedByModal(const QWidget* w) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !w) return false;
    // A modal window blocks every window but itself and the windows it holds.
    for (const QWidget* x = w->window(); x; x = x->parentWidget())
        if (x == modal) return false;
    return true;
}

void operatorCommit(int panel, int control) {
    press({false, panel, control, 0});
}

void operatorMenu(int menuBar, int item) {
    press({true, menuBar, item, 0});
}

void dropHeldPresses(int panel) {
    std::erase_if(g_held, [panel](const Press& p) {
        if (!p.menu) return p.owner == panel;
        const MenuBar* bar = findMenuBar(p.owner);
        return !bar || bar->panel == panel;
    });
}

bool pressHeld() {
    return !g_held.empty();
}

bool runHeldPress() {
    if (!atLoopLevel()) return false;
    const int level = loopDepth();
    // Presses made inside a loop that has ended went with it.
    std::erase_if(g_held, [level](const Press& p) { return p.level > level; });
    for (;;) {
        const auto it = std::find_if(g_held.begin(), g_held.end(),
                                     [level](const Press& p) { return p.level == level; });
        if (it == g_held.end()) return false;
        const Press p = *it;
        g_held.erase(it);
        if (usable(p)) {
            run(p);
            return true;
        }
    }
}

} // namespace platform::ui_detail

bool OperatorPressPending(int panel) {
    using namespace platform::ui_detail;
    return std::any_of(g_held.begin(), g_held.end(),
                       [panel](const Press& p) { return !p.menu && p.owner == panel; });
}
