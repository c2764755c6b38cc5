// Serial ports over a pseudo-terminal pair: the test holds the master side as
// the device, the port under test opens the slave through the COM mapping.
#include "platform/open_failure.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/util.h"
#include "tests/common/par_pty.h"
#include "tests/platform/io/io_test_files.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sys/ioctl.h>
#include <thread>
#include <vector>

namespace {

constexpr int kPort = 7;
constexpr int kWaitMs = 5000; // bound of every wait on the device side

class SerialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::setRegistryFileOverride(dir_.filePath("registry.reg").toStdString());
        ASSERT_GE(line_.maestro(), 0);
        ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM7", line_.ruta()), 0);
        // The link's own settings: 8 data bits, even parity, 1 stop bit.
        ASSERT_EQ(OpenComConfig(kPort, "", 9600, 2, 8, 1, 4096, 4096), 0);
    }
    void TearDown() override {
        CloseCom(kPort);
        platform::setRegistryFileOverride("");
    }

    void deviceSends(const QByteArray& bytes) {
        ASSERT_TRUE(line_.escribir(plova_test::Bytes(bytes.begin(), bytes.end())));
    }

    QByteArray deviceReceives(int count) {
        const plova_test::Bytes got = line_.recibir(static_cast<std::size_t>(count), kWaitMs);
        return QByteArray(reinterpret_cast<const char*>(got.data()),
                          static_cast<qsizetype>(got.size()));
    }

    // Bytes the device sent that the kernel holds for the port, not yet
    // taken by anyone.
    int queuedForPort() {
        int count = 0;
        return ::ioctl(line_.esclavo(), FIONREAD, &count) == 0 ? count : -1;
    }

    // Waits (outside any event loop, so the port cannot take them) until the
    // kernel holds `count` bytes for the port.
    void waitUntilQueued(int count) {
        const QDeadlineTimer deadline(kWaitMs);
        while (queuedForPort() < count && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(queuedForPort(), count);
    }

    QByteArray portReads(int count) {
        QByteArray buffer(count + 8, '\xEE');
        const int got = ComRd(kPort, reinterpret_cast<uint8_t*>(buffer.data()), count);
        EXPECT_GE(got, 0);
        EXPECT_EQ(buffer.mid(count), QByteArray(8, '\xEE')) << "nothing written past the count";
        return buffer.left(std::max(got, 0));
    }

    int portWrites(const QByteArray& bytes) {
        return ComWrt(kPort, reinterpret_cast<const uint8_t*>(bytes.constData()),
                      static_cast<int>(bytes.size()));
    }

    QTemporaryDir dir_;
    plova_test::ParPty line_; // the device holds the master side
};

QByteArray everyByte() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

TEST_F(SerialTest, ComNumbersMapThroughTheSettingsStore) {
    EXPECT_EQ(platform::comDevicePath(kPort), line_.ruta());
    EXPECT_EQ(platform::comDevicePath(3), "/dev/ttyS2");
    ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM4", ""), 0);
    EXPECT_EQ(platform::comDevicePath(4), "/dev/ttyS3") << "an empty mapping is no mapping";
    ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, PORTS_KEY_PATH, "COM5", 1, 1), 0);
    EXPECT_EQ(platform::comDevicePath(5), "/dev/ttyS4") << "only a text maps a port";

    const std::string missing = dir_.filePath("no-such-tty").toStdString();
    ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM8", missing), 0);
    EXPECT_EQ(OpenComConfig(8, "", 9600, 2, 8, 1, 4096, 4096), RS232_CANNOT_OPEN);
    EXPECT_EQ(OpenComConfig(9, missing, 9600, 2, 8, 1, 4096, 4096), RS232_CANNOT_OPEN);
    EXPECT_EQ(ComRd(8, nullptr, 0), RS232_NOT_OPEN) << "a failed open leaves the port closed";
}

TEST_F(SerialTest, BytesPassUnchangedBothWays) {
    const QByteArray bytes = everyByte();
    EXPECT_EQ(portWrites(bytes), 256);
    EXPECT_EQ(deviceReceives(256), bytes);

    deviceSends(bytes);
    EXPECT_EQ(portReads(256), bytes);
}

TEST_F(SerialTest, ReadWaitsForBytesThatComeLater) {
    ASSERT_EQ(SetComTime(kPort, kWaitMs / 1000.0), 0);
    deviceSends("ab");
    // The rest comes while the read waits: the wait runs the event loop.
    QTimer::singleShot(50, [this] { deviceSends("cde"); });
    EXPECT_EQ(portReads(5), "abcde");
}

// A reply that comes at the line's speed (9600 baud, 11 bits a byte) is
// read whole and in order, and the event loop still gets its turns while it
// gathers: the program's windows are looked after during a long reply.
TEST_F(SerialTest, AReplyAtTheLineSpeedIsReadWholeWhileTheLoopRuns) {
    ASSERT_EQ(SetComTime(kPort, kWaitMs / 1000.0), 0);
    QByteArray reply;
    for (int i = 0; i < 65; ++i)
        reply.append(static_cast<char>(i * 7));
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&turns] { ++turns; });
    tick.start(5);
    std::thread device([this, reply] {
        for (const char b : reply) {
            ASSERT_TRUE(line_.escribir(plova_test::Bytes{static_cast<uint8_t>(b)}));
            std::this_thread::sleep_for(std::chrono::microseconds(1146));
        }
    });
    const QByteArray got = portReads(static_cast<int>(reply.size()));
    device.join();
    EXPECT_EQ(got, reply);
    EXPECT_GE(turns, 3) << "about 75 ms of reply, the loop run at least every 20 ms";
}

TEST_F(SerialTest, ReadTimeOutReturnsTheShortCount) {
    ASSERT_EQ(SetComTime(kPort, 0.2), 0);
    deviceSends("\x01\x83\x02");
    EXPECT_EQ(portReads(10), "\x01\x83\x02");
    EXPECT_EQ(portReads(3), "") << "silence reads as 0 bytes";
}

TEST_F(SerialTest, FlushInQDropsEverythingReceivedSoFar) {
    ASSERT_EQ(SetComTime(kPort, kWaitMs / 1000.0), 0);
    // Stale bytes in two places: taken in by the port already, and still
    // held by the kernel.
    deviceSends("stale1");
    waitUntilQueued(6);
    platform::waitWithoutInput(kWaitMs / 1000.0, [this] { return queuedForPort() == 0; });
    ASSERT_EQ(queuedForPort(), 0);
    deviceSends("stale2");
    waitUntilQueued(6);

    EXPECT_EQ(FlushInQ(kPort), 0);
    deviceSends("OK");
    EXPECT_EQ(portReads(2), "OK");
    ASSERT_EQ(SetComTime(kPort, 0.1), 0);
    EXPECT_EQ(portReads(16), "");
}

TEST_F(SerialTest, WriteTimeOutReturnsTheShortCount) {
    // The device reads nothing, so the line backs up long before this is out.
    const QByteArray flood(4 * 1024 * 1024, 'x');
    ASSERT_EQ(SetComTime(kPort, 0.2), 0);
    const int sent = portWrites(flood);
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, flood.size());
    EXPECT_EQ(FlushOutQ(kPort), 0);

    ASSERT_EQ(SetComTime(kPort, kWaitMs / 1000.0), 0);
    deviceSends("still alive");
    EXPECT_EQ(portReads(11), "still alive");
}

TEST_F(SerialTest, OpensWithEveryLineSetting) {
    ASSERT_EQ(CloseCom(kPort), 0);
    const long bauds[] = {1200, 2400, 4800, 9600, 19200, 115200};
    int n = 0;
    for (int parity = 0; parity <= 2; ++parity) {
        for (int dataBits : {7, 8}) {
            for (int stopBits : {1, 2}) {
                const long baud = bauds[n++ % std::size(bauds)];
                SCOPED_TRACE(testing::Message() << "parity " << parity << ", " << dataBits
                                                << " bits, " << stopBits << " stop, " << baud);
                ASSERT_EQ(OpenComConfig(kPort, "", baud, parity, dataBits, stopBits, 4096, 4096),
                          0);
                EXPECT_EQ(portWrites("\x55"), 1);
                EXPECT_EQ(deviceReceives(1), "\x55");
                ASSERT_EQ(CloseCom(kPort), 0);
            }
        }
    }
    EXPECT_EQ(OpenComConfig(kPort, "", 9600, 2, 8, 1, 4096, 4096), 0) << "open again after close";
}

TEST_F(SerialTest, ResultCodes) {
    const auto open = [](int port, long baud, int parity, int dataBits, int stopBits) {
        return OpenComConfig(port, "", baud, parity, dataBits, stopBits, 4096, 4096);
    };
    struct Row {
        const char* what;
        int result;
        int expected;
    } const rows[] = {
        {"port 0", open(0, 9600, 2, 8, 1), RS232_BAD_ARGUMENT},
        {"port 256", open(256, 9600, 2, 8, 1), RS232_BAD_ARGUMENT},
        {"baud 0", open(3, 0, 2, 8, 1), RS232_BAD_ARGUMENT},
        {"parity 3", open(3, 9600, 3, 8, 1), RS232_BAD_ARGUMENT},
        {"9 data bits", open(3, 9600, 2, 9, 1), RS232_BAD_ARGUMENT},
        {"3 stop bits", open(3, 9600, 2, 8, 3), RS232_BAD_ARGUMENT},
        {"open twice", open(kPort, 9600, 2, 8, 1), RS232_ALREADY_OPEN},
        {"close a closed port", CloseCom(9), RS232_NOT_OPEN},
        {"write to a closed port", ComWrt(9, reinterpret_cast<const uint8_t*>("x"), 1),
         RS232_NOT_OPEN},
        {"read a closed port", ComRd(9, nullptr, 0), RS232_NOT_OPEN},
        {"time-out of a closed port", SetComTime(9, 1.0), RS232_NOT_OPEN},
        {"flush a closed port", FlushInQ(9), RS232_NOT_OPEN},
        {"flush output of a closed port", FlushOutQ(9), RS232_NOT_OPEN},
        {"negative time-out", SetComTime(kPort, -1.0), RS232_BAD_ARGUMENT},
        {"read into nothing", ComRd(kPort, nullptr, 5), RS232_BAD_ARGUMENT},
        {"negative count", ComRd(kPort, nullptr, -1), RS232_BAD_ARGUMENT},
        {"read nothing", ComRd(kPort, nullptr, 0), 0},
        {"write nothing", ComWrt(kPort, nullptr, 0), 0},
        {"flush output", FlushOutQ(kPort), 0},
        {"close", CloseCom(kPort), 0},
        {"close again", CloseCom(kPort), RS232_NOT_OPEN},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.result, row.expected) << row.what;
}

// CPU time this thread has used so far, in seconds.
double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The device's side closes while a read waits (after the port has taken in
// some bytes, or none) or while the port sits idle: a read under way ends at
// once with those bytes or the line's error, every later call fails at once,
// and the event loop sleeps (a port left watching a hung-up line wakes it
// thousands of times a second, each read returning nothing: tenths of a
// second of CPU in the 1 s wait below, against a few milliseconds asleep).
// Closed, and opened again on a line that is back, the port works.
TEST_F(SerialTest, HangUpEndsAReadAtOnceAndLeavesTheLoopAsleep) {
    const struct {
        const char* what;
        bool duringRead;
        QByteArray before;
    } rows[] = {{"during a read, nothing sent", true, ""},
                {"during a read, two bytes sent", true, "ab"},
                {"while the port is idle", false, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        plova_test::ParPty gone;
        CloseCom(kPort); // open on the fixture's line, or closed by the row before
        ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM7", gone.ruta()), 0);
        ASSERT_EQ(OpenComConfig(kPort, "", 9600, 2, 8, 1, 4096, 4096), 0);
        ASSERT_EQ(SetComTime(kPort, 30.0), 0); // far beyond the bounds below
        QByteArray buffer(4, '\0');
        QElapsedTimer clock;
        if (row.duringRead) {
            ASSERT_TRUE(gone.escribir(plova_test::Bytes(row.before.begin(), row.before.end())));
            // Hangs up once the port has taken in what was sent, during the read.
            QTimer hangUp;
            QObject::connect(&hangUp, &QTimer::timeout, [&] {
                int queued = -1;
                if (::ioctl(gone.esclavo(), FIONREAD, &queued) == 0 && queued == 0) {
                    gone.colgar();
                    hangUp.stop();
                }
            });
            hangUp.start(5);
            clock.start();
            const int got = ComRd(kPort, reinterpret_cast<uint8_t*>(buffer.data()), 4);
            EXPECT_LT(clock.elapsed(), 15000) << "the read waited for its time-out";
            if (row.before.isEmpty()) {
                EXPECT_EQ(got, RS232_IO_ERROR);
            } else {
                ASSERT_EQ(got, row.before.size());
                EXPECT_EQ(buffer.left(got), row.before);
            }
        } else {
            gone.colgar();
        }

        const double cpu = threadCpuSeconds();
        platform::waitWithoutInput(1.0, [] { return false; });
        EXPECT_LT(threadCpuSeconds() - cpu, 0.1) << "the event loop spun on the hung-up line";

        clock.start();
        EXPECT_EQ(ComRd(kPort, reinterpret_cast<uint8_t*>(buffer.data()), 4), RS232_IO_ERROR);
        EXPECT_EQ(portWrites("x"), RS232_IO_ERROR);
        EXPECT_EQ(FlushInQ(kPort), RS232_IO_ERROR);
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_EQ(CloseCom(kPort), 0);

        plova_test::ParPty back;
        ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM7", back.ruta()), 0);
        ASSERT_EQ(OpenComConfig(kPort, "", 9600, 2, 8, 1, 4096, 4096), 0);
        ASSERT_EQ(SetComTime(kPort, kWaitMs / 1000.0), 0);
        EXPECT_EQ(portWrites("ok"), 2);
        const plova_test::Bytes taken = back.recibir(2, kWaitMs);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(taken.data()), taken.size()), "ok");
        ASSERT_TRUE(back.escribir({'h', 'i'}));
        EXPECT_EQ(portReads(2), "hi");
        ASSERT_EQ(CloseCom(kPort), 0);
    }
}

// A refused opening says why, and which device it was: the kinds a program
// can reach without another process (see test_rs232_second_copy.cpp).
TEST_F(SerialTest, RefusedOpeningSaysWhatAndWhy) {
    using platform::OpenFailureKind;
    const std::string missing = dir_.filePath("no-such-tty").toStdString();
    const std::string notADevice = dir_.filePath("plain-file").toStdString();
    io_test::writeFile(QString::fromStdString(notADevice), "text\n");
    struct Row {
        const char* what;
        int port;
        std::string path;
        int result;
        OpenFailureKind kind;
        std::string target;
        std::string systemText; // "*": any text but none
    } const rows[] = {
        {"no such device", 3, missing, RS232_CANNOT_OPEN, OpenFailureKind::NoSuchDevice, missing,
         std::strerror(ENOENT)},
        {"open here already", kPort, "", RS232_ALREADY_OPEN, OpenFailureKind::InUse, line_.ruta(),
         ""},
        {"port 0", 0, "", RS232_BAD_ARGUMENT, OpenFailureKind::InvalidArgument, "COM0", ""},
        {"a plain file is no serial line", 3, notADevice, RS232_CANNOT_OPEN, OpenFailureKind::Other,
         notADevice, "*"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(OpenComConfig(row.port, row.path, 9600, 2, 8, 1, 4096, 4096), row.result);
        const platform::OpenFailure why = platform::lastOpenFailure();
        EXPECT_EQ(why.kind, row.kind);
        EXPECT_EQ(why.target, row.target);
        if (row.systemText == "*")
            EXPECT_FALSE(why.systemText.empty());
        else
            EXPECT_EQ(why.systemText, row.systemText);
    }
    CloseCom(kPort);
    EXPECT_EQ(OpenComConfig(kPort, "", 9600, 2, 8, 1, 4096, 4096), 0);
    EXPECT_EQ(platform::lastOpenFailure().kind, OpenFailureKind::None) << "after a success";
}

TEST_F(SerialTest, VanishedLineIsAnErrorNotAWait) {
    ASSERT_EQ(SetComTime(kPort, kWaitMs / 1000.0), 0);
    line_.colgar();
    uint8_t buffer[4] = {};
    EXPECT_EQ(ComRd(kPort, buffer, 4), RS232_IO_ERROR);
    EXPECT_EQ(ComWrt(kPort, buffer, 4), RS232_IO_ERROR);
    EXPECT_EQ(CloseCom(kPort), 0);
}

} // namespace
