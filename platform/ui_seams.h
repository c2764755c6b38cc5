// Test seams of the user-interface layer. Used by tests only: the program
// itself never installs a handler.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget; // Qt's, declared here so the seams below never name a platform::QWidget

namespace platform {

struct PopupRequest {
    // File: a file-selection popup; `title` is its title, `message` the
    // default directory and name joined, `filter` its filter, `save` whether
    // it chooses a file to write. The answer's reply is the path chosen, an
    // empty one meaning cancelled.
    enum class Kind { Message, Generic, File } kind = Kind::Message;
    std::string title;
    std::string message;
    std::vector<std::string> buttons; // texts as shown ("OK" for a message popup)
    bool hasTextField = false;
    int maxReplyLength = 0;
    std::string initialReply; // what the text field opens holding
    int enterButton = 1;
    std::string filter; // File only
    bool save = false;  // File only
    // File only: whether the dialog itself asks before a chosen file that
    // exists is replaced (a save without FILE_SELECT_NO_REPLACE_QUESTION).
    bool replaceQuestion = false;
};

struct PopupAnswer {
    int button = 1; // 1-based, as GenericMessagePopup returns it
    // The field's text when answered (cut to its limit, as the field would):
    // a handler that accepts what the field opened with returns initialReply.
    std::string reply;
};

// While a handler is installed, popups are not shown: the handler answers
// them. Passing an empty function restores real, modal popups.
using PopupHandler = std::function<PopupAnswer(const PopupRequest&)>;
void setPopupHandler(PopupHandler handler);

// How long timer ticks wait after a popup has been answered (2 s unless
// changed; a negative value restores that). Also forgets any such wait under
// way. Tests whose timers do not concern popups set 0.
void setTickPauseAfterPopup(double seconds);

// Loads the chart module from `path` alone at its next use (empty: from the
// module folders again), and forgets an earlier failure.
void setChartLibraryPath(const std::string& path);

// Control IDs and widgets of a loaded panel, for tests that look at what the
// operator would see. Returns nullptr when unknown.
QWidget* panelWidget(int panel);
QWidget* controlWidget(int panel, int control);

} // namespace platform
