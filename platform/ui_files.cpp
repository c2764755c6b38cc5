// File selection: a modal Qt file dialog (Qt's own, not the desktop's, so it
// behaves the same everywhere, offscreen and under Xvfb included). With a
// popup handler installed (tests), the handler answers instead.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_seams.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

using namespace platform::ui_detail;

int FileSelectPopup(const std::string& defaultDir, const std::string& defaultName,
                    const std::string& filter, const std::string& title, bool save,
                    std::string& path) {
    endBusyCursor();
    QString dir = qs(defaultDir);
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = defaultName.empty() ? dir : QDir(dir).filePath(qs(defaultName));

    std::string chosen;
    if (popupHandler()) {
        platform::PopupRequest request;
        request.kind = platform::PopupRequest::Kind::File;
        request.title = title;
        request.message = ss(suggested);
        const auto h = popupHandler(); // the handler may replace itself
        chosen = h(request).reply;
    } else {
        if (!ensureInit()) return UIE_NOT_INIT;
        const QPointer<QFileDialog> dialog =
            new QFileDialog(QApplication::activeWindow(), qs(title), dir, qs(filter));
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!defaultName.empty()) dialog->selectFile(qs(defaultName));
        const int code = dialog->exec();
        if (dialog) {
            if (code == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
                chosen = ss(dialog->selectedFiles().constFirst());
            delete dialog.data();
        }
    }
    popupClosed();
    if (chosen.empty()) return 0;
    path = chosen;
    return 1;
}
