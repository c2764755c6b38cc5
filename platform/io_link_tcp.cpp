// TCP client conversations over QTcpSocket, inside the serial and TCP
// module, with their events delivered to the conversation's callback on the
// GUI thread.
//
// A callback never runs inside itself: an event that comes while the
// conversation's callback is running (it may wait in a local loop) is
// delivered after it returns. Each call of the callback is one event; when
// bytes are still unread after a data-ready callback that read some, another
// data-ready follows on a later turn of the event loop, so a callback that
// reads a bounded amount never strands data. The disconnect event comes
// once, after the data that arrived before it has been offered.
#include "platform/io_link_module.h"
#include "platform/tcp.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTcpSocket>

#include <algorithm>
#include <map>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#endif

namespace {

constexpr int kDefaultTimeoutMs = 5000;

struct Conversation {
    QPointer<QTcpSocket> socket; // owned by the application object
    tcpFuncPtr callback = nullptr;
    void* callbackData = nullptr;
    bool inCallback = false;
    bool turnQueued = false;
    bool peerClosed = false;
    bool disconnectDelivered = false;
    // The last data-ready callback read nothing: no more data-ready until
    // new bytes come, or an idle callback would be called without end.
    bool stalled = false;
    qint64 readInCallback = 0;
    bool arrivedInCallback = false;
};

std::map<unsigned, std::unique_ptr<Conversation>> conversations;
unsigned lastHandle = 0;

Conversation* find(unsigned handle) {
    const auto found = conversations.find(handle);
    return found == conversations.end() ? nullptr : found->second.get();
}

unsigned newHandle() {
    do {
        ++lastHandle;
    } while (lastHandle == 0 || find(lastHandle) != nullptr);
    return lastHandle;
}

int boundedTimeout(int timeoutMs) {
    return timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs;
}

bool dataToOffer(const Conversation& conv) {
    return conv.socket != nullptr && conv.socket->bytesAvailable() > 0 && !conv.stalled;
}

bool hasEvent(const Conversation& conv) {
    return dataToOffer(conv) || (conv.peerClosed && !conv.disconnectDelivered);
}

void deliver(unsigned handle);

// Delivers the conversation's next event on a later turn of the event loop.
void queueTurn(unsigned handle) {
    Conversation* conv = find(handle);
    if (conv == nullptr || conv->turnQueued) return;
    conv->turnQueued = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [handle] {
            if (Conversation* c = find(handle)) c->turnQueued = false;
            deliver(handle);
        },
        Qt::QueuedConnection);
}

// Runs the callback for one event: data ready while there are bytes the
// callback has not given up on, else the disconnect, once.
void deliver(unsigned handle) {
    Conversation* conv = find(handle);
    // An event that comes during the callback is looked at once it returns.
    if (conv == nullptr || conv->inCallback || conv->callback == nullptr) return;
    if (!hasEvent(*conv)) return;
    const bool dataReady = dataToOffer(*conv);
    if (!dataReady) conv->disconnectDelivered = true;

    conv->inCallback = true;
    conv->readInCallback = 0;
    conv->arrivedInCallback = false;
    conv->callback(handle, dataReady ? TCP_DATAREADY : TCP_DISCONNECT, 0, conv->callbackData);
    conv = find(handle); // the callback may have ended the conversation
    if (conv == nullptr) return;
    conv->inCallback = false;
    if (dataReady) conv->stalled = conv->readInCallback == 0 && !conv->arrivedInCallback;
    if (hasEvent(*conv)) queueTurn(handle);
}

void onReadyRead(unsigned handle) {
    Conversation* conv = find(handle);
    // A socket still open when the application object goes is deleted with
    // it and signals on the way out; nothing of the program may run by then.
    if (conv == nullptr || QCoreApplication::closingDown()) return;
    conv->stalled = false; // new bytes: offer them
    if (conv->inCallback) conv->arrivedInCallback = true;
    deliver(handle);
}

void onPeerClosed(unsigned handle) {
    Conversation* conv = find(handle);
    if (conv == nullptr || QCoreApplication::closingDown()) return;
    conv->peerClosed = true;
    deliver(handle);
}

platform::OpenFailureKind failureKind(QAbstractSocket::SocketError error) {
    using platform::OpenFailureKind;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return OpenFailureKind::ConnectionRefused;
    case QAbstractSocket::HostNotFoundError:
        return OpenFailureKind::HostNotFound;
    case QAbstractSocket::NetworkError: // no route to the network or the host
        return OpenFailureKind::NoRoute;
    case QAbstractSocket::SocketTimeoutError:
        return OpenFailureKind::TimedOut;
    default:
        return OpenFailureKind::Other;
    }
}

// Hands the bytes to the system directly when nothing is queued before them:
// a write through the socket's buffer switches its write notifier on and
// off, and each switch wakes the event loop, two wakings an exchange.
// Returns the count taken (0 when the system took none, or reported an
// error for the queued path to meet and report).
qint64 writeDirect(QTcpSocket& socket, const void* data, int count) {
#ifdef Q_OS_UNIX
    if (socket.bytesToWrite() > 0 || socket.socketDescriptor() < 0) return 0;
    for (;;) {
        const ssize_t n = ::send(static_cast<int>(socket.socketDescriptor()), data,
                                 static_cast<size_t>(count), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) return n;
        if (errno != EINTR) return 0;
    }
#else
    Q_UNUSED(socket);
    Q_UNUSED(data);
    Q_UNUSED(count);
    return 0;
#endif
}

QTcpSocket* connectedSocket(unsigned handle) {
    Conversation* conv = find(handle);
    return conv == nullptr ? nullptr : conv->socket.data();
}

} // namespace

namespace platform::io_link_module {

int connectToTCPServer(unsigned* handle, unsigned port, const std::string& hostName,
                       tcpFuncPtr callback, void* callbackData, int timeoutMs) {
    openFailure() = {};
    // What was asked for, before any redirect of the tests.
    const std::string target = hostName + ':' + std::to_string(port);
    if (handle == nullptr || port == 0 || port > 0xFFFF || hostName.empty())
        return openRefused(TCP_CONNECT_FAILED, OpenFailureKind::InvalidArgument, target);

    auto* socket = new QTcpSocket(QCoreApplication::instance());
    bool failed = false;
    const auto watch = QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                                        [&failed] { failed = true; });
    socket->connectToHost(QString::fromStdString(hostName),
                          static_cast<quint16>(host().tcpPort(port)));
    const QPointer<QTcpSocket> guard(socket);
    waitWithoutInput(boundedTimeout(timeoutMs) / 1000.0, [&] {
        return failed || !guard || guard->state() == QAbstractSocket::ConnectedState;
    });
    if (guard == nullptr) return openRefused(TCP_CONNECT_FAILED, OpenFailureKind::Other, target);
    QObject::disconnect(watch);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        const int result = failed ? TCP_CONNECT_FAILED : TCP_TIMEOUT;
        const OpenFailureKind kind =
            failed ? failureKind(socket->error()) : OpenFailureKind::TimedOut;
        const std::string text = failed ? socket->errorString().toStdString() : std::string();
        socket->abort();
        socket->deleteLater();
        return openRefused(result, kind, target, text);
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    const unsigned id = newHandle();
    auto conv = std::make_unique<Conversation>();
    conv->socket = socket;
    conv->callback = callback;
    conv->callbackData = callbackData;
    conversations[id] = std::move(conv);
    QObject::connect(socket, &QIODevice::readyRead, socket, [id] { onReadyRead(id); });
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, [id] { onPeerClosed(id); });
    *handle = id;
    // Bytes that came with the connection would wait for a readyRead that
    // is not coming again.
    if (socket->bytesAvailable() > 0) queueTurn(id);
    return 0;
}

int disconnectFromTCPServer(unsigned handle) {
    const auto found = conversations.find(handle);
    if (found == conversations.end()) return TCP_INVALID_HANDLE;
    const QPointer<QTcpSocket> socket = found->second->socket;
    conversations.erase(found); // the handle is void from here on
    if (socket != nullptr) {
        socket->abort();       // its signals find no conversation any more
        socket->deleteLater(); // its signal may be on the call stack
    }
    return 0;
}

int clientTCPWrite(unsigned handle, const void* data, int count, int timeoutMs) {
    QTcpSocket* socket = connectedSocket(handle);
    if (socket == nullptr) return TCP_INVALID_HANDLE;
    if (count < 0 || (count > 0 && data == nullptr)) return TCP_IO_ERROR;
    if (socket->state() != QAbstractSocket::ConnectedState) return TCP_IO_ERROR;
    if (count == 0) return 0;

    const qint64 direct = writeDirect(*socket, data, count);
    if (direct == count) return count;
    const qint64 rest = socket->write(static_cast<const char*>(data) + direct, count - direct);
    if (rest < 0) return direct > 0 ? static_cast<int>(direct) : TCP_IO_ERROR;
    const qint64 queued = direct + rest;
    socket->flush(); // most writes leave at once, without a wait
    const QPointer<QTcpSocket> guard(socket);
    waitWithoutInput(boundedTimeout(timeoutMs) / 1000.0, [guard] {
        return !guard || guard->bytesToWrite() == 0 ||
               guard->state() != QAbstractSocket::ConnectedState;
    });
    if (guard == nullptr || connectedSocket(handle) != socket) return TCP_IO_ERROR;
    const qint64 sent = queued - socket->bytesToWrite();
    if (sent < queued && socket->state() != QAbstractSocket::ConnectedState) return TCP_IO_ERROR;
    return static_cast<int>(sent);
}

int clientTCPRead(unsigned handle, void* buffer, int count, int timeoutMs) {
    QTcpSocket* socket = connectedSocket(handle);
    if (socket == nullptr) return TCP_INVALID_HANDLE;
    if (count < 0 || (count > 0 && buffer == nullptr)) return TCP_IO_ERROR;
    if (count == 0) return 0;

    if (timeoutMs > 0 && socket->bytesAvailable() == 0) {
        const QPointer<QTcpSocket> guard(socket);
        waitWithoutInput(timeoutMs / 1000.0, [guard] {
            return !guard || guard->bytesAvailable() > 0 ||
                   guard->state() != QAbstractSocket::ConnectedState;
        });
        if (guard == nullptr || connectedSocket(handle) != socket) return TCP_IO_ERROR;
    }
    if (socket->bytesAvailable() == 0)
        return socket->state() == QAbstractSocket::ConnectedState ? 0 : TCP_IO_ERROR;
    const qint64 got = socket->read(static_cast<char*>(buffer), count);
    if (got < 0) return TCP_IO_ERROR;
    find(handle)->readInCallback += got;
    return static_cast<int>(got);
}

int waitForTCPData(unsigned handle, int timeoutMs) {
    QTcpSocket* socket = connectedSocket(handle);
    if (socket == nullptr) return TCP_INVALID_HANDLE;
    Conversation* conv = find(handle);
    // The callback is not run inside itself: what comes meanwhile is the
    // event loop's to deliver once it returns.
    if (conv->inCallback) return 0;
    // Bytes already taken in, or a close not yet told, go to the callback now.
    if (hasEvent(*conv)) {
        deliver(handle);
        return 1;
    }
    if (socket->state() != QAbstractSocket::ConnectedState) return 0;
    const QPointer<QTcpSocket> guard(socket);
    // Qt reads the socket and signals within the call: readyRead (and a
    // close) reach the conversation's callback as they would from the loop.
    const bool came = socket->waitForReadyRead(std::max(timeoutMs, 0));
    if (guard == nullptr || connectedSocket(handle) != socket) return TCP_IO_ERROR;
    return came || socket->state() != QAbstractSocket::ConnectedState ? 1 : 0;
}

} // namespace platform::io_link_module
