// Menu bars: attaching, check marks and names, and menu callbacks.
#include "tests/platform/gui/gui_fixture.h"

#include "platform/ui_seams.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>

using namespace gui_test;

namespace {

// Looks up a menu action by its object name anywhere under the panel's menu bar; findChild
// searches recursively, so items inside submenus are found too. The bar pointer is used unchecked,
// so a menu bar must already be loaded on the panel.
QAction* itemAction(int panel, const char* name) {
    return platform::panelWidget(panel)->findChild<QMenuBar*>()->findChild<QAction*>(name);
}

} // namespace

TEST_F(GuiTest, MenuBarSitsOnItsPanelWithMarksAndNames) {
    const int panel = load(kKindsPanel);
    // GetPanelMenuBar answers 0 while the panel has no bar, and afterwards the same handle
    // LoadMenuBar returned.
    EXPECT_EQ(GetPanelMenuBar(panel), 0);
    const int bar = LoadMenuBar(panel, kFile, kMenuBar);
    ASSERT_GT(bar, 0);
    EXPECT_EQ(GetPanelMenuBar(panel), bar);
    auto* menuBar = platform::panelWidget(panel)->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    // The bar must be the layout's menu bar, not just some child widget, so it sits above the
    // panel's controls.
    EXPECT_EQ(platform::panelWidget(panel)->layout()->menuBar(), menuBar);

    struct Mark {
        int item;
        int checked;
        const char* action;
    } const marks[] = {{MENU_LANGUAGE_1, 1, "MENUBAR_LANGUAGE_1"},
                       {MENU_LANGUAGE_2, 0, "MENUBAR_LANGUAGE_2"},
                       {MENU_LANGUAGE_1, 0, "MENUBAR_LANGUAGE_1"},
                       {MENU_INFO, 1, "MENUBAR_INFO"}};
    // Each row sets a mark, reads it back through the API and checks the QAction itself; the third
    // row clears LANGUAGE_1 after the first set it, so unchecking is covered as well as checking.
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.action);
        EXPECT_EQ(SetMenuBarAttribute(bar, m.item, ATTR_CHECKED, m.checked), 0);
        int back = -1;
        EXPECT_EQ(GetMenuBarAttribute(bar, m.item, ATTR_CHECKED, back), 0);
        EXPECT_EQ(back, m.checked);
        EXPECT_EQ(itemAction(panel, m.action)->isChecked(), m.checked == 1);
    }

    // On a menu the name becomes the QMenu's title, on an item the action's text; the non-ASCII
    // name must come back unchanged.
    ASSERT_EQ(SetMenuBarAttribute(bar, MENU_LANGUAGE, ATTR_MENU_NAME, "Idioma"), 0);
    ASSERT_EQ(SetMenuBarAttribute(bar, MENU_INFO, ATTR_MENU_NAME, "Información"), 0);
    EXPECT_EQ(menuBar->findChild<QMenu*>("MENUBAR_LANGUAGE")->title(), "Idioma");
    EXPECT_EQ(itemAction(panel, "MENUBAR_INFO")->text(), "Información");
    std::string name;
    EXPECT_EQ(GetMenuBarAttribute(bar, MENU_LANGUAGE, ATTR_MENU_NAME, name), 0);
    EXPECT_EQ(name, "Idioma");

    // A check mark on a menu and dimming an item are both refused with UIE_BAD_ATTRIBUTE; an
    // unknown item gives no-such-control, an unknown bar handle no-such-panel.
    EXPECT_EQ(SetMenuBarAttribute(bar, MENU_LANGUAGE, ATTR_CHECKED, 1), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetMenuBarAttribute(bar, MENU_INFO, ATTR_DIMMED, 1), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetMenuBarAttribute(bar, 99, ATTR_CHECKED, 1), UIE_NO_SUCH_CONTROL);
    EXPECT_EQ(SetMenuBarAttribute(12345, MENU_INFO, ATTR_CHECKED, 1), UIE_NO_SUCH_PANEL);
}

TEST_F(GuiTest, ChoosingAnItemRunsItsCallbackAndLeavesTheMarksToIt) {
    const int panel = load(kKindsPanel);
    DisplayPanel(panel);
    const int bar = LoadMenuBar(panel, kFile, kMenuBar);
    ASSERT_GT(bar, 0);
    SetMenuBarAttribute(bar, MENU_LANGUAGE_1, ATTR_CHECKED, 1);
    SetMenuBarAttribute(bar, MENU_LANGUAGE_2, ATTR_CHECKED, 0);

    // Triggering the action does what the operator's choice would; each choice records one event
    // carrying the bar, the item and the panel.
    itemAction(panel, "MENUBAR_LANGUAGE_2")->trigger();
    itemAction(panel, "MENUBAR_INFO")->trigger();
    EXPECT_EQ(recorder().menus, (std::vector<MenuEvent>{{bar, MENU_LANGUAGE_2, nullptr, panel},
                                                        {bar, MENU_INFO, nullptr, panel}}));
    int checked = -1;
    GetMenuBarAttribute(bar, MENU_LANGUAGE_2, ATTR_CHECKED, checked);
    // LANGUAGE_2 was chosen yet stays unchecked, so choosing an item never toggles its mark by
    // itself.
    EXPECT_EQ(checked, 0) << "only the callback sets check marks";

    recorder().menus.clear();
    // CallMenuCallback reaches the same callback without the GUI; a menu, as opposed to an item,
    // has no callback and gives UIE_CALLBACK.
    EXPECT_EQ(CallMenuCallback(bar, MENU_LANGUAGE_1), 0);
    EXPECT_EQ(recorder().menus, (std::vector<MenuEvent>{{bar, MENU_LANGUAGE_1, nullptr, panel}}));
    EXPECT_EQ(CallMenuCallback(bar, MENU_LANGUAGE), UIE_CALLBACK);
    EXPECT_EQ(CallMenuCallback(bar, 99), UIE_NO_SUCH_CONTROL);
    EXPECT_EQ(CallMenuCallback(12345, MENU_INFO), UIE_NO_SUCH_PANEL);
}

TEST_F(GuiTest, MenuBarLoadFailures) {
    const int panel = load(kKindsPanel);
    // A callback name with no function gives UIE_CALLBACK, an unknown bar id or a missing file
    // UIE_RESOURCE, and none of them leaves a bar behind.
    EXPECT_EQ(LoadMenuBar(panel, kFile, kTypoMenuBar), UIE_CALLBACK);
    EXPECT_EQ(LoadMenuBar(panel, kFile, 9), UIE_RESOURCE);
    EXPECT_EQ(LoadMenuBar(panel, "missing.uir", kMenuBar), UIE_RESOURCE);
    EXPECT_EQ(LoadMenuBar(12345, kFile, kMenuBar), UIE_NO_SUCH_PANEL);
    EXPECT_EQ(GetPanelMenuBar(panel), 0);
    EXPECT_EQ(platform::panelWidget(panel)->findChild<QMenuBar*>(), nullptr);
}

TEST_F(GuiTest, MenuCallbackMayDiscardThePanelOfItsBar) {
    const int panel = load(kKindsPanel);
    DisplayPanel(panel);
    const int bar = LoadMenuBar(panel, kFile, kMenuBar);
    ASSERT_GT(bar, 0);
    // The callback discards the bar's own panel while Qt is still inside the action's trigger;
    // settle lets the deferred deletion run, after which the bar's handle has gone with its panel.
    recorder().onMenu = [panel](int, int) { DiscardPanel(panel); };
    itemAction(panel, "MENUBAR_INFO")->trigger();
    settle();
    EXPECT_EQ(recorder().menus.size(), 1u);
    EXPECT_EQ(GetPanelMenuBar(panel), UIE_NO_SUCH_PANEL);
    EXPECT_EQ(CallMenuCallback(bar, MENU_INFO), UIE_NO_SUCH_PANEL);
}
