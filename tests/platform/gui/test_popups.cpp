// Popups: what a scripted handler is asked and how its answer comes back,
// and the real modal dialogs.
#include "tests/platform/gui/gui_fixture.h"

#include "platform/ui_seams.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <string>

using namespace gui_test;
using platform::PopupAnswer;
using platform::PopupRequest;

// Each row scripts the handler's answer and checks both the request GenericMessagePopup built and
// what it handed back. Empty labels are dropped from the buttons; an enter button past those shown
// falls back to 1 (enter 3 with two buttons shows 1); a reply longer than maxLength is cut
// ("12345" with limit 3 gives "123"), counting characters, so "ñañaña" gives "ñañ".
TEST_F(GuiTest, PopupHandlerSeesTheQuestionAndItsAnswerComesBack) {
    struct Row {
        const char* name;
        std::string b1, b2, b3;
        bool field;
        int maxLength;
        int enter;
        PopupAnswer answer;
        std::vector<std::string> shown;
        int shownEnter;
        int returned;
        std::string reply;
    } const rows[] = {
        {"identity prompt",
         "Ok",
         "Cancel",
         "",
         true,
         3,
         1,
         {1, "12345"},
         {"Ok", "Cancel"},
         1,
         1,
         "123"},
        {"reply within its limit",
         "Ok",
         "Cancel",
         "",
         true,
         3,
         1,
         {2, "7"},
         {"Ok", "Cancel"},
         1,
         2,
         "7"},
        {"characters, not bytes", "Ok", "", "", true, 3, 1, {1, "ñañaña"}, {"Ok"}, 1, 1, "ñañ"},
        {"yes/no question", "Yes", "Cancel", "", false, 0, 1, {2, ""}, {"Yes", "Cancel"}, 1, 2, ""},
        {"three buttons", "A", "B", "C", false, 0, 3, {3, ""}, {"A", "B", "C"}, 3, 3, ""},
        {"enter on a missing button", "A", "B", "", false, 0, 3, {1, ""}, {"A", "B"}, 1, 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<PopupRequest> seen;
        platform::setPopupHandler([&](const PopupRequest& r) {
            seen.push_back(r);
            return row.answer;
        });
        // Seeding the reply shows what the handler is offered: the caller's text cut to 3
        // characters.
        std::string reply = "left over";
        const int button =
            GenericMessagePopup("Title", "Message\nsecond line", row.b1, row.b2, row.b3,
                                row.field ? &reply : nullptr, row.maxLength, row.enter);
        EXPECT_EQ(button, row.returned);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, PopupRequest::Kind::Generic);
        EXPECT_EQ(seen[0].title, "Title");
        EXPECT_EQ(seen[0].message, "Message\nsecond line");
        EXPECT_EQ(seen[0].buttons, row.shown);
        EXPECT_EQ(seen[0].hasTextField, row.field);
        EXPECT_EQ(seen[0].enterButton, row.shownEnter);
        if (row.field) {
            EXPECT_EQ(seen[0].maxReplyLength, row.maxLength);
            EXPECT_EQ(seen[0].initialReply, "lef"); // the caller's text, cut to the limit
            EXPECT_EQ(reply, row.reply);
        }
    }

    // A plain message is asked as Kind::Message with the single button "OK", and the default
    // answer returns 0.
    std::vector<PopupRequest> seen;
    platform::setPopupHandler([&](const PopupRequest& r) {
        seen.push_back(r);
        return PopupAnswer{};
    });
    EXPECT_EQ(MessagePopup("Error", "No se ha podido abrir el puerto"), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, PopupRequest::Kind::Message);
    EXPECT_EQ(seen[0].title, "Error");
    EXPECT_EQ(seen[0].message, "No se ha podido abrir el puerto");
    EXPECT_EQ(seen[0].buttons, std::vector<std::string>{"OK"});
}

// The request carries the default directory and file joined into one path ("/tmp/x" and "cal.json"
// give "/tmp/x/cal.json"), the filter, and the title; replaceQuestion follows the save flag here.
// An empty path answered counts as a cancel even though the answer's button is 1: 0 comes back and
// the old path stays.
TEST_F(GuiTest, FileChoiceIsAnsweredWithAPathOrCancelled) {
    std::vector<PopupRequest> seen;
    std::string answer;
    platform::setPopupHandler([&](const PopupRequest& r) {
        seen.push_back(r);
        return PopupAnswer{1, answer};
    });
    std::string path = "before";
    answer = "/tmp/x/cal.json";
    EXPECT_EQ(FileSelectPopup("/tmp/x", "cal.json", "Calendar (*.json)", "Save", true, path), 1);
    EXPECT_EQ(path, "/tmp/x/cal.json");
    answer = "";
    EXPECT_EQ(FileSelectPopup("", "", "", "Open", false, path), 0);
    EXPECT_EQ(path, "/tmp/x/cal.json") << "a cancelled choice leaves the path alone";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, PopupRequest::Kind::File);
    EXPECT_EQ(seen[0].title, "Save");
    EXPECT_EQ(seen[0].message, "/tmp/x/cal.json");
    EXPECT_EQ(seen[0].filter, "Calendar (*.json)");
    EXPECT_TRUE(seen[0].save);
    EXPECT_TRUE(seen[0].replaceQuestion);
    EXPECT_EQ(seen[1].title, "Open");
    EXPECT_FALSE(seen[1].replaceQuestion);
    EXPECT_FALSE(seen[1].save);
}

namespace {

// Acts on the modal dialog once it is up (bounded: gives up after ~10 s).
void whenModalIsUp(std::function<void(QDialog*)> act) {
    // The timer belongs to qApp and polls every 10 ms, so it keeps firing inside the modal loop
    // the popup call blocks in; the shared counter keeps its count across the lambda's calls, and
    // 1000 tries at 10 ms give the ten-second bound.
    auto* poll = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            // Stopping before act keeps another timeout from acting on the same dialog while act's
            // clicks and keys run events.
            poll->deleteLater();
            poll->stop();
            act(dialog);
        } else if (++*tries > 1000) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no modal dialog came up";
        }
    });
    poll->start(10);
}

// Matches the label exactly and gives nullptr when none matches, so callers that dereference it
// rely on the label being there.
QPushButton* buttonNamed(QDialog* dialog, const QString& text) {
    for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

} // namespace

// Typing "12345" into a field limited to 3 leaves "123", and that reply comes back even though
// Cancel, the second button, ends the dialog with 2. With an empty third label only two buttons
// are built, and Ok, the enter button, is the dialog's default.
TEST_F(GuiTest, RealQuestionTakesTypedTextUpToItsLimit) {
    QStringList texts;
    bool enterIsDefault = false;
    whenModalIsUp([&](QDialog* dialog) {
        for (auto* b : dialog->findChildren<QPushButton*>())
            texts << b->text();
        enterIsDefault = buttonNamed(dialog, "Ok") && buttonNamed(dialog, "Ok")->isDefault();
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, "12345");
        QTest::mouseClick(buttonNamed(dialog, "Cancel"), Qt::LeftButton);
    });
    std::string reply;
    EXPECT_EQ(GenericMessagePopup("Identity", "Enter", "Ok", "Cancel", "", &reply, 3, 1), 2);
    EXPECT_EQ(reply, "123");
    EXPECT_EQ(texts, (QStringList{"Ok", "Cancel"}));
    EXPECT_TRUE(enterIsDefault);
}

// The field opens with the caller's text, cut to its limit and selected:
// Enter accepts it as it is, and typing replaces it.
TEST_F(GuiTest, RealQuestionFieldOpensWithTheCallersText) {
    // shown is the field's text as the dialog opens; the caller's "1" is selected, so typing "7"
    // replaces it rather than appending.
    const struct {
        const char* name;
        std::string initial;
        const char* typed;
        QString shown;
        std::string reply;
    } rows[] = {
        {"accepted as it is", "1", "", "1", "1"},
        {"replaced by typing", "1", "7", "1", "7"},
        {"cut to the limit", "12345", "", "123", "123"},
        {"empty", "", "", "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QString shown;
        whenModalIsUp([&](QDialog* dialog) {
            auto* field = dialog->findChild<QLineEdit*>();
            ASSERT_NE(field, nullptr);
            shown = field->text();
            QTest::keyClicks(field, r.typed);
            QTest::keyClick(field, Qt::Key_Return);
        });
        std::string reply = r.initial;
        // Return in the field accepts with the enter button, so each row returns 1.
        EXPECT_EQ(GenericMessagePopup("Identity", "Enter", "Ok", "Cancel", "", &reply, 3, 1), 1);
        EXPECT_EQ(shown, r.shown);
        EXPECT_EQ(reply, r.reply);
    }
}

// Escape answers with the last button shown: with Yes and Cancel that is 2. A message popup's OK
// returns 0.
TEST_F(GuiTest, RealQuestionAnswersEscapeWithItsLastButton) {
    whenModalIsUp([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(GenericMessagePopup("Final", "Sure?", "Yes", "Cancel", "", nullptr, 0, 1), 2);

    whenModalIsUp([](QDialog* dialog) { buttonNamed(dialog, "OK")->click(); });
    EXPECT_EQ(MessagePopup("Error", "Nothing"), 0);
}

// Choosing a file that exists to write: the dialog asks before it is
// replaced, unless the caller asks a question of its own (it continues the
// file rather than replacing it).
TEST_F(GuiTest, RealFileChoiceAsksBeforeReplacingUnlessTheCallerAsks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        int options;
        bool asks;
    } rows[] = {{0, true}, {FILE_SELECT_NO_REPLACE_QUESTION, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.options);
        std::vector<PopupRequest> seen;
        platform::setPopupHandler([&](const PopupRequest& q) {
            seen.push_back(q);
            return PopupAnswer{1, ""};
        });
        std::string path;
        FileSelectPopup("", "kept.csv", "CSV (*.csv)", "Record", true, path, r.options);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].replaceQuestion, r.asks);
        // With no handler the next call brings up the real QFileDialog, whose DontConfirmOverwrite
        // must match the request; rejecting it returns 0.
        platform::setPopupHandler({});

        whenModalIsUp([&r](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->testOption(QFileDialog::DontConfirmOverwrite), !r.asks);
            dialog->reject();
        });
        EXPECT_EQ(FileSelectPopup(dir.path().toStdString(), "kept.csv", "CSV (*.csv)", "Record",
                                  true, path, r.options),
                  0);
    }
}

TEST_F(GuiTest, RealFileChoiceTakesTheTypedNameOrEscape) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    whenModalIsUp([](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        // Only a widget-based QFileDialog can be found as the active modal QDialog and driven
        // here. Accepting with the default name gives the directory joined with it; Escape then
        // returns 0 and leaves the path alone.
        EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
        dialog->accept();
    });
    std::string path;
    EXPECT_EQ(FileSelectPopup(dir.path().toStdString(), "cal.json", "Calendar (*.json)", "Save",
                              true, path),
              1);
    EXPECT_EQ(path, dir.filePath("cal.json").toStdString());

    whenModalIsUp([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(FileSelectPopup(dir.path().toStdString(), "", "", "Open", false, path), 0);
    EXPECT_EQ(path, dir.filePath("cal.json").toStdString());
}

// A popup sits over the panel whose callback raised it, whichever window is
// active meanwhile (a timer's callback runs while the operator is in another
// one), whatever the road and the kind of popup. A callback that hid its own
// panel to show another puts it over the one it showed. (The file dialog is
// larger than the panel and kept on the screen, so only its owner is checked.)
TEST_F(GuiTest, PopupSitsOverThePanelWhoseCallbackRaisedIt) {
    const int kinds = load(kKindsPanel);
    const int plain = load(kPlainPanel);
    // Stopping the plain panel's timer keeps its ticks from running callbacks during the rows.
    ASSERT_EQ(SetCtrlAttribute(plain, PLAIN_TIMER, ATTR_ENABLED, 0), 0);
    const int bar = LoadMenuBar(kinds, kFile, kMenuBar);
    ASSERT_GT(bar, 0);
    QWidget* const over = platform::panelWidget(kinds);
    QWidget* const other = platform::panelWidget(plain);

    const auto message = [] { MessagePopup("Error", "No answer"); };
    const auto question = [] {
        GenericMessagePopup("Exit", "Sure?", "Yes", "No", "", nullptr, 0, 1);
    };
    const auto file = [] {
        std::string path;
        FileSelectPopup("", "cal.json", "Calendar (*.json)", "Save", true, path);
    };
    struct Row {
        const char* road;
        std::function<void()> raise;
        bool centred = true;
    } const rows[] = {
        {"button commit, message",
         [&] {
             recorder().onCommit = [&](int, int) { message(); };
             CallCtrlCallback(kinds, BUTTON, EVENT_COMMIT, 0, 0, nullptr);
         }},
        {"timer tick, question",
         [&] {
             recorder().onTick = [&](int, int) { question(); };
             CallCtrlCallback(kinds, TIMER, EVENT_TIMER_TICK, 0, 0, nullptr);
         }},
        {"menu item, file choice",
         [&] {
             recorder().onMenu = [&](int, int) { file(); };
             CallMenuCallback(bar, MENU_INFO);
         },
         false},
        {"the other panel's button, which shows this one in place of its own",
         [&] {
             recorder().onCommit = [&](int, int) {
                 HidePanel(plain);
                 DisplayPanel(kinds);
                 message();
             };
             CallCtrlCallback(plain, PLAIN_BUTTON, EVENT_COMMIT, 0, 0, nullptr);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.road);
        // Apart on the screen, and the operator in the other one.
        over->move(0, 0);
        // Fifty pixels right of over's frame keeps the two frames apart, so the centre check can
        // tell them apart.
        other->move(over->frameGeometry().right() + 50, 0);
        ASSERT_EQ(DisplayPanel(kinds), 0);
        ASSERT_EQ(DisplayPanel(plain), 0);
        // Shown last, plain becomes active; waiting for it means a popup parented to over was not
        // put there just because over was active.
        ASSERT_TRUE(esperar([&] { return QApplication::activeWindow() == other; }));

        QWidget* parent = nullptr;
        QPoint centre;
        // Armed before raise, because raise blocks in the popup's modal loop until this rejects
        // the dialog.
        whenModalIsUp([&](QDialog* dialog) {
            parent = dialog->parentWidget();
            centre = dialog->frameGeometry().center();
            dialog->reject();
        });
        row.raise();
        EXPECT_EQ(parent, over);
        if (row.centred) {
            EXPECT_TRUE(over->frameGeometry().contains(centre))
                << "popup centred at " << centre.x() << "," << centre.y();
        }
        // A fresh Recorder drops this row's hooks and events, so an onTick or onMenu set here does
        // not run in a later row.
        recorder() = Recorder{};
    }
}
