// The simulated device on a pseudo-terminal, reached as the program reaches a
// serial port: through the link path, in raw mode.
#include "sim/sim.h"
#include "tests/common/espera.h"
#include "tests/common/tramas.h"
#include "tests/sim/wire.h"

#include <QTemporaryDir>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace plova_test;

// The far end of the line, opened as a serial port is: raw, no controlling tty.
class Line {
  public:
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal; O_NONBLOCK makes
    // read return -1 at once when nothing has arrived, so awaitBytes can keep polling.
    explicit Line(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        termios tio{};
        // Raw mode turns off echo and line processing so frame bytes reach the device unchanged;
        // if open or tcgetattr failed nothing is set and open() reports it.
        if (fd_ >= 0 && ::tcgetattr(fd_, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(fd_, TCSANOW, &tio);
        }
    }
    ~Line() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool open() const { return fd_ >= 0; }
    void send(const Bytes& bytes) {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Bytes accumulate across calls, so received() holds everything since the Line opened; an
    // empty read adds nothing and the check repeats.
    bool awaitBytes(size_t count) {
        return esperar([this, count] {
            std::array<uint8_t, 256> chunk{};
            const ssize_t n = ::read(fd_, chunk.data(), chunk.size());
            if (n > 0) received_.insert(received_.end(), chunk.begin(), chunk.begin() + n);
            return received_.size() >= count;
        });
    }
    const Bytes& received() const { return received_; }

  private:
    int fd_;
    Bytes received_;
};

std::string linkTarget(const std::string& link) {
    std::array<char, 256> target{};
    // readlink writes no terminating NUL, so one byte is kept free and the returned length builds
    // the string; a failure gives an empty string.
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size() - 1);
    return n > 0 ? std::string(target.data(), static_cast<size_t>(n)) : std::string();
}

// slave is built from model, so model must be declared first; the servers are local to each test
// and are destroyed before these members.
struct PtyDevice : ::testing::Test {
    PtyDevice() { model.freeze(true); }
    QTemporaryDir dir;
    sim::DeviceModel model;
    sim::Slave slave{model, 1};
};

TEST_F(PtyDevice, AnswersOnTheLinkedLine) {
    const std::string link = dir.filePath("com1").toStdString();
    const Bytes readSerial = con_crc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
    const Bytes writeWeekend = con_crc({0x00, 0x06, 0x00, 0x0C, 0x03, 0x03});
    {
        // The server lives in this block only, so the lstat check after it sees the state once the
        // server is gone.
        sim::Server server(slave);
        const std::string path = server.openPty(link);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(linkTarget(link), path);

        Line line(link);
        ASSERT_TRUE(line.open()) << errno;
        // A request in two writes, garbage, then two requests in one write.
        line.send({readSerial.begin(), readSerial.begin() + 2});
        // The pause lets the server read the first two bytes alone, so it must hold them until the
        // rest arrives.
        asentar(30);
        line.send(unir({{readSerial.begin() + 2, readSerial.end()},
                        {0xAA, 0x55},
                        writeWeekend,
                        con_crc({0x01, 0x03, 0x00, 0x0C, 0x00, 0x01})}));
        // Three replies and no answer to 0xAA 0x55: the write sent to address 0 comes back from
        // address 1, and the read of register 0x0C returns 0x0303, the value just written.
        const Bytes expected = unir({con_crc({0x01, 0x03, 0x04, 0x20, 0x23, 0x04, 0x17}),
                                     con_crc({0x01, 0x06, 0x00, 0x0C, 0x03, 0x03}),
                                     con_crc({0x01, 0x03, 0x02, 0x03, 0x03})});
        ASSERT_TRUE(line.awaitBytes(expected.size()));
        EXPECT_EQ(hex(line.received()), hex(expected));
        // The garbage is not logged as a request; the first logged request is the read reassembled
        // from its two writes.
        ASSERT_EQ(server.requests().size(), 3u);
        EXPECT_EQ(hex(server.requests().front()), hex(readSerial));
    }
    struct stat st {};
    EXPECT_NE(::lstat(link.c_str(), &st), 0) << "the link goes with the server";
}

TEST_F(PtyDevice, ReplacesAnOldLinkButNoOtherFile) {
    sim::Server server(slave);
    const std::string oldLink = dir.filePath("old").toStdString();
    ASSERT_EQ(::symlink("/nonexistent/pts", oldLink.c_str()), 0);
    const std::string path = server.openPty(oldLink);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(linkTarget(oldLink), path);

    const std::string file = dir.filePath("file").toStdString();
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // A path holding a regular file is refused with an empty result, and the file is left as a
    // regular file, not turned into a link.
    EXPECT_EQ(server.openPty(file), "");
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(PtyDevice, BadCrcFaultOnTheLine) {
    sim::Server server(slave);
    const std::string path = server.openPty();
    ASSERT_FALSE(path.empty());
    Line line(path);
    ASSERT_TRUE(line.open());
    slave.setFault(sim::Fault::BadCrc, 1);
    line.send(con_crc({0x01, 0x03, 0x00, 0x02, 0x00, 0x01}));
    // Seven bytes: the five-byte reply plus two CRC bytes. The first five must match the good
    // reply while the whole differs, so only the CRC is wrong.
    ASSERT_TRUE(line.awaitBytes(7));
    const Bytes good = con_crc({0x01, 0x03, 0x02, 0x00, 0x01});
    EXPECT_EQ(hex({line.received().begin(), line.received().begin() + 5}),
              hex({good.begin(), good.begin() + 5}));
    EXPECT_NE(hex(line.received()), hex(good));
}

// A line cannot be closed: the closing faults send nothing or half the
// reply, ExtraBytes garbage behind it; the next request is answered as usual.
TEST_F(PtyDevice, ClosingFaultsAndExtraBytesOnTheLine) {
    const Bytes reply = con_crc({0x01, 0x03, 0x02, 0x00, 0x01});
    const Bytes half(reply.begin(), reply.begin() + static_cast<long>(reply.size() / 2));
    const Bytes next = con_crc({0x01, 0x03, 0x02, 0x25, 0x80});
    struct Row {
        sim::Fault fault;
        Bytes first;
    };
    const Row rows[] = {
        {sim::Fault::CloseMidWait, {}},
        {sim::Fault::CloseMidReply, half},
        {sim::Fault::ExtraBytes, unir({reply, {0x00, 0x01, 0x03, 0x10}})},
    };
    // Each row opens a new server and pseudo-terminal on the same slave and sends two requests;
    // only the first meets the fault, and the second, for register 3, is answered as usual.
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.fault));
        sim::Server server(slave);
        const std::string path = server.openPty();
        ASSERT_FALSE(path.empty());
        Line line(path);
        ASSERT_TRUE(line.open());
        slave.setFault(row.fault, 1);
        line.send(con_crc({0x01, 0x03, 0x00, 0x02, 0x00, 0x01}));
        line.send(con_crc({0x01, 0x03, 0x00, 0x03, 0x00, 0x01}));
        const Bytes expected = unir({row.first, next});
        ASSERT_TRUE(line.awaitBytes(expected.size()));
        EXPECT_EQ(hex(line.received()), hex(expected));
    }
}

} // namespace
