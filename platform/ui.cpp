// The registry behind the integer handles, the callback name tables and the
// widget seams of the user-interface layer.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_seams.h"

#include <map>
#include <string>
#include <vector>

namespace platform::ui_detail {
namespace {

std::map<int, std::unique_ptr<Panel>>& panelTable() {
    // Owns every panel; a pointer from findPanel stays valid until takePanel moves the panel out
    // or addPanel replaces that entry.
    static std::map<int, std::unique_ptr<Panel>> table;
    return table;
}

std::map<int, std::unique_ptr<MenuBar>>& menuBarTable() {
    static std::map<int, std::unique_ptr<MenuBar>> table;
    return table;
}

std::map<std::string, CtrlCallbackPtr>& ctrlCallbacks() {
    static std::map<std::string, CtrlCallbackPtr> table;
    return table;
}

std::map<std::string, MenuCallbackPtr>& menuCallbacks() {
    static std::map<std::string, MenuCallbackPtr> table;
    return table;
}

template <typename Fn>
Fn lookup(const std::map<std::string, Fn>& table, const QString& name, bool* found) {
    const auto it = table.find(name.toStdString());
    *found = it != table.end() && it->second != nullptr;
    return *found ? it->second : nullptr;
}

} // namespace

// Panels and menu bars share one sequence so that a handle never names both.
int newHandle() {
    // Starts at 1, so every handle is positive; strip charts take theirs here too, so no chart,
    // panel or menu bar shares a number.
    static int last = 0;
    return ++last;
}

Panel* findPanel(int handle) {
    const auto it = panelTable().find(handle);
    return it == panelTable().end() ? nullptr : it->second.get();
}

int missingControl(int panel) {
    // Tells the caller which lookup failed: the control when the panel exists, otherwise the panel
    // itself.
    return findPanel(panel) ? UIE_NO_SUCH_CONTROL : UIE_NO_SUCH_PANEL;
}

Control* findControl(int panel, int control) {
    Panel* p = findPanel(panel);
    if (!p) return nullptr;
    const auto it = p->controls.find(control);
    // Points into the panel's control map, so it stays valid while that control's entry remains.
    return it == p->controls.end() ? nullptr : &it->second;
}

MenuBar* findMenuBar(int handle) {
    const auto it = menuBarTable().find(handle);
    return it == menuBarTable().end() ? nullptr : it->second.get();
}

Panel& addPanel(std::unique_ptr<Panel> panel) {
    Panel& p = *panel;
    // A panel whose handle is already in use replaces the earlier one, which is destroyed.
    panelTable()[p.handle] = std::move(panel);
    return p;
}

std::unique_ptr<Panel> takePanel(int handle) {
    auto it = panelTable().find(handle);
    if (it == panelTable().end()) return nullptr;
    // Ownership passes to the caller, and the handle no longer resolves afterwards.
    auto p = std::move(it->second);
    panelTable().erase(it);
    return p;
}

std::vector<int> childPanels(int parent) {
    std::vector<int> children;
    // A linear scan over every panel; children come out in ascending handle order.
    for (const auto& [handle, p] : panelTable())
        if (p->parent == parent) children.push_back(handle);
    return children;
}

MenuBar& addMenuBar(std::unique_ptr<MenuBar> bar) {
    MenuBar& b = *bar;
    menuBarTable()[b.handle] = std::move(bar);
    return b;
}

void removeMenuBar(int handle) {
    menuBarTable().erase(handle);
}

CtrlCallbackPtr lookupCtrlCallback(const QString& name, bool* found) {
    return lookup(ctrlCallbacks(), name, found);
}

MenuCallbackPtr lookupMenuCallback(const QString& name, bool* found) {
    return lookup(menuCallbacks(), name, found);
}

} // namespace platform::ui_detail

using namespace platform::ui_detail;

void RegisterCtrlCallback(const std::string& name, CtrlCallbackPtr fn) {
    // A later registration under the same name replaces the earlier function.
    ctrlCallbacks()[name] = fn;
}

void RegisterMenuCallback(const std::string& name, MenuCallbackPtr fn) {
    menuCallbacks()[name] = fn;
}

namespace platform {

QWidget* panelWidget(int panel) {
    const Panel* p = findPanel(panel);
    // QPointer yields nullptr once the window was destroyed, even while the panel entry remains.
    return p ? p->window.data() : nullptr;
}

QWidget* controlWidget(int panel, int control) {
    const Control* c = findControl(panel, control);
    return c ? c->widget.data() : nullptr;
}

} // namespace platform
