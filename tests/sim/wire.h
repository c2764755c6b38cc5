// Test side of the wire: frames written by hand (CRC from the link's routine,
// which its own tests check against published vectors), a TCP client and
// bounded waits on the event loop the simulated device runs on.
#pragma once

#include <QTcpSocket>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;

Bytes rtu(Bytes pdu);                       // pdu + CRC, low byte first
Bytes mbap(uint16_t tid, const Bytes& pdu); // MBAP header (protocol 0) + pdu
Bytes join(std::initializer_list<Bytes> parts);
std::string hex(const Bytes& bytes);

// Runs the event loop until `done` or 10 s; returns `done()`.
bool waitFor(const std::function<bool()>& done);
// Runs the event loop for about `ms`, so the other end takes what was sent.
void settle(int ms);

// A client on 127.0.0.1 that collects everything it receives.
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
