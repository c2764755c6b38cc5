// Serial ports by COM number over QSerialPort, inside the serial and TCP
// module. Every wait runs the program's local event loop without user input
// (waitWithoutInput), so the port's notifiers keep delivering bytes while the
// caller blocks. A line that fails is closed underneath, so that its
// descriptor stops waking the event loop, and stays failed until CloseCom
// (rs232.h).
#include "platform/io_link_module.h"
#include "platform/rs232.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSerialPort>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <thread>

#ifdef __linux__
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif
#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 255;
constexpr double kDefaultTimeout = 2.0;

struct OpenPort {
    QPointer<QSerialPort> serial; // owned by the application object
    double timeout = kDefaultTimeout;
    int claim = -1;      // descriptor holding the device's lock (claimDevice)
    bool failed = false; // the line failed; `serial` is closed or about to be
    QByteArray kept;     // bytes taken in before the failure, not yet read
};

std::map<int, OpenPort> ports;

QSerialPort* openSerial(int port) {
    const auto found = ports.find(port);
    return found == ports.end() ? nullptr : found->second.serial.data();
}

// The port's entry while it still holds `serial`: nullptr once a callback
// run by a wait has closed the port (or opened it again).
OpenPort* entryOf(int port, const QSerialPort* serial) {
    const auto found = ports.find(port);
    return found == ports.end() || serial == nullptr || found->second.serial != serial
               ? nullptr
               : &found->second;
}

// The system says the line is hung up or broken: on a pseudo-terminal whose
// other side has closed, reads give end of file and the descriptor polls
// ready for ever.
bool hungUp(const QSerialPort& serial) {
#ifdef Q_OS_UNIX
    if (!serial.isOpen() || serial.handle() < 0) return false;
    pollfd line{serial.handle(), 0, 0};
    int ready = -1;
    do {
        ready = ::poll(&line, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    Q_UNUSED(serial);
    return false;
#endif
}

// Errors that mean the line is gone or broken, as opposed to a refused
// setting or a stale note from an earlier call.
bool lineFailed(const QSerialPort& serial) {
    switch (serial.error()) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::NotOpenError:
        return true;
    default:
        return !serial.isOpen() || hungUp(serial);
    }
}

// Stops watching a line that failed. Left open, its descriptor keeps waking
// the event loop, each read returning nothing, for as long as the port stays
// open; the bytes Qt took in before the failure are kept for the reader.
void retire(OpenPort& p) {
    p.failed = true;
    QSerialPort* serial = p.serial.data();
    if (serial == nullptr || !serial->isOpen()) return;
    p.kept.append(serial->readAll());
    serial->close();
}

// Whether the line has failed, retiring it if so. Not for use inside the
// port's own signals: closing it there would pull it from under Qt.
bool failedNow(OpenPort& p) {
    if (!p.failed && (p.serial == nullptr || !lineFailed(*p.serial))) return false;
    retire(p);
    return true;
}

// Bytes the reader can have now.
qint64 readable(const OpenPort& p) {
    const bool open = p.serial != nullptr && p.serial->isOpen();
    return p.kept.size() + (open ? p.serial->bytesAvailable() : 0);
}

// A failure the port reports by itself, between calls too (the other side
// hanging up while the program sits idle), retires the line from the event
// loop, after the notifier that told has returned.
void watchForFailure(int port, QSerialPort* serial) {
    QObject::connect(serial, &QSerialPort::errorOccurred, serial, [port, serial] {
        OpenPort* p = entryOf(port, serial);
        if (p == nullptr || p->failed || !lineFailed(*serial)) return;
        p->failed = true;
        QMetaObject::invokeMethod(
            serial,
            [port, serial] {
                if (OpenPort* q = entryOf(port, serial)) retire(*q);
            },
            Qt::QueuedConnection);
    });
}

// A pseudo-terminal has no line to frame: Linux keeps no parity or character
// size on it, so Qt reports those settings as refused there. That is no
// reason to refuse the port, through which tests and the simulated device
// are reached; on a real line a refused setting still fails the open.
bool isPseudoTerminal(const QString& path) {
#ifdef __linux__
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    const unsigned int deviceMajor = major(info.st_rdev);
    return deviceMajor >= 136 && deviceMajor <= 143; // Unix98 pty slaves
#else
    Q_UNUSED(path);
    return false;
#endif
}

// Another copy of the program may have the device open. Qt's own lock file
// is named after the path, so the same device reached by another name (a
// link such as /dev/serial/by-id/..., or a test's pseudo-terminal link) gets
// past it, and for root so does the exclusive mode Qt sets on the line; a
// second opening would then take bytes meant for the first copy and change
// its line settings. A lock on the device itself covers every name and every
// user, and the system drops it when its holder ends. It is taken before Qt
// opens the device, so a refused opening never touches the line. Returns the
// descriptor that holds it (-1 when the device is taken or cannot be opened;
// 0 where the system has no such lock), errno saying why.
int claimDevice(const QString& path) {
#ifdef Q_OS_UNIX
    int fd = -1;
    do {
        fd =
            ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno; // what the caller reports, not the close's
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
#else
    Q_UNUSED(path);
    return 0; // the system opens a COM port for one process only
#endif
}

// Why claimDevice failed, from its errno.
int claimRefused(const QString& path, int error) {
    using platform::OpenFailureKind;
    const std::string text = QString::fromLocal8Bit(std::strerror(error)).toStdString();
    const auto refused = [&](OpenFailureKind kind, const std::string& systemText) {
        return platform::io_link_module::openRefused(RS232_CANNOT_OPEN, kind, path.toStdString(),
                                                     systemText);
    };
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return refused(OpenFailureKind::NoSuchDevice, text);
    case EACCES:
    case EPERM:
    case EROFS:
        return refused(OpenFailureKind::PermissionDenied, text);
    case EBUSY:
        return refused(OpenFailureKind::InUse, text);
    case EWOULDBLOCK: // the lock: the system's "try again" would mislead
        return refused(OpenFailureKind::InUse, {});
    default:
        return refused(OpenFailureKind::Other, text);
    }
}

void releaseDevice(int claim) {
#ifdef Q_OS_UNIX
    if (claim >= 0) ::close(claim);
#else
    Q_UNUSED(claim);
#endif
}

bool configure(QSerialPort& serial, const QString& path, long baudRate, int parity, int dataBits,
               int stopBits) {
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity};
    // Every setting is tried, so that a refused one does not skip the others.
    bool framingSet = serial.setParity(parities[parity]);
    framingSet = serial.setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) && framingSet;
    framingSet = serial.setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                 framingSet;
    if (!framingSet && !isPseudoTerminal(path)) return false;
    return serial.setBaudRate(static_cast<qint32>(baudRate)) &&
           serial.setFlowControl(QSerialPort::NoFlowControl);
}

// With nothing queued before them, bytes go straight to the driver, which
// takes a request whole at once: waking the port's write notifier would cost
// the exchange several turns of the event loop. Returns the count taken (0
// when the driver took none, or reported an error for the queued path to
// meet and report).
qint64 writeDirect(QSerialPort& serial, const uint8_t* buffer, int count) {
#ifdef Q_OS_UNIX
    if (serial.bytesToWrite() > 0 || serial.handle() < 0) return 0;
    for (;;) {
        const ssize_t n = ::write(serial.handle(), buffer, static_cast<size_t>(count));
        if (n >= 0) return n;
        if (errno != EINTR) return 0;
    }
#else
    Q_UNUSED(serial);
    Q_UNUSED(buffer);
    Q_UNUSED(count);
    return 0;
#endif
}

// Seconds the line takes to carry `bytes` bytes at the port's settings.
double lineSeconds(const QSerialPort& serial, qint64 bytes) {
    const int parity = serial.parity() == QSerialPort::NoParity ? 0 : 1;
    const int stop = serial.stopBits() == QSerialPort::OneStop ? 1 : 2;
    const int bits = 1 + static_cast<int>(serial.dataBits()) + parity + stop;
    const qint32 baud = serial.baudRate();
    return baud > 0 ? static_cast<double>(bytes) * bits / baud : 0;
}

// Below this much line time the rest of a reply is waited for byte by byte.
constexpr double kLeastGathering = 0.002;
// The GUI is looked after at least this often while a reply gathers.
constexpr double kMostGathering = 0.020;

// Waits up to `seconds` until `count` bytes can be read, the port closes or
// the line fails. Until the first byte comes the wait runs the event loop;
// once the reply is coming, the line's own speed says when the rest will be
// there, and the wait sleeps that long between turns of the loop, so a reply
// at 9600 baud wakes the program a few times rather than once a byte. A line
// that brings less than half of what its speed promised during a sleep (a
// device that pauses mid-reply, a device behind the event loop) is waited on
// byte by byte from then on.
void waitForBytes(int port, const QPointer<QSerialPort>& guard, int count, double seconds) {
    using platform::io_link_module::waitWithoutInput;
    const auto done = [port, guard, count] {
        const OpenPort* p = entryOf(port, guard);
        return !p || p->failed || readable(*p) >= count || lineFailed(*guard);
    };
    const auto have = [port, guard] {
        const OpenPort* p = entryOf(port, guard);
        return p == nullptr ? qint64(0) : readable(*p);
    };
    // As a wait of the event loop bounds it: about 24 days.
    constexpr double kLongest = std::numeric_limits<int>::max() / 1000.0;
    const QDeadlineTimer end(
        std::chrono::nanoseconds(static_cast<qint64>(std::clamp(seconds, 0.0, kLongest) * 1e9)),
        Qt::PreciseTimer);
    bool byteByByte = false;
    for (;;) {
        const double left = static_cast<double>(end.remainingTimeNSecs()) / 1e9;
        if (left <= 0) {
            waitWithoutInput(0, done);
            return;
        }
        const qint64 before = have();
        // All but the last byte: the next one may be on its way already, so
        // a sleep for all of them would end up to a byte's time late; the
        // last is then taken as it comes.
        const qint64 coming = count - before - 1;
        const double rest = before > 0 && !byteByByte ? lineSeconds(*guard, coming) : 0;
        if (rest < kLeastGathering) {
            // Nothing yet, or the last few bytes: each is taken as it comes.
            const bool first = before == 0 && !byteByByte;
            if (waitWithoutInput(left, [&] { return done() || (first && have() > 0); }) && !done())
                continue; // the reply began: gather the rest
            return;
        }
        const double sleep = std::min({rest, left, kMostGathering});
        std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<qint64>(sleep * 1e9)));
        if (waitWithoutInput(0, done)) return;
        byteByByte = static_cast<double>(have() - before) < coming * sleep / rest / 2;
    }
}

} // namespace

namespace platform::io_link_module {

int openComConfig(int port, const std::string& deviceName, long baudRate, int parity, int dataBits,
                  int stopBits) {
    openFailure() = {};
    if (port < kFirstPort || port > kLastPort || baudRate <= 0 || baudRate > 0x7FFFFFFF ||
        parity < 0 || parity > 2 || dataBits < 5 || dataBits > 8 || stopBits < 1 || stopBits > 2)
        return openRefused(RS232_BAD_ARGUMENT, OpenFailureKind::InvalidArgument,
                           deviceName.empty() ? "COM" + std::to_string(port) : deviceName);
    const QString path =
        QString::fromStdString(deviceName.empty() ? host().comDevicePath(port) : deviceName);
    if (openSerial(port) != nullptr)
        return openRefused(RS232_ALREADY_OPEN, OpenFailureKind::InUse, path.toStdString());

    const int claim = claimDevice(path);
    if (claim < 0) return claimRefused(path, errno);
    auto* serial = new QSerialPort(QCoreApplication::instance());
    serial->setPortName(path);
    if (!serial->open(QIODevice::ReadWrite)) {
        // The device itself let us in: Qt's refusal is its lock, another holder.
        const OpenFailureKind kind =
            serial->error() == QSerialPort::DeviceNotFoundError ? OpenFailureKind::NoSuchDevice
            : serial->error() == QSerialPort::PermissionError   ? OpenFailureKind::InUse
                                                                : OpenFailureKind::Other;
        const std::string text = serial->errorString().toStdString();
        delete serial;
        releaseDevice(claim);
        return openRefused(RS232_CANNOT_OPEN, kind, path.toStdString(), text);
    }
    if (!configure(*serial, path, baudRate, parity, dataBits, stopBits)) {
        const std::string text = serial->errorString().toStdString();
        serial->close();
        delete serial;
        releaseDevice(claim);
        return openRefused(RS232_CANNOT_OPEN, OpenFailureKind::SettingsRefused, path.toStdString(),
                           text);
    }
    serial->clearError(); // a setting the pty did not take is no line failure
    OpenPort& opened = ports[port];
    opened.serial = serial;
    opened.claim = claim;
    watchForFailure(port, serial);
    return 0;
}

int closeCom(int port) {
    const auto found = ports.find(port);
    if (found == ports.end()) return RS232_NOT_OPEN;
    QSerialPort* serial = found->second.serial.data();
    const int claim = found->second.claim;
    ports.erase(found);
    if (serial != nullptr) {
        if (serial->isOpen()) serial->close();
        serial->deleteLater(); // a notifier of it may be on the call stack
    }
    releaseDevice(claim);
    return 0;
}

int comWrt(int port, const uint8_t* buffer, int count) {
    QSerialPort* serial = openSerial(port);
    if (serial == nullptr) return RS232_NOT_OPEN;
    if (count < 0 || (count > 0 && buffer == nullptr)) return RS232_BAD_ARGUMENT;
    if (count == 0) return 0;
    if (failedNow(ports[port])) return RS232_IO_ERROR;

    const qint64 direct = writeDirect(*serial, buffer, count);
    if (direct == count) return count;
    const qint64 rest =
        serial->write(reinterpret_cast<const char*>(buffer + direct), count - direct);
    if (rest < 0) return RS232_IO_ERROR;
    const qint64 queued = direct + rest;
    // Hands over what the driver takes at once; after a direct write that
    // filled the driver, the rest goes as it makes room.
    if (direct == 0) serial->flush();
    // A callback run by the wait may close the port: watch it through a guard.
    const QPointer<QSerialPort> guard(serial);
    waitWithoutInput(ports[port].timeout, [port, guard] {
        const OpenPort* p = entryOf(port, guard);
        return !p || p->failed || guard->bytesToWrite() == 0 || lineFailed(*guard);
    });
    OpenPort* p = entryOf(port, guard);
    if (p == nullptr || failedNow(*p)) return RS232_IO_ERROR; // closed or failed meanwhile
    return static_cast<int>(queued - serial->bytesToWrite());
}

int comRd(int port, uint8_t* buffer, int count) {
    QSerialPort* serial = openSerial(port);
    if (serial == nullptr) return RS232_NOT_OPEN;
    if (count < 0 || (count > 0 && buffer == nullptr)) return RS232_BAD_ARGUMENT;
    if (count == 0) return 0;

    const QPointer<QSerialPort> guard(serial);
    waitForBytes(port, guard, count, ports[port].timeout);
    OpenPort* p = entryOf(port, guard);
    if (p == nullptr) return RS232_IO_ERROR; // closed meanwhile
    const bool failed = failedNow(*p);
    // Bytes that came before a failure are handed over; the failure shows
    // on the next call.
    const auto fromKept = static_cast<int>(std::min<qsizetype>(p->kept.size(), count));
    std::copy_n(p->kept.constData(), fromKept, buffer);
    p->kept.remove(0, fromKept);
    qint64 got = fromKept;
    if (!failed && got < count) {
        const qint64 more = serial->read(reinterpret_cast<char*>(buffer + got), count - got);
        if (more < 0) return got > 0 ? static_cast<int>(got) : RS232_IO_ERROR;
        got += more;
    }
    return got == 0 && failed ? RS232_IO_ERROR : static_cast<int>(got);
}

int setComTime(int port, double seconds) {
    const auto found = ports.find(port);
    if (found == ports.end()) return RS232_NOT_OPEN;
    if (!std::isfinite(seconds) || seconds < 0) return RS232_BAD_ARGUMENT;
    const double mapped = host().comTimeout(seconds);
    found->second.timeout = std::isfinite(mapped) && mapped > 0 ? mapped : 0;
    return 0;
}

int flushInQ(int port) {
    QSerialPort* serial = openSerial(port);
    if (serial == nullptr) return RS232_NOT_OPEN;
    OpenPort& p = ports[port];
    const bool failed = failedNow(p);
    p.kept.clear();
    if (failed) return RS232_IO_ERROR;
    // The driver's queue and what Qt has already taken from it both go.
    const bool cleared = serial->clear(QSerialPort::Input);
    serial->readAll();
    return cleared ? 0 : RS232_IO_ERROR;
}

int flushOutQ(int port) {
    QSerialPort* serial = openSerial(port);
    if (serial == nullptr) return RS232_NOT_OPEN;
    if (failedNow(ports[port])) return RS232_IO_ERROR;
    return serial->clear(QSerialPort::Output) ? 0 : RS232_IO_ERROR;
}

} // namespace platform::io_link_module
