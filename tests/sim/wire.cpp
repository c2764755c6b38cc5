#include "tests/sim/wire.h"

#include "link/modbus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

namespace simtest {

Bytes rtu(Bytes pdu) {
    const int length = static_cast<int>(pdu.size());
    pdu.resize(pdu.size() + 2);
    Veko_CalculoCRC_2(pdu.data(), length);
    return pdu;
}

Bytes mbap(uint16_t tid, const Bytes& pdu) {
    Bytes frame = {static_cast<uint8_t>(tid >> 8),  static_cast<uint8_t>(tid & 0xFF), 0, 0, 0,
                   static_cast<uint8_t>(pdu.size())};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string hex(const Bytes& bytes) {
    std::string out;
    char cell[4];
    for (uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        out += cell;
    }
    return out;
}

bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

bool TcpClient::connectTo(uint16_t port) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
        const QByteArray data = socket_.readAll();
        received_.insert(received_.end(), data.begin(), data.end());
    });
    socket_.connectToHost("127.0.0.1", port);
    return waitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
}

void TcpClient::send(const Bytes& bytes) {
    socket_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    socket_.flush();
}

bool TcpClient::awaitBytes(size_t count) {
    return waitFor([this, count] { return received_.size() >= count; });
}

bool TcpClient::awaitClosed() {
    return waitFor([this] { return socket_.state() == QAbstractSocket::UnconnectedState; });
}

} // namespace simtest
