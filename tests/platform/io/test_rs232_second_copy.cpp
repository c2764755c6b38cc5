// A serial port that another process (a second copy of the program) holds:
// the opening here is refused, by any path to the device, says so, and the
// holder keeps its line. A device the user may not open says that.
#include "platform/open_failure.h"
#include "platform/rs232.h"
#include "tests/common/child_process.h"
#include "tests/common/par_pty.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

using plova_test::ChildProcess;

constexpr int kPuertoSegundaCopia = 7;

class PortOfAnotherCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_GE(line_.maestro(), 0);
        device_ = line_.ruta();
        link_ = dir_.filePath("ttyLINK").toStdString();
        ASSERT_TRUE(QFile::link(QString::fromStdString(device_), QString::fromStdString(link_)));
    }
    void TearDown() override { CloseCom(kPuertoSegundaCopia); }

    // What comes back from the port within a second of sending `bytes`.
    std::string echoOf(const std::string& bytes) {
        EXPECT_TRUE(line_.escribir(plova_test::Bytes(bytes.begin(), bytes.end())));
        const plova_test::Bytes got = line_.recibir(bytes.size(), 1000);
        return std::string(got.begin(), got.end());
    }

    QTemporaryDir dir_;
    plova_test::ParPty line_; // the holder's device on the master side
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
        EXPECT_EQ(OpenComConfig(kPuertoSegundaCopia, path, 9600, 2, 8, 1, 4096, 4096),
                  RS232_CANNOT_OPEN);
        EXPECT_EQ(platform::lastOpenFailure().kind, platform::OpenFailureKind::InUse);
        EXPECT_EQ(platform::lastOpenFailure().target, path);
        EXPECT_EQ(CloseCom(kPuertoSegundaCopia), RS232_NOT_OPEN);
        EXPECT_EQ(echoOf("still mine"), "still mine") << "every byte still reaches the holder";
    }

    // A holder killed outright leaves nothing that keeps the port taken.
    holder.kill();
    EXPECT_EQ(OpenComConfig(kPuertoSegundaCopia, link_, 9600, 2, 8, 1, 4096, 4096), 0);
}

// On Debian a serial line belongs to the dialout group: a user outside it
// is refused, and told that it is a matter of permission.
TEST_F(PortOfAnotherCopy, DeviceTheUserMayNotOpenSaysPermissionDenied) {
    ASSERT_EQ(::chmod(device_.c_str(), 0), 0);
    ChildProcess user;
    ASSERT_TRUE(user.start({"open-port-as-user", device_}));
    const std::string expected =
        std::to_string(RS232_CANNOT_OPEN) + ' ' +
        std::to_string(static_cast<int>(platform::OpenFailureKind::PermissionDenied)) + ' ' +
        std::strerror(EACCES);
    EXPECT_EQ(user.readLine(), expected);
}

} // namespace
