// Test side of the wire: a TCP client on 127.0.0.1 that collects everything
// it receives, waiting on the event loop the simulated device runs on.
#pragma once

#include "tests/common/tramas.h"

#include <QTcpSocket>
#include <cstdint>

namespace simtest {

using plova_test::Bytes;

class TcpClient {
  public:
    bool connectTo(uint16_t port);
    void send(const Bytes& bytes);
    // Waits until at least `count` bytes have arrived.
    bool awaitBytes(size_t count);
    bool awaitClosed();
    const Bytes& received() const { return received_; }

  private:
    QTcpSocket socket_;
    Bytes received_;
};

} // namespace simtest
