// Pauses, the program directory, file checks and the PC clock.
#include "platform/util.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace {

std::function<double(double)> delayHook;
std::function<std::tm()> clockSource;
std::string projectDirOverride;
platform::BusyHooks busyHooks;
int busyDepth = 0;

// How often `until` is looked at even when no event woke the loop.
constexpr int kPollMs = 5;

// Seconds to whole milliseconds, with negative or NaN as 0 and a ceiling a
// timer can hold (about 24 days).
qint64 toMilliseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    const double ms = std::ceil(seconds * 1000.0);
    constexpr double kMax = std::numeric_limits<int>::max();
    return static_cast<qint64>(ms > kMax ? kMax : ms);
}

// The busy indication is switched on by the outermost wait only; the hooks
// that switched it on also switch it off, even if they are replaced meanwhile.
class BusyScope {
  public:
    BusyScope() {
        if (busyDepth++ == 0) {
            hooks_ = busyHooks;
            if (hooks_.enter) hooks_.enter();
        }
    }
    ~BusyScope() {
        if (--busyDepth == 0 && hooks_.leave) hooks_.leave();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    platform::BusyHooks hooks_;
};

// Without an application object there is no event loop to run: sleep in
// short steps so `until` is still honoured.
bool sleepWithoutLoop(qint64 ms, const std::function<bool()>& until) {
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        const qint64 step = std::min<qint64>(kPollMs, deadline.remainingTime());
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
        if (until && until()) return true;
    }
    return false;
}

} // namespace

void Delay(double seconds) {
    double wait = seconds;
    if (delayHook) {
        const auto hook = delayHook; // the hook may replace itself
        wait = hook(seconds);
    }
    if (wait > 0) platform::waitWithoutInput(wait);
}

int GetProjectDir(std::string& dir) {
    QString path;
    if (!projectDirOverride.empty()) {
        path = QString::fromStdString(projectDirOverride);
    } else if (QCoreApplication::instance() != nullptr) {
        path = QCoreApplication::applicationDirPath();
    } else {
        path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        path = path.isEmpty() ? QDir::currentPath() : QFileInfo(path).absolutePath();
    }
    path = QDir::toNativeSeparators(QDir::cleanPath(path));
    // cleanPath leaves no trailing separator except on a root ("/", "C:/").
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    dir = path.toStdString();
    return 0;
}

int FileExists(const std::string& path, long* size) {
    const QFileInfo info(QString::fromStdString(path));
    if (path.empty() || !info.isFile()) {
        if (size != nullptr) *size = -1;
        return 0;
    }
    if (size != nullptr) *size = static_cast<long>(info.size());
    return 1;
}

namespace platform {

std::tm localNow() {
    if (clockSource) return clockSource();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

bool waitWithoutInput(double seconds, const std::function<bool()>& until) {
    if (until && until()) return true;
    const qint64 ms = toMilliseconds(seconds);
    constexpr auto kFlags = QEventLoop::ExcludeUserInputEvents;
    if (ms == 0) {
        // No pause: only what is already pending, too short for a busy cursor.
        if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(kFlags);
        return until && until();
    }
    BusyScope busy;
    if (QCoreApplication::instance() == nullptr) return sleepWithoutLoop(ms, until);

    QEventLoop loop;
    bool untilEnded = false;
    const auto check = [&] {
        if (!untilEnded && until && until()) {
            untilEnded = true;
            loop.quit();
        }
    };
    // The dispatcher announces each time it has dealt with what woke it and
    // is about to sleep: the earliest moment to look at `until` again. The
    // poll timer covers conditions no event announces.
    QMetaObject::Connection settled;
    if (until) {
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            settled =
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, check);
    }
    QTimer poll;
    if (until) {
        QObject::connect(&poll, &QTimer::timeout, &loop, check);
        poll.start(kPollMs);
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(static_cast<int>(ms));

    loop.exec(kFlags);
    QObject::disconnect(settled);
    return untilEnded;
}

void setBusyHooks(BusyHooks hooks) {
    busyHooks = std::move(hooks);
}

void setDelayHook(std::function<double(double)> hook) {
    delayHook = std::move(hook);
}

void setClockSource(std::function<std::tm()> clock) {
    clockSource = std::move(clock);
}

void setProjectDirOverride(const std::string& dir) {
    projectDirOverride = dir;
}

} // namespace platform
