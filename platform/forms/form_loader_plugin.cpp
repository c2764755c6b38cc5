// The form module: Qt's form loader behind the table of form_loader_api.h.
#include "platform/forms/form_loader_api.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QPointer>
#include <QString>
#include <QUiLoader>
#include <QWidget>

namespace {

// One loader for the program's life, without Designer's plug-ins: the panels
// use Qt's own widgets only. A loader loads every plug-in in the designer
// folder of each library path as it is built (on Debian that maps Qt Quick
// and QML into the process), so it is built while there is no library path,
// and the paths are put back at once.
QUiLoader& loader() {
    static QPointer<QUiLoader> shared;
    if (!shared) {
        const QStringList paths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        shared = new QUiLoader(QCoreApplication::instance());
        QCoreApplication::setLibraryPaths(paths);
        shared->clearPluginPaths();
    }
    return *shared;
}

QWidget* load(QIODevice* form, QString* why) {
    QWidget* widget = loader().load(form, nullptr);
    if (widget == nullptr && why != nullptr) *why = loader().errorString();
    return widget;
}

constexpr platform::forms::Interface table{
    {platform::forms::kInterface, platform::forms::kVersion},
    load,
};

} // namespace

PLOVA_MODULE_ENTRY(table)
