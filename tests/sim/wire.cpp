#include "tests/sim/wire.h"

#include "tests/common/espera.h"

namespace simtest {

using plova_test::esperar;

bool TcpClient::connectTo(uint16_t port) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
        const QByteArray data = socket_.readAll();
        received_.insert(received_.end(), data.begin(), data.end());
    });
    socket_.connectToHost("127.0.0.1", port);
    return esperar([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
}

void TcpClient::send(const Bytes& bytes) {
    socket_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    socket_.flush();
}

bool TcpClient::awaitBytes(size_t count) {
    return esperar([this, count] { return received_.size() >= count; });
}

bool TcpClient::awaitClosed() {
    return esperar([this] { return socket_.state() == QAbstractSocket::UnconnectedState; });
}

} // namespace simtest
