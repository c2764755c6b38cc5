// Private to platform_io: the lock that makes writes to the settings store
// from several processes take turns.
#pragma once

#include <QString>

namespace platform::reg {

// A system lock (flock) on a lock file beside the store, held while the
// object lives. The system drops it when its holder ends, killed or not, so
// a lock is never left behind; the lock file itself stays, empty, for the
// next write.
class StoreLock {
  public:
    StoreLock() = default;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

    // Takes the lock of `lockFile`, creating the file when missing and
    // retrying every few milliseconds for at most `waitMs`. Returns 0;
    // WT_REG_IO when the lock file cannot be opened (a folder without write
    // permission) or locked at all; WT_REG_BUSY when another holder kept it
    // for the whole wait.
    int acquire(const QString& lockFile, int waitMs);

  private:
    int fd_ = -1;
};

} // namespace platform::reg
