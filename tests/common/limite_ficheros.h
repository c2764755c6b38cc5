// A full disk for this process, as far as the settings store can tell: while
// a LimiteFicheros lives, no file may grow past a few bytes (RLIMIT_FSIZE),
// so every write of the store fails the way it does on a full disk, even for
// root. Reading is unaffected.
#pragma once

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace plova_test {

class LimiteFicheros {
  public:
    explicit LimiteFicheros(rlim_t bytes = 16) {
        // Past the limit a write fails with EFBIG instead of ending the process.
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &antes_), 0);
        rlimit limite = antes_;
        limite.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    }
    ~LimiteFicheros() {
        ::setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }
    LimiteFicheros(const LimiteFicheros&) = delete;
    LimiteFicheros& operator=(const LimiteFicheros&) = delete;

  private:
    rlimit antes_{};
    void (*senal_)(int) = SIG_DFL;
};

} // namespace plova_test
