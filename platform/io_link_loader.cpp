// Loads libplova_io_link from beside the executable the first time a serial
// port or a TCP connection is used, so that start-up maps neither Qt Network
// nor Qt SerialPort.
#include "platform/io_link_loader.h"

#include "platform/rs232.h"
#include "platform/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <cstdio>

namespace {

struct Loaded {
    bool tried = false;
    const platform::io_link::Entries* entries = nullptr;
    std::string reason; // why it could not be loaded
};

Loaded loaded;
std::string modulePathOverride;

const platform::io_link::Host host{
    platform::waitWithoutInput,
    platform::comDevicePath,
    platform::io_link::comTimeout,
    platform::io_link::tcpPort,
};

// Beside the executable itself: the program-directory seam moves where the
// resource files are looked for, not where the program was installed.
QString modulePath() {
    if (!modulePathOverride.empty()) return QString::fromStdString(modulePathOverride);
    QString dir = QCoreApplication::instance() != nullptr
                      ? QCoreApplication::applicationDirPath()
                      : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
                            .absolutePath();
    return QDir(dir).filePath(QStringLiteral(PLOVA_IO_LINK_FILE));
}

void complain(const QString& reason) {
    loaded.reason = reason.toStdString();
    std::fprintf(stderr, "plova: serial ports and TCP connections are unavailable: %s\n",
                 qPrintable(reason));
}

const platform::io_link::Entries* load() {
    const QString path = modulePath();
    if (!QFileInfo::exists(path)) {
        complain(path + QStringLiteral(" is missing"));
        return nullptr;
    }
    // Never unloaded: its sockets and ports live as long as the application.
    QLibrary library(path);
    if (!library.load()) {
        complain(library.errorString());
        return nullptr;
    }
    const auto entry = reinterpret_cast<platform::io_link::EntryFunction>(
        library.resolve(platform::io_link::kEntrySymbol));
    if (entry == nullptr) {
        complain(library.errorString());
        return nullptr;
    }
    const platform::io_link::Entries* entries = entry(&host);
    if (entries == nullptr || entries->version != platform::io_link::kVersion) {
        complain(library.fileName() + QStringLiteral(" is from another build"));
        return nullptr;
    }
    return entries;
}

} // namespace

namespace platform {

const io_link::Entries* ioLink() {
    if (!loaded.tried) {
        loaded.tried = true;
        loaded.entries = load();
    }
    return loaded.entries;
}

std::string ioLinkUnavailableReason() {
    return ioLink() == nullptr ? loaded.reason : std::string();
}

void setIoLinkModulePath(const std::string& path) {
    modulePathOverride = path;
    loaded = Loaded{};
}

} // namespace platform
