// Modal popups: a message with one OK button, and a question with up to
// three buttons and an optional text field. With a popup handler installed
// (tests), the handler answers instead of the operator. Timer ticks pause
// for a while after each answer (ui_ticks.cpp).
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_seams.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform::ui_detail;
using platform::PopupAnswer;
using platform::PopupRequest;

platform::PopupHandler& platform::ui_detail::popupHandler() {
    static platform::PopupHandler h;
    return h;
}

// Not the active window alone: a timer's callback runs whichever window the
// operator is in, or none of ours, and its popup belongs over its own panel.
QWidget* platform::ui_detail::popupParent() {
    const auto shown = [](int handle) -> QWidget* {
        const Panel* p = findPanel(handle);
        return p && p->window && p->window->isVisible() ? p->window.data() : nullptr;
    };
    const std::vector<int>& callers = callerPanels();
    for (auto it = callers.rbegin(); it != callers.rend(); ++it)
        if (QWidget* w = shown(*it)) return w;
    if (QWidget* w = shown(lastShownPanel())) return w;
    return QApplication::activeWindow();
}

namespace {

platform::PopupHandler& handler() {
    return popupHandler();
}

// What the operator typed, as the field would have taken it.
std::string cutReply(const std::string& reply, int maxLength) {
    return ss(qs(reply).left(std::max(maxLength, 0)));
}

// Shows the popup and waits for the answer. `numbers` maps each shown
// button to the number the caller knows it by.
PopupAnswer runDialog(const PopupRequest& request, const std::vector<int>& numbers) {
    // Centred over its panel, which a callback may discard while the popup
    // is up: the popup must then go with it, not twice.
    const QPointer<QDialog> dialog = new QDialog(popupParent());
    dialog->setWindowTitle(qs(request.title));
    auto* layout = new QVBoxLayout(dialog);
    auto* message = new QLabel(qs(request.message), dialog);
    message->setTextFormat(Qt::PlainText);
    layout->addWidget(message);
    QLineEdit* field = nullptr;
    if (request.hasTextField) {
        field = new QLineEdit(dialog);
        field->setMaxLength(std::max(request.maxReplyLength, 0));
        field->setText(qs(request.initialReply));
        field->selectAll();
        field->setAccessibleName(qs(request.title));
        message->setBuddy(field);
        layout->addWidget(field);
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        auto* button = new QPushButton(qs(request.buttons[i]), dialog);
        const int number = numbers[i];
        button->setAutoDefault(false);
        if (number == request.enterButton) button->setDefault(true);
        QDialog* owner = dialog;
        QObject::connect(button, &QPushButton::clicked, owner,
                         [owner, number] { owner->done(number); });
        row->addWidget(button);
    }
    layout->addLayout(row);
    if (field) field->setFocus();

    // Escape or the frame's close button answer with the last button, the
    // place of "Cancel" in every question the program asks.
    const int code = dialog->exec();
    PopupAnswer answer;
    answer.button = code > 0 ? code : numbers.back();
    if (dialog) {
        if (field) answer.reply = ss(field->text());
        delete dialog.data();
    }
    return answer;
}

} // namespace

void platform::setPopupHandler(PopupHandler h) {
    handler() = std::move(h);
}

platform::PopupAnswer platform::ui_detail::answerByHandler(const PopupRequest& request,
                                                           bool* answered) {
    *answered = static_cast<bool>(handler());
    if (!*answered) return {};
    const auto h = handler(); // the handler may replace itself
    return h(request);
}

int MessagePopup(const std::string& title, const std::string& message) {
    endBusyCursor(); // a popup is answered with the normal cursor
    PopupRequest request;
    request.kind = PopupRequest::Kind::Message;
    request.title = title;
    request.message = message;
    request.buttons = {"OK"};
    if (handler()) {
        const auto h = handler(); // the handler may replace itself
        h(request);
    } else {
        if (!ensureInit()) return UIE_NOT_INIT;
        runDialog(request, {1});
    }
    popupClosed();
    return 0;
}

int GenericMessagePopup(const std::string& title, const std::string& message,
                        const std::string& button1, const std::string& button2,
                        const std::string& button3, std::string* reply, int maxReplyLength,
                        int enterButton) {
    endBusyCursor();
    PopupRequest request;
    request.kind = PopupRequest::Kind::Generic;
    request.title = title;
    request.message = message;
    std::vector<int> numbers;
    const std::string* texts[] = {&button1, &button2, &button3};
    for (int i = 0; i < 3; ++i) {
        if (texts[i]->empty()) continue;
        request.buttons.push_back(*texts[i]);
        numbers.push_back(i + 1);
    }
    if (numbers.empty()) { // a question nobody could answer: give it an OK
        request.buttons.push_back("OK");
        numbers.push_back(1);
    }
    request.enterButton = numbers.front();
    for (int n : numbers)
        if (n == enterButton) request.enterButton = n;
    request.hasTextField = reply != nullptr;
    request.maxReplyLength = reply ? std::max(maxReplyLength, 0) : 0;
    if (reply) request.initialReply = cutReply(*reply, request.maxReplyLength);

    PopupAnswer answer;
    if (handler()) {
        const auto h = handler();
        answer = h(request);
    } else {
        if (!ensureInit()) return UIE_NOT_INIT;
        answer = runDialog(request, numbers);
    }
    popupClosed();
    if (reply) *reply = cutReply(answer.reply, request.maxReplyLength);
    return answer.button;
}
