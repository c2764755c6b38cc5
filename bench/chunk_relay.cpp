/*
 * Relays loopback TCP connections to an upstream port on one background thread, passing requests
 * through whole and cutting each reply read into up to chunks_ pieces spaced gap_ apart. The
 * constructor binds the listener and a stop pipe, then starts run(); the destructor writes one
 * byte into the pipe and joins the thread.
 */
#include "bench/chunk_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace bench {
namespace {

void no_delay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool write_all(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

struct Pair {
    int client;
    int server;
};

} // namespace

// A chunks below 1 counts as 1; if any socket, bind, listen, getsockname or pipe step fails, port_
// stays 0 and no thread is started.
ChunkRelay::ChunkRelay(uint16_t upstream, int chunks, std::chrono::microseconds gap)
    : upstream_(upstream), chunks_(std::max(1, chunks)), gap_(gap) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    socklen_t size = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0 ||
        ::pipe2(stop_, O_CLOEXEC) != 0)
        return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

ChunkRelay::~ChunkRelay() {
    if (thread_.joinable()) {
        const char byte = 0;
        // The byte makes the pipe's read end ready, which wakes run()'s poll so that join returns.
        [[maybe_unused]] const ssize_t n = ::write(stop_[1], &byte, 1);
        thread_.join();
    }
    for (int fd : {listener_, stop_[0], stop_[1]})
        if (fd >= 0) ::close(fd);
}

void ChunkRelay::run() {
    std::vector<Pair> pairs;
    std::vector<uint8_t> buffer(4096);
    for (;;) {
        // Index 0 is the stop pipe, 1 the listener, then the client and server of pair i at 2+2i
        // and 3+2i.
        std::vector<pollfd> fds = {{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Pair& p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        // A failed poll, such as one interrupted by a signal, is retried with the same set.
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            // Each accepted client gets its own new upstream connection; if either side fails,
            // both descriptors are closed and the client is dropped.
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in a = loopback(upstream_);
            if (client >= 0 && server >= 0 &&
                ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
                no_delay(client);
                no_delay(server);
                pairs.push_back({client, server});
            } else {
                if (client >= 0) ::close(client);
                if (server >= 0) ::close(server);
            }
        }
        std::vector<Pair> open;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const Pair& p = pairs[i];
            bool alive = true;
            if (fds[2 + 2 * i].revents) { // a request: through whole
                const ssize_t n = ::read(p.client, buffer.data(), buffer.size());
                alive = n > 0 && write_all(p.server, buffer.data(), static_cast<size_t>(n));
            }
            if (alive && fds[3 + 2 * i].revents) { // a reply: in chunks
                const ssize_t n = ::read(p.server, buffer.data(), buffer.size());
                alive = n > 0;
                const size_t total = alive ? static_cast<size_t>(n) : 0;
                // Never more parts than bytes, so each part carries at least one byte.
                const size_t parts = std::min<size_t>(static_cast<size_t>(chunks_), total);
                size_t sent = 0;
                for (size_t k = 0; alive && k < parts; ++k) {
                    // The gap sleeps the whole relay thread, so every other pair waits too.
                    if (k > 0) std::this_thread::sleep_for(gap_);
                    // Split points are spread evenly: 10 bytes in 3 parts end at 3, 6 and 10,
                    // giving parts of 3, 3 and 4 bytes.
                    const size_t end = total * (k + 1) / parts;
                    alive = write_all(p.client, buffer.data() + sent, end - sent);
                    sent = end;
                }
            }
            if (alive) {
                open.push_back(p);
            } else {
                ::close(p.client);
                ::close(p.server);
            }
        }
        pairs = std::move(open);
    }
    // On stop, the pairs still open are closed here; the destructor closes the listener and the
    // pipe.
    for (const Pair& p : pairs) {
        ::close(p.client);
        ::close(p.server);
    }
}

} // namespace bench
