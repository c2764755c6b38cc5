// User-interface layer of the stand-in run-time: panels and controls addressed
// by integer handle and numeric ID, menu bars, popups, timers and the event
// loop, all over Qt Widgets. Only app/ and i18n/ call it.
//
// Conventions shared by every function here:
//  - A panel handle is a positive int; a negative handle or result means failure.
//  - Functions returning int give 0 (or a non-negative value) on success and
//    a negative UIE_* code on failure (unknown panel, unknown control, wrong
//    attribute for the control, missing resource).
//  - Everything runs on the GUI thread.
//
// When callbacks run: one at a time. A callback may sit in a popup or a
// device exchange, which run local event loops; no other callback starts
// inside them.
//  - The operator's presses (a control's commit or a menu choice, whatever the
//    road: mouse, keyboard, mnemonic shortcut, the accessibility interface's
//    press action, a menu action triggered by any means, the window frame's
//    close) run at once when no callback runs above the innermost
//    RunUserInterface loop, so the controls of a dialog that a callback runs
//    in a nested loop work while that callback waits for its answer.
//  - A press made while a callback runs (in a device exchange, a pause or a
//    popup it shows) on a control that halts or leaves (ATTR_HALTS; a panel's
//    exit control) is held, its button shown down, and carried out once that
//    callback has returned: each as a callback of its own, one after the
//    other, in the order made, at most one per control (a double click is
//    one press). When its turn comes it is dropped if its control or panel
//    has gone, is hidden or dimmed, a modal window blocks it, it no longer
//    halts, or its label says something else than when it was pressed.
//  - A press on any other control or menu item made while a callback runs is
//    dropped (a switch it had flipped is put back), so nothing the operator
//    asked for before a failure he was then told about ever acts.
//  - A press on a control that a modal window blocks is dropped.
//  - During a platform wait (util.h) the window system's input arrives as it
//    comes and only a click or key activation (Space, Return on a default
//    button, a mnemonic) of a push button is taken, as a press under the
//    rules above; everything else the operator does then (typing, the wheel,
//    rings, spin boxes, switches, menus) is dropped.
//  - At rest, Return and Enter press the focused command button (as Space
//    does; a switch takes Space only), or else the panel's default button
//    (ATTR_DEFAULT_BUTTON). A '&' in a button's or menu's text marks its
//    access key (Alt and that letter; "&&" shows one '&'). F10 opens the
//    first menu of a panel's menu bar, and Alt alone shows the bar's first
//    menu title highlighted.
//  - A timer control ticks on its interval while enabled, the interval counted
//    from the end of its previous callback. A tick that falls due while a
//    callback runs, while a press is held, or within 2 s after a popup was
//    answered waits, and comes once afterwards.
#pragma once

#include <string>

// ---- events -----------------------------------------------------------
constexpr int EVENT_COMMIT = 2;
constexpr int EVENT_TIMER_TICK = 20;
constexpr int EVENT_CLOSE = 12; // window frame close (used internally)

// ---- attributes (the run-time's own numbers) ----------------------------
constexpr int ATTR_DIMMED = 500;
constexpr int ATTR_CALLBACK_FUNCTION_POINTER = 502;
constexpr int ATTR_VISIBLE = 530;
constexpr int ATTR_TITLE = 573;
constexpr int ATTR_WIDTH = 603;
constexpr int ATTR_CTRL_VAL = 630;
constexpr int ATTR_LABEL_TEXT = 641;
constexpr int ATTR_MAX_VALUE = 730;
constexpr int ATTR_MIN_VALUE = 731;
constexpr int ATTR_ON_TEXT = 940;
constexpr int ATTR_OFF_TEXT = 941;
constexpr int ATTR_CHECKED = 1040;
constexpr int ATTR_MENU_NAME = 1060;
constexpr int ATTR_INTERVAL = 1270;
constexpr int ATTR_ENABLED = 1271;
// Table: how many rows are in use; rows beyond it are shown greyed.
constexpr int ATTR_TABLE_ROWS_IN_USE = 1521;
// Not a run-time attribute, our own: the control halts or leaves (a Stop,
// an exit or close, a Cancel, a Pause). A press on it made while a callback
// runs is held and shown waiting; a press on any other control then is
// dropped. A panel's exit control (its frame close) always halts. Set from
// the resource's `halts` property, and by the program when the control's
// meaning changes (a Stop that now reads Resume no longer halts).
constexpr int ATTR_HALTS = 20001;
// Not a run-time attribute, our own: on a floating-point numeric, the text
// it gives as its tooltip and accessible description while the operator's
// text in it is no number (see "Values the operator types" below).
constexpr int ATTR_NOT_A_NUMBER_TEXT = 20002;
// Not a run-time attribute, our own: the colour (0xRRGGBB) a check box's box
// is filled with, so that it is the key to a chart trace drawn in it; -1
// (the start) leaves the style's own. Check boxes only.
constexpr int ATTR_BOX_COLOR = 20003;
// Not a run-time attribute, our own: the panel's default button, which Return
// or Enter presses wherever the focus is on the panel unless a focused
// control takes the key itself (a focused command button presses itself). A
// dialog has one; an ordinary panel has none (0), so Return in its fields
// only finishes the typing. Set from the resource's `defaultCtrl` property.
constexpr int ATTR_DEFAULT_BUTTON = 20004;
// Looks-only attributes accepted and ignored (frame and display options).
constexpr int ATTR_LOOKS_599 = 599;
constexpr int ATTR_LOOKS_600 = 600;
constexpr int ATTR_LOOKS_601 = 601;
constexpr int ATTR_LOOKS_675 = 675;
constexpr int ATTR_LOOKS_700 = 700;
constexpr int ATTR_LOOKS_920 = 920;
constexpr int ATTR_LOOKS_921 = 921;

// ---- control styles for NewCtrl -----------------------------------------
constexpr int CTRL_SQUARE_COMMAND_BUTTON = 200;
constexpr int CTRL_RING = 301;

// ---- error codes ----------------------------------------------------------
constexpr int UIE_NO_SUCH_PANEL = -1;
constexpr int UIE_NO_SUCH_CONTROL = -2;
constexpr int UIE_BAD_ATTRIBUTE = -3;
constexpr int UIE_RESOURCE = -4; // resource file or resource number missing / unreadable
constexpr int UIE_CALLBACK = -5; // a callback name in the resource has no function
constexpr int UIE_NOT_INIT = -6;
constexpr int UIE_NO_VALUE = -7;     // the control holds no value (see ClearCtrlVal)
constexpr int UIE_NOT_A_NUMBER = -8; // the operator's text in a floating-point numeric is no number

// ---- callbacks ------------------------------------------------------------
// The run-time's fixed callback signatures. Declare a callback with its type
// (`CtrlCallback configurar;`); define it with the parameters spelled out.
using CtrlCallback = int(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
using MenuCallback = void(int menuBar, int menuItem, void* callbackData, int panel);
using CtrlCallbackPtr = CtrlCallback*;
using MenuCallbackPtr = MenuCallback*;

// Name -> function table that LoadPanel / LoadMenuBar bind by the `callback`
// property of each addressed control or menu item. app/ fills it before
// loading anything. Registering a name twice replaces the function.
void RegisterCtrlCallback(const std::string& name, CtrlCallbackPtr fn);
void RegisterMenuCallback(const std::string& name, MenuCallbackPtr fn);

struct Point {
    int x; // column, from 1
    int y; // row, from 1
};

// ---- run-time start and event loop ------------------------------------------
// Creates the QApplication when none exists (Fusion style). Returns 1 on
// success, 0 on failure: no display for Qt's platform plugin (said on
// stderr). A plugin that fails to start all the same ends the process with
// status -1 after saying so on stderr, as Qt cannot carry on from there.
int InitCVIRTE(int argc, char** argv);
// Runs a (possibly nested) event loop; returns the value given to the
// QuitUserInterface call that ends it. Presses held while it ran and not yet
// carried out when it ends are dropped.
int RunUserInterface();
// Ends the innermost running RunUserInterface with `value`.
int QuitUserInterface(int value);

// True while an operator's press on a control of `panel` is held, waiting for
// the running callback to return. A callback that makes several device
// exchanges may end early when it sees one, so that the press runs after the
// exchange under way rather than after all of them.
bool OperatorPressPending(int panel);

// ---- panels -----------------------------------------------------------------
// Loads panel `resource` (1..n) from the resource file `file` (a name resolved
// in the program directory, e.g. "plova.uir"). The panel is not shown.
// Returns the handle, or a negative UIE_* code (missing file, missing resource,
// unknown callback name). `parent` 0 makes a top-level panel.
int LoadPanel(int parent, const std::string& file, int resource);
// A panel built at run time (the language dialog). Returns its handle.
int NewPanel(int parent, const std::string& title, int top, int left, int height, int width);
// A control built at run time; returns its new control ID (>0).
// style: CTRL_RING or CTRL_SQUARE_COMMAND_BUTTON.
int NewCtrl(int panel, int style, const std::string& label, int top, int left);
// Shows the panel in front. A window is never larger than the available area
// of its screen, nor outside it: when shown, a panel too large for it is made
// smaller (as far as its layout lets it) and moved into it, frame included.
int DisplayPanel(int panel);
int HidePanel(int panel);
// Removes the panel, its controls and its timers. Discarding a panel shown
// by InstallPopup ends that popup.
int DiscardPanel(int panel);
// Shows `panel` as an application-modal popup and returns at once.
int InstallPopup(int panel);
// ATTR_VISIBLE, ATTR_WIDTH, the looks-only attributes, and
// ATTR_DEFAULT_BUTTON: a command button of the panel, or 0 for none (another
// control gives UIE_BAD_ATTRIBUTE).
int SetPanelAttribute(int panel, int attribute, int value);
int SetPanelAttribute(int panel, int attribute, const std::string& value);
int GetPanelAttribute(int panel, int attribute, std::string& value);
int GetPanelAttribute(int panel, int attribute, int& value);

// ---- menu bars ----------------------------------------------------------------
// Loads menu bar `resource` onto `panel`; returns the menu-bar handle or negative.
int LoadMenuBar(int panel, const std::string& file, int resource);
// Handle of the menu bar attached to `panel`, or 0 when it has none.
int GetPanelMenuBar(int panel);
// ATTR_CHECKED (int) on items; ATTR_MENU_NAME (text) on menus and items.
int SetMenuBarAttribute(int menuBar, int itemOrMenuId, int attribute, int value);
int SetMenuBarAttribute(int menuBar, int itemOrMenuId, int attribute, const std::string& value);
int GetMenuBarAttribute(int menuBar, int itemOrMenuId, int attribute, int& value);
int GetMenuBarAttribute(int menuBar, int itemOrMenuId, int attribute, std::string& value);

// ---- controls -----------------------------------------------------------------
// A switch is a checkable push button, which shows the text of its position
// (ATTR_ON_TEXT, ATTR_OFF_TEXT), or a check box, labelled by its own text
// (ATTR_LABEL_TEXT) and coloured by ATTR_BOX_COLOR.
// A button's key from the resource (its `shortcut`, such as Esc on a Close)
// presses it as a click does, and stays when its label changes.
// Values in the control's own type: integer numerics, rings, switches and
// timers take int; float numerics take double; strings and text messages
// take text. Setting a numeric outside its range coerces it into the range.
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const std::string& value);
inline int SetCtrlVal(int panel, int control, const char* value) {
    return SetCtrlVal(panel, control, std::string(value));
}
int GetCtrlVal(int panel, int control, int& value);
int GetCtrlVal(int panel, int control, double& value);
int GetCtrlVal(int panel, int control, float& value);
int GetCtrlVal(int panel, int control, std::string& value);

// Values the operator types. A floating-point numeric takes a number with a
// decimal comma or point ("12,5" and "12.5" are both 12.5) and no thousands
// separator ("12,500" is 12.5 too), blanks around it ignored, and "NaN",
// "+Inf" and "-Inf" as it shows them. The number is taken into the range and
// as the field then shows it, rounded to its precision: what it shows is
// what GetCtrlVal gives. Text that is no number stays as typed, the field
// marked invalid (red, with ATTR_NOT_A_NUMBER_TEXT as its tooltip and
// accessible description); it raises no commit. The text counts as soon as
// it is typed: GetCtrlVal takes it even before the operator leaves the field.
//
// Holding no value. An integer or floating-point numeric, or a ring, holds
// no value while it shows none: after ClearCtrlVal, when the operator has
// emptied it (a spin box gets its previous value back when its edit ends),
// and a ring without items. GetCtrlVal in int, double or float then returns
// UIE_NO_VALUE, or UIE_NOT_A_NUMBER for a floating-point numeric showing
// text that is no number, and leaves `value` as it was; in text it gives
// what the control shows. The value comes back with SetCtrlVal, or with the
// operator's typing, stepping or choice. A range change leaves a blank
// control blank.

// Empties a numeric or a ring: it shows blank and holds no value. Returns 0,
// or UIE_BAD_ATTRIBUTE for any other kind (or a spin box whose minimum is
// the lowest int).
int ClearCtrlVal(int panel, int control);

int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const std::string& value);
inline int SetCtrlAttribute(int panel, int control, int attribute, const char* value) {
    return SetCtrlAttribute(panel, control, attribute, std::string(value));
}
int SetCtrlAttribute(int panel, int control, int attribute, CtrlCallbackPtr value);
int GetCtrlAttribute(int panel, int control, int attribute, int& value);
int GetCtrlAttribute(int panel, int control, int attribute, double& value);
int GetCtrlAttribute(int panel, int control, int attribute, std::string& value);

// Tables: cells by column and row, both from 1. A cell that shows nothing
// (never set in the resource or by the program, or emptied) holds no value:
// GetTableCellVal then returns UIE_NO_VALUE and leaves `value` as it was.
int SetTableCellVal(int panel, int control, Point cell, int value);
int GetTableCellVal(int panel, int control, Point cell, int& value);
// Empties a cell: it shows nothing and holds no value until set again; its
// looks (alignment, the greying of a row not in use) stay.
int ClearTableCellVal(int panel, int control, Point cell);
// ATTR_LABEL_TEXT on a column header.
int SetTableColumnAttribute(int panel, int control, int column, int attribute,
                            const std::string& value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, std::string& value);

// Rings and list boxes: inserts an item (index -1 appends). The first item
// inserted into a ring becomes the selected one. A list box keeps its items'
// texts (the value is a ring's); its window shows what was appended or
// removed within a tenth of a second, in one batch, so that appending a line
// and removing the oldest cost the same however many it holds, and scrolled
// to its end it follows the items appended.
int InsertListItem(int panel, int control, int index, const std::string& label, int value);
// Number of items in a ring or a list box.
int GetNumListItems(int panel, int control, int& count);
// Removes `count` items from `index` on (a negative count: all to the end).
int DeleteListItem(int panel, int control, int index, int count);
// Removes every item.
int ClearListCtrl(int panel, int control);
// The text of a list box's item `index` (from 0).
int GetLabelFromIndex(int panel, int control, int index, std::string& label);

// ---- popups ---------------------------------------------------------------------
// Every popup sits over the shown panel whose callback raised it, whichever
// window is active (see popupParent in ui_internal.h for the fallbacks).
// Modal message with one OK button; returns once the operator closed it.
int MessagePopup(const std::string& title, const std::string& message);
// Modal question with up to three buttons (an empty text leaves a button out)
// and, when `reply` is not null, a text field taking at most `maxReplyLength`
// characters. The field opens holding *reply (cut to that limit), selected,
// so Enter accepts it and typing replaces it. `enterButton` (1..3) is the
// default button. Returns the number of the button pressed (1 for the
// first). The field's text when answered lands in *reply.
int GenericMessagePopup(const std::string& title, const std::string& message,
                        const std::string& button1, const std::string& button2,
                        const std::string& button3, std::string* reply, int maxReplyLength,
                        int enterButton);
// Options of FileSelectPopup.
// A file to write that the caller does not simply replace (it continues
// one, say): the dialog does not ask "... already exists. Do you want to
// replace it?", and the caller asks its own question about an existing file.
constexpr int FILE_SELECT_NO_REPLACE_QUESTION = 1;

// Modal file choice (Qt's own dialog, so it looks the same everywhere):
// `save` asks for a file to write (it may not exist yet; replacing one is
// confirmed unless `options` has FILE_SELECT_NO_REPLACE_QUESTION), otherwise
// for an existing file to open. Starts in `defaultDir` (empty: the
// operator's documents folder) with `defaultName` proposed; `filter` is Qt's
// "Description (*.ext)" text. Returns 1 and sets `path` when a file was
// chosen, 0 when the operator cancelled (`path` untouched).
int FileSelectPopup(const std::string& defaultDir, const std::string& defaultName,
                    const std::string& filter, const std::string& title, bool save,
                    std::string& path, int options = 0);

// ---- callbacks invoked by hand -----------------------------------------------------
// Raises `event` on a control as the program's own call, not an operator's
// press: a commit runs its callback at once, even inside another callback;
// a timer tick runs at once when no callback runs, otherwise it is queued and
// comes once afterwards, even if the timer is disabled meanwhile (the pause
// after a popup does not apply to it). Stores the callback's result in
// *result when given. Returns 0, or negative when the panel or control is
// unknown or has no callback.
int CallCtrlCallback(int panel, int control, int event, int eventData1, int eventData2,
                     int* result);
// Runs the callback of a menu item at once, as the program's own call (not
// held like an operator's choice). Returns 0 or negative.
int CallMenuCallback(int menuBar, int menuItem);
