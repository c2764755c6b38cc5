// What the benchmark programs share: medians, the table rows they print, and
// the simulated device run as a process of its own.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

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

} // namespace bench
