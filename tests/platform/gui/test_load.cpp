// Loading panels from the resource file: what fails, and what a loaded panel is.
#include "tests/platform/gui/gui_fixture.h"

#include "platform/ui_seams.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QWidget>

using namespace gui_test;

namespace {

int windowCount() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return static_cast<int>(QApplication::topLevelWidgets().size());
}

} // namespace

TEST_F(GuiTest, LoadFailuresGiveTheirCodeAndLeaveNoWindowBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString junk = dir.filePath("junk.uir");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a resource file\n");
    }
    struct Row {
        std::string file;
        int resource;
        int expected;
    } const rows[] = {
        {"missing.uir", 1, UIE_RESOURCE},        // no such file beside the program
        {junk.toStdString(), 1, UIE_RESOURCE},   // a file that is no resource file
        {kFile, 99, UIE_RESOURCE},               // no such panel in the file
        {kFile, 0, UIE_RESOURCE},                //
        {kFile, kTypoPanel, UIE_CALLBACK},       // callback name without a function
        {kFile, kBadRingPanel, UIE_RESOURCE},    // itemValues entry not a number
        {kFile, kBadKindPanel, UIE_RESOURCE},    // widget class that is no control kind
        {kFile, kTwiceIdPanel, UIE_RESOURCE},    // one ctrlId on two widgets
        {kFile, kBadCheckPanel, UIE_RESOURCE},   // a check box with onText
        {kFile, kBadDefaultPanel, UIE_RESOURCE}, // a default button that is a switch
    };
    const int before = windowCount();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file + " panel " + std::to_string(row.resource));
        EXPECT_EQ(LoadPanel(0, row.file, row.resource), row.expected);
    }
    EXPECT_EQ(windowCount(), before);
}

TEST_F(GuiTest, LoadedPanelIsHiddenUntilDisplayedAndFindsEveryControl) {
    const int panel = load(kKindsPanel);
    QWidget* window = platform::panelWidget(panel);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->style()->name().toLower(), "fusion");

    const std::pair<int, const char*> controls[] = {
        {BUTTON, "KINDS_BUTTON"},   {SWITCH, "KINDS_SWITCH"},   {HOUR, "KINDS_HOUR"},
        {HEX, "KINDS_HEX"},         {DOUBLE, "KINDS_DOUBLE"},   {TEXT, "KINDS_TEXT"},
        {CAPTION, "KINDS_CAPTION"}, {VALUE_1, "KINDS_VALUE_1"}, {PORT, "KINDS_PORT"},
        {TABLE, "KINDS_TABLE"},     {TIMER, "KINDS_TIMER"},     {EXIT, "KINDS_EXIT"},
        {CHECK, "KINDS_CHECK"},
    };
    for (const auto& [id, name] : controls) {
        SCOPED_TRACE(name);
        QWidget* w = platform::controlWidget(panel, id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), name);
    }
    EXPECT_EQ(platform::controlWidget(panel, 99), nullptr);

    std::string title;
    EXPECT_EQ(GetPanelAttribute(panel, ATTR_TITLE, title), 0);
    EXPECT_EQ(title, "Every kind");

    EXPECT_EQ(DisplayPanel(panel), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(platform::controlWidget(panel, TIMER)->isVisible()); // timers stay hidden
    EXPECT_EQ(HidePanel(panel), 0);
    EXPECT_FALSE(window->isVisible());
}

// Controls the operator cannot reach are of no use: a panel shown fits the
// available area of its screen, frame and all, wherever it was.
TEST_F(GuiTest, APanelIsShownWithinTheAvailableAreaOfItsScreen) {
    const int wide = load(kWidePanel);
    QWidget* window = platform::panelWidget(wide);
    ASSERT_NE(window, nullptr);
    const QRect area = window->screen()->availableGeometry();
    ASSERT_GT(window->width(), area.width()) << "the fixture must not fit";
    const auto within = [&] {
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height()
            << ", area " << area.width() << "x" << area.height();
    };
    ASSERT_EQ(DisplayPanel(wide), 0);
    within();
    EXPECT_GE(window->width(), area.width() * 9 / 10) << "it takes the room there is";
    // Moved off the screen while hidden, it comes back whole.
    HidePanel(wide);
    window->move(area.right() - 20, area.bottom() - 20);
    ASSERT_EQ(DisplayPanel(wide), 0);
    within();

    // A panel that fits keeps its size.
    const int plain = load(kPlainPanel);
    QWidget* small = platform::panelWidget(plain);
    small->resize(small->sizeHint() + QSize(40, 30));
    const QSize chosen = small->size();
    ASSERT_EQ(DisplayPanel(plain), 0);
    EXPECT_EQ(small->size(), chosen);
}

TEST_F(GuiTest, ChildPanelGoesWithItsParent) {
    EXPECT_EQ(LoadPanel(12345, kFile, kPlainPanel), UIE_NO_SUCH_PANEL);
    const int parent = load(kKindsPanel);
    const int child = load(kPlainPanel, parent);
    ASSERT_GT(child, 0);
    EXPECT_EQ(platform::panelWidget(child)->parentWidget(), platform::panelWidget(parent));
    EXPECT_TRUE(platform::panelWidget(child)->isWindow());

    EXPECT_EQ(DiscardPanel(parent), 0);
    EXPECT_EQ(platform::panelWidget(child), nullptr);
    EXPECT_EQ(DisplayPanel(child), UIE_NO_SUCH_PANEL);
    EXPECT_EQ(DiscardPanel(parent), UIE_NO_SUCH_PANEL);
}

#ifdef __linux__
TEST_F(GuiTest, LoadingPanelsMapsNoDesignerPlugIn) {
    // Designer's plug-in folder holds Qt Quick widgets on Debian; no panel
    // uses them, and loading them would weigh on every start.
    load(kKindsPanel);
    load(kKindsPanel);
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("/designer/")) << "a Designer plug-in was loaded";
    EXPECT_FALSE(mapped.contains("libQt6Quick")) << "Qt Quick was loaded";
    EXPECT_FALSE(mapped.contains("libQt6Qml")) << "QML was loaded";
    // The library paths are as they were: other plug-ins are still found.
    EXPECT_TRUE(
        QCoreApplication::libraryPaths().contains(QLibraryInfo::path(QLibraryInfo::PluginsPath)));
}
#endif
