// Several simulated devices on one serial line, each listening at its own
// baud rate: a request reaches only the devices at the rate the program set
// on its side of the pseudo-terminal, broadcasts included.
#include "sim/sim.h"
#include "tests/common/espera.h"
#include "tests/common/tramas.h"

#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace plova_test;

// The program's side of the line, opened and set as a serial port is.
class RateLine {
  public:
    explicit RateLine(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~RateLine() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool setRate(speed_t speed) {
        termios tio{};
        if (::tcgetattr(fd_, &tio) != 0) return false;
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        return ::tcsetattr(fd_, TCSANOW, &tio) == 0;
    }
    // Sends `request` and collects what comes back within `ms`.
    Bytes exchange(const Bytes& request, int ms) {
        EXPECT_EQ(::write(fd_, request.data(), request.size()),
                  static_cast<ssize_t>(request.size()));
        Bytes got;
        esperar(
            [&] {
                std::array<uint8_t, 256> chunk{};
                const ssize_t n = ::read(fd_, chunk.data(), chunk.size());
                if (n > 0) got.insert(got.end(), chunk.begin(), chunk.begin() + n);
                return false;
            },
            ms);
        return got;
    }
    bool open() const { return fd_ >= 0; }

  private:
    int fd_;
};

Bytes readIdentity(uint8_t address) {
    return con_crc({address, 0x03, 0x00, 0x02, 0x00, 0x01});
}
Bytes identityReply(uint8_t address) {
    return con_crc({address, 0x03, 0x02, 0x00, address});
}

TEST(DevicesAtTheirRates, EachAnswersOnlyAtItsOwnRate) {
    sim::DeviceModel m5, m17, m30, mAny;
    sim::Slave s5{m5, 5}, s17{m17, 17}, s30{m30, 30}, any{mAny, 40};
    s5.setBaud(9600);
    s17.setBaud(2400);
    s30.setBaud(9600);
    sim::Server server{s17};
    for (sim::Slave* s : {&s5, &s30, &any})
        server.addSlave(*s);
    const std::string path = server.openPty();
    ASSERT_FALSE(path.empty());
    RateLine line(path);
    ASSERT_TRUE(line.open());

    const struct {
        const char* what;
        speed_t rate;
        uint8_t address;
        Bytes reply; // empty: silence
    } rows[] = {
        {"5 at its rate", B9600, 5, identityReply(5)},
        {"30 at its rate", B9600, 30, identityReply(30)},
        {"17 not at 9600", B9600, 17, {}},
        {"17 at its rate", B2400, 17, identityReply(17)},
        {"5 not at 2400", B2400, 5, {}},
        {"nobody at 4800", B4800, 5, {}},
        {"a device without a rate at any", B1200, 40, identityReply(40)},
        // Address 0: the first device given that hears the rate answers it.
        {"broadcast at 2400", B2400, 0, identityReply(17)},
        {"broadcast at 9600", B9600, 0, identityReply(5)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(line.setRate(r.rate));
        server.clearRequests();
        // A silence is waited for as long as a reply gets to come.
        EXPECT_EQ(hex(line.exchange(readIdentity(r.address), 300)), hex(r.reply));
        EXPECT_EQ(server.requests().size(), 1u) << "the request reached the line";
    }
}

} // namespace
