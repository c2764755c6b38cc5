// Menu bars: loaded from a `menubar<n>.ui` entry and moved onto a panel;
// menus and items addressed by ctrlId; items run menu callbacks. Check marks
// belong to the program: choosing a checkable item does not flip its mark,
// the item's callback sets the marks it wants. The keyboard reaches a bar by
// its titles' access keys, by Alt alone and by F10.
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QProxyStyle>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>

using namespace platform::ui_detail;

namespace {

int menuError(const QObject* o, const QString& why) {
    qWarning("platform/ui: menu bar entry \"%s\": %s", qUtf8Printable(o->objectName()),
             qUtf8Printable(why));
    return UIE_RESOURCE;
}

// Records an addressed menu or item; 0, or a UIE_* for a resource mistake.
int addItem(MenuBar& mb, QObject* source, QAction* action, bool isMenu) {
    const QVariant idProperty = source->property("ctrlId");
    if (!idProperty.isValid()) return 0;
    bool ok = false;
    const int id = idProperty.toInt(&ok);
    if (!ok || id <= 0) return menuError(source, QStringLiteral("ctrlId must be above 0"));
    if (mb.items.count(id))
        return menuError(source, QStringLiteral("ctrlId %1 is used twice").arg(id));
    MenuItem item;
    item.action = action;
    item.isMenu = isMenu;
    const QString callback = source->property("callback").toString();
    if (!callback.isEmpty()) {
        if (isMenu)
            return menuError(source, QStringLiteral("a menu cannot run a callback; put a QAction "
                                                    "straight on the menu bar instead"));
        bool found = false;
        item.callback = lookupMenuCallback(callback, &found);
        if (!found) {
            qWarning("platform/ui: menu item \"%s\" (ID %d): callback \"%s\" is not registered",
                     qUtf8Printable(source->objectName()), id, qUtf8Printable(callback));
            return UIE_CALLBACK;
        }
    }
    mb.items.emplace(id, item);
    return 0;
}

void itemChosen(int menuBar, int id, bool checked) {
    MenuBar* mb = findMenuBar(menuBar);
    if (!mb) return;
    const auto it = mb->items.find(id);
    if (it == mb->items.end()) return;
    if (QAction* action = it->second.action; action && action->isCheckable()) {
        const QSignalBlocker quiet(action);
        action->setChecked(!checked);
    }
    operatorMenu(menuBar, id);
}

// Fusion highlights a menu title only while its menu is open, so Alt alone
// (the keyboard on the bar, no menu open yet) showed nothing: the title the
// keyboard is on is drawn as an open one.
class KeyboardMenuBarStyle : public QProxyStyle {
  public:
    // Over the application's own style (without a base, Qt would take the
    // desktop's instead).
    KeyboardMenuBarStyle() : QProxyStyle(QApplication::style()->name()) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && item && widget && widget->hasFocus() &&
            (item->state & State_Selected)) {
            QStyleOptionMenuItem shown = *item;
            shown.state |= State_Sunken;
            QProxyStyle::drawControl(element, &shown, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// One for every bar; it outlives them all.
QStyle* keyboardMenuBarStyle() {
    static QStyle* style = new KeyboardMenuBarStyle;
    return style;
}

// F10: the bar's first menu opens, as the operator's other programs do.
void openFirstMenu(int menuBar) {
    const MenuBar* mb = findMenuBar(menuBar);
    if (!mb || !mb->bar || !mb->bar->isVisible() || !mb->bar->isEnabled()) return;
    const auto actions = mb->bar->actions();
    for (QAction* action : actions)
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            mb->bar->setActiveAction(action);
            return;
        }
}

MenuItem* itemOf(int menuBar, int id, int* error) {
    MenuBar* mb = findMenuBar(menuBar);
    if (!mb) {
        *error = UIE_NO_SUCH_PANEL;
        return nullptr;
    }
    const auto it = mb->items.find(id);
    if (it == mb->items.end() || !it->second.action) {
        *error = UIE_NO_SUCH_CONTROL;
        return nullptr;
    }
    *error = 0;
    return &it->second;
}

} // namespace

int platform::ui_detail::raiseMenuEvent(int menuBar, int item) {
    int error = 0;
    const MenuItem* found = itemOf(menuBar, item, &error);
    if (!found) return error;
    if (!found->callback) return UIE_CALLBACK;
    const MenuCallbackPtr fn = found->callback;
    const int panel = findMenuBar(menuBar)->panel;
    CallbackScope scope(panel);
    fn(menuBar, item, nullptr, panel);
    return 0;
}

bool platform::ui_detail::menuItemUsable(int menuBar, int item) {
    int error = 0;
    const MenuItem* found = itemOf(menuBar, item, &error);
    if (!found || !found->action->isEnabled() || !found->action->isVisible()) return false;
    const Panel* p = findPanel(findMenuBar(menuBar)->panel);
    return p && p->window && p->window->isVisible() && !blockedByModal(p->window);
}

int LoadMenuBar(int panel, const std::string& file, int resource) {
    Panel* p = findPanel(panel);
    if (!p || !p->window) return UIE_NO_SUCH_PANEL;
    if (resource < 1) return UIE_RESOURCE;
    int error = 0;
    std::unique_ptr<QWidget> top(
        loadResourceEntry(file, QStringLiteral("menubar%1.ui").arg(resource), &error));
    if (!top) return error;
    QMenuBar* bar = top->findChild<QMenuBar*>();
    if (!bar) return menuError(top.get(), QStringLiteral("holds no QMenuBar"));

    auto mb = std::make_unique<MenuBar>();
    mb->handle = newHandle();
    mb->panel = panel;
    mb->bar = bar;
    const auto menus = top->findChildren<QMenu*>();
    for (QMenu* menu : menus)
        if (const int e = addItem(*mb, menu, menu->menuAction(), true); e != 0) return e;
    const auto actions = top->findChildren<QAction*>();
    for (QAction* action : actions)
        if (const int e = addItem(*mb, action, action, false); e != 0) return e;

    // The items belong to the window they were loaded with; keep them with the bar.
    const auto owned = top->findChildren<QAction*>(Qt::FindDirectChildrenOnly);
    for (QAction* action : owned)
        action->setParent(bar);
    if (p->menuBar != 0) {
        if (MenuBar* old = findMenuBar(p->menuBar); old && old->bar) old->bar->deleteLater();
        removeMenuBar(p->menuBar);
    }
    bar->setParent(p->window);
    QLayout* layout = p->window->layout();
    if (!layout) {
        layout = new QVBoxLayout(p->window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->setMenuBar(bar);
    bar->setStyle(keyboardMenuBarStyle());
    bar->show();

    const int handle = mb->handle;
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F10), bar), &QShortcut::activated, bar,
                     [handle] { openFirstMenu(handle); });
    for (const auto& [id, item] : mb->items) {
        if (item.isMenu) continue;
        QObject::connect(item.action, &QAction::triggered, item.action,
                         [handle, id](bool checked) { itemChosen(handle, id, checked); });
    }
    p->menuBar = handle;
    addMenuBar(std::move(mb));
    return handle;
}

int GetPanelMenuBar(int panel) {
    const Panel* p = findPanel(panel);
    return p ? p->menuBar : UIE_NO_SUCH_PANEL;
}

int SetMenuBarAttribute(int menuBar, int itemOrMenuId, int attribute, int value) {
    int error = 0;
    MenuItem* item = itemOf(menuBar, itemOrMenuId, &error);
    if (!item) return error;
    if (attribute != ATTR_CHECKED || item->isMenu) return UIE_BAD_ATTRIBUTE;
    const QSignalBlocker quiet(item->action);
    item->action->setCheckable(true);
    item->action->setChecked(value != 0);
    return 0;
}

int SetMenuBarAttribute(int menuBar, int itemOrMenuId, int attribute, const std::string& value) {
    int error = 0;
    MenuItem* item = itemOf(menuBar, itemOrMenuId, &error);
    if (!item) return error;
    if (attribute != ATTR_MENU_NAME) return UIE_BAD_ATTRIBUTE;
    // A menu's title is the text of its own action.
    item->action->setText(qs(value));
    return 0;
}

int GetMenuBarAttribute(int menuBar, int itemOrMenuId, int attribute, int& value) {
    int error = 0;
    const MenuItem* item = itemOf(menuBar, itemOrMenuId, &error);
    if (!item) return error;
    if (attribute != ATTR_CHECKED || item->isMenu) return UIE_BAD_ATTRIBUTE;
    value = item->action->isChecked() ? 1 : 0;
    return 0;
}

int GetMenuBarAttribute(int menuBar, int itemOrMenuId, int attribute, std::string& value) {
    int error = 0;
    const MenuItem* item = itemOf(menuBar, itemOrMenuId, &error);
    if (!item) return error;
    if (attribute != ATTR_MENU_NAME) return UIE_BAD_ATTRIBUTE;
    value = ss(item->action->text());
    return 0;
}

int CallMenuCallback(int menuBar, int menuItem) {
    return raiseMenuEvent(menuBar, menuItem);
}
