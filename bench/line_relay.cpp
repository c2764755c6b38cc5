// bench_line: a serial line of a given baud rate, emulated between two
// pseudo-terminals. Each byte is held for its time on the wire (11 bit times:
// start bit, 8 data bits, parity, stop bit) and bytes queue behind each other
// as on a real line, in each direction on its own.
//
//   bench_line DEVICE LINKPATH BAUD
//   bench_line DEVICE LINKPATH follow
//
// DEVICE is the device's side (plova-sim's pseudo-terminal); the program's
// side is a new pseudo-terminal linked at LINKPATH. Prints "ready" once the
// link is there; SIGTERM or SIGINT ends it and removes the link.
//
// With "follow" the line runs at the rate the program set on its side, read
// as bytes come, and that rate is set on the device's side too, so that a
// simulated device listening at one rate hears only what is sent at it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>

namespace {

volatile sig_atomic_t stopping = 0;

void on_signal(int) {
    stopping = 1;
}

int64_t now_ns() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool make_raw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// The rate a terminal is set to, in baud (0: none of the usual ones).
long line_rate(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return 0;
    switch (::cfgetospeed(&tio)) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    default:
        return 0;
    }
}

// Sets the rate of `from` on `to`.
void set_rate(int to, int from) {
    termios source{}, tio{};
    if (::tcgetattr(from, &source) != 0 || ::tcgetattr(to, &tio) != 0) return;
    ::cfsetispeed(&tio, ::cfgetispeed(&source));
    ::cfsetospeed(&tio, ::cfgetospeed(&source));
    ::tcsetattr(to, TCSANOW, &tio);
}

// One direction of the line.
struct Direction {
    Direction(int from_fd, int to_fd) : from(from_fd), to(to_fd) {}
    int from;
    int to;
    int64_t free_at = 0; // when the line is done with the last byte queued
    struct Byte {
        uint8_t value;
        int64_t due;
    };
    std::deque<Byte> queue;

    void take(int64_t byte_ns) {
        uint8_t buffer[512];
        for (;;) {
            const ssize_t n = ::read(from, buffer, sizeof buffer);
            if (n <= 0) return;
            const int64_t now = now_ns();
            for (ssize_t i = 0; i < n; ++i) {
                const int64_t start = free_at > now ? free_at : now;
                free_at = start + byte_ns;
                queue.push_back({buffer[i], free_at});
            }
        }
    }
    void deliver(int64_t now) {
        uint8_t buffer[512];
        size_t n = 0;
        while (!queue.empty() && queue.front().due <= now && n < sizeof buffer) {
            buffer[n++] = queue.front().value;
            queue.pop_front();
        }
        size_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(to, buffer + done, n - done);
            if (w > 0)
                done += static_cast<size_t>(w);
            else if (!(w < 0 && (errno == EINTR || errno == EAGAIN)))
                break;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_line DEVICE LINKPATH BAUD|follow\n");
        return 2;
    }
    const bool follow = std::string(argv[3]) == "follow";
    const long baud = follow ? 9600 : std::atol(argv[3]);
    if (baud <= 0) return 2;
    int64_t byte_ns = 11 * 1000000000LL / baud;
    long device_rate = 0;                     // follow: the rate last set on the device's side
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0); // wake on time, not up to 50 µs late

    const int device = ::open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int master = -1, slave = -1;
    if (device < 0 || !make_raw(device) || ::openpty(&master, &slave, nullptr, nullptr, nullptr)) {
        std::fprintf(stderr, "bench_line: cannot open %s or a pseudo-terminal\n", argv[1]);
        return 1;
    }
    make_raw(slave); // kept open, so the master never reads a hang-up between users
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    const std::string link = argv[2];
    ::unlink(link.c_str());
    if (::symlink(::ptsname(master), link.c_str()) != 0) {
        std::fprintf(stderr, "bench_line: cannot link %s\n", link.c_str());
        return 1;
    }

    sigset_t blocked, during_wait;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    ::sigprocmask(SIG_BLOCK, &blocked, &during_wait);
    struct sigaction action {};
    action.sa_handler = on_signal;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);

    Direction out(master, device);  // program -> device
    Direction back(device, master); // device -> program
    while (!stopping) {
        int64_t next = -1;
        for (const Direction* d : {&out, &back})
            if (!d->queue.empty() && (next < 0 || d->queue.front().due < next))
                next = d->queue.front().due;
        timespec wait{};
        timespec* timeout = nullptr;
        if (next >= 0) {
            const int64_t left = next - now_ns();
            wait.tv_sec = left > 0 ? left / 1000000000 : 0;
            wait.tv_nsec = left > 0 ? left % 1000000000 : 0;
            timeout = &wait;
        }
        pollfd fds[2] = {{master, POLLIN, 0}, {device, POLLIN, 0}};
        ::ppoll(fds, 2, timeout, &during_wait);
        constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;
        if (((fds[0].revents | fds[1].revents) & kGone) &&
            !((fds[0].revents | fds[1].revents) & POLLIN))
            break; // a side has gone for good
        if (follow && (fds[0].revents & POLLIN)) {
            const long rate = line_rate(slave);
            if (rate > 0 && rate != device_rate) {
                device_rate = rate;
                byte_ns = 11 * 1000000000LL / rate;
                set_rate(device, slave);
            }
        }
        if (fds[0].revents & POLLIN) out.take(byte_ns);
        if (fds[1].revents & POLLIN) back.take(byte_ns);
        const int64_t now = now_ns();
        out.deliver(now);
        back.deliver(now);
    }
    ::unlink(link.c_str());
    return 0;
}
