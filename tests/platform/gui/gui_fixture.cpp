/*
 * Gives each GUI test a fresh start. SetUp empties the shared recorder, registers the three
 * callbacks under the names the fixture resource file uses, points the platform at the fixture
 * directory and starts the runtime. The callbacks append what they receive to the recorder, then
 * run any function a test placed there. load keeps every panel it opens, so TearDown can discard
 * them. TearDown clears the test's functions before discarding panels and settling, so no late
 * event reaches them.
 */
#include "tests/platform/gui/gui_fixture.h"

#include "platform/ui_seams.h"
#include "platform/util.h"

#include <QApplication>

namespace gui_test {
namespace {

int onCommit(int panel, int control, int event, void*, int, int) {
    recorder().commits.push_back({panel, control, event});
    if (auto fn = recorder().onCommit) fn(panel, control);
    return 0;
}

int onTick(int panel, int control, int event, void*, int, int) {
    recorder().ticks.push_back({panel, control, event});
    if (auto fn = recorder().onTick) fn(panel, control);
    return 0;
}

void onMenu(int menuBar, int item, void* data, int panel) {
    recorder().menus.push_back({menuBar, item, data, panel});
    if (auto fn = recorder().onMenu) fn(menuBar, item);
}

} // namespace

Recorder& recorder() {
    static Recorder r;
    return r;
}

std::unique_ptr<QTimer> boundAfter(int ms, std::function<void()> fn) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, std::move(fn));
    timer->start(ms);
    return timer;
}

void GuiTest::SetUp() {
    // The recorder is a function-local static shared by every test, so assigning a fresh one drops
    // both the earlier test's records and its functions.
    recorder() = Recorder{};
    RegisterCtrlCallback("onCommit", onCommit);
    RegisterCtrlCallback("onTick", onTick);
    RegisterMenuCallback("onMenu", onMenu);
    platform::setProjectDirOverride(PLOVA_GUI_FIXTURE_DIR);
    platform::setPopupHandler({});
    platform::setTickPauseAfterPopup(0);
    ASSERT_EQ(InitCVIRTE(0, nullptr), 1);
}

void GuiTest::TearDown() {
    platform::setPopupHandler({});
    recorder().onCommit = nullptr;
    recorder().onTick = nullptr;
    recorder().onMenu = nullptr;
    for (int panel : loaded_)
        DiscardPanel(panel); // already gone is fine
    settle();
    platform::setProjectDirOverride("");
}

int GuiTest::load(int resource, int parent) {
    const int panel = LoadPanel(parent, kFile, resource);
    EXPECT_GT(panel, 0) << "panel resource " << resource;
    if (panel > 0) loaded_.push_back(panel);
    return panel;
}

void GuiTest::settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace gui_test
