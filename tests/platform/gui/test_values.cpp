// Control values in each kind's own type, and which actions raise a commit.
#include "tests/platform/gui/gui_fixture.h"

#include "platform/ui_seams.h"
#include "tests/common/espera.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace gui_test;

namespace {

// Returns the text the operator sees on a control, read straight from its widget rather than
// through GetCtrlVal, so a test can compare what is shown with what the program reads. The
// widget's class picks the source: a push button's label, a spin box's or line edit's text, a
// combo box's current item. Any other widget, or no widget, gives an empty string.
QString shown(int panel, int control) {
    QWidget* w = platform::controlWidget(panel, control);
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    if (auto* s = qobject_cast<QSpinBox*>(w)) return s->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* r = qobject_cast<QComboBox*>(w)) return r->currentText();
    return {};
}

} // namespace

// Each row sets a value, then reads it back as an int, on screen, and as a string. Values outside
// the range land on the nearer end: HOUR set to 30 reads 23 and -4 reads 0, and HEX set to 70000
// reads 65535, shown as "ffff". A ring shows the label of the item with that value: PORT 99 shows
// "TCP/IP". SWITCH set to 5 reads 1.
TEST_F(GuiTest, IntegerControlsTakeTheirValueIntoTheirRange) {
    const int panel = load(kKindsPanel);
    struct Row {
        int control;
        int set;
        int get;
        const char* text;
    } const rows[] = {
        {HOUR, 7, 7, "7"},         {HOUR, 30, 23, "23"},         {HOUR, -4, 0, "0"},
        {HEX, 255, 255, "ff"},     {HEX, 70000, 65535, "ffff"},  {PORT, 99, 99, "TCP/IP"},
        {PORT, 2, 2, "COM 2"},     {PLAIN_RING, 1, 1, "second"}, {SWITCH, 1, 1, "Season"},
        {SWITCH, 0, 0, "Profile"}, {SWITCH, 5, 1, "Season"},
    };
    for (const Row& row : rows) {
        // The same control appears in several rows, so the trace names both the control and the
        // value set.
        SCOPED_TRACE(::testing::Message() << "control " << row.control << " set " << row.set);
        EXPECT_EQ(SetCtrlVal(panel, row.control, row.set), 0);
        int value = -1;
        // GetCtrlVal is chosen by the type of its out argument; an int gets the number and a
        // std::string gets the text.
        EXPECT_EQ(GetCtrlVal(panel, row.control, value), 0);
        EXPECT_EQ(value, row.get);
        EXPECT_EQ(shown(panel, row.control), row.text);
        std::string text;
        // The string read must match what the widget shows, so the two checks agree row by row.
        EXPECT_EQ(GetCtrlVal(panel, row.control, text), 0);
        EXPECT_EQ(text, row.text);
    }
    // The recorder is not cleared between rows, so this covers every SetCtrlVal in the loop.
    EXPECT_TRUE(recorder().commits.empty()) << "the program's own sets raise no commit";
}

// Both out-of-range cases land on an end: 150 reads 100 and -5 reads 0, while 40 and 100 read as
// set.
TEST_F(GuiTest, ProgressBarShowsTheNearestEndOfItsRange) {
    const int panel = load(kKindsPanel);
    for (const auto& [set, get] : {std::pair{40, 40}, {100, 100}, {150, 100}, {-5, 0}}) {
        SCOPED_TRACE(set);
        EXPECT_EQ(SetCtrlVal(panel, PROGRESS, set), 0);
        int value = -1;
        EXPECT_EQ(GetCtrlVal(panel, PROGRESS, value), 0);
        EXPECT_EQ(value, get);
    }
}

TEST_F(GuiTest, RingRefusesAValueNoItemHas) {
    const int panel = load(kKindsPanel);
    ASSERT_EQ(SetCtrlVal(panel, PORT, 2), 0);
    // The refused value leaves the earlier value 2 in place, as the read below checks.
    EXPECT_EQ(SetCtrlVal(panel, PORT, 20), UIE_BAD_ATTRIBUTE);
    int value = 0;
    EXPECT_EQ(GetCtrlVal(panel, PORT, value), 0);
    EXPECT_EQ(value, 2);
}

// DOUBLE shows two decimals and VALUE_2 three, and DOUBLE switches to exponent form for 1.5e12.
// VALUE_1 shows 999999999.0 in fixed form but 1e9 as "1.0e+09". -0.001 rounds to "0.00" with no
// minus sign. NaN and the infinities get words, not digits.
TEST_F(GuiTest, FloatingPointNumericShowsSpecialAndHugeValuesReadably) {
    const int panel = load(kKindsPanel);
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        int control;
        double value;
        const char* text;
    } const rows[] = {
        {DOUBLE, 3.14159, "3.14"},    {DOUBLE, -2.5, "-2.50"},
        {DOUBLE, -0.001, "0.00"},     {DOUBLE, std::nan(""), "NaN"},
        {DOUBLE, inf, "+Inf"},        {DOUBLE, -inf, "-Inf"},
        {DOUBLE, 1.5e12, "1.50e+12"}, {DOUBLE, -3e15, "-3.00e+15"},
        {VALUE_1, 1e9, "1.0e+09"},    {VALUE_1, 999999999.0, "999999999.0"},
        {VALUE_2, 230.5, "230.500"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(SetCtrlVal(panel, row.control, row.value), 0);
        EXPECT_EQ(shown(panel, row.control), row.text);
        double back = 0;
        EXPECT_EQ(GetCtrlVal(panel, row.control, back), 0);
        // NaN never compares equal to itself, so NaN is checked with isnan instead of EXPECT_EQ.
        if (std::isnan(row.value))
            EXPECT_TRUE(std::isnan(back));
        else
            EXPECT_EQ(back, row.value) << "the value is kept, not the rounded text";
    }
    // An int 7 set on a double control and read into a float gives 7.0f, so both conversions must
    // work.
    float single = 0;
    ASSERT_EQ(SetCtrlVal(panel, DOUBLE, 7), 0);
    EXPECT_EQ(GetCtrlVal(panel, DOUBLE, single), 0);
    EXPECT_EQ(single, 7.0f);
}

// SetCtrlVal is cut to the field's maxLength, here 15 characters, so ":502" is lost. The caption
// keeps non-ASCII text through a UTF-8 std::string.
TEST_F(GuiTest, TextControlsAndTypeMismatches) {
    const int panel = load(kKindsPanel);
    std::string text;
    EXPECT_EQ(SetCtrlVal(panel, TEXT, "192.168.100.200:502"), 0);
    EXPECT_EQ(GetCtrlVal(panel, TEXT, text), 0);
    EXPECT_EQ(text, "192.168.100.200") << "the field keeps its maxLength, as typing would";
    EXPECT_EQ(SetCtrlVal(panel, CAPTION, "Tensión"), 0);
    EXPECT_EQ(GetCtrlVal(panel, CAPTION, text), 0);
    EXPECT_EQ(text, "Tensión");

    int number = 0;
    // Each mismatch returns an error code instead of converting: an int on a text field, a string
    // on a numeric, a value on a command button, a read of a table into an int. Then come an
    // unknown control and an unknown panel.
    EXPECT_EQ(SetCtrlVal(panel, TEXT, 5), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlVal(panel, HOUR, "5"), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlVal(panel, BUTTON, 1), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(GetCtrlVal(panel, TABLE, number), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlVal(panel, 99, 1), UIE_NO_SUCH_CONTROL);
    EXPECT_EQ(SetCtrlVal(12345, HOUR, 1), UIE_NO_SUCH_PANEL);
    // ATTR_CTRL_VAL reaches the same value as SetCtrlVal and GetCtrlVal.
    EXPECT_EQ(SetCtrlAttribute(panel, HOUR, ATTR_CTRL_VAL, 9), 0);
    EXPECT_EQ(GetCtrlAttribute(panel, HOUR, ATTR_CTRL_VAL, number), 0);
    EXPECT_EQ(number, 9);
}

// A value set before its range is widened ends up as asked: the order
// "value, minimum, maximum" works both ways between two ranges.
TEST_F(GuiTest, RangeChangeTakesTheValueAskedForOnceItFits) {
    // Each step sets the value before the range that contains it. At {0, 0, 23} the range is still
    // 1–12 when 0 is set, yet the value reads back as 0, not 1. So the value asked for is taken
    // once the new range lets it fit. Steps alternate between ranges starting at 1 and at 0, so
    // the order is checked in both directions.
    const int panel = load(kKindsPanel);
    struct Step {
        int value, minimum, maximum;
    } const steps[] = {{1, 1, 12}, {0, 0, 23}, {1, 1, 31}, {0, 0, 59}};
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.value << " in " << s.minimum << "-" << s.maximum);
        ASSERT_EQ(SetCtrlVal(panel, HOUR, s.value), 0);
        ASSERT_EQ(SetCtrlAttribute(panel, HOUR, ATTR_MIN_VALUE, s.minimum), 0);
        ASSERT_EQ(SetCtrlAttribute(panel, HOUR, ATTR_MAX_VALUE, s.maximum), 0);
        int value = -1, minimum = -1, maximum = -1;
        GetCtrlVal(panel, HOUR, value);
        GetCtrlAttribute(panel, HOUR, ATTR_MIN_VALUE, minimum);
        GetCtrlAttribute(panel, HOUR, ATTR_MAX_VALUE, maximum);
        EXPECT_EQ(value, s.value);
        EXPECT_EQ(minimum, s.minimum);
        EXPECT_EQ(maximum, s.maximum);
    }
    // A narrower range pulls the value in.
    ASSERT_EQ(SetCtrlVal(panel, HOUR, 50), 0);
    // 50 fits the last range, 0–59; lowering the maximum to 10 brings the value down to 10.
    ASSERT_EQ(SetCtrlAttribute(panel, HOUR, ATTR_MAX_VALUE, 10), 0);
    int value = 0;
    GetCtrlVal(panel, HOUR, value);
    EXPECT_EQ(value, 10);
    // Floating-point numerics coerce too.
    ASSERT_EQ(SetCtrlAttribute(panel, DOUBLE, ATTR_MAX_VALUE, 5.0), 0);
    // 8.25 is above the new maximum 5.0, so it is stored as 5.0 and shown as "5.00".
    ASSERT_EQ(SetCtrlVal(panel, DOUBLE, 8.25), 0);
    double d = 0;
    GetCtrlVal(panel, DOUBLE, d);
    EXPECT_EQ(d, 5.0);
    EXPECT_EQ(shown(panel, DOUBLE), "5.00");
}

// Each row is one operator action on a shown panel, and each must raise exactly one commit for its
// own control.
TEST_F(GuiTest, OperatorActionsRaiseCommitOnce) {
    const int panel = load(kKindsPanel);
    DisplayPanel(panel);
    auto* spin = qobject_cast<QSpinBox*>(platform::controlWidget(panel, HOUR));
    auto* edit = qobject_cast<QLineEdit*>(platform::controlWidget(panel, TEXT));
    auto* number = qobject_cast<QLineEdit*>(platform::controlWidget(panel, DOUBLE));
    ASSERT_TRUE(spin && edit && number);
    // Known starting values make the results predictable: HOUR goes from 1 to 2 with one Up, and
    // an empty TEXT keeps the typed address from being appended to old text.
    SetCtrlVal(panel, HOUR, 1);
    SetCtrlVal(panel, TEXT, "");

    struct Row {
        int control;
        std::function<void()> act;
    } const rows[] = {
        {BUTTON,
         [&] { QTest::mouseClick(platform::controlWidget(panel, BUTTON), Qt::LeftButton); }},
        {SWITCH,
         [&] { QTest::mouseClick(platform::controlWidget(panel, SWITCH), Qt::LeftButton); }},
        {HOUR,
         [&] {
             // Up changes the value and Return ends the edit; the row still expects a single
             // commit, not one per key.
             QTest::keyClick(spin, Qt::Key_Up);
             QTest::keyClick(spin, Qt::Key_Return);
         }},
        {TEXT,
         [&] {
             QTest::keyClicks(edit, "10.0.0.1");
             QTest::keyClick(edit, Qt::Key_Return);
         }},
        {DOUBLE,
         [&] {
             // Selecting all first makes the typed text replace the value already shown.
             number->selectAll();
             QTest::keyClicks(number, "12.5");
             QTest::keyClick(number, Qt::Key_Return);
         }},
        {PORT, [&] { QTest::keyClick(platform::controlWidget(panel, PORT), Qt::Key_Down); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "control " << row.control);
        recorder().commits.clear();
        row.act();
        // The whole vector is compared, so a second commit or a commit for another control also
        // fails.
        EXPECT_EQ(recorder().commits, (std::vector<Event>{{panel, row.control, EVENT_COMMIT}}));
    }
    int value = 0;
    double d = 0;
    std::string text;
    // The switch was clicked once from its starting state and now reads 1 with the label "Season".
    GetCtrlVal(panel, SWITCH, value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(shown(panel, SWITCH), "Season");
    GetCtrlVal(panel, HOUR, value);
    EXPECT_EQ(value, 2);
    GetCtrlVal(panel, TEXT, text);
    EXPECT_EQ(text, "10.0.0.1");
    GetCtrlVal(panel, DOUBLE, d);
    EXPECT_EQ(d, 12.5);
    EXPECT_EQ(shown(panel, DOUBLE), "12.50");
    GetCtrlVal(panel, PORT, value);
    EXPECT_EQ(value, 2);

    // Finishing an edit that changed nothing, or typing no number, raises nothing.
    recorder().commits.clear();
    // The spin box and text field end edits with no change, and "abc" in the numeric is not a
    // number. None of these may raise a commit.
    QTest::keyClick(spin, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Return);
    number->selectAll();
    QTest::keyClicks(number, "abc");
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_TRUE(recorder().commits.empty());
    EXPECT_EQ(shown(panel, DOUBLE), "abc") << "the operator's text stays";
}

// What the operator types into a floating-point numeric, ended with Return:
// a decimal comma or point, no thousands separator, and the value as the
// field then shows it; anything else is refused in sight and raises nothing.
TEST_F(GuiTest, FloatingPointNumericTakesNumbersAsTyped) {
    // The palette's Base colour is saved before any typing, so a changed colour later shows the
    // field is marked as refused.
    const int panel = load(kKindsPanel);
    DisplayPanel(panel);
    auto* number = qobject_cast<QLineEdit*>(platform::controlWidget(panel, DOUBLE));
    ASSERT_TRUE(number);
    const QColor normal = number->palette().color(QPalette::Base);
    const std::string why = "Not a number";
    // This text becomes the marked field's tool tip and accessible description, and is checked for
    // both.
    ASSERT_EQ(SetCtrlAttribute(panel, DOUBLE, ATTR_NOT_A_NUMBER_TEXT, why), 0);
    const double inf = std::numeric_limits<double>::infinity();
    const double previous = 99.0;
    struct Row {
        const char* typed;
        int result; // of GetCtrlVal
        double value;
        const char* shown;
    } const rows[] = {
        {"12,5", 0, 12.5, "12.50"},
        {"12.5", 0, 12.5, "12.50"},
        {"12,500", 0, 12.5, "12.50"},
        {" 7 ", 0, 7, "7.00"},
        {"-3", 0, -3, "-3.00"},
        {"+2,25", 0, 2.25, "2.25"},
        {",5", 0, 0.5, "0.50"},
        {"5.", 0, 5, "5.00"},
        {"1e3", 0, 1000, "1000.00"},
        {"3,14159", 0, 3.14, "3.14"},
        {"-Inf", 0, -inf, "-Inf"},
        {"1.234,5", UIE_NOT_A_NUMBER, previous, "1.234,5"},
        {"1,234.5", UIE_NOT_A_NUMBER, previous, "1,234.5"},
        {"1 000", UIE_NOT_A_NUMBER, previous, "1 000"},
        {"12,5,0", UIE_NOT_A_NUMBER, previous, "12,5,0"},
        {"abc", UIE_NOT_A_NUMBER, previous, "abc"},
        {"1e999", UIE_NOT_A_NUMBER, previous, "1e999"},
        {"", UIE_NO_VALUE, previous, ""},
        {"   ", UIE_NO_VALUE, previous, "   "},
    };
    // Comma and point both act as the decimal mark, but only once and with no grouping. So
    // "12,500" is 12.5, while "1.234,5", "1 000" and "12,5,0" are refused. "1e999" overflows a
    // double and is refused as well. Empty or blank input is UIE_NO_VALUE, and this is not marked.
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "typed \"" << row.typed << "\"");
        // Each row starts from 99; the check below also shows that a set value clears the mark
        // left by the previous row.
        ASSERT_EQ(SetCtrlVal(panel, DOUBLE, previous), 0);
        EXPECT_EQ(number->palette().color(QPalette::Base), normal) << "a value set unmarks";
        recorder().commits.clear();
        number->selectAll();
        // Delete empties the field first, so the "" row leaves it truly empty.
        QTest::keyClick(number, Qt::Key_Delete);
        QTest::keyClicks(number, row.typed);
        QTest::keyClick(number, Qt::Key_Return);

        double value = -1;
        EXPECT_EQ(GetCtrlVal(panel, DOUBLE, value), row.result);
        // A failed read leaves the out argument at -1, so the failing rows expect -1, not the
        // earlier 99.
        EXPECT_EQ(value, row.result == 0 ? row.value : -1.0) << "untouched without a value";
        EXPECT_EQ(shown(panel, DOUBLE), row.shown);
        // Only a parsed number raises a commit; refused or empty input raises nothing.
        EXPECT_EQ(recorder().commits.size(), row.result == 0 ? 1u : 0u);
        const bool marked = row.result == UIE_NOT_A_NUMBER;
        // Only UIE_NOT_A_NUMBER marks the field; the empty rows return UIE_NO_VALUE and stay
        // unmarked.
        EXPECT_EQ(number->palette().color(QPalette::Base) != normal, marked);
        EXPECT_EQ(number->toolTip().toStdString(), marked ? why : "");
        EXPECT_EQ(number->accessibleDescription().toStdString(), marked ? why : "");
    }
}

// A press that does not move the focus (the accessibility interface's) reads
// the field while the operator is still in it: it gets what the field shows.
TEST_F(GuiTest, TypedTextCountsBeforeTheFieldIsLeft) {
    const int panel = load(kKindsPanel);
    DisplayPanel(panel);
    auto* number = qobject_cast<QLineEdit*>(platform::controlWidget(panel, DOUBLE));
    ASSERT_TRUE(number);
    ASSERT_EQ(SetCtrlVal(panel, DOUBLE, 1.0), 0);
    number->selectAll();
    // No Return is sent, so the field is still being edited when the read below takes the typed
    // "12,5".
    QTest::keyClicks(number, "12,5");
    double value = 0;
    EXPECT_EQ(GetCtrlVal(panel, DOUBLE, value), 0);
    EXPECT_EQ(value, 12.5);
    // After that read the field shows the formatted "12.50", not the raw "12,5" typed.
    EXPECT_EQ(shown(panel, DOUBLE), "12.50");
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_EQ(recorder().commits, (std::vector<Event>{{panel, DOUBLE, EVENT_COMMIT}}));

    number->selectAll();
    QTest::keyClicks(number, "12,5x");
    // The read fails, and value keeps the 12.5 from the earlier read because a failed read leaves
    // its argument alone.
    EXPECT_EQ(GetCtrlVal(panel, DOUBLE, value), UIE_NOT_A_NUMBER);
    EXPECT_EQ(value, 12.5);
    EXPECT_EQ(shown(panel, DOUBLE), "12,5x");

    // An emptied spin box shows no value until its edit ends; then its
    // previous value comes back, unchanged, so nothing is committed.
    auto* spin = qobject_cast<QSpinBox*>(platform::controlWidget(panel, HOUR));
    ASSERT_TRUE(spin);
    ASSERT_EQ(SetCtrlVal(panel, HOUR, 5), 0);
    recorder().commits.clear();
    spin->selectAll();
    // Backspace over the whole selection empties the spin box, so the read reports UIE_NO_VALUE
    // and leaves hour at -1.
    QTest::keyClick(spin, Qt::Key_Backspace);
    int hour = -1;
    EXPECT_EQ(GetCtrlVal(panel, HOUR, hour), UIE_NO_VALUE);
    EXPECT_EQ(hour, -1);
    // Return brings back 5; with the value unchanged, the check below finds no commit.
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(GetCtrlVal(panel, HOUR, hour), 0);
    EXPECT_EQ(hour, 5);
    EXPECT_EQ(shown(panel, HOUR), "5");
    EXPECT_TRUE(recorder().commits.empty());
}

// ClearCtrlVal: the control shows blank and holds no value, a range change
// keeps it so, and a value comes back from the program or from the operator.
TEST_F(GuiTest, ClearedControlsHoldNoValueUntilGivenOne) {
    const int panel = load(kKindsPanel);
    DisplayPanel(panel);
    // Selecting all first, in a spin box or a line edit, makes the typed text replace the old
    // text; a ring has neither and gets the keys as they are.
    const auto type = [&](int control, const char* text) {
        QWidget* w = platform::controlWidget(panel, control);
        if (auto* s = qobject_cast<QSpinBox*>(w)) s->selectAll();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    };
    struct Row {
        int control;
        int set;                    // a value the program sets afterwards
        std::function<void()> give; // the operator's way to a value
        int given;
    } const rows[] = {
        {HOUR, 9, [&] { type(HOUR, "7"); }, 7},
        {HOUR, 9,
         [&] {
             // From blank, Up gives the range minimum 0, not the cleared value plus one.
             QTest::keyClick(platform::controlWidget(panel, HOUR), Qt::Key_Up);
             QTest::keyClick(platform::controlWidget(panel, HOUR), Qt::Key_Return);
         },
         0}, // stepping up from blank reaches the minimum
        {HEX, 255, [&] { type(HEX, "1f"); }, 31},
        {DOUBLE, 9, [&] { type(DOUBLE, "4,0"); }, 4},
        {PORT, 99, [&] { QTest::keyClick(platform::controlWidget(panel, PORT), Qt::Key_Down); }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "control " << row.control);
        ASSERT_EQ(SetCtrlVal(panel, row.control, row.set), 0);
        recorder().commits.clear();
        EXPECT_EQ(ClearCtrlVal(panel, row.control), 0);
        // A second clear of an already blank control also returns 0.
        EXPECT_EQ(ClearCtrlVal(panel, row.control), 0) << "twice is the same";
        int value = -1;
        std::string text = "?";
        EXPECT_EQ(GetCtrlVal(panel, row.control, value), UIE_NO_VALUE);
        EXPECT_EQ(value, -1);
        // The string read succeeds with "" while the int read reports UIE_NO_VALUE.
        EXPECT_EQ(GetCtrlVal(panel, row.control, text), 0);
        EXPECT_EQ(text, "");
        EXPECT_EQ(shown(panel, row.control).trimmed(), "");

        // PORT is a ring and gets no maximum; the other controls must stay blank when their range
        // widens.
        if (row.control != PORT) {
            ASSERT_EQ(SetCtrlAttribute(panel, row.control, ATTR_MAX_VALUE, 1000), 0);
            EXPECT_EQ(GetCtrlVal(panel, row.control, value), UIE_NO_VALUE) << "still blank";
        }
        if (row.control == HOUR) {
            int minimum = -1;
            // The range minimum stays the spin box's own 0 even while it shows blank.
            ASSERT_EQ(GetCtrlAttribute(panel, HOUR, ATTR_MIN_VALUE, minimum), 0);
            EXPECT_EQ(minimum, 0) << "its own range, not the blank's";
        }

        // The operator's action is the way back from blank; the value must be the row's given one,
        // such as "1f" typed into HEX read as 31.
        row.give();
        EXPECT_EQ(GetCtrlVal(panel, row.control, value), 0);
        EXPECT_EQ(value, row.given);
        if (row.control != HEX) { // it has no callback
            EXPECT_EQ(recorder().commits, (std::vector<Event>{{panel, row.control, EVENT_COMMIT}}));
        }

        // A control cleared again takes the program's next SetCtrlVal as usual.
        ASSERT_EQ(ClearCtrlVal(panel, row.control), 0);
        ASSERT_EQ(SetCtrlVal(panel, row.control, row.set), 0);
        EXPECT_EQ(GetCtrlVal(panel, row.control, value), 0);
        EXPECT_EQ(value, row.set);
    }
    // After the loop, HOUR's minimum is again its own 0.
    int minimum = -1;
    GetCtrlAttribute(panel, HOUR, ATTR_MIN_VALUE, minimum);
    EXPECT_EQ(minimum, 0) << "a value set gives the spin box its own range back";
    // A command button and a text field have no blank state and refuse the clear; an unknown
    // control gives its own error.
    EXPECT_EQ(ClearCtrlVal(panel, BUTTON), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(ClearCtrlVal(panel, TEXT), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(ClearCtrlVal(panel, 99), UIE_NO_SUCH_CONTROL);
}

// The program sees every line at once; the window shows them within its
// batch interval, the oldest dropped and the newest added in one go.
TEST_F(GuiTest, ListBoxKeepsItsLinesAndFollowsTheEnd) {
    const int panel = load(kKindsPanel);
    // Reads the lines as the program holds them, through the count and per-index labels.
    const auto lines = [&] {
        std::vector<std::string> v;
        int n = 0;
        EXPECT_EQ(GetNumListItems(panel, LIST, n), 0);
        for (int i = 0; i < n; ++i) {
            std::string l;
            EXPECT_EQ(GetLabelFromIndex(panel, LIST, i, l), 0);
            v.push_back(l);
        }
        return v;
    };
    // The static_cast relies on LIST's widget being a QListView; shownRows reads that view's
    // model, which is what the window shows.
    auto* view = static_cast<QListView*>(platform::controlWidget(panel, LIST));
    const auto shownRows = [view] {
        std::vector<std::string> v;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            v.push_back(view->model()->index(r, 0).data().toString().toStdString());
        return v;
    };
    // The window catches up in batches, so this waits until the shown rows match the program's
    // lines.
    const auto showsTheLines = [&] {
        return plova_test::esperar([&] { return shownRows() == lines(); });
    };

    // Index -1 appends, giving one, two, three; "zero" then goes in front, and deleting one item
    // at 1 removes "one".
    for (const char* l : {"one", "two", "three"})
        EXPECT_EQ(InsertListItem(panel, LIST, -1, l, 0), 0);
    EXPECT_EQ(InsertListItem(panel, LIST, 0, "zero", 0), 0);
    EXPECT_EQ(DeleteListItem(panel, LIST, 1, 1), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"zero", "two", "three"}));
    EXPECT_TRUE(showsTheLines());
    // The oldest dropped and new ones appended, in one batch, and some of
    // those dropped again before the window ever showed them.
    EXPECT_EQ(DeleteListItem(panel, LIST, 0, 2), 0);
    for (const char* l : {"four", "five", "six"})
        EXPECT_EQ(InsertListItem(panel, LIST, -1, l, 0), 0);
    EXPECT_EQ(DeleteListItem(panel, LIST, 0, 2), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"five", "six"}));
    EXPECT_TRUE(showsTheLines());
    // Count -1 deletes from index 1 to the end, leaving only "five".
    EXPECT_EQ(DeleteListItem(panel, LIST, 1, -1), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"five"}));
    EXPECT_TRUE(showsTheLines());

    std::string l;
    // With one line left, index 1 is out of range, as are inserting at 5 and deleting at 2; TABLE
    // is not a list box.
    EXPECT_EQ(GetLabelFromIndex(panel, LIST, 1, l), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(InsertListItem(panel, LIST, 5, "beyond", 0), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(DeleteListItem(panel, LIST, 2, 1), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(GetLabelFromIndex(panel, TABLE, 0, l), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(ClearListCtrl(panel, LIST), 0);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(shownRows().empty());
    // The list's accessible name is "Log", and clearing it leaves that name in place.
    EXPECT_EQ(platform::controlWidget(panel, LIST)->accessibleName(), "Log");

    // At its end it follows what is appended; scrolled back, it stays. Every
    // row is as wide as the widest line, so that one can be scrolled to.
    DisplayPanel(panel);
    QScrollBar* bar = view->verticalScrollBar();
    // One line of 305 characters, then 200 short ones at indices 1–200.
    const std::string longest = "line " + std::string(300, 'x');
    InsertListItem(panel, LIST, -1, longest, 0);
    for (int i = 0; i < 200; ++i)
        InsertListItem(panel, LIST, -1, "line " + std::to_string(i), 0);
    ASSERT_TRUE(showsTheLines());
    // Lines appended while the view sits at its end leave the scroll bar at its maximum.
    EXPECT_TRUE(plova_test::esperar(
        [bar] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    EXPECT_GE(view->visualRect(view->model()->index(200, 0)).width(),
              view->fontMetrics().horizontalAdvance(QString::fromStdString(longest)));
    // Scrolled to the top, the view stays at 0 when a line is appended.
    bar->setValue(0);
    InsertListItem(panel, LIST, -1, "one more", 0);
    ASSERT_TRUE(showsTheLines());
    EXPECT_EQ(bar->value(), 0);
}
