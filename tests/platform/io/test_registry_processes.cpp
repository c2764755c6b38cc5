// The settings store shared with other processes: a writer killed at any
// moment, two writers at once, writes that fail, and lock files left behind.
#include "platform/registry.h"
#include "platform/registry_store.h"
#include "tests/common/child_process.h"
#include "tests/common/kill_steps.h"
#include "tests/platform/io/io_test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

namespace {

using io_test::readFile;
using io_test::writeFile;
using plova_test::ChildProcess;
namespace reg = platform::reg;

// Values nobody in these tests writes, which must come through every write.
reg::Store background() {
    reg::Store store;
    for (int k = 0; k < 4; ++k) {
        const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Background\\K" + std::to_string(k);
        for (int v = 0; v < 50; ++v) {
            const QByteArray text = "value " + QByteArray::number(k * 100 + v) + '\0';
            store.set(key, reg::Value{"Name" + std::to_string(v), reg::kTypeString, text});
        }
    }
    return store;
}

// What the store holds once kill step `step` has been stored over `store`.
void applyStep(reg::Store& store, long step) {
    QByteArray bytes;
    int type = reg::kTypeString;
    if (kill_steps::isText(step)) {
        bytes = QByteArray::number(static_cast<qlonglong>(step)) + '\0';
    } else {
        type = reg::kTypeDword;
        for (int i = 0; i < 4; ++i)
            bytes.append(static_cast<char>((step >> (8 * i)) & 0xFF));
    }
    store.set("HKEY_LOCAL_MACHINE\\" + kill_steps::kKey,
              reg::Value{kill_steps::slotName(step), type, bytes});
}

class StoreProcesses : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::setRegistryFileOverride(store_);
        platform::setRegistryLockWait(500);
    }
    void TearDown() override {
        platform::setRegistryLockWait(0);
        platform::setRegistryFileOverride("");
    }

    // Files beside the store other than the store and its lock file:
    // kept-aside copies or temporary files a write left behind.
    QStringList strayFiles() const {
        QStringList files = QDir(where_).entryList(QDir::Files | QDir::Hidden);
        files.removeAll("registry.reg");
        files.removeAll("registry.reg.lock");
        return files;
    }

    // Puts the store in `dir` instead.
    void storeIn(const QTemporaryDir& dir) {
        ASSERT_TRUE(dir.isValid());
        where_ = dir.path();
        file_ = dir.filePath(QStringLiteral("registry.reg"));
        store_ = file_.toStdString();
        platform::setRegistryFileOverride(store_);
    }

    QTemporaryDir dir_;
    QString where_ = dir_.path();
    QString file_ = dir_.filePath(QStringLiteral("registry.reg"));
    std::string store_ = file_.toStdString();
};

// A writer killed at random moments, inside and between writes, always
// leaves a store that reads whole: the one before its last write or the one
// after it, with every other value intact.
TEST_F(StoreProcesses, AKilledWriterLeavesTheStoreBeforeOrAfterItsLastWrite) {
    using Clock = std::chrono::steady_clock;
#ifdef __SANITIZE_ADDRESS__
    // A forked writer under the address sanitizer first copies its shadow
    // memory page by page: fewer kills keep the sanitizer run short, and the
    // normal build makes the full count.
    constexpr int kKills = 50;
#else
    constexpr int kKills = 300;
#endif
    // In memory where the system offers it: every write waits for the disk
    // otherwise, which makes a few hundred kills take many seconds, and a
    // kill stops a process the same way whatever holds its files.
    const QTemporaryDir inMemory(QStringLiteral("/dev/shm/plova-kill-XXXXXX"));
    if (inMemory.isValid()) storeIn(inMemory);
    platform::setRegistryLockWait(0); // the default wait, as the program has
    reg::Store stored = background();
    writeFile(file_, reg::serialize(stored));
    long step = 0; // the last step the file holds
    std::mt19937 random(12345);
    // Time of one write, as seen so far: the kills are spread over it.
    auto writeTime = std::chrono::microseconds(2000);
    int endedOnUnreportedWrite = 0;
    int leftNewFile = 0;

    ChildProcess writers;
    ASSERT_TRUE(writers.start({"writers", store_}));
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " after step " + std::to_string(step));
        writers.writeLine("start " + std::to_string(step + 1));
        // Killed before its first write ends, or during or after its second.
        const int waitForSteps = std::uniform_int_distribution<int>(0, 1)(random);
        pid_t writer = -1;
        bool ready = false;
        long reported = step;
        auto last = Clock::now();
        while (writer < 0 || !ready || reported - step < waitForSteps) {
            const auto line = writers.readLine();
            ASSERT_TRUE(line.has_value()) << "the writer stopped";
            if (line->rfind("pid ", 0) == 0) {
                writer = std::stoi(line->substr(4));
            } else if (*line == "ready") {
                ready = true;
                last = Clock::now();
            } else {
                reported = std::stol(*line);
                const auto now = Clock::now();
                writeTime = (writeTime +
                             std::chrono::duration_cast<std::chrono::microseconds>(now - last)) /
                            2;
                last = now;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, writeTime.count())(random)));
        ::kill(writer, SIGKILL);
        writers.writeLine("reap");
        for (auto line = writers.readLine(); line != "reaped"; line = writers.readLine()) {
            ASSERT_TRUE(line.has_value()) << "the writer was not reaped";
            reported = std::stol(*line);
        }

        const QByteArray text = readFile(file_);
        ASSERT_TRUE(reg::parse(text).has_value()) << text.toStdString();
        reg::Store before = stored;
        for (long s = step + 1; s <= reported; ++s)
            applyStep(before, s);
        reg::Store after = before;
        applyStep(after, reported + 1);
        if (text == reg::serialize(before)) {
            step = reported;
            stored = std::move(before);
        } else {
            ASSERT_EQ(text, reg::serialize(after))
                << "neither step " << reported << " nor the next";
            step = reported + 1;
            stored = std::move(after);
            ++endedOnUnreportedWrite;
        }
        // At most the new file of the write it was killed in, which the next
        // write clears away.
        const QStringList stray = strayFiles();
        ASSERT_LE(stray.size(), 1) << stray.join(' ').toStdString();
        if (!stray.isEmpty()) ++leftNewFile;
    }
    // A killed writer leaves no lock behind: the next write goes through at once.
    platform::setRegistryLockWait(1);
    EXPECT_EQ(kill_steps::write(step + 1), 0);
    EXPECT_EQ(strayFiles(), QStringList());
    RecordProperty("left_a_new_file", leftNewFile);
    RecordProperty("steps", static_cast<int>(step));
    RecordProperty("ended_on_an_unreported_write", endedOnUnreportedWrite);
}

// Two copies writing at once: each write changes only its own value in what
// the other left, so no value of either is lost.
TEST_F(StoreProcesses, TwoWritersAtOnceLoseNothing) {
    constexpr int kEach = 60;
    platform::setRegistryLockWait(0); // the default wait, as the program has
    ChildProcess first, second;
    ASSERT_TRUE(first.start({"write-many", store_, "A", std::to_string(kEach)}));
    ASSERT_TRUE(second.start({"write-many", store_, "B", std::to_string(kEach)}));
    first.writeLine("go");
    second.writeLine("go");
    EXPECT_EQ(first.readLine(20000), "0") << "failed writes of the first copy";
    EXPECT_EQ(second.readLine(20000), "0") << "failed writes of the second copy";

    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < kEach; ++i) {
            const std::string name = prefix + std::to_string(i);
            SCOPED_TRACE(name);
            unsigned value = 0xDEADBEEF;
            EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, "SOFTWARE\\Copies", name, &value, 1), 0);
            EXPECT_EQ(value, static_cast<unsigned>(i));
        }
    }
    EXPECT_EQ(strayFiles(), QStringList());
}

// A write that cannot be completed leaves the stored file byte for byte.
TEST_F(StoreProcesses, AFailedWriteLeavesTheOldFileWhole) {
    const QByteArray old = reg::serialize(background());
    writeFile(file_, old);

    SCOPED_TRACE("files may not grow past 4096 bytes");
    ChildProcess limited;
    ASSERT_TRUE(limited.start({"write-limited", store_, "4096"}));
    EXPECT_EQ(limited.readLine(), std::to_string(WT_REG_IO));
    EXPECT_EQ(limited.wait(), 0);
    EXPECT_EQ(readFile(file_), old);
    EXPECT_EQ(strayFiles(), QStringList());
}

TEST_F(StoreProcesses, ALiveCopyHoldingTheLockMakesTheWriteFailInsteadOfWaitingForEver) {
    const QByteArray old = reg::serialize(background());
    writeFile(file_, old);
    ChildProcess holder;
    ASSERT_TRUE(holder.start({"hold-lock", store_}));
    ASSERT_EQ(holder.readLine(), "held");

    EXPECT_EQ(WT_RegWriteULong(WT_KEY_HKLM, "SOFTWARE\\X", "V", 1, 1), WT_REG_BUSY);
    EXPECT_EQ(readFile(file_), old);

    // A holder killed in the middle leaves no lock behind.
    holder.kill();
    EXPECT_EQ(WT_RegWriteULong(WT_KEY_HKLM, "SOFTWARE\\X", "V", 1, 1), 0);
}

TEST_F(StoreProcesses, AStoreFolderThatCannotBeMadeFailsTheWrite) {
    writeFile(dir_.filePath("file"), "a file where the folder should be");
    platform::setRegistryFileOverride(dir_.filePath("file/plova/registry.reg").toStdString());
    EXPECT_EQ(WT_RegWriteULong(WT_KEY_HKLM, "SOFTWARE\\X", "V", 1, 1), WT_REG_IO);
}

} // namespace
