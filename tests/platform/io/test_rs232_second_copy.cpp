// A serial port that another process (a second copy of the program) holds:
// the opening here is refused, by any path to the device, and the holder
// keeps its line.
#include "platform/rs232.h"
#include "tests/common/child_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

using plova_test::ChildProcess;

constexpr int kPort = 7;

class PortOfAnotherCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        char name[256] = {};
        ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        device_ = name;
        termios tio{};
        ASSERT_EQ(::tcgetattr(master_, &tio), 0);
        ::cfmakeraw(&tio);
        ASSERT_EQ(::tcsetattr(master_, TCSANOW, &tio), 0);
        link_ = dir_.filePath("ttyLINK").toStdString();
        ASSERT_TRUE(QFile::link(QString::fromStdString(device_), QString::fromStdString(link_)));
    }
    void TearDown() override {
        CloseCom(kPort);
        ::close(slave_);
        ::close(master_);
    }

    // What comes back from the port within a second of sending `bytes`.
    std::string echoOf(const std::string& bytes) {
        EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        std::string got;
        const QDeadlineTimer deadline(1000);
        while (got.size() < bytes.size() && !deadline.hasExpired()) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(deadline.remainingTime())) <= 0) break;
            char chunk[64];
            const auto n = ::read(master_, chunk, sizeof chunk);
            if (n <= 0) break;
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }

    QTemporaryDir dir_;
    int master_ = -1;
    int slave_ = -1;
    std::string device_;
    std::string link_; // the same device by another name
};

TEST_F(PortOfAnotherCopy, IsRefusedByEveryPathAndStaysWithItsHolder) {
    ChildProcess holder;
    ASSERT_TRUE(holder.start({"hold-port", device_}));
    ASSERT_EQ(holder.readLine(), "0") << "the first copy opens the port";
    ASSERT_EQ(echoOf("first"), "first");

    for (const std::string& path : {device_, link_}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(OpenComConfig(kPort, path, 9600, 2, 8, 1, 4096, 4096), RS232_CANNOT_OPEN);
        EXPECT_EQ(CloseCom(kPort), RS232_NOT_OPEN);
        EXPECT_EQ(echoOf("still mine"), "still mine") << "every byte still reaches the holder";
    }

    // A holder killed outright leaves nothing that keeps the port taken.
    holder.kill();
    EXPECT_EQ(OpenComConfig(kPort, link_, 9600, 2, 8, 1, 4096, 4096), 0);
}

} // namespace
