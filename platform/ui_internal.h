// Private to platform_gui: the registry of panels, controls and menu bars
// behind the integer handles of ui.h, and the helpers the ui_*.cpp files
// share. Nothing outside platform/ includes it.
//
// Lifetime rule: a Panel (and its Controls) is erased from the registry the
// moment DiscardPanel runs, but its widgets are only hidden and deleted later
// (deleteLater), because DiscardPanel is often called from a callback of the
// very panel it removes. Signal handlers therefore capture (panel, control)
// numbers, never pointers, and look them up again each time.
#pragma once

#include "platform/ui.h"
#include "platform/ui_seams.h"

#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QApplication;

namespace platform::ui_detail {

enum class Kind {
    Button,
    Switch,
    IntNumeric,
    DoubleNumeric,
    String,
    Text,
    Ring,
    Table,
    ListBox,
    Timer,
    Progress
};

struct Control {
    int id = 0;
    Kind kind = Kind::Button;
    QPointer<QWidget> widget;
    CtrlCallbackPtr callback = nullptr;
    void* callbackData = nullptr;

    // Naming: a QLabel that names the control, or else a caption it sits
    // under, or else a label text kept without a visible label.
    QPointer<QLabel> label;
    QString labelText;
    int captionCtrl = 0;
    int captionIndex = 0;
    QString fileAccessibleName;

    bool dirty = false; // the operator edited it since the last commit or set
    bool halts = false; // ATTR_HALTS

    QString onText, offText; // switch shown as a push button
    int boxColor = -1;       // switch shown as a check box: ATTR_BOX_COLOR

    // A key the resource gives a button besides its mnemonic (Esc on a
    // Close), kept when its label changes.
    QKeySequence key;

    // Numerics: a value the program asked for outside the range; a later
    // range change that admits it makes the control take it.
    std::optional<int> requestedInt;
    std::optional<double> requestedDouble;
    int settledInt = 0; // int numeric: value as last set by the program or committed
    double value = 0;   // double numeric
    int precision = 2;
    double minimum = 0, maximum = 0;

    // Numerics: whether the control holds a value (ClearCtrlVal, the
    // operator's typing). A blank spin box sits one below its range, which
    // is widened by one meanwhile, and shows an empty special text there.
    enum class Held { Value, Blank, NotANumber };
    Held held = Held::Value;
    // Floating-point numeric: ATTR_NOT_A_NUMBER_TEXT, and how the field
    // looked before it was marked as holding no number.
    QString notANumberText;
    bool marked = false;
    bool paletteWasSet = false;
    QPalette unmarkedPalette;
    QString unmarkedToolTip, unmarkedDescription;

    int rowsInUse = -1; // table: -1 means every row

    QPointer<QTimer> timer; // timer control
    double interval = 1.0;
    bool enabled = true;

    std::map<int, int> looks; // accepted looks-only attributes
};

struct Panel {
    int handle = 0;
    int parent = 0;
    QPointer<QWidget> window;
    std::map<int, Control> controls;
    int closeCtrl = 0;
    int defaultCtrl = 0; // ATTR_DEFAULT_BUTTON
    bool builtAtRunTime = false;
    int menuBar = 0;
    std::map<int, int> looks;
};

struct MenuItem {
    QPointer<QAction> action; // a menu's own action for a menu
    MenuCallbackPtr callback = nullptr;
    bool isMenu = false;
};

struct MenuBar {
    int handle = 0;
    int panel = 0;
    QPointer<QMenuBar> bar;
    std::map<int, MenuItem> items;
};

// ---- registry (ui.cpp) ----
int newHandle();
Panel* findPanel(int handle);
Control* findControl(int panel, int control);
// The error for a control that is not there: its panel or only the control.
int missingControl(int panel);
MenuBar* findMenuBar(int handle);
Panel& addPanel(std::unique_ptr<Panel> panel);
std::unique_ptr<Panel> takePanel(int handle);
std::vector<int> childPanels(int parent);
MenuBar& addMenuBar(std::unique_ptr<MenuBar> bar);
void removeMenuBar(int handle);
CtrlCallbackPtr lookupCtrlCallback(const QString& name, bool* found);
MenuCallbackPtr lookupMenuCallback(const QString& name, bool* found);
// Property on a panel's window holding its handle.
inline constexpr const char* kPanelProperty = "plovaPanelHandle";

// ---- run-time start, loops and the one path of callbacks (ui_loop.cpp) ----
// Makes sure a QApplication exists and the run-time's hooks are in place.
bool ensureInit();
// Counts a running callback; presses and ticks that come meanwhile wait.
// `panel` is the panel the callback belongs to (a menu's: the panel holding
// the menu bar), over which its popups appear.
class CallbackScope {
  public:
    explicit CallbackScope(int panel = 0);
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};
// Runs a control's callback at once and stores its result. Returns 0, or
// UIE_* when the control is unknown or has no callback.
int raiseCtrlEvent(int panel, int control, int event, int d1, int d2, int* result);
// Whether the callback of this control is running now (nested ones included).
bool callbackRunning(int panel, int control);
// RunUserInterface loops running now.
int loopDepth();
// Nothing runs above the innermost RunUserInterface loop: no callback
// started inside it is still running and no platform wait is under way. An
// operator's press may start a callback only then.
bool atLoopLevel();
// No callback at all is running and no wait is under way: a timer tick may start.
bool idle();
// Some callback is running (nested ones included).
bool callbackUnderWay();
// The panels whose callbacks are running now, innermost last.
const std::vector<int>& callerPanels();
// Asks the event loop to run the next waiting press or tick after `delayMs`.
void scheduleNext(int delayMs = 0);

// ---- operator presses (ui_presses.cpp) ----
// The one gate of every commit and menu choice the operator makes, whatever
// the road (mouse, keyboard, shortcut, accessibility, frame close): run now,
// held until the running callback has returned, or dropped.
void operatorCommit(int panel, int control);
void operatorMenu(int menuBar, int item);
// Forgets presses held for a discarded panel (and its menu bar).
void dropHeldPresses(int panel);
// True when a press waits to run.
bool pressHeld();
// Runs the oldest held press that may run now; false when none did.
bool runHeldPress();
// Whether `w` is a control that halts or leaves, whose press made while a
// callback runs is held rather than dropped.
bool haltingControl(const QWidget* w);
// True when a modal window other than the one holding `w` is up.
bool blockedByModal(const QWidget* w);

// ---- timer ticks (ui_ticks.cpp) ----
// A timer control's QTimer fired.
void timerFired(int panel, int control);
// A tick raised by CallCtrlCallback: at once when nothing runs, else queued.
int raiseTick(int panel, int control, int* result);
// Forgets ticks still waiting for a discarded panel.
void dropPendingTicks(int panel);
bool tickWaiting();
// Runs the oldest waiting tick. Returns 0 when one was taken, the
// milliseconds still to wait when the pause after a popup holds it back,
// or -1 when none waits.
int runWaitingTick();
// A popup has just been answered: timer ticks pause for a while, so the
// operator can act before the next timer callback.
void popupClosed();

// ---- user input (ui_input.cpp) ----
// Installs the application-wide rules on user input and frame closes.
void installInputRules(QObject* app);
// A platform wait is under way.
bool busy();
// Takes the wait cursor down if it is up: the callback that waited is over,
// or it now shows a popup or runs a loop that takes the operator's input.
void endBusyCursor();

// ---- panels (ui_panels.cpp) ----
// The panel DisplayPanel showed last (0 before any); it may be gone or hidden since.
int lastShownPanel();

// ---- menus (ui_menus.cpp) ----
// Runs a menu item's callback at once. Returns 0, or UIE_*.
int raiseMenuEvent(int menuBar, int item);
// Whether the item's action and the panel holding its menu bar can be used.
bool menuItemUsable(int menuBar, int item);

// ---- panels (ui_panels.cpp) ----
// Makes `control` (a command button of `panel`, or 0 for none) the button
// that Return and Enter press when no control on the panel takes them.
// Returns 0, or UIE_BAD_ATTRIBUTE for a control that is no command button.
int setDefaultButton(Panel& panel, int control);

// ---- popups (ui_popups.cpp) ----
// The test handler that answers popups instead of the operator (empty: none).
platform::PopupHandler& popupHandler();

// ---- the GUI's start (ui_display.cpp) ----
// Builds the QApplication, or returns nullptr having said on stderr why no
// window could be shown here. A platform plugin that fails to start all the
// same ends the process with status -1 after saying so.
QApplication* startApplication(int& argc, char** argv);

// ---- resources (ui_resource.cpp) ----
// Loads `entry` of the resource file `file`; nullptr and a UIE_* in *error on failure.
QWidget* loadResourceEntry(const std::string& file, const QString& entry, int* error);
// Finds the addressed controls of a freshly loaded panel and binds them.
// Returns 0 or a UIE_* code (the caller then throws the widgets away).
int bindControls(Panel& panel);

// ---- per-kind behaviour (ui_kinds.cpp) ----
// A switch is a checkable push button, or a check box (whose text is its
// label, not the text of its position).
bool isCheckBox(const Control& c);
// Buttons and check boxes say what they are for in their own text.
bool labelledByOwnText(const Control& c);
void wireControl(int panel, Control& c);
void refreshNames(Panel& panel);
void showSwitchText(Control& c);
void showDouble(Control& c);
QString formatDouble(double v, int precision);
void applyRowsInUse(Control& c);
void setTimerState(Control& c, double interval, bool enabled);
QString stripMnemonic(const QString& text);

// ---- what a numeric holds (ui_numbers.cpp) ----
// The operator finished typing into a floating-point numeric: its text is
// taken (takeTypedText) and a number raises the commit.
void takeTypedDouble(int panel, int control);
// Takes the operator's text in a floating-point numeric: a number (into the
// range, as the field then shows it), nothing (blank), or text that is no
// number (kept and marked). Returns true when it took a number.
bool takeTypedText(Control& c);
// Marks a floating-point numeric as holding no number, or takes the mark off.
void markNotANumber(Control& c, bool mark);
// Shows a spin box blank. False when its minimum cannot be widened.
bool blankSpin(Control& c);
// A blank spin box that the operator has since given a value takes back its
// range; one the program sets a value into (`leave`) too.
void settleSpin(Control& c, bool leave = false);
// The lowest value of a spin box's own range, blank or not.
int spinMinimum(const Control& c);
// 0 when an int numeric, floating-point numeric or ring holds a value, else
// UIE_NO_VALUE or UIE_NOT_A_NUMBER. Takes a floating-point numeric's text
// still being typed first.
int heldValue(Control& c);

// ---- popups (ui_popups.cpp) ----
// The window a popup shown now sits over and goes with: the shown panel
// whose callback raised it (the innermost running callback whose panel is
// shown), else the panel displayed last if it is still shown (a callback that
// hid its own panel to open another), else the active window; nullptr when
// there is none.
QWidget* popupParent();
// The installed popup handler's answer to `request`; *answered is false (and
// the answer empty) when no handler is installed.
PopupAnswer answerByHandler(const PopupRequest& request, bool* answered);

// ---- helpers ----
// Attributes that only set looks: accepted, remembered and otherwise ignored.
inline bool looksOnly(int attribute) {
    switch (attribute) {
    case ATTR_LOOKS_599:
    case ATTR_LOOKS_600:
    case ATTR_LOOKS_601:
    case ATTR_LOOKS_675:
    case ATTR_LOOKS_700:
    case ATTR_LOOKS_920:
    case ATTR_LOOKS_921:
        return true;
    default:
        return false;
    }
}
inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string ss(const QString& s) {
    return s.toStdString();
}

} // namespace platform::ui_detail
