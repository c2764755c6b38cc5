// Control and panel attributes, labels and accessible names, tables, and the
// panel built at run time.
#include "tests/platform/gui/gui_fixture.h"

#include "platform/ui_seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace gui_test;

namespace {

// Reads the name from the control's widget itself, so the tests check what accessibility tools are
// given rather than what the attribute API reports.
QString accessibleName(int panel, int control) {
    return platform::controlWidget(panel, control)->accessibleName();
}

} // namespace

// Rows come in pairs on one control, so both values of a flag are written and read back. The last
// value of each pair is the state the widget checks below start from, with TIMER left disabled.
TEST_F(GuiTest, StateAttributesRoundTrip) {
    const int panel = load(kKindsPanel);
    struct Row {
        int control;
        int attribute;
        int value;
    } const rows[] = {
        {BUTTON, ATTR_DIMMED, 1}, {BUTTON, ATTR_DIMMED, 0},
        {HOUR, ATTR_VISIBLE, 0},  {HOUR, ATTR_VISIBLE, 1},
        {PORT, ATTR_WIDTH, 150},  {TIMER, ATTR_ENABLED, 1},
        {TIMER, ATTR_ENABLED, 0}, {TABLE, ATTR_TABLE_ROWS_IN_USE, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "control " << row.control << " attribute "
                                          << row.attribute << " = " << row.value);
        EXPECT_EQ(SetCtrlAttribute(panel, row.control, row.attribute, row.value), 0);
        // Starts at -1, a value no row uses, so a Get that writes nothing fails the comparison.
        int back = -1;
        EXPECT_EQ(GetCtrlAttribute(panel, row.control, row.attribute, back), 0);
        EXPECT_EQ(back, row.value);
    }
    // What the operator sees follows: a dimmed control takes no input, a
    // hidden one hides its label too.
    SetCtrlAttribute(panel, BUTTON, ATTR_DIMMED, 1);
    EXPECT_FALSE(platform::controlWidget(panel, BUTTON)->isEnabled());
    SetCtrlAttribute(panel, HOUR, ATTR_VISIBLE, 0);
    // The panel is never displayed here, so isVisible would be false for every widget; isVisibleTo
    // the panel tests only the control's own hiding.
    auto* hourLabel =
        qobject_cast<QLabel*>(platform::panelWidget(panel)->findChild<QLabel*>("KINDS_HOUR_LABEL"));
    ASSERT_NE(hourLabel, nullptr);
    EXPECT_FALSE(hourLabel->isVisibleTo(platform::panelWidget(panel)));
    EXPECT_EQ(platform::controlWidget(panel, PORT)->width(), 150);
}

// Each row pairs a control with an attribute its kind lacks, including 12345, which is no
// attribute at all; both Set and Get must refuse it.
TEST_F(GuiTest, AttributesAControlDoesNotHaveAreRefused) {
    const int panel = load(kKindsPanel);
    struct Row {
        int control;
        int attribute;
    } const rows[] = {
        {BUTTON, ATTR_MIN_VALUE}, {TEXT, ATTR_MAX_VALUE}, {HOUR, ATTR_TABLE_ROWS_IN_USE},
        {TIMER, ATTR_DIMMED},     {TIMER, ATTR_VISIBLE},  {HOUR, ATTR_ENABLED},
        {BUTTON, ATTR_INTERVAL},  {BUTTON, 12345},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "control " << row.control << " attribute " << row.attribute);
        EXPECT_EQ(SetCtrlAttribute(panel, row.control, row.attribute, 1), UIE_BAD_ATTRIBUTE);
        int value = 0;
        EXPECT_EQ(GetCtrlAttribute(panel, row.control, row.attribute, value), UIE_BAD_ATTRIBUTE);
    }
    // Refusal covers string and double attributes too: a negative interval is refused even though
    // a timer does have an interval.
    EXPECT_EQ(SetCtrlAttribute(panel, TEXT, ATTR_ON_TEXT, "on"), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlAttribute(panel, TIMER, ATTR_LABEL_TEXT, "x"), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlAttribute(panel, TIMER, ATTR_INTERVAL, -1.0), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlAttribute(panel, 99, ATTR_DIMMED, 1), UIE_NO_SUCH_CONTROL);
    EXPECT_EQ(SetCtrlAttribute(12345, BUTTON, ATTR_DIMMED, 1), UIE_NO_SUCH_PANEL);

    // Only the return code is checked: the looks attributes are accepted on a switch and on a
    // panel.
    for (int looks : {ATTR_LOOKS_675, ATTR_LOOKS_700, ATTR_LOOKS_920, ATTR_LOOKS_921}) {
        EXPECT_EQ(SetCtrlAttribute(panel, SWITCH, looks, 0xE0E0E0), 0) << looks;
    }
    for (int looks : {ATTR_LOOKS_599, ATTR_LOOKS_600, ATTR_LOOKS_601}) {
        EXPECT_EQ(SetPanelAttribute(panel, looks, 0), 0) << looks;
    }
    EXPECT_EQ(SetPanelAttribute(panel, ATTR_ON_TEXT, "x"), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetPanelAttribute(panel, ATTR_TITLE, "Tariffs"), 0);
    EXPECT_EQ(platform::panelWidget(panel)->windowTitle(), "Tariffs");
}

TEST_F(GuiTest, LabelsAndAccessibleNamesStayInStep) {
    const int panel = load(kKindsPanel);
    // As loaded: label text without its mnemonic, a button's own text,
    // "<caption> <index>", or the file's name.
    EXPECT_EQ(accessibleName(panel, HOUR), "Hour");
    EXPECT_EQ(accessibleName(panel, BUTTON), "Press");
    EXPECT_EQ(accessibleName(panel, SWITCH), "Mode");
    EXPECT_EQ(accessibleName(panel, VALUE_1), "Voltage 1");
    EXPECT_EQ(accessibleName(panel, NAMED), "Named in the file");

    // Each new label must reach three places: the value read back, the accessible name and, where
    // a separate QLabel shows it, that label's text. A button has no such label because its own
    // text is checked after the loop.
    struct Row {
        int control;
        const char* label;
        const char* labelWidget; // the QLabel that shows it, or nullptr
    } const rows[] = {
        {HOUR, "Hora", "KINDS_HOUR_LABEL"},
        {SWITCH, "Perfil / Temporada", "KINDS_SWITCH_LABEL"},
        {BUTTON, "Enviar", nullptr},
        {PORT, "Puerto", nullptr}, // no visible label: the name still follows
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(SetCtrlAttribute(panel, row.control, ATTR_LABEL_TEXT, row.label), 0);
        std::string back;
        EXPECT_EQ(GetCtrlAttribute(panel, row.control, ATTR_LABEL_TEXT, back), 0);
        EXPECT_EQ(back, row.label);
        EXPECT_EQ(accessibleName(panel, row.control), row.label);
        if (row.labelWidget) {
            auto* label = platform::panelWidget(panel)->findChild<QLabel*>(row.labelWidget);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), row.label);
        }
    }
    EXPECT_EQ(qobject_cast<QPushButton*>(platform::controlWidget(panel, BUTTON))->text(), "Enviar");

    // A text message is named by what it shows.
    EXPECT_EQ(accessibleName(panel, CAPTION), "Voltage");
    // Renaming the caption renames the values beneath it as well, which keep their index: VALUE_1
    // becomes "Tensión 1".
    ASSERT_EQ(SetCtrlVal(panel, CAPTION, "Tensión"), 0);
    EXPECT_EQ(accessibleName(panel, CAPTION), "Tensión");
    EXPECT_EQ(accessibleName(panel, VALUE_1), "Tensión 1");
    EXPECT_EQ(accessibleName(panel, VALUE_2), "Tensión 2");
}

// The switch shows its off text while its value is 0 and its on text once it is 1. The off text is
// replaced before the value changes, so both texts are seen in use.
TEST_F(GuiTest, SwitchShowsTheTextOfItsPosition) {
    const int panel = load(kKindsPanel);
    auto* button = qobject_cast<QPushButton*>(platform::controlWidget(panel, SWITCH));
    EXPECT_EQ(button->text(), "Profile");
    ASSERT_EQ(SetCtrlAttribute(panel, SWITCH, ATTR_OFF_TEXT, "Perfiles"), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, SWITCH, ATTR_ON_TEXT, "Temporadas"), 0);
    EXPECT_EQ(button->text(), "Perfiles");
    SetCtrlVal(panel, SWITCH, 1);
    EXPECT_EQ(button->text(), "Temporadas");
    std::string on, off;
    GetCtrlAttribute(panel, SWITCH, ATTR_ON_TEXT, on);
    GetCtrlAttribute(panel, SWITCH, ATTR_OFF_TEXT, off);
    EXPECT_EQ(on, "Temporadas");
    EXPECT_EQ(off, "Perfiles");
}

// A check box is a switch that keeps its text, which names it; its box can
// take the colour of the chart trace it stands for, its tick staying legible.
TEST_F(GuiTest, CheckBoxIsASwitchNamedByItsTextAndColouredAsAKey) {
    const int panel = load(kKindsPanel);
    DisplayPanel(panel); // the operator clicks what is shown
    auto* box = qobject_cast<QCheckBox*>(platform::controlWidget(panel, CHECK));
    ASSERT_NE(box, nullptr);
    int on = -1;
    EXPECT_EQ(GetCtrlVal(panel, CHECK, on), 0);
    EXPECT_EQ(on, 0);
    // A point half the widget's height in from its left and top edges, inside the square at the
    // left where the indicator sits.
    const QPoint onTheBox(box->height() / 2, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, {}, onTheBox);
    EXPECT_EQ(recorder().commits, (std::vector<Event>{{panel, CHECK, EVENT_COMMIT}}));
    EXPECT_EQ(GetCtrlVal(panel, CHECK, on), 0);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(SetCtrlVal(panel, CHECK, 0), 0);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(recorder().commits.size(), 1u); // the program's own change is no press

    EXPECT_EQ(accessibleName(panel, CHECK), "Trace");
    // The & stays in the box text and in the attribute read back, while the accessible name drops
    // it, just as the loaded "&Trace" gave "Trace".
    ASSERT_EQ(SetCtrlAttribute(panel, CHECK, ATTR_LABEL_TEXT, "&Tensión L1"), 0);
    EXPECT_EQ(box->text(), "&Tensión L1");
    EXPECT_EQ(accessibleName(panel, CHECK), "Tensión L1");
    std::string label;
    EXPECT_EQ(GetCtrlAttribute(panel, CHECK, ATTR_LABEL_TEXT, label), 0);
    EXPECT_EQ(label, "&Tensión L1");
    EXPECT_EQ(SetCtrlAttribute(panel, CHECK, ATTR_ON_TEXT, "On"), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(GetCtrlAttribute(panel, CHECK, ATTR_OFF_TEXT, label), UIE_BAD_ATTRIBUTE);

    // The style's own base colour is kept, so that resetting to -1, which reads back as no box
    // colour, can be checked against it.
    const QColor styleBase = box->palette().color(QPalette::Base);
    int colour = 0;
    EXPECT_EQ(GetCtrlAttribute(panel, CHECK, ATTR_BOX_COLOR, colour), 0);
    EXPECT_EQ(colour, -1);
    // The tick is white or black depending on the box colour each row sets.
    const struct {
        int rgb;
        QColor tick;
    } colours[] = {{0x1F77B4, Qt::white}, {0xBCBD22, Qt::black}, {0x000000, Qt::white}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.rgb);
        ASSERT_EQ(SetCtrlAttribute(panel, CHECK, ATTR_BOX_COLOR, c.rgb), 0);
        EXPECT_EQ(GetCtrlAttribute(panel, CHECK, ATTR_BOX_COLOR, colour), 0);
        EXPECT_EQ(colour, c.rgb);
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor::fromRgb(c.rgb));
        EXPECT_EQ(box->palette().color(QPalette::Text), c.tick);
    }
    ASSERT_EQ(SetCtrlAttribute(panel, CHECK, ATTR_BOX_COLOR, -1), 0);
    EXPECT_EQ(box->palette().color(QPalette::Base), styleBase);
    // -2 lies below the -1 that means none, and 0x1000000 is one past the largest 24-bit RGB
    // value, so both are refused.
    for (int bad : {-2, 0x1000000})
        EXPECT_EQ(SetCtrlAttribute(panel, CHECK, ATTR_BOX_COLOR, bad), UIE_BAD_ATTRIBUTE) << bad;
    EXPECT_EQ(SetCtrlAttribute(panel, SWITCH, ATTR_BOX_COLOR, 0x1F77B4), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(GetCtrlAttribute(panel, BUTTON, ATTR_BOX_COLOR, colour), UIE_BAD_ATTRIBUTE);
}

TEST_F(GuiTest, TableCellsColumnLabelsAndRowsInUse) {
    const int panel = load(kKindsPanel);
    auto* table = qobject_cast<QTableWidget*>(platform::controlWidget(panel, TABLE));
    ASSERT_NE(table, nullptr);
    // Points are column then row, counted from 1, while QTableWidget::item takes row then column
    // from 0: the cell {3, 4} is item(3, 2).
    struct Cell {
        Point at;
        int value;
    } const cells[] = {{{1, 1}, 1}, {{2, 1}, 23}, {{3, 1}, 59}, {{1, 4}, 4}, {{3, 4}, -7}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(::testing::Message() << "column " << c.at.x << " row " << c.at.y);
        EXPECT_EQ(SetTableCellVal(panel, TABLE, c.at, c.value), 0);
        int back = 0;
        EXPECT_EQ(GetTableCellVal(panel, TABLE, c.at, back), 0);
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(table->item(c.at.y - 1, c.at.x - 1)->text(), QString::number(c.value));
    }
    // A cell never set, or emptied, shows nothing and holds no value; a 0 it
    // gave instead would pass for a value. Its looks stay.
    table->item(0, 1)->setTextAlignment(Qt::AlignRight);
    EXPECT_EQ(ClearTableCellVal(panel, TABLE, {2, 1}), 0);
    EXPECT_EQ(ClearTableCellVal(panel, TABLE, {3, 2}), 0); // never set: nothing to empty
    // The three points are a cell never set, one emptied after holding a value and one emptied
    // without ever holding one. value starts at -1 to show the call leaves it untouched.
    for (Point blank : {Point{2, 2}, Point{2, 1}, Point{3, 2}}) {
        SCOPED_TRACE(::testing::Message() << "column " << blank.x << " row " << blank.y);
        int value = -1;
        EXPECT_EQ(GetTableCellVal(panel, TABLE, blank, value), UIE_NO_VALUE);
        EXPECT_EQ(value, -1);
    }
    EXPECT_EQ(table->item(0, 1)->text(), "");
    EXPECT_EQ(table->item(0, 1)->textAlignment(), Qt::AlignRight);
    int first = 0;
    EXPECT_EQ(GetTableCellVal(panel, TABLE, {1, 1}, first), 0) << "its neighbour keeps its value";
    EXPECT_EQ(first, 1);
    // Writing 0 after a clear shows that 0 is a real value, displayed as "0", unlike an empty
    // cell.
    EXPECT_EQ(SetTableCellVal(panel, TABLE, {2, 1}, 0), 0);
    EXPECT_EQ(GetTableCellVal(panel, TABLE, {2, 1}, first), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(table->item(0, 1)->text(), "0");
    // The table has 3 columns and 4 rows, so column 0 or 4 and row 0 or 5 lie just past each edge.
    for (Point outside : {Point{0, 1}, Point{4, 1}, Point{1, 0}, Point{1, 5}}) {
        EXPECT_EQ(SetTableCellVal(panel, TABLE, outside, 1), UIE_BAD_ATTRIBUTE);
        EXPECT_EQ(ClearTableCellVal(panel, TABLE, outside), UIE_BAD_ATTRIBUTE);
    }
    EXPECT_EQ(ClearTableCellVal(panel, HOUR, {1, 1}), UIE_BAD_ATTRIBUTE) << "not a table";

    std::string label;
    // Columns count from 1 here too: column 2 is horizontalHeaderItem(1), and column 4 does not
    // exist.
    EXPECT_EQ(GetTableColumnAttribute(panel, TABLE, 2, ATTR_LABEL_TEXT, label), 0);
    EXPECT_EQ(label, "Hours");
    EXPECT_EQ(SetTableColumnAttribute(panel, TABLE, 2, ATTR_LABEL_TEXT, "Month"), 0);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Month");
    EXPECT_EQ(SetTableColumnAttribute(panel, TABLE, 4, ATTR_LABEL_TEXT, "x"), UIE_BAD_ATTRIBUTE);

    // Rows beyond the ones in use look greyed, and their values stay.
    ASSERT_EQ(SetCtrlAttribute(panel, TABLE, ATTR_TABLE_ROWS_IN_USE, 1), 0);
    EXPECT_FALSE(table->item(0, 1)->data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(table->item(3, 0)->data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(table->item(1, 1)->data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(table->item(3, 0)->text(), "4");
    // With no rows in use even the first row is greyed. 10 is more than the table holds and is
    // clipped to its 4 rows, after which no row is greyed.
    ASSERT_EQ(SetCtrlAttribute(panel, TABLE, ATTR_TABLE_ROWS_IN_USE, 0), 0);
    EXPECT_TRUE(table->item(0, 1)->data(Qt::BackgroundRole).isValid());
    ASSERT_EQ(SetCtrlAttribute(panel, TABLE, ATTR_TABLE_ROWS_IN_USE, 10), 0);
    int rows = 0;
    GetCtrlAttribute(panel, TABLE, ATTR_TABLE_ROWS_IN_USE, rows);
    EXPECT_EQ(rows, 4);
    EXPECT_FALSE(table->item(3, 0)->data(Qt::BackgroundRole).isValid());
}

// The interval is given in seconds and the clock runs in milliseconds, so 2.5 becomes 2500. The
// clock is the QTimer child of the control's widget and runs only while ATTR_ENABLED is 1.
TEST_F(GuiTest, TimerIntervalAndEnabledDriveItsClock) {
    const int panel = load(kKindsPanel);
    auto* clock = platform::controlWidget(panel, TIMER)->findChild<QTimer*>();
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->isActive());
    double interval = 0;
    EXPECT_EQ(GetCtrlAttribute(panel, TIMER, ATTR_INTERVAL, interval), 0);
    EXPECT_EQ(interval, 0.01);
    EXPECT_EQ(SetCtrlAttribute(panel, TIMER, ATTR_INTERVAL, 2.5), 0);
    EXPECT_EQ(SetCtrlAttribute(panel, TIMER, ATTR_ENABLED, 1), 0);
    EXPECT_TRUE(clock->isActive());
    EXPECT_EQ(clock->interval(), 2500);
    EXPECT_EQ(SetCtrlAttribute(panel, TIMER, ATTR_ENABLED, 0), 0);
    EXPECT_FALSE(clock->isActive());
}

namespace {
// Counts its calls so the test can tell it ran, and returns event * 10 so its result differs from
// the 0 that the registered callbacks return.
int g_replacementCalls = 0;
int replacement(int, int, int event, void*, int, int) {
    ++g_replacementCalls;
    return event * 10;
}
} // namespace

// The callback's return comes back through the last argument: 0 from onCommit, which also records
// the event, and EVENT_COMMIT * 10 once replacement is bound to HEX by pointer.
TEST_F(GuiTest, CallCtrlCallbackRunsTheBoundFunction) {
    const int panel = load(kKindsPanel);
    // A file-level counter that outlives each test and that SetUp does not reset.
    g_replacementCalls = 0;
    int result = -1;
    EXPECT_EQ(CallCtrlCallback(panel, BUTTON, EVENT_COMMIT, 0, 0, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(recorder().commits, (std::vector<Event>{{panel, BUTTON, EVENT_COMMIT}}));

    ASSERT_EQ(SetCtrlAttribute(panel, HEX, ATTR_CALLBACK_FUNCTION_POINTER, replacement), 0);
    EXPECT_EQ(CallCtrlCallback(panel, HEX, EVENT_COMMIT, 0, 0, &result), 0);
    EXPECT_EQ(result, EVENT_COMMIT * 10);
    EXPECT_EQ(g_replacementCalls, 1);

    // TABLE answers UIE_CALLBACK instead of running anything, while an unknown control or panel
    // gives its own error.
    EXPECT_EQ(CallCtrlCallback(panel, TABLE, EVENT_COMMIT, 0, 0, &result), UIE_CALLBACK);
    EXPECT_EQ(CallCtrlCallback(panel, 99, EVENT_COMMIT, 0, 0, &result), UIE_NO_SUCH_CONTROL);
    EXPECT_EQ(CallCtrlCallback(12345, 1, EVENT_COMMIT, 0, 0, &result), UIE_NO_SUCH_PANEL);
}

TEST_F(GuiTest, PanelBuiltAtRunTimeWithRingAndButtons) {
    // Arguments are top, left, height, width: the window ends up 220 wide and 120 high.
    const int panel = NewPanel(0, "Idioma / Language", 40, 60, 120, 220);
    ASSERT_GT(panel, 0);
    QWidget* window = platform::panelWidget(panel);
    EXPECT_EQ(window->windowTitle(), "Idioma / Language");
    EXPECT_EQ(window->size(), QSize(220, 120));

    // NewCtrl also takes top before left, so the ring placed at 25, 35 sits at x 35, y 25. An
    // unknown control type such as 999 is refused.
    const int ring = NewCtrl(panel, CTRL_RING, "", 25, 35);
    const int ok = NewCtrl(panel, CTRL_SQUARE_COMMAND_BUTTON, "OK", 80, 25);
    const int quit = NewCtrl(panel, CTRL_SQUARE_COMMAND_BUTTON, "Quit", 80, 120);
    ASSERT_GT(ring, 0);
    EXPECT_NE(ok, ring);
    EXPECT_NE(quit, ok);
    EXPECT_EQ(NewCtrl(panel, 999, "?", 0, 0), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(platform::controlWidget(panel, ring)->pos(), QPoint(35, 25));
    EXPECT_EQ(platform::controlWidget(panel, quit)->pos(), QPoint(120, 80));
    EXPECT_EQ(accessibleName(panel, quit), "Quit");
    // A ring given an empty label takes the panel title as its accessible name.
    EXPECT_EQ(accessibleName(panel, ring), "Idioma / Language");
    EXPECT_EQ(SetCtrlAttribute(panel, ring, ATTR_WIDTH, 150), 0);
    EXPECT_EQ(platform::controlWidget(panel, ring)->width(), 150);
    EXPECT_EQ(SetCtrlAttribute(panel, ok, ATTR_CALLBACK_FUNCTION_POINTER, replacement), 0);
    EXPECT_EQ(SetCtrlAttribute(panel, ring, ATTR_LOOKS_700, 0), 0);

    // value counts up from 0, so the three items get the values 1, 2 and 3. Index -1 adds each
    // item after the last, while index 7 lies beyond the three items and is refused.
    int value = 0, count = -1;
    EXPECT_EQ(GetCtrlVal(panel, ring, value), UIE_NO_VALUE) << "an empty ring has no value";
    for (const char* name : {"English", "Español", "Català"})
        EXPECT_EQ(InsertListItem(panel, ring, -1, name, ++value), 0);
    EXPECT_EQ(InsertListItem(panel, ring, 7, "beyond", 9), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(GetNumListItems(panel, ring, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(GetCtrlVal(panel, ring, value), 0);
    EXPECT_EQ(value, 1) << "the first item inserted is the one selected";
    auto* combo = qobject_cast<QComboBox*>(platform::controlWidget(panel, ring));
    EXPECT_EQ(combo->itemText(2), "Català");
    // Value 3 selects Català, the item inserted with 3. No commit is recorded because the change
    // came from the program, not from the operator.
    EXPECT_EQ(SetCtrlVal(panel, ring, 3), 0);
    EXPECT_EQ(combo->currentText(), "Català");
    EXPECT_TRUE(recorder().commits.empty());

    // Its frame offers no close; a close request leaves it up.
    DisplayPanel(panel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(DiscardPanel(panel), 0);
}
