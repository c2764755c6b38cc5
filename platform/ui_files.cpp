// The file-choice popup, over Qt's own (non-native) file dialog so that it
// looks and works the same everywhere, offscreen and under Xvfb included. With
// a popup handler installed (tests) the handler answers with the path instead
// of the operator.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_seams.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

using namespace platform::ui_detail;

int FileSelectPopup(const std::string& defaultDir, const std::string& defaultName,
                    const std::string& filter, const std::string& title, bool save,
                    std::string& path, int options) {
    const bool replaceQuestion = save && (options & FILE_SELECT_NO_REPLACE_QUESTION) == 0;
    endBusyCursor();
    platform::PopupRequest request;
    request.kind = platform::PopupRequest::Kind::File;
    request.title = title;
    request.filter = filter;
    request.save = save;
    request.replaceQuestion = replaceQuestion;
    request.message =
        defaultDir.empty() ? defaultName : ss(QDir(qs(defaultDir)).filePath(qs(defaultName)));
    bool answered = false;
    const platform::PopupAnswer answer = answerByHandler(request, &answered);
    std::string chosen;
    if (answered) {
        chosen = answer.reply;
    } else {
        if (!ensureInit()) return UIE_NOT_INIT;
        const QString startDir =
            defaultDir.empty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : qs(defaultDir);
        // The dialog goes with the panel it sits over, should a callback discard it.
        const QPointer<QFileDialog> dialog =
            new QFileDialog(popupParent(), qs(title), startDir, qs(filter));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !replaceQuestion);
        dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!defaultName.empty()) dialog->selectFile(qs(defaultName));
        const int code = dialog->exec();
        if (dialog) {
            const QStringList files = dialog->selectedFiles();
            if (code == QDialog::Accepted && !files.isEmpty()) chosen = ss(files.front());
            delete dialog.data();
        }
    }
    popupClosed();
    if (chosen.empty()) return 0;
    path = chosen;
    return 1;
}
