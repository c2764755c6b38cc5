// Pauses, the program directory, file checks and the PC clock.
#include "platform/util.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

// platform_io's build says where an installed program's data is. A build of a
// few sources alone (the fuzz targets) has none: its data is beside it.
#ifndef PLOVA_DATA_DIR
#define PLOVA_DATA_DIR "."
#endif

namespace {

std::function<double(double)> delayHook;
std::function<std::tm()> clockSource;
std::string projectDirOverride;
platform::BusyHooks busyHooks;
int busyDepth = 0;

// How often `until` is looked at even when no event woke the loop.
constexpr int kPollMs = 5;
// The event loop's timers have millisecond steps and may fire up to a
// millisecond late: a wait runs the loop until about this close to its end,
// then finishes in short steps on a precise clock.
constexpr auto kFinish = std::chrono::milliseconds(1);
constexpr auto kFinishStep = std::chrono::microseconds(250);

// Seconds to a duration, with negative or NaN as 0 and a ceiling a timer can
// hold (about 24 days).
std::chrono::nanoseconds toDuration(double seconds) {
    if (!(seconds > 0)) return std::chrono::nanoseconds(0);
    constexpr double kMaxSeconds = std::numeric_limits<int>::max() / 1000.0;
    return std::chrono::nanoseconds(static_cast<qint64>(std::min(seconds, kMaxSeconds) * 1e9));
}

std::chrono::nanoseconds remaining(const QDeadlineTimer& end) {
    return std::chrono::nanoseconds(std::max<qint64>(end.remainingTimeNSecs(), 0));
}

double hookedSeconds(double seconds) {
    if (!delayHook) return seconds;
    const auto hook = delayHook; // the hook may replace itself
    return hook(seconds);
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
bool sleepWithoutLoop(const QDeadlineTimer& end, const std::function<bool()>& until) {
    while (!end.hasExpired()) {
        std::this_thread::sleep_for(
            std::min<std::chrono::nanoseconds>(std::chrono::milliseconds(kPollMs), remaining(end)));
        if (until && until()) return true;
    }
    return false;
}

// The last stretch of a wait, to its precise end: events are still dealt
// with between the short steps.
bool finishWait(const QDeadlineTimer& end, const std::function<bool()>& until) {
    for (;;) {
        QCoreApplication::processEvents();
        if (until && until()) return true;
        if (end.hasExpired()) return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::nanoseconds>(kFinishStep, remaining(end)));
    }
}

} // namespace

void Delay(double seconds) {
    const double wait = hookedSeconds(seconds);
    if (wait > 0) platform::waitWithoutInput(wait);
}

int GetProjectDir(std::string& dir) {
    QString path;
    if (!projectDirOverride.empty()) {
        path = QString::fromStdString(projectDirOverride);
    } else {
        // An installed or unpacked package keeps the data in a folder of its
        // own; the build tree keeps it beside the executable.
        const QDir program(QString::fromStdString(platform::executableFolder()));
        const QString data = program.filePath(QStringLiteral(PLOVA_DATA_DIR));
        path = QFileInfo(data).isDir() ? data : program.absolutePath();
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

LocalInstant instantOf(const std::tm& local) {
    const QDateTime t(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                      QTime(local.tm_hour, local.tm_min, local.tm_sec));
    return {t.toSecsSinceEpoch(), t.offsetFromUtc()};
}

int scanDecimal(const std::string& text) {
    // strtoll saturates far beyond int, and the clamp brings it into range.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool delayUntil(double seconds, const std::function<bool()>& until) {
    const double wait = hookedSeconds(seconds);
    if (wait > 0) return waitWithoutInput(wait, until);
    return until && until();
}

bool waitWithoutInput(double seconds, const std::function<bool()>& until) {
    if (until && until()) return true;
    const auto length = toDuration(seconds);
    if (length.count() == 0) {
        // No pause: only what is already pending.
        processEventsWithoutInput();
        return until && until();
    }
    BusyScope busy;
    const QDeadlineTimer end(length, Qt::PreciseTimer);
    if (QCoreApplication::instance() == nullptr) return sleepWithoutLoop(end, until);

    const auto looped = std::chrono::duration_cast<std::chrono::milliseconds>(length - kFinish);
    if (looped.count() > 0) {
        bool timedOut = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, [&timedOut] { timedOut = true; });
        deadline.start(static_cast<int>(looped.count()));
        // Wakes the loop now and then for conditions no event announces.
        QTimer poll;
        if (until) poll.start(kPollMs);
        // `until` is looked at each time the loop has dealt with what woke it.
        while (!timedOut) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (until && until()) return true;
        }
        // A pause that waits for nothing else sleeps the last stretch (at
        // most about a millisecond) in one go, its events just dealt with:
        // every waking costs the GUI thread more than what such a stretch
        // can bring, and what comes meanwhile is dealt with as the wait ends,
        // under its rules (the busy hooks).
        if (!until) {
            std::this_thread::sleep_until(std::chrono::steady_clock::now() + remaining(end));
            return false;
        }
    }
    return finishWait(end, until);
}

void processEventsWithoutInput() {
    if (QCoreApplication::instance() == nullptr) return;
    // The user input among them meets the rules of a wait (the busy hooks),
    // rather than being postponed by Qt to whichever loop looks next.
    BusyScope busy;
    QCoreApplication::processEvents();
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

std::string executableFolder() {
    QString path;
    if (QCoreApplication::instance() != nullptr) {
        path = QCoreApplication::applicationDirPath();
    } else {
        path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        path = path.isEmpty() ? QDir::currentPath() : QFileInfo(path).absolutePath();
    }
    return QDir::cleanPath(path).toStdString();
}

void setProjectDirOverride(const std::string& dir) {
    projectDirOverride = dir;
}

} // namespace platform
