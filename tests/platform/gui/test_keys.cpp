// The keyboard at rest: Return and Enter on a focused command button, a
// dialog's default button, access keys, F10 and Alt alone on a menu bar.
// (Keys during a wait are the press rules' business, test_presses.cpp.)
#include "tests/platform/gui/gui_fixture.h"

#include "platform/ui_seams.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

using namespace gui_test;

namespace {

class KeyTest : public GuiTest {
  protected:
    int panel = 0;

    // Shown and active, as a window the operator types into.
    void show(int resource) {
        panel = load(resource);
        DisplayPanel(panel);
        ASSERT_TRUE(QTest::qWaitForWindowActive(platform::panelWidget(panel)));
    }
    QWidget* widget(int control) const { return platform::controlWidget(panel, control); }
    // The controls whose commit came, in order.
    static std::vector<int> committed() {
        std::vector<int> ids;
        for (const Event& e : recorder().commits)
            ids.push_back(e.control);
        return ids;
    }
    // A key on the focused `control`; an access key's click comes a moment
    // later (Qt animates it), so the commits are awaited.
    std::vector<int> keyOn(int control, Qt::Key key, Qt::KeyboardModifiers mods = {},
                           size_t expected = 0) {
        recorder().commits.clear();
        widget(control)->setFocus();
        QTest::keyClick(widget(control), key, mods);
        esperar([&] { return recorder().commits.size() >= expected; }, 3000);
        asentar(30);
        return committed();
    }
};

TEST_F(KeyTest, ReturnEnterAndAccessKeyPressACommandButtonButNotASwitch) {
    show(kKindsPanel);
    auto* mode = qobject_cast<QPushButton*>(widget(SWITCH));
    const bool modeBefore = mode->isChecked();
    const struct {
        const char* name;
        int focus;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<int> expected;
    } rows[] = {
        {"Return", BUTTON, Qt::Key_Return, {}, {BUTTON}},
        {"keypad Enter", BUTTON, Qt::Key_Enter, Qt::KeypadModifier, {BUTTON}},
        {"Return on the exit button", EXIT, Qt::Key_Return, {}, {EXIT}},
        {"Alt and its access key", HOUR, Qt::Key_P, Qt::AltModifier, {BUTTON}},
        {"Return on a switch", SWITCH, Qt::Key_Return, {}, {}},
        // No default button on this panel: Return elsewhere presses nothing.
        {"Return on a ring", PORT, Qt::Key_Return, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keyOn(row.focus, row.key, row.mods, row.expected.size()), row.expected);
    }
    EXPECT_EQ(mode->isChecked(), modeBefore);
}

TEST_F(KeyTest, DialogDefaultButtonTakesReturnNoControlTakes) {
    show(kDialogPanel);
    int given = -1;
    EXPECT_EQ(GetPanelAttribute(panel, ATTR_DEFAULT_BUTTON, given), 0);
    EXPECT_EQ(given, DIALOG_OK);
    EXPECT_TRUE(qobject_cast<QPushButton*>(widget(DIALOG_OK))->isDefault());
    const struct {
        const char* name;
        int focus;
        Qt::Key key;
        std::vector<int> expected;
    } rows[] = {
        {"Return on the ring", DIALOG_RING, Qt::Key_Return, {DIALOG_OK}},
        {"Enter on the switch", DIALOG_SWITCH, Qt::Key_Enter, {DIALOG_OK}},
        {"Return on Cancel presses Cancel", DIALOG_CANCEL, Qt::Key_Return, {DIALOG_CANCEL}},
        {"Escape", DIALOG_RING, Qt::Key_Escape, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keyOn(row.focus, row.key, {}, row.expected.size()), row.expected);
    }
    EXPECT_FALSE(qobject_cast<QPushButton*>(widget(DIALOG_SWITCH))->isChecked());

    // Typing then Return finishes the field, then answers the dialog.
    recorder().commits.clear();
    widget(DIALOG_TEXT)->setFocus();
    QTest::keyClicks(widget(DIALOG_TEXT), "7");
    QTest::keyClick(widget(DIALOG_TEXT), Qt::Key_Return);
    EXPECT_EQ(committed(), (std::vector<int>{DIALOG_TEXT, DIALOG_OK}));

    // A dimmed default button is not pressed.
    SetCtrlAttribute(panel, DIALOG_OK, ATTR_DIMMED, 1);
    EXPECT_EQ(keyOn(DIALOG_RING, Qt::Key_Return), std::vector<int>{});
    SetCtrlAttribute(panel, DIALOG_OK, ATTR_DIMMED, 0);
}

TEST_F(KeyTest, DefaultButtonIsSetOnlyToACommandButton) {
    show(kKindsPanel);
    widget(HOUR)->setFocus(); // no button has the focus, which also marks one default
    const struct {
        int control;
        int result;
        int after; // the default button then
    } rows[] = {
        {EXIT, 0, EXIT},
        {SWITCH, UIE_BAD_ATTRIBUTE, EXIT},
        {HOUR, UIE_BAD_ATTRIBUTE, EXIT},
        {99, UIE_BAD_ATTRIBUTE, EXIT},
        {BUTTON, 0, BUTTON},
        {0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control);
        EXPECT_EQ(SetPanelAttribute(panel, ATTR_DEFAULT_BUTTON, row.control), row.result);
        int now = -1;
        GetPanelAttribute(panel, ATTR_DEFAULT_BUTTON, now);
        EXPECT_EQ(now, row.after);
        EXPECT_EQ(qobject_cast<QPushButton*>(widget(EXIT))->isDefault(), row.after == EXIT);
        EXPECT_EQ(qobject_cast<QPushButton*>(widget(BUTTON))->isDefault(), row.after == BUTTON);
    }
    // With none again, Return on the ring presses nothing.
    EXPECT_EQ(keyOn(PORT, Qt::Key_Return), std::vector<int>{});
    EXPECT_EQ(SetPanelAttribute(12345, ATTR_DEFAULT_BUTTON, 0), UIE_NO_SUCH_PANEL);
}

TEST_F(KeyTest, F10OpensTheFirstMenuAndAltAloneShowsTheBar) {
    show(kKindsPanel);
    ASSERT_GT(LoadMenuBar(panel, kFile, kMenuBar), 0);
    auto* bar = platform::panelWidget(panel)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* first = bar->actions().front();
    ASSERT_NE(first->menu(), nullptr);

    widget(HOUR)->setFocus();
    asentar(30);
    const QImage before = bar->grab().toImage();
    QTest::keyClick(widget(HOUR), Qt::Key_Alt, Qt::AltModifier);
    asentar(30);
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_EQ(bar->activeAction(), first);
    EXPECT_NE(bar->grab().toImage(), before) << "the keyboard's place on the bar is seen";
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_FALSE(bar->hasFocus());

    widget(HOUR)->setFocus();
    QTest::keyClick(widget(HOUR), Qt::Key_F10);
    ASSERT_TRUE(esperar([] { return QApplication::activePopupWidget() != nullptr; }, 3000));
    EXPECT_EQ(QApplication::activePopupWidget(), first->menu());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_TRUE(esperar([] { return QApplication::activePopupWidget() == nullptr; }, 3000));
    EXPECT_TRUE(recorder().menus.empty());
    EXPECT_TRUE(recorder().commits.empty());
}

} // namespace
