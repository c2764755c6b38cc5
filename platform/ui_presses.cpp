// The operator's presses: every commit and menu choice the operator makes
// comes through here, whatever its road (X server pointer and keys, Qt's
// synthesized events, a shortcut, the accessibility interface's press
// action, a menu action, the window frame).
//
// A press runs at once when nothing runs above the innermost RunUserInterface
// loop. While a callback runs (in a device exchange, a pause, or a popup it
// shows) only a press on a control that halts or leaves (ATTR_HALTS, and
// every panel's exit control) is taken: it is held, its button stays down so
// the operator sees it waiting, and it runs once that callback has returned.
// Any other press made then is dropped: it was aimed at a panel whose values
// the running callback may yet change or find wrong, and a write the
// operator asked for before a failure he was then told about must never
// reach the device. A held press is dropped too when its turn comes if its
// control has gone, is hidden or dimmed, is blocked by a modal window, no
// longer halts, or now says something else than when it was pressed.
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace platform::ui_detail {
namespace {

struct Press {
    bool menu = false;                // a menu item, else a control
    int owner = 0;                    // panel, or menu bar
    int id = 0;                       // control, or item
    int level = 0;                    // RunUserInterface loops running when it was made
    bool inCallback = false;          // made while a callback ran
    QPointer<QAbstractButton> button; // shown down while held
    QString text;                     // what the button said when pressed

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

// Menu items start things; none of them halts a running callback.
bool halts(const Press& p) {
    if (p.menu) return false;
    const Control* c = findControl(p.owner, p.id);
    if (!c) return false;
    const Panel* panel = findPanel(p.owner);
    return c->halts || (panel && panel->closeCtrl == p.id);
}

QAbstractButton* buttonOf(const Press& p) {
    if (p.menu) return nullptr;
    const Control* c = findControl(p.owner, p.id);
    return c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
}

// Still what the operator pressed: one made during a callback still halts,
// and the button says the same.
bool unchanged(const Press& p) {
    if (p.menu) return true;
    if (p.inCallback && !halts(p)) return false;
    const QAbstractButton* b = buttonOf(p);
    return !b || b->text() == p.text;
}

void release(const Press& p) {
    if (p.button && !p.button->isCheckable()) p.button->setDown(false);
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

void hold(Press p) {
    // A second press on the same control (a double click) is one press: it
    // must not become Stop and then Resume.
    const auto same = std::find_if(g_held.begin(), g_held.end(),
                                   [&p](const Press& h) { return h.sameTarget(p); });
    if (same != g_held.end()) {
        // Still shown waiting, whatever the second click did to the button.
        if (same->button) same->button->setDown(true);
        return;
    }
    if (QAbstractButton* b = buttonOf(p)) {
        p.text = b->text();
        if (!b->isCheckable()) {
            p.button = b;
            b->setDown(true);
        }
    }
    g_held.push_back(p);
}

void press(Press p) {
    if (!usable(p)) return;
    p.level = loopDepth();
    if (atLoopLevel()) {
        // Nothing runs: earlier presses of this loop go first.
        if (!heldAt(p.level)) {
            run(p);
            return;
        }
        hold(p);
        scheduleNext();
        return;
    }
    p.inCallback = true;
    if (halts(p)) {
        hold(p);
        return;
    }
    // A switch has already changed its state when its press comes: a
    // dropped press must not leave it showing a state nothing acted on.
    const Control* c = p.menu ? nullptr : findControl(p.owner, p.id);
    if (c && c->kind == Kind::Switch)
        if (QAbstractButton* b = buttonOf(p)) b->setChecked(!b->isChecked());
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
    press({false, panel, control, 0, false, {}, {}});
}

void operatorMenu(int menuBar, int item) {
    press({true, menuBar, item, 0, false, {}, {}});
}

bool haltingControl(const QWidget* w) {
    if (!w) return false;
    bool ok = false;
    const int panel = w->window()->property(kPanelProperty).toInt(&ok);
    if (!ok) return false;
    const Panel* p = findPanel(panel);
    if (!p) return false;
    for (const auto& [id, c] : p->controls)
        if (c.widget == w) return halts({false, panel, id, 0, false, {}, {}});
    return false;
}

void dropHeldPresses(int panel) {
    std::erase_if(g_held, [panel](const Press& p) {
        bool gone = false;
        if (!p.menu) {
            gone = p.owner == panel;
        } else {
            const MenuBar* bar = findMenuBar(p.owner);
            gone = !bar || bar->panel == panel;
        }
        if (gone) release(p);
        return gone;
    });
}

bool pressHeld() {
    return !g_held.empty();
}

bool runHeldPress() {
    if (!atLoopLevel()) return false;
    const int level = loopDepth();
    // Presses made inside a loop that has ended went with it.
    std::erase_if(g_held, [level](const Press& p) {
        if (p.level <= level) return false;
        release(p);
        return true;
    });
    for (;;) {
        const auto it = std::find_if(g_held.begin(), g_held.end(),
                                     [level](const Press& p) { return p.level == level; });
        if (it == g_held.end()) return false;
        const Press p = *it;
        g_held.erase(it);
        release(p);
        if (usable(p) && unchanged(p)) {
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
