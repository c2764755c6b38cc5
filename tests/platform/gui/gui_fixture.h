// Shared set-up of the platform_gui tests: the fixture resource file, the
// callbacks it names, and what those callbacks saw.
#pragma once

#include "platform/ui.h"
#include "tests/common/espera.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace gui_test {

using plova_test::asentar;
using plova_test::esperar;

// Resource file compiled from fixture/*.ui beside the test.
inline constexpr const char* kFile = "gui_fixture.uir";

enum Resource {
    kKindsPanel = 1, // one control of every kind, exit control KINDS_EXIT
    kPlainPanel = 2, // no exit control, a running timer
    kTypoPanel = 3,  // a callback name with no function
    kBadRingPanel = 4,
    kBadKindPanel = 5,
    kTwiceIdPanel = 6,
    kWidePanel = 7,        // larger than the screen; WIDE_CLOSE, its exit, pressed by Esc
    kBadCheckPanel = 8,    // a check box with the text of a position
    kDialogPanel = 9,      // a ring, a field, OK (its default button), Cancel, a switch
    kBadDefaultPanel = 10, // its default button is a switch
    kMenuBar = 1,
    kTypoMenuBar = 2,
};

// Control IDs of the kinds panel (kinds.ui).
enum Kinds {
    BUTTON = 1,
    SWITCH = 2,
    HOUR = 3, // 0-23, label "&Hour"
    HEX = 4,  // hexadecimal display
    DOUBLE = 5,
    TEXT = 6, // at most 15 characters, label "Address"
    CAPTION = 7,
    VALUE_1 = 8, // under CAPTION, 1 decimal
    VALUE_2 = 9, // under CAPTION, 3 decimals
    PORT = 10,   // ring COM 1 = 1, COM 2 = 2, TCP/IP = 99
    TABLE = 11,  // 4 rows, 3 columns
    TIMER = 12,  // 0.01 s, disabled
    PLAIN_RING = 13,
    NAMED = 14,
    EXIT = 15,
    LIST = 16,     // list box, label "&Log"
    PROGRESS = 17, // 0-100
    CHECK = 18,    // check box "&Trace"
};
// Control IDs of the wide panel (wide.ui).
enum Wide { WIDE_CLOSE = 1 };
// Control IDs of the plain panel (plain.ui).
enum Plain { PLAIN_BUTTON = 1, PLAIN_TIMER = 2 };
// Control IDs of the dialog panel (dialog.ui).
enum Dialog {
    DIALOG_RING = 1,
    DIALOG_TEXT = 2,
    DIALOG_OK = 3,
    DIALOG_CANCEL = 4,
    DIALOG_SWITCH = 5
};
// Menu and item IDs of menubar.ui.
enum Menu { MENU_LANGUAGE = 2, MENU_LANGUAGE_1 = 3, MENU_LANGUAGE_2 = 4, MENU_INFO = 5 };

struct Event {
    int panel;
    int control;
    int event;
    bool operator==(const Event&) const = default;
};

struct MenuEvent {
    int menuBar;
    int item;
    void* data;
    int panel;
    bool operator==(const MenuEvent&) const = default;
};

inline void PrintTo(const Event& e, std::ostream* os) {
    *os << "{panel " << e.panel << ", control " << e.control << ", event " << e.event << "}";
}
inline void PrintTo(const MenuEvent& e, std::ostream* os) {
    *os << "{bar " << e.menuBar << ", item " << e.item << ", panel " << e.panel << "}";
}

// Everything the registered callbacks (onCommit, onTick, onMenu) saw; the
// optional functions let a test give them something to do.
struct Recorder {
    std::vector<Event> commits;
    std::vector<Event> ticks;
    std::vector<MenuEvent> menus;
    std::function<void(int panel, int control)> onCommit;
    std::function<void(int panel, int control)> onTick;
    std::function<void(int menuBar, int item)> onMenu;
};
Recorder& recorder();

// Calls `fn` after `ms` unless the returned timer has gone first: a bound on
// a loop that cannot fire into a later test.
std::unique_ptr<QTimer> boundAfter(int ms, std::function<void()> fn);

class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Loads a panel of the fixture file, failing the test if it cannot.
    int load(int resource, int parent = 0);
    // Delivers what is queued now, deferred deletions included.
    static void settle();

  private:
    std::vector<int> loaded_;
};

} // namespace gui_test
