// What the benchmark programs share: medians, the table rows they print, and
// the simulated device run as a process of its own.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A TCP connection to 127.0.0.1:`port` with Nagle's delay off, as a master
// would have it; -1 when it cannot be made.
inline int connect_loopback(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// A duration in a unit that keeps three significant digits readable.
inline std::string duration(double seconds) {
    char text[32];
    if (seconds < 1e-3)
        std::snprintf(text, sizeof text, "%.0f µs", seconds * 1e6);
    else if (seconds < 1.0)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

inline std::string ratio(double ours, double reference) {
    char text[32];
    if (reference <= 0) return "-";
    const double r = ours / reference;
    std::snprintf(text, sizeof text, r < 10 ? "%.3f×" : "%.0f×", r);
    return text;
}

// One row of the table bench/run prints.
inline void row(const std::string& figure, const std::string& ours, const std::string& reference,
                const std::string& ratio_text, const std::string& goal) {
    std::printf("| %s | %s | %s | %s | %s |\n", figure.c_str(), ours.c_str(), reference.c_str(),
                ratio_text.c_str(), goal.c_str());
    std::fflush(stdout);
}

// plova-sim, the simulated device, as a separate process (so every wake-up
// on data is a real one), started with `arguments`; it prints where it
// serves, which is read back here.
class Device {
  public:
    explicit Device(const QStringList& arguments) {
        process_.setProgram(QCoreApplication::applicationDirPath() + "/plova-sim");
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(5000)) return;
        int expected = 0;
        for (const QString& a : arguments)
            expected += a == "--pty" || a == "--tcp" || a == "--rtu-tcp";
        for (int lines = 0; lines < expected;) {
            if (!process_.canReadLine() && !process_.waitForReadyRead(5000)) return;
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                ++lines;
                if (line.startsWith("serial: "))
                    pty = line.section(' ', 1, 1).toStdString();
                else if (line.startsWith("modbus-tcp: "))
                    mbap = static_cast<uint16_t>(line.section(':', -1).toUInt());
                else if (line.startsWith("rtu-over-tcp: "))
                    rtu = static_cast<uint16_t>(line.section(':', -1).toUInt());
            }
        }
        ready_ = true;
    }
    ~Device() {
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(1000);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool ready() const { return ready_; }
    std::string pty;   // the pseudo-terminal's slave side
    uint16_t mbap = 0; // Modbus TCP port on 127.0.0.1
    uint16_t rtu = 0;  // RTU over TCP port on 127.0.0.1

  private:
    QProcess process_;
    bool ready_ = false;
};

// bench_floor_server, the least a device can do on 127.0.0.1 (floor_server.c),
// as a process of its own: `framing` is "mbap" or "rtu".
class FloorServer {
  public:
    explicit FloorServer(const char* framing) {
        process_.setProgram(QCoreApplication::applicationDirPath() + "/bench_floor_server");
        process_.setArguments({QString::fromLatin1(framing)});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(5000)) return;
        const QString line = next_line();
        if (line.startsWith("port ")) port_ = static_cast<uint16_t>(line.section(' ', 1).toUInt());
    }
    ~FloorServer() {
        process_.kill();
        process_.waitForFinished(3000);
    }
    FloorServer(const FloorServer&) = delete;
    FloorServer& operator=(const FloorServer&) = delete;

    uint16_t port() const { return port_; }
    // After a connection to it closed: the microseconds from each reply it
    // sent to the next request's first byte.
    std::vector<double> gaps() {
        std::vector<double> out;
        const QString line = next_line();
        if (!line.startsWith("gaps")) return out;
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < fields.size(); ++i)
            out.push_back(fields[i].toDouble());
        return out;
    }

  private:
    QString next_line() {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(10000)) return {};
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    QProcess process_;
    uint16_t port_ = 0;
};

} // namespace bench
