// The file-selection popup, over Qt's own (non-native) file dialog so that
// it looks and works the same everywhere, offscreen and under Xvfb included.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_seams.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>

using namespace platform::ui_detail;

int FileSelectPopup(const std::string& defaultDir, const std::string& defaultName,
                    const std::string& filter, const std::string& title, bool save,
                    std::string& path) {
    endBusyCursor();
    const QString start = QDir(qs(defaultDir)).filePath(qs(defaultName));
    QString chosen;
    if (const auto h = popupHandler()) {
        platform::PopupRequest request;
        request.kind = platform::PopupRequest::Kind::File;
        request.title = title;
        request.message = ss(start);
        request.filter = filter;
        request.save = save;
        chosen = qs(h(request).reply);
    } else {
        if (!ensureInit()) return UIE_NOT_INIT;
        const QPointer<QFileDialog> dialog =
            new QFileDialog(QApplication::activeWindow(), qs(title), start, qs(filter));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!defaultName.empty()) dialog->selectFile(qs(defaultName));
        const int code = dialog->exec();
        if (dialog) {
            if (code == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
                chosen = dialog->selectedFiles().constFirst();
            delete dialog.data();
        }
    }
    popupClosed();
    if (chosen.isEmpty()) return 0;
    path = ss(chosen);
    return 1;
}
