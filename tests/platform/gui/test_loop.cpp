// Event loops, frame closes, discarding from a callback, timer ticks held
// behind running callbacks, modal panels and busy waits.
#include "tests/platform/gui/gui_fixture.h"

#include "platform/ui_seams.h"
#include "platform/util.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace gui_test;

TEST_F(GuiTest, NestedLoopsEndInnermostFirstWithTheirValues) {
    std::vector<std::string> order;
    int inner = 0;
    // A bound: whatever happens, the outer loop ends.
    const auto bound = boundAfter(10000, [] {
        QuitUserInterface(-99);
        QuitUserInterface(-99);
    });
    QTimer::singleShot(0, qApp, [&] {
        order.push_back("outer running");
        QTimer::singleShot(0, qApp, [&] {
            order.push_back("inner running");
            QuitUserInterface(7);
        });
        inner = RunUserInterface();
        order.push_back("inner ended");
        QuitUserInterface(3);
    });
    const int outer = RunUserInterface();
    EXPECT_EQ(inner, 7);
    EXPECT_EQ(outer, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"outer running", "inner running", "inner ended"}));
}

TEST_F(GuiTest, FrameCloseRaisesTheExitControlsCommitInstead) {
    const int panel = load(kKindsPanel);
    DisplayPanel(panel);
    QWidget* window = platform::panelWidget(panel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(recorder().commits, (std::vector<Event>{{panel, EXIT, EVENT_COMMIT}}));

    // The exit callback may discard the panel it was raised for.
    recorder().onCommit = [](int p, int) { DiscardPanel(p); };
    QPointer<QWidget> guard(window);
    window->close();
    settle();
    EXPECT_EQ(platform::panelWidget(panel), nullptr);
    EXPECT_TRUE(guard.isNull());

    // A panel without an exit control just hides.
    const int plain = load(kPlainPanel);
    DisplayPanel(plain);
    recorder().commits.clear();
    platform::panelWidget(plain)->close();
    EXPECT_FALSE(platform::panelWidget(plain)->isVisible());
    EXPECT_TRUE(recorder().commits.empty());
}

// Qt is still inside the widget's own event handling when the callback
// runs: the panel must survive until control is back in the event loop.
TEST_F(GuiTest, CallbackMayDiscardItsOwnPanel) {
    struct Row {
        int control;
        std::function<void(QWidget*)> act;
    } const rows[] = {
        {BUTTON, [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }},
        {SWITCH, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); }},
        {PORT, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); }},
        {HOUR,
         [](QWidget* w) {
             QTest::keyClick(w, Qt::Key_Up);
             QTest::keyClick(w, Qt::Key_Enter);
         }},
        {TEXT,
         [](QWidget* w) {
             QTest::keyClicks(w, "x");
             QTest::keyClick(w, Qt::Key_Return);
         }},
        {DOUBLE,
         [](QWidget* w) {
             QTest::keyClicks(w, "1");
             QTest::keyClick(w, Qt::Key_Return);
         }},
        {EXIT, [](QWidget* w) { w->window()->close(); }},
    };
    recorder().onCommit = [](int p, int) { DiscardPanel(p); };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "control " << row.control);
        const int panel = load(kKindsPanel);
        DisplayPanel(panel);
        QPointer<QWidget> window = platform::panelWidget(panel);
        recorder().commits.clear();
        row.act(platform::controlWidget(panel, row.control));
        EXPECT_EQ(recorder().commits.size(), 1u);
        EXPECT_EQ(platform::panelWidget(panel), nullptr);
        settle();
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(GuiTest, TicksDieWithTheirPanel) {
    const int panel = load(kPlainPanel); // its timer runs
    ASSERT_TRUE(esperar([] { return !recorder().ticks.empty(); }));
    recorder().onCommit = [](int p, int) {
        int result = 0;
        CallCtrlCallback(p, PLAIN_TIMER, EVENT_TIMER_TICK, 0, 0, &result); // held back
        DiscardPanel(p);
    };
    int result = 0;
    ASSERT_EQ(CallCtrlCallback(panel, PLAIN_BUTTON, EVENT_COMMIT, 0, 0, &result), 0);
    recorder().ticks.clear();
    settle();
    asentar(100); // room for ticks that must not come
    EXPECT_TRUE(recorder().ticks.empty());
}

TEST_F(GuiTest, TickRaisedDuringACallbackComesOnceAfterIt) {
    const int panel = load(kKindsPanel); // its timer is disabled: no tick of its own
    size_t ticksInside = 99;
    recorder().onCommit = [&](int p, int) {
        int result = 0;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CallCtrlCallback(p, TIMER, EVENT_TIMER_TICK, 0, 0, &result), 0);
        asentar(50);
        ticksInside = recorder().ticks.size();
    };
    int result = 0;
    ASSERT_EQ(CallCtrlCallback(panel, BUTTON, EVENT_COMMIT, 0, 0, &result), 0);
    EXPECT_EQ(ticksInside, 0u);
    EXPECT_TRUE(esperar([] { return !recorder().ticks.empty(); }));
    settle();
    EXPECT_EQ(recorder().ticks, (std::vector<Event>{{panel, TIMER, EVENT_TIMER_TICK}}));
}

TEST_F(GuiTest, TicksFallingDueWhileACallbackWaitsInAPopupComeOnceAfter) {
    const int panel = load(kKindsPanel);
    DisplayPanel(panel);
    QTimer* clock = platform::controlWidget(panel, TIMER)->findChild<QTimer*>();
    ASSERT_NE(clock, nullptr);
    int fired = 0;
    QObject::connect(clock, &QTimer::timeout, [&] { ++fired; });
    // The first tick stops the timer, so any later tick would be a repeat.
    recorder().onTick = [](int p, int c) { SetCtrlAttribute(p, c, ATTR_ENABLED, 0); };
    bool waited = false;
    platform::setPopupHandler([&](const platform::PopupRequest&) {
        waited = esperar([&] { return fired >= 3; });
        EXPECT_TRUE(recorder().ticks.empty()) << "no tick while a callback waits";
        return platform::PopupAnswer{};
    });
    recorder().onCommit = [](int, int) { MessagePopup("Wait", "for the operator"); };

    ASSERT_EQ(SetCtrlAttribute(panel, TIMER, ATTR_ENABLED, 1), 0);
    QTest::mouseClick(platform::controlWidget(panel, BUTTON), Qt::LeftButton);
    EXPECT_TRUE(waited) << "the timer never fell due";
    EXPECT_TRUE(esperar([] { return !recorder().ticks.empty(); }));
    settle();
    EXPECT_EQ(recorder().ticks, (std::vector<Event>{{panel, TIMER, EVENT_TIMER_TICK}}));
}

TEST_F(GuiTest, InstalledPopupIsModalUntilDiscarded) {
    const int main = load(kKindsPanel);
    DisplayPanel(main);
    const int info = load(kPlainPanel, main);
    ASSERT_EQ(InstallPopup(info), 0);
    QPointer<QWidget> window = platform::panelWidget(info);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), window.data());
    EXPECT_EQ(DiscardPanel(info), 0);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    settle();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(platform::panelWidget(main)->isVisible());
}

// The click (on a control that halts, whose press is held) comes as the
// window system would deliver it, queued while the wait runs.
TEST_F(GuiTest, BusyWaitShowsBusyCursorAndHoldsAClickUntilItEnds) {
    const int panel = load(kKindsPanel);
    DisplayPanel(panel);
    ASSERT_EQ(SetCtrlAttribute(panel, BUTTON, ATTR_HALTS, 1), 0);
    QWidget* button = platform::controlWidget(panel, BUTTON);
    const QPoint centre = button->rect().center();
    const QPointF local(centre), global(button->mapToGlobal(centre));
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));

    bool busyCursor = false;
    platform::waitWithoutInput(0.1, [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        busyCursor = busyCursor || (cursor && cursor->shape() == Qt::WaitCursor);
        return false;
    });
    EXPECT_TRUE(recorder().commits.empty()) << "nothing runs inside the wait";
    settle();
    EXPECT_TRUE(busyCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(recorder().commits, (std::vector<Event>{{panel, BUTTON, EVENT_COMMIT}}));
}

// A callback's exchange is several waits with work between them: the wait
// cursor stays up from the first wait to the end of the callback, comes down
// while a popup is answered, and is never put up with no window shown.
TEST_F(GuiTest, WaitCursorStaysUpForTheWholeCallbackButNotOverAPopup) {
    const int panel = load(kKindsPanel);
    const auto waitCursor = [] {
        const QCursor* c = QApplication::overrideCursor();
        return c && c->shape() == Qt::WaitCursor;
    };
    struct Seen {
        bool betweenWaits = false, inPopup = true, afterPopup = false;
    } seen;
    platform::setPopupHandler([&](const platform::PopupRequest&) {
        seen.inPopup = waitCursor();
        return platform::PopupAnswer{};
    });
    recorder().onCommit = [&](int, int) {
        platform::waitWithoutInput(0.01);
        seen.betweenWaits = waitCursor();
        platform::waitWithoutInput(0.01);
        MessagePopup("t", "m");
        platform::waitWithoutInput(0.01);
        seen.afterPopup = waitCursor();
    };
    int result = 0;
    DisplayPanel(panel);
    CallCtrlCallback(panel, BUTTON, EVENT_COMMIT, 0, 0, &result);
    EXPECT_TRUE(seen.betweenWaits);
    EXPECT_FALSE(seen.inPopup);
    EXPECT_TRUE(seen.afterPopup);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "down once the callback is over";

    HidePanel(panel);
    seen = {};
    CallCtrlCallback(panel, BUTTON, EVENT_COMMIT, 0, 0, &result);
    EXPECT_FALSE(seen.betweenWaits) << "no window shown, no cursor asked for";
    platform::setPopupHandler({});
}

// A timer whose callback outlasts its interval, once one of its ticks came
// late: the loop still gets its turns, so the operator (and QuitUserInterface)
// can still end it.
TEST_F(GuiTest, SlowLateTicksStillLeaveTheLoopItsTurns) {
    const int panel = load(kKindsPanel); // 10 ms timer, started below
    recorder().onTick = [](int, int) { platform::waitWithoutInput(0.03); };
    recorder().onCommit = [](int, int) { platform::waitWithoutInput(0.05); }; // a tick falls due
    bool rescued = false;
    QTimer::singleShot(0, qApp, [panel] {
        int result = 0;
        CallCtrlCallback(panel, BUTTON, EVENT_COMMIT, 0, 0, &result);
    });
    QTimer::singleShot(300, qApp, [] { QuitUserInterface(7); });
    // A bound, so a broken loop fails the test instead of hanging it.
    const auto bound = boundAfter(5000, [&, panel] {
        rescued = true;
        SetCtrlAttribute(panel, TIMER, ATTR_ENABLED, 0);
        QuitUserInterface(-1);
    });
    ASSERT_EQ(SetCtrlAttribute(panel, TIMER, ATTR_ENABLED, 1), 0);
    EXPECT_EQ(RunUserInterface(), 7);
    EXPECT_FALSE(rescued);
    SetCtrlAttribute(panel, TIMER, ATTR_ENABLED, 0);
    EXPECT_GE(recorder().ticks.size(), 2u);
}
