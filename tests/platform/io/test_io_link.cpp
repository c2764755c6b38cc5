// The serial and TCP module that platform_io loads on first use: when it
// cannot be loaded, every operation fails as an opening that fails, the reason
// is told once on standard error, and nothing crashes; given back, it works.
#include "platform/io_link_loader.h"
#include "platform/open_failure.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/tcp.h"
#include "tests/platform/io/io_test_files.h"

#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

constexpr int kPuertoModulo = 7;

// Standard error into a file while it lives.
class StderrToFile {
  public:
    explicit StderrToFile(const QString& path) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
    }
    ~StderrToFile() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

  private:
    int saved_ = -1;
};

class IoLinkModule : public ::testing::Test {
  protected:
    QTemporaryDir dir_;
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::setRegistryFileOverride(dir_.filePath("registry.reg").toStdString());
    }
    void TearDown() override {
        platform::setIoLinkModulePath("");
        platform::setRegistryFileOverride("");
    }
};

TEST_F(IoLinkModule, UnloadableModuleFailsEveryOperationAndSaysWhyOnce) {
    const QString notALibrary = dir_.filePath("not_a_library.so");
    io_test::writeFile(notALibrary, "plain text\n");
    for (const QString& path : {dir_.filePath("missing.so"), notALibrary}) {
        SCOPED_TRACE(path.toStdString());
        const QString said = dir_.filePath("stderr.txt");
        {
            const StderrToFile capture(said);
            platform::setIoLinkModulePath(path.toStdString());
            uint8_t byte = 0;
            unsigned handle = 0;
            for (int round = 0; round < 2; ++round) {
                EXPECT_EQ(OpenComConfig(kPuertoModulo, "/dev/null", 9600, 2, 8, 1, 512, 512),
                          RS232_CANNOT_OPEN);
                // Why, as a value too: the module, and what kept it from loading.
                const platform::OpenFailure why = platform::lastOpenFailure();
                EXPECT_EQ(why.kind, platform::OpenFailureKind::Unavailable);
                EXPECT_FALSE(why.systemText.empty());
                EXPECT_EQ(ComWrt(kPuertoModulo, &byte, 1), RS232_NOT_OPEN);
                EXPECT_EQ(ComRd(kPuertoModulo, &byte, 1), RS232_NOT_OPEN);
                EXPECT_EQ(SetComTime(kPuertoModulo, 1.0), RS232_NOT_OPEN);
                EXPECT_EQ(FlushInQ(kPuertoModulo), RS232_NOT_OPEN);
                EXPECT_EQ(FlushOutQ(kPuertoModulo), RS232_NOT_OPEN);
                EXPECT_EQ(CloseCom(kPuertoModulo), RS232_NOT_OPEN);
                EXPECT_EQ(ConnectToTCPServer(&handle, 1, "127.0.0.1", nullptr, nullptr, 100),
                          TCP_CONNECT_FAILED);
                EXPECT_EQ(ClientTCPWrite(1, &byte, 1, 100), TCP_INVALID_HANDLE);
                EXPECT_EQ(ClientTCPRead(1, &byte, 1, 0), TCP_INVALID_HANDLE);
                EXPECT_EQ(DisconnectFromTCPServer(1), TCP_INVALID_HANDLE);
                EXPECT_EQ(ProcessTCPEvents(), 0);
            }
        }
        const QList<QByteArray> lines = io_test::readFile(said).trimmed().split('\n');
        ASSERT_EQ(lines.size(), 1) << io_test::readFile(said).toStdString();
        EXPECT_TRUE(lines[0].contains("unavailable")) << lines[0].toStdString();
    }

    // The module beside the test program, as the program loads it.
    platform::setIoLinkModulePath("");
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    EXPECT_EQ(OpenComConfig(kPuertoModulo, name, 9600, 2, 8, 1, 512, 512), 0);
    EXPECT_EQ(CloseCom(kPuertoModulo), 0);
    ::close(slave);
    ::close(master);
}

} // namespace
