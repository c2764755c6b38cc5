// The settings store's lock between processes. A lock file that names its
// holder (QLockFile) has to be judged stale once the holder dies, and a
// writer killed while judging leaves yet another lock file behind; a system
// lock cannot outlive its holder, so there is nothing to judge.
#include "platform/registry_lock.h"

#include "platform/registry.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::reg {

namespace {

constexpr auto kRetry = std::chrono::milliseconds(2);

} // namespace

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_); // closing drops the lock
}

int StoreLock::acquire(const QString& lockFile, int waitMs) {
    if (fd_ >= 0) return 0;
    const QByteArray name = QFile::encodeName(lockFile);
    do {
        fd_ = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return WT_REG_IO;

    // The wait sleeps rather than running the event loop: no callback may
    // run in the middle of a write to the store.
    const QDeadlineTimer deadline(waitMs);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool busy = errno == EWOULDBLOCK;
        if (!busy || deadline.hasExpired()) {
            ::close(fd_);
            fd_ = -1;
            return busy ? WT_REG_BUSY : WT_REG_IO;
        }
        std::this_thread::sleep_for(kRetry);
    }
    return 0;
}

} // namespace platform::reg
