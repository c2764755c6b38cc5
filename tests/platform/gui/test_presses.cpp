// The operator's presses while a callback runs, whatever their road: one on a
// control that halts or leaves is held, shown down, and carried out once the
// callback has returned (one at a time, in order, once per control), or
// dropped when its control can no longer be pressed, a modal window blocks
// it, or it no longer means what was pressed; any other press is dropped;
// other input during a wait goes nowhere. Timer intervals from the end of
// their callback, and the pause after a popup.
#include "tests/platform/gui/gui_fixture.h"

#include "platform/ui_seams.h"
#include "platform/util.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

using namespace gui_test;

namespace {

void accessiblePress(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The roads by which an operator presses a push button.
struct Road {
    const char* name;
    std::function<void(QWidget* button)> press;
};
const Road kRoads[] = {
    {"mouse", [](QWidget* b) { QTest::mouseClick(b, Qt::LeftButton); }},
    {"Space key",
     [](QWidget* b) {
         b->setFocus();
         QTest::keyClick(b, Qt::Key_Space);
     }},
    {"accessible press", accessiblePress},
};

class PressTest : public GuiTest {
  protected:
    int panel = 0;
    std::vector<std::string> log; // callbacks as they start and end, in order

    void SetUp() override {
        GuiTest::SetUp();
        show(load(kKindsPanel));
        recorder().onCommit = [this](int p, int c) { commitSeen(p, c); };
    }

    QWidget* widget(int control) const { return platform::controlWidget(panel, control); }

    // Shown and active, as a window the operator works in (mnemonics need that).
    void show(int p) {
        panel = p;
        DisplayPanel(panel);
        EXPECT_TRUE(QTest::qWaitForWindowActive(platform::panelWidget(panel)));
    }

    // HOUR's commit, raised by the program, stands for a callback in a device
    // exchange: it waits `waitSeconds` (or until `enough`) with `during` run
    // inside the wait, then does `after` before returning.
    std::function<void()> during;
    std::function<bool()> enough;
    std::function<void()> after;
    double waitSeconds = 0.3;
    std::vector<std::string> insideWait; // log when the wait ended

    void commitSeen(int p, int c) {
        if (p != panel) return;
        log.push_back("commit " + std::to_string(c));
        if (c != HOUR) return;
        if (during) QTimer::singleShot(0, qApp, during);
        platform::waitWithoutInput(waitSeconds, enough);
        insideWait = log;
        if (after) after();
    }

    void runBusyCallback() {
        int result = 0;
        ASSERT_EQ(CallCtrlCallback(panel, HOUR, EVENT_COMMIT, 0, 0, &result), 0);
    }

    // Lets held presses run, then a little more for any that must not come.
    void drain(size_t expected) {
        esperar([&] { return log.size() >= expected; }, 3000);
        asentar(60);
        settle();
    }
};

TEST_F(PressTest, HaltingPressDuringAWaitIsHeldShownDownOtherPressesAreDropped) {
    for (const bool halts : {true, false}) {
        ASSERT_EQ(SetCtrlAttribute(panel, BUTTON, ATTR_HALTS, halts ? 1 : 0), 0);
        for (const Road& road : kRoads) {
            SCOPED_TRACE(std::string(road.name) + (halts ? ", halting" : ", not halting"));
            log.clear();
            during = [&] { road.press(widget(BUTTON)); };
            // The accessible press clicks a moment after it is made.
            enough = [&] { return OperatorPressPending(panel); };
            waitSeconds = 0.3;
            bool pendingAtEnd = false, downAtEnd = false;
            after = [&] {
                pendingAtEnd = OperatorPressPending(panel);
                downAtEnd = widget(BUTTON)->property("down").toBool();
            };
            runBusyCallback();
            EXPECT_EQ(insideWait, std::vector<std::string>{"commit 3"}) << "nothing ran inside";
            EXPECT_EQ(pendingAtEnd, halts);
            EXPECT_EQ(downAtEnd, halts) << "a held press is shown waiting, a dropped one not";
            drain(halts ? 2 : 1);
            const std::vector<std::string> expected =
                halts ? std::vector<std::string>{"commit 3", "commit 1"}
                      : std::vector<std::string>{"commit 3"};
            EXPECT_EQ(log, expected);
            EXPECT_FALSE(OperatorPressPending(panel));
            EXPECT_FALSE(widget(BUTTON)->property("down").toBool());
        }
    }
}

// The panel's exit control halts whatever its resource says; a mnemonic
// takes the button's road; a menu choice never halts a callback.
TEST_F(PressTest, ShortcutAndFrameCloseAreHeldAMenuActionIsDropped) {
    const int bar = LoadMenuBar(panel, kFile, kMenuBar);
    ASSERT_GT(bar, 0);
    recorder().onMenu = [this](int, int item) { log.push_back("menu " + std::to_string(item)); };
    ASSERT_EQ(SetCtrlAttribute(panel, BUTTON, ATTR_HALTS, 1), 0);
    const struct {
        const char* name;
        std::function<void()> press;
        std::vector<std::string> expected;
    } rows[] = {
        {"mnemonic",
         [&] { QTest::keyClick(widget(BUTTON), Qt::Key_P, Qt::AltModifier); },
         {"commit 3", "commit 1"}},
        {"frame close", [&] { platform::panelWidget(panel)->close(); }, {"commit 3", "commit 15"}},
        {"menu action",
         [&] { platform::panelWidget(panel)->findChild<QAction*>("MENUBAR_INFO")->trigger(); },
         {"commit 3"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        during = row.press;
        enough = {};
        waitSeconds = 0.2;
        runBusyCallback();
        EXPECT_EQ(insideWait, std::vector<std::string>{"commit 3"});
        drain(row.expected.size());
        EXPECT_EQ(log, row.expected);
    }
}

// Nothing else the operator does during a wait acts, then or afterwards.
TEST_F(PressTest, OtherInputDuringAWaitGoesNowhere) {
    auto* text = qobject_cast<QLineEdit*>(widget(TEXT));
    auto* hour = qobject_cast<QSpinBox*>(widget(HOUR));
    auto* port = qobject_cast<QComboBox*>(widget(PORT));
    const struct {
        const char* name;
        std::function<void()> act;
    } rows[] = {
        {"typing",
         [&] {
             text->setFocus();
             QTest::keyClicks(text, "abc");
             QTest::keyClick(text, Qt::Key_Return);
         }},
        {"spin box", [&] { QTest::keyClick(hour, Qt::Key_Up); }},
        {"ring", [&] { QTest::keyClick(port, Qt::Key_Down); }},
        {"switch", [&] { QTest::mouseClick(widget(SWITCH), Qt::LeftButton); }},
        {"switch by accessible press", [&] { accessiblePress(widget(SWITCH)); }},
        {"check box",
         [&] {
             QWidget* box = widget(CHECK);
             const QPoint onTheBox(box->height() / 2, box->height() / 2);
             QTest::mouseClick(box, Qt::LeftButton, {}, onTheBox);
         }},
        {"check box by accessible press", [&] { accessiblePress(widget(CHECK)); }},
        {"Space on a line edit", [&] { QTest::keyClick(text, Qt::Key_Space); }},
    };
    const int hourBefore = hour->value();
    const int portBefore = port->currentIndex();
    const bool switchBefore = qobject_cast<QPushButton*>(widget(SWITCH))->isChecked();
    const bool checkBefore = qobject_cast<QCheckBox*>(widget(CHECK))->isChecked();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        during = row.act;
        enough = {};
        waitSeconds = 0.3; // the accessible press clicks a moment after it is made
        runBusyCallback();
        drain(1);
        EXPECT_EQ(log, std::vector<std::string>{"commit 3"});
        EXPECT_FALSE(OperatorPressPending(panel));
    }
    EXPECT_EQ(text->text(), QString());
    EXPECT_EQ(hour->value(), hourBefore);
    EXPECT_EQ(port->currentIndex(), portBefore);
    EXPECT_EQ(qobject_cast<QPushButton*>(widget(SWITCH))->isChecked(), switchBefore);
    EXPECT_EQ(qobject_cast<QCheckBox*>(widget(CHECK))->isChecked(), checkBefore);
}

// A key the resource gives a button (Esc on a Close) presses it as a click
// does, by the same rules, whatever its label says by then.
TEST_F(PressTest, AButtonsKeyFromTheResourcePressesItWhateverItsLabel) {
    const int wide = load(kWidePanel);
    ASSERT_GT(wide, 0);
    QWidget* window = platform::panelWidget(wide);
    DisplayPanel(wide);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const Event close{wide, WIDE_CLOSE, EVENT_COMMIT};
    const auto escape = [window] { QTest::keyClick(window, Qt::Key_Escape); };
    for (const char* label : {"&Close", "Cerrar", "&Schließen"}) {
        SCOPED_TRACE(label);
        ASSERT_EQ(SetCtrlAttribute(wide, WIDE_CLOSE, ATTR_LABEL_TEXT, label), 0);
        recorder().commits.clear();
        escape();
        EXPECT_TRUE(esperar([] { return !recorder().commits.empty(); }, 3000));
        EXPECT_EQ(recorder().commits, std::vector<Event>{close});
    }
    // During a wait it is held, as a click on that exit control would be.
    recorder().commits.clear();
    during = escape;
    runBusyCallback();
    EXPECT_TRUE(esperar([] { return recorder().commits.size() >= 2; }, 3000));
    EXPECT_EQ(recorder().commits, (std::vector<Event>{{panel, HOUR, EVENT_COMMIT}, close}));
}

// A double click is one press; presses run in the order made, each as its
// own callback once the one before has returned, and before a late tick.
TEST_F(PressTest, HeldPressesRunOnceEachInOrderAndBeforeATick) {
    ASSERT_EQ(SetCtrlAttribute(panel, BUTTON, ATTR_HALTS, 1), 0);
    recorder().onTick = [this](int p, int c) {
        if (p != panel) return;
        log.push_back("tick " + std::to_string(c));
        SetCtrlAttribute(panel, TIMER, ATTR_ENABLED, 0);
    };
    during = [&] {
        QTest::mouseClick(widget(BUTTON), Qt::LeftButton); // a double click
        QTest::mouseDClick(widget(BUTTON), Qt::LeftButton);
        QTest::mouseRelease(widget(BUTTON), Qt::LeftButton);
        QTest::mouseClick(widget(EXIT), Qt::LeftButton);
        SetCtrlAttribute(panel, TIMER, ATTR_ENABLED, 1); // falls due within the wait
    };
    enough = {};
    waitSeconds = 0.2;
    std::vector<std::string> whileFirstRan;
    int exits = 0;
    recorder().onCommit = [&](int p, int c) {
        commitSeen(p, c);
        if (c == BUTTON) { // the first held press sits in a wait of its own
            platform::waitWithoutInput(0.05);
            whileFirstRan = log;
        }
        exits += c == EXIT;
    };
    runBusyCallback();
    drain(4);
    EXPECT_EQ(log, (std::vector<std::string>{"commit 3", "commit 1", "commit 15", "tick 12"}));
    EXPECT_EQ(whileFirstRan, (std::vector<std::string>{"commit 3", "commit 1"}));
    EXPECT_EQ(exits, 1);
}

TEST_F(PressTest, HeldPressIsDroppedWhenItsControlCanNoLongerBePressed) {
    int popup = 0;
    const struct {
        const char* name;
        std::function<void()> change; // made by the running callback after the press
        bool runs;
    } rows[] = {
        {"unchanged", [] {}, true},
        {"panel discarded", [&] { DiscardPanel(panel); }, false},
        {"panel hidden", [&] { HidePanel(panel); }, false},
        {"control dimmed", [&] { SetCtrlAttribute(panel, BUTTON, ATTR_DIMMED, 1); }, false},
        {"control hidden", [&] { SetCtrlAttribute(panel, BUTTON, ATTR_VISIBLE, 0); }, false},
        {"no longer halts", [&] { SetCtrlAttribute(panel, BUTTON, ATTR_HALTS, 0); }, false},
        {"says something else",
         [&] { SetCtrlAttribute(panel, BUTTON, ATTR_LABEL_TEXT, std::string("Resume")); }, false},
        {"modal window over it",
         [&] {
             popup = load(kPlainPanel);
             SetCtrlAttribute(popup, PLAIN_TIMER, ATTR_ENABLED, 0);
             InstallPopup(popup);
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        ASSERT_EQ(SetCtrlAttribute(panel, BUTTON, ATTR_HALTS, 1), 0);
        during = [&] { accessiblePress(widget(BUTTON)); };
        enough = [&] { return OperatorPressPending(panel); };
        after = row.change;
        runBusyCallback();
        // Until its turn comes the press waits, unless its panel has gone.
        EXPECT_EQ(OperatorPressPending(panel), platform::panelWidget(panel) != nullptr);
        drain(row.runs ? 2 : 1);
        EXPECT_EQ(log.size(), row.runs ? 2u : 1u);
        EXPECT_FALSE(OperatorPressPending(panel));
        // A fresh panel for the next row.
        if (popup > 0) DiscardPanel(popup);
        popup = 0;
        DiscardPanel(panel);
        settle();
        show(load(kKindsPanel));
    }
}

// No callback runs: a modal window still blocks every road to the panel
// behind it, while its own controls work.
TEST_F(PressTest, ModalWindowBlocksEveryRoadToThePanelBehindIt) {
    const int bar = LoadMenuBar(panel, kFile, kMenuBar);
    ASSERT_GT(bar, 0);
    const int popup = load(kPlainPanel, panel);
    SetCtrlAttribute(popup, PLAIN_TIMER, ATTR_ENABLED, 0);
    ASSERT_EQ(InstallPopup(popup), 0);
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        road.press(widget(BUTTON));
    }
    QTest::keyClick(widget(BUTTON), Qt::Key_P, Qt::AltModifier);
    platform::panelWidget(panel)->close();
    platform::panelWidget(panel)->findChild<QAction*>("MENUBAR_INFO")->trigger();
    asentar(250); // the accessible press clicks after a moment
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(recorder().menus.empty());
    EXPECT_FALSE(OperatorPressPending(panel));

    accessiblePress(platform::controlWidget(popup, PLAIN_BUTTON));
    EXPECT_TRUE(esperar([] { return !recorder().commits.empty(); }, 3000));
    EXPECT_EQ(recorder().commits, (std::vector<Event>{{popup, PLAIN_BUTTON, EVENT_COMMIT}}));
    DiscardPanel(popup);
    settle();
    asentar(50);
    EXPECT_TRUE(log.empty()) << "nothing blocked comes later";
}

// A callback running a nested loop (a dialog waiting for its answer): presses
// run inside that loop as they would in the main one, so the dialog can be
// answered; behind a modal dialog they are dropped.
TEST_F(PressTest, NestedLoopRunsPressesLikeTheMainLoop) {
    waitSeconds = 0;
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal dialog" : "plain dialog");
        log.clear();
        int dialog = 0, answer = 0;
        std::vector<std::string> whenAnswered;
        recorder().onCommit = [&](int p, int c) {
            if (p == dialog) {
                whenAnswered = log;
                QuitUserInterface(7);
                return;
            }
            commitSeen(p, c);
            if (c != HOUR) return;
            dialog = load(kPlainPanel);
            SetCtrlAttribute(dialog, PLAIN_TIMER, ATTR_ENABLED, 0);
            modal ? InstallPopup(dialog) : DisplayPanel(dialog);
            const auto presses = boundAfter(0, [this] {
                QTest::mouseClick(widget(BUTTON), Qt::LeftButton);
                accessiblePress(widget(EXIT));
            });
            const auto answering = boundAfter(300, [&] {
                QTest::mouseClick(platform::controlWidget(dialog, PLAIN_BUTTON), Qt::LeftButton);
            });
            const auto bound = boundAfter(5000, [] { QuitUserInterface(-1); });
            answer = RunUserInterface();
            DiscardPanel(dialog);
        };
        runBusyCallback();
        EXPECT_EQ(answer, 7);
        drain(modal ? 1 : 3);
        if (modal) {
            EXPECT_EQ(whenAnswered, std::vector<std::string>{"commit 3"});
            EXPECT_EQ(log, std::vector<std::string>{"commit 3"});
        } else {
            const std::vector<std::string> all{"commit 3", "commit 1", "commit 15"};
            EXPECT_EQ(whenAnswered, all);
            EXPECT_EQ(log, all);
        }
    }
}

TEST_F(PressTest, TimerIntervalCountsFromTheEndOfItsCallback) {
    struct Span {
        qint64 start, end;
    };
    std::vector<Span> ticks;
    QElapsedTimer clock;
    clock.start();
    recorder().onTick = [&](int p, int c) {
        if (p != panel || c != TIMER) return;
        const qint64 start = clock.elapsed();
        platform::waitWithoutInput(0.15); // longer than the interval
        ticks.push_back({start, clock.elapsed()});
        if (ticks.size() >= 3) SetCtrlAttribute(p, c, ATTR_ENABLED, 0);
    };
    ASSERT_EQ(SetCtrlAttribute(panel, TIMER, ATTR_INTERVAL, 0.1), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, TIMER, ATTR_ENABLED, 1), 0);
    ASSERT_TRUE(esperar([&] { return ticks.size() >= 3; }, 5000));
    for (size_t i = 1; i < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(ticks[i].start - ticks[i - 1].end, 95);
    }
}

// After a popup, whichever callback showed it, the operator has 2 s before
// the next tick; a press in that time runs at once.
TEST_F(PressTest, TicksPauseTwoSecondsAfterAPopupButPressesDoNot) {
    platform::setTickPauseAfterPopup(-1);
    QElapsedTimer clock;
    clock.start();
    qint64 answered = -1, tick = -1, pressed = -1;
    platform::setPopupHandler([&](const platform::PopupRequest&) {
        answered = clock.elapsed();
        return platform::PopupAnswer{};
    });
    recorder().onTick = [&](int p, int c) {
        if (p != panel) return;
        tick = clock.elapsed();
        SetCtrlAttribute(p, c, ATTR_ENABLED, 0);
    };
    recorder().onCommit = [&](int, int c) {
        if (c == HOUR) MessagePopup("Error", "No answer");
        if (c == BUTTON) pressed = clock.elapsed();
    };
    ASSERT_EQ(SetCtrlAttribute(panel, TIMER, ATTR_INTERVAL, 0.05), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, TIMER, ATTR_ENABLED, 1), 0);
    runBusyCallback();
    ASSERT_GE(answered, 0);
    QTest::mouseClick(widget(BUTTON), Qt::LeftButton);
    EXPECT_GE(pressed, 0) << "a press right after the popup runs at once";
    ASSERT_TRUE(esperar([&] { return tick >= 0; }, 5000));
    EXPECT_GE(tick - answered, 2000);
    platform::setTickPauseAfterPopup(0);
}

} // namespace
