// Transports of the simulated device: Modbus TCP, RTU over TCP and RTU on a
// pseudo-terminal, all on the Qt event loop of the thread that made the server.
#include "link/modbus.h"
#include "sim/framing.h"
#include "sim/sim.h"

#include <QHostAddress>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace sim {

using framing::Bytes;

namespace {

constexpr int kSecondPartMs = 50; // SplitReply and StaleReply: the later part

enum class Framing { Mbap, Rtu };

// Bytes a reply is followed by under ExtraBytes: the start of a frame of
// either framing, so that any of them kept for the next reply would spoil it.
const Bytes kExtraBytes = {0x00, 0x01, 0x03, 0x10};

// Where a request came from and how its reply goes back.
struct Link {
    Framing framing;
    // Used in logs and as the lastReply key.
    const char* name;
    QObject* context; // timers for late replies die with it
    std::function<void(const Bytes&)> send;
    std::function<void()> close; // empty where the link cannot be closed (serial line)
    int baud = 0;                // the serial line's rate as the program set it; 0 on TCP
};

// The rate a terminal is set to, in baud; 0 when it is none of the usual ones.
int lineBaud(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return 0;
    static const std::pair<speed_t, int> kRates[] = {
        {B300, 300},     {B600, 600},       {B1200, 1200},    {B2400, 2400},
        {B4800, 4800},   {B9600, 9600},     {B19200, 19200},  {B38400, 38400},
        {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};
    const speed_t speed = ::cfgetospeed(&tio);
    for (const auto& [code, baud] : kRates)
        if (code == speed) return baud;
    return 0;
}

// A part of a reply that is to go out later, counted from when it is
// scheduled until it has gone out or its timer died with its connection.
class LaterPart {
  public:
    // The count is the one in Impl::laterParts, which Server::sending reads.
    explicit LaterPart(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
    ~LaterPart() { done(); }
    LaterPart(const LaterPart&) = delete;
    LaterPart& operator=(const LaterPart&) = delete;
    // Idempotent, because count_ is reset. A part sent by its timer and later destroyed counts
    // down only once.
    void done() {
        if (count_) --*count_;
        count_.reset();
    }

  private:
    std::shared_ptr<int> count_;
};

// Each byte is written as " %02X": three characters plus the terminator fill the four-char cell.
std::string hex(std::span<const uint8_t> bytes) {
    std::string out;
    std::array<char, 4> cell{};
    for (uint8_t b : bytes) {
        std::snprintf(cell.data(), cell.size(), " %02X", b);
        out += cell.data();
    }
    return out;
}

const char* faultName(Fault f) {
    switch (f) {
    case Fault::None:
        return "none";
    case Fault::Silent:
        return "silent";
    case Fault::BadCrc:
        return "bad CRC";
    case Fault::Exception:
        return "exception";
    case Fault::SplitReply:
        return "split reply";
    case Fault::Delayed:
        return "delayed";
    case Fault::StaleReply:
        return "stale reply";
    case Fault::WrongAddress:
        return "wrong address";
    case Fault::ShortRead:
        return "short read";
    case Fault::ExtraBytes:
        return "extra bytes";
    case Fault::CloseMidWait:
        return "close instead of a reply";
    case Fault::CloseMidReply:
        return "close in the middle of the reply";
    case Fault::WrongEcho:
        return "wrong echo";
    case Fault::LateDuplicate:
        return "the reply twice";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

} // namespace

struct Server::Impl {
    struct Pty {
        int master = -1;
        int slave = -1;
        std::string path;
        std::string link;
        QSocketNotifier* notifier = nullptr;
        // Bytes read from the master but not yet taken as requests, kept across reads.
        Bytes stream;
    };

    Server& owner;
    std::vector<QTcpServer*> listeners;
    std::vector<std::unique_ptr<Pty>> ptys;
    // Keyed by Link::name, so all connections of one transport share one previous reply.
    std::map<std::string, Bytes> lastReply; // per transport kind, for StaleReply
    // Count of scheduled reply parts not yet sent. Each LaterPart holds a share of it, so the
    // counter lives as long as any of them.
    std::shared_ptr<int> laterParts = std::make_shared<int>(0);

    explicit Impl(Server& s) : owner(s) {}

    void log(const char* what, const char* where, std::span<const uint8_t> bytes) const {
        if (!owner.logging_) return;
        std::fprintf(stderr, "plova-sim %s %s:%s\n", where, what, hex(bytes).c_str());
        std::fflush(stderr);
    }

    uint16_t listen(Framing framing, uint16_t port, const std::string& host);
    void serve(QTcpSocket* socket, Framing framing);
    void takeFrame(const Link& link, const Bytes& frame);
    void sendReply(const Link& link, Fault fault, const Bytes& wire, int delayMs);
    void readPty(Pty& pty);
    void writePty(Pty& pty, const Bytes& bytes);
};

uint16_t Server::Impl::listen(Framing framing, uint16_t port, const std::string& host) {
    QHostAddress address;
    // "localhost" is mapped by hand because setAddress takes only numeric addresses. Any other
    // name makes listen return 0.
    if (host == "localhost")
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(QString::fromStdString(host)))
        return 0;
    // Parented to the Server. The destructor still deletes listeners explicitly, before the rest
    // of Impl goes.
    auto* listener = new QTcpServer(&owner);
    if (!listener->listen(address, port)) {
        delete listener;
        return 0;
    }
    listeners.push_back(listener);
    // Drains every pending connection, since one signal may stand for several.
    QObject::connect(listener, &QTcpServer::newConnection, listener, [this, listener, framing] {
        while (QTcpSocket* socket = listener->nextPendingConnection())
            serve(socket, framing);
    });
    return listener->serverPort();
}

void Server::Impl::serve(QTcpSocket* socket, Framing framing) {
    const char* name = framing == Framing::Mbap ? "modbus-tcp" : "rtu-over-tcp";
    // The guard becomes null once the socket is deleted, so a late send or close then does
    // nothing.
    QPointer<QTcpSocket> guard(socket);
    const auto send = [this, guard, name](const Bytes& bytes) {
        if (!guard) return;
        log("tx", name, bytes);
        guard->write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<qint64>(bytes.size()));
        guard->flush();
    };
    const auto close = [this, guard, name] {
        if (!guard) return;
        log("closing", name, {});
        guard->disconnectFromHost();
    };
    // The socket is the timer context, so late reply parts for a closed connection die with it.
    const Link link{framing, name, socket, send, close};
    // Per-connection buffer, shared into the readyRead handler so that partial frames carry over
    // between reads.
    auto stream = std::make_shared<Bytes>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, link, stream] {
        const QByteArray data = socket->readAll();
        stream->insert(stream->end(), data.begin(), data.end());
        std::vector<Bytes> frames;
        if (link.framing == Framing::Mbap) {
            // A length field out of range means the frame boundaries are lost, so the connection
            // is aborted rather than resynchronised.
            if (!framing::takeMbapRequests(*stream, frames)) {
                log("broken stream, closing", link.name, *stream);
                stream->clear();
                socket->abort();
                return;
            }
        } else {
            Bytes dropped;
            framing::takeRtuRequests(*stream, frames, dropped);
            if (!dropped.empty()) log("dropped", link.name, dropped);
        }
        for (const Bytes& frame : frames)
            takeFrame(link, frame);
    });
}

void Server::Impl::takeFrame(const Link& link, const Bytes& frame) {
    // Every whole frame is recorded, including those later ignored for protocol, address or rate.
    owner.requests_.push_back(frame);
    log("rx", link.name, frame);

    uint16_t transaction = 0;
    std::span<const uint8_t> pdu(frame);
    if (link.framing == Framing::Mbap) {
        // A nonzero protocol identifier gets no reply.
        if (framing::mbapProtocol(frame) != 0) return;
        transaction = framing::mbapTransaction(frame);
        pdu = pdu.subspan(MBAP_CABECERA);
    } else {
        // RTU frames lose their two CRC bytes. The CRC was already checked when the frame was cut
        // out.
        pdu = pdu.first(pdu.size() - 2);
    }
    Slave* found = owner.slaveFor(pdu, link.baud);
    // No device at this address hears this rate, so there is silence, as on a line with nobody
    // there.
    if (!found) return;
    Slave& slave = *found;

    const Fault fault = slave.takeFault();
    if (fault != Fault::None) log(faultName(fault), link.name, {});
    if (fault == Fault::Silent) return;
    // On the serial line close is empty, so this ends with no reply at all.
    if (fault == Fault::CloseMidWait) {
        if (link.close) link.close();
        return;
    }

    Bytes reply;
    if (fault == Fault::Exception) {
        // Exception code 4. pdu has at least two bytes, which slaveFor checked.
        reply = {slave.address(), static_cast<uint8_t>(pdu[1] | FC_EXCEPCION), 4};
    } else {
        slave.answer(pdu, reply);
    }
    if (fault == Fault::WrongAddress) reply[0] = static_cast<uint8_t>(slave.address() + 1);
    // Only for a function-3 reply: one register's two bytes are dropped and the byte count is
    // lowered to match. Example: {1, 3, 4, a, b, c, d} becomes {1, 3, 2, a, b}.
    if (fault == Fault::ShortRead && reply.size() >= 5 && reply[1] == 3) {
        reply[2] = static_cast<uint8_t>(reply[2] - 2);
        reply.resize(reply.size() - 2);
    }
    // For a 6-byte echo of a write, the echoed register address is raised by one, wrapping 0xFFFF
    // to 0x0000.
    if (fault == Fault::WrongEcho && reply.size() == 6 &&
        (reply[1] == FC_ESCRIBIR_REGISTRO || reply[1] == FC_ESCRIBIR_REGISTROS)) {
        const int next = (((reply[2] << 8) | reply[3]) + 1) & 0xFFFF;
        reply[2] = static_cast<uint8_t>(next >> 8);
        reply[3] = static_cast<uint8_t>(next & 0xFF);
    }

    Bytes wire;
    if (link.framing == Framing::Mbap) {
        wire = framing::mbapFrame(transaction, reply);
    } else {
        wire = framing::rtuFrame(reply);
        // Flips the CRC's low byte. MBAP frames carry no CRC, so BadCrc changes nothing there.
        if (fault == Fault::BadCrc) wire[wire.size() - 2] ^= 0xFF;
    }
    sendReply(link, fault, wire, slave.faultDelayMs());
}

void Server::Impl::sendReply(const Link& link, Fault fault, const Bytes& wire, int delayMs) {
    // The new reply is recorded before any fault decides how it goes out, so the next StaleReply
    // replays this one whatever happened to it.
    Bytes stale = std::exchange(lastReply[link.name], wire);
    // `link` is used only while sendReply runs, and the timer lambda copies send. If the timer's
    // context dies first, the lambda and its LaterPart go with it, and the count still drops.
    const auto later = [this, &link](int ms, Bytes bytes) {
        auto part = std::make_shared<LaterPart>(laterParts);
        QTimer::singleShot(ms, link.context, [send = link.send, bytes = std::move(bytes), part] {
            send(bytes);
            part->done();
        });
    };
    // Example: an 8-byte frame splits 4 + 4, and a 7-byte one splits 3 + 4.
    const auto half = static_cast<long>(wire.size() / 2);
    switch (fault) {
    case Fault::SplitReply:
        link.send(Bytes(wire.begin(), wire.begin() + half));
        later(kSecondPartMs, Bytes(wire.begin() + half, wire.end()));
        break;
    // On the serial line close is empty, so only the first half goes out.
    case Fault::CloseMidReply:
        link.send(Bytes(wire.begin(), wire.begin() + half));
        if (link.close) link.close();
        break;
    case Fault::ExtraBytes: {
        Bytes more = wire;
        more.insert(more.end(), kExtraBytes.begin(), kExtraBytes.end());
        link.send(more);
        break;
    }
    case Fault::Delayed:
        later(delayMs, wire);
        break;
    case Fault::LateDuplicate:
        link.send(wire);
        later(delayMs, wire);
        break;
    // With no earlier reply on this transport, the right reply goes at once. Otherwise the old
    // reply goes first and the right one kSecondPartMs later.
    case Fault::StaleReply:
        if (stale.empty()) {
            link.send(wire);
        } else {
            link.send(stale);
            later(kSecondPartMs, wire);
        }
        break;
    // None, BadCrc, Exception, WrongAddress, ShortRead and WrongEcho have already been applied to
    // the bytes, so the reply goes out whole at once.
    default:
        link.send(wire);
        break;
    }
}

void Server::Impl::readPty(Pty& pty) {
    std::array<uint8_t, 512> chunk{};
    for (;;) {
        // The master is non-blocking, so this loop reads until EAGAIN and gathers everything
        // available.
        const ssize_t n = ::read(pty.master, chunk.data(), chunk.size());
        if (n > 0) {
            pty.stream.insert(pty.stream.end(), chunk.begin(), chunk.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        // The line is gone (cannot happen while we hold the slave side open):
        // stop listening rather than spin on it.
        pty.notifier->setEnabled(false);
        log("line closed", "serial", {});
        break;
    }
    std::vector<Bytes> frames;
    Bytes dropped;
    framing::takeRtuRequests(pty.stream, frames, dropped);
    if (!dropped.empty()) log("dropped", "serial", dropped);
    // Each Pty sits behind a unique_ptr in ptys, so this pointer stays valid while the Server
    // lives.
    Pty* target = &pty;
    // The context is the Server, since a serial line has no connection to die with. close stays
    // empty, and the rate is read once for the whole batch.
    const Link link{Framing::Rtu, "serial",
                    &owner,       [this, target](const Bytes& bytes) { writePty(*target, bytes); },
                    {},           lineBaud(pty.slave)};
    for (const Bytes& frame : frames)
        takeFrame(link, frame);
}

void Server::Impl::writePty(Pty& pty, const Bytes& bytes) {
    log("tx", "serial", bytes);
    size_t done = 0;
    while (done < bytes.size()) {
        // Loops over partial writes. EAGAIN from the non-blocking master ends the loop.
        const ssize_t n = ::write(pty.master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Nobody reads the line and its buffer is full: the rest is lost,
            // as on a real line.
            log("line full, lost", "serial", std::span(bytes).subspan(done));
            break;
        }
    }
}

Server::Server(Slave& slave, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this)), slave_(slave) {}

Server::~Server() {
    // Sockets go first, while the state their handlers use is still here.
    for (QTcpServer* listener : impl_->listeners)
        delete listener;
    // Each notifier is deleted before its descriptor is closed.
    for (auto& pty : impl_->ptys) {
        delete pty->notifier;
        // The link is removed only if it still points at this pseudo-terminal, so a link replaced
        // since is left alone. readlink does not terminate the string, hence the explicit length n
        // and the spare byte.
        if (!pty->link.empty()) {
            std::array<char, 512> target{};
            const ssize_t n = ::readlink(pty->link.c_str(), target.data(), target.size() - 1);
            if (n > 0 && std::string(target.data(), static_cast<size_t>(n)) == pty->path)
                ::unlink(pty->link.c_str());
        }
        ::close(pty->master);
        ::close(pty->slave);
    }
}

void Server::addSlave(Slave& slave) {
    // Stored by pointer, so the slave must outlive the Server. Added slaves are tried after the
    // first, in the order added.
    others_.push_back(&slave);
}

Slave* Server::slaveFor(std::span<const uint8_t> pdu, int lineBaud) const {
    // Fewer than two bytes leaves no address and function to match on.
    if (pdu.size() < 2) return nullptr;
    // A broadcast is answered by the first device that hears it alone.
    const auto answers = [&](Slave* s) {
        return s->hears(lineBaud) && (pdu[0] == 0 || pdu[0] == s->address());
    };
    if (answers(&slave_)) return &slave_;
    for (Slave* other : others_)
        if (answers(other)) return other;
    return nullptr;
}

bool Server::sending() const {
    // True while any delayed or later reply part is still pending.
    return *impl_->laterParts > 0;
}

uint16_t Server::listenModbusTcp(uint16_t port, const std::string& host) {
    return impl_->listen(Framing::Mbap, port, host);
}

uint16_t Server::listenRtuOverTcp(uint16_t port, const std::string& host) {
    return impl_->listen(Framing::Rtu, port, host);
}

std::string Server::openPty(const std::string& linkPath) {
    auto pty = std::make_unique<Impl::Pty>();
    // Every failure returns an empty path, with both descriptors closed.
    if (::openpty(&pty->master, &pty->slave, nullptr, nullptr, nullptr) != 0) return "";
    const auto fail = [&pty] {
        ::close(pty->master);
        ::close(pty->slave);
        return std::string();
    };
    std::array<char, 256> name{};
    if (::ptsname_r(pty->master, name.data(), name.size()) != 0) return fail();
    pty->path = name.data();

    // A serial line carries bytes as they are: no echo, no line editing.
    termios tio{};
    if (::tcgetattr(pty->slave, &tio) != 0) return fail();
    ::cfmakeraw(&tio);
    // After raw mode, the master is made non-blocking, which readPty relies on to stop at EAGAIN.
    if (::tcsetattr(pty->slave, TCSANOW, &tio) != 0) return fail();
    ::fcntl(pty->master, F_SETFL, ::fcntl(pty->master, F_GETFL) | O_NONBLOCK);
    ::fcntl(pty->master, F_SETFD, FD_CLOEXEC);
    ::fcntl(pty->slave, F_SETFD, FD_CLOEXEC);

    if (!linkPath.empty()) {
        struct stat st {};
        if (::lstat(linkPath.c_str(), &st) == 0) {
            // An existing path that is not a symlink is kept, and opening fails. An old symlink is
            // replaced.
            if (!S_ISLNK(st.st_mode)) return fail();
            ::unlink(linkPath.c_str());
        }
        if (::symlink(pty->path.c_str(), linkPath.c_str()) != 0) return fail();
        pty->link = linkPath;
    }

    Impl::Pty* raw = pty.get();
    // No parent: the destructor deletes it before closing the master.
    raw->notifier = new QSocketNotifier(raw->master, QSocketNotifier::Read);
    connect(raw->notifier, &QSocketNotifier::activated, this,
            [this, raw] { impl_->readPty(*raw); });
    impl_->ptys.push_back(std::move(pty));
    return raw->path;
}

} // namespace sim
