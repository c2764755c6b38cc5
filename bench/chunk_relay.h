// A loopback TCP relay that hands each reply of the server behind it on in
// several chunks, a little apart, as a slow network or a device with a small
// send buffer would. Requests go through whole. Runs on a thread of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace bench {

class ChunkRelay {
  public:
    // Listens on 127.0.0.1 (port() tells where) and relays every connection
    // to 127.0.0.1:upstream, replies cut into `chunks` parts `gap` apart.
    ChunkRelay(uint16_t upstream, int chunks, std::chrono::microseconds gap);
    ~ChunkRelay();
    ChunkRelay(const ChunkRelay&) = delete;
    ChunkRelay& operator=(const ChunkRelay&) = delete;

    uint16_t port() const { return port_; }

  private:
    void run();

    uint16_t upstream_;
    int chunks_;
    std::chrono::microseconds gap_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread thread_;
};

} // namespace bench
