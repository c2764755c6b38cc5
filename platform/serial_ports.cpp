/*
 * Lists the serial ports for the operator to choose from. The list comes from a function a test
 * installed, or else from the loaded I/O link module. It is sorted by path, and each port is
 * paired with the by-id link that resolves to the same device and with a state found by briefly
 * opening it. Each of the three file-scope seams is empty until its setter installs one, and
 * serialPorts reads them again on every call.
 */
#include "platform/serial_ports.h"

#include "platform/io_link_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

std::function<std::vector<platform::SerialPortInfo>()> portSource;
std::string byIdOverride;
std::function<platform::SerialPortState(const std::string&)> stateProbe;

// An empty override means the system directory, so setSerialByIdDirectory("") brings that one
// back.
QString byIdDirectory() {
    return byIdOverride.empty() ? QStringLiteral("/dev/serial/by-id")
                                : QString::fromStdString(byIdOverride);
}

std::vector<platform::SerialPortInfo> systemList() {
    const auto* link = platform::ioLink();
    return link == nullptr ? std::vector<platform::SerialPortInfo>{} : link->availablePorts();
}

// The first link in the by-id directory that leads to `path`'s device.
std::string stableNameOf(const std::string& path, const QFileInfoList& links) {
    // canonicalFilePath resolves every link and is empty when the path does not exist, so a
    // vanished device gets no stable name instead of matching a broken link.
    const QString device = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    if (device.isEmpty()) return {};
    for (const QFileInfo& link : links)
        if (link.canonicalFilePath() == device) return link.absoluteFilePath().toStdString();
    return {};
}

} // namespace

namespace platform {

std::vector<SerialPort> serialPorts() {
    std::vector<SerialPortInfo> infos = portSource ? portSource() : systemList();
    // Plain string order: /dev/ttyUSB10 sorts before /dev/ttyUSB2.
    std::sort(infos.begin(), infos.end(),
              [](const SerialPortInfo& a, const SerialPortInfo& b) { return a.path < b.path; });
    const QFileInfoList links =
        QDir(byIdDirectory())
            .entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    std::vector<SerialPort> ports;
    for (auto& info : infos) {
        SerialPort port;
        port.stableName = stableNameOf(info.path, links);
        port.state = stateProbe ? stateProbe(info.path) : serialPortState(info.path);
        port.info = std::move(info);
        ports.push_back(std::move(port));
    }
    return ports;
}

std::string assignableName(const SerialPort& port) {
    return port.stableName.empty() ? port.info.path : port.stableName;
}

SerialPortState serialPortState(const std::string& path) {
#ifdef Q_OS_UNIX
    int fd = -1;
    do {
        // O_NOCTTY keeps the line from becoming the controlling terminal, and O_NONBLOCK keeps the
        // open from waiting; the loop retries only when a signal interrupted the call.
        fd = ::open(QFile::encodeName(QString::fromStdString(path)).constData(),
                    O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        switch (errno) {
        case EACCES:
        case EPERM:
        case EROFS:
            return SerialPortState::NoPermission;
        case EBUSY:
            return SerialPortState::InUse;
        default:
            return SerialPortState::Missing;
        }
    }
    // The lock every copy of this program holds on a line it has open.
    int locked = -1;
    do {
        // A non-blocking exclusive flock fails while another open file holds the lock, so a port
        // that opened fine still reads as InUse when a copy of this program holds it.
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    ::close(fd); // the lock, if taken, goes with it
    return locked == 0 ? SerialPortState::Free : SerialPortState::InUse;
#else
    return QFileInfo::exists(QString::fromStdString(path)) ? SerialPortState::Free
                                                           : SerialPortState::Missing;
#endif
}

void setSerialPortSource(std::function<std::vector<SerialPortInfo>()> source) {
    portSource = std::move(source);
}

void setSerialPortStateProbe(std::function<SerialPortState(const std::string&)> probe) {
    stateProbe = std::move(probe);
}

void setSerialByIdDirectory(const std::string& directory) {
    byIdOverride = directory;
}

} // namespace platform
