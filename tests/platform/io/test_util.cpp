// Pauses and waits, the program directory, file checks and the clock seam.
#include "platform/util.h"
#include "tests/platform/io/io_test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <limits>
#include <vector>

namespace {

// Every hook and the directory override set by these tests is process-wide, so TearDown clears all
// four after each test; otherwise one test's fake pauses, busy hooks, clock or directory would
// reach the tests that run after it.
class UtilTest : public ::testing::Test {
  protected:
    void TearDown() override {
        platform::setDelayHook({});
        platform::setBusyHooks({});
        platform::setClockSource({});
        platform::setProjectDirOverride("");
    }
};

TEST_F(UtilTest, DelayHookRecordsAndShortensPauses) {
    std::vector<double> asked;
    // The hook gets the pause asked for, in seconds, and returns the length actually waited.
    // Anything over one second becomes 0.02 and anything else 0, so Delay(1000.0) lasts about 20
    // ms, while 0.15 and 0.01 become 0.
    platform::setDelayHook([&](double seconds) {
        asked.push_back(seconds);
        return seconds > 1 ? 0.02 : 0.0;
    });
    // The shortened pause still runs the event loop; an unshortened one
    // would outlast the test's time limit.
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    Delay(1000.0);
    EXPECT_TRUE(timerRan);
    Delay(0.15);
    Delay(0.01);
    // Each call reaches the hook with its original argument, including the pauses the hook cut to
    // nothing.
    EXPECT_EQ(asked, (std::vector<double>{1000.0, 0.15, 0.01}));
}

TEST_F(UtilTest, WaitEndsWhenUntilHolds) {
    bool flag = false;
    QTimer::singleShot(20, [&] { flag = true; });
    // The timer sets the flag after 20 ms, far inside the 1000 s limit, so true here means the
    // wait ended early because the condition held.
    EXPECT_TRUE(platform::waitWithoutInput(1000.0, [&] { return flag; }));

    int checks = 0;
    // The condition never holds because checks only grows, so the 0.05 s wait runs out and returns
    // false. More than one check shows that the condition is polled during the wait, not only at
    // its end.
    EXPECT_FALSE(platform::waitWithoutInput(0.05, [&] { return ++checks < 0; }));
    EXPECT_GT(checks, 1) << "looked at more than once";
    EXPECT_TRUE(platform::waitWithoutInput(1000.0, [] { return true; }));
    // A zero or negative length with no condition ends at once with false.
    EXPECT_FALSE(platform::waitWithoutInput(0.0));
    EXPECT_FALSE(platform::waitWithoutInput(-1.0));
}

TEST_F(UtilTest, DelayUntilGoesThroughTheHookAndEndsWhenUntilHolds) {
    std::vector<double> asked;
    // The hook gives the most the pause may last: far beyond the test's time
    // limit, so only a pause that ends on its condition gets through.
    platform::setDelayHook([&](double seconds) {
        asked.push_back(seconds);
        return 1000.0;
    });
    bool flag = false;
    QTimer::singleShot(20, [&] { flag = true; });
    // The 0.01 s asked for goes to the hook, and its return of 1000.0 becomes the length of the
    // pause. The flag only turns true at 20 ms, after 0.01 s has passed, so the true result shows
    // the hook's value sets the limit.
    EXPECT_TRUE(platform::delayUntil(0.01, [&] { return flag; }));

    // A pause the hook skips only looks at the condition.
    platform::setDelayHook([&](double seconds) {
        asked.push_back(seconds);
        return 0.0;
    });
    int checks = 0;
    EXPECT_FALSE(platform::delayUntil(0.01, [&] { return ++checks < 0; }));
    // With the pause cut to 0, the condition is looked at exactly once, and false comes back.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(asked, (std::vector<double>{0.01, 0.01}));

    // Unhooked, it runs its full length when the condition never holds.
    platform::setDelayHook({});
    checks = 0;
    // With no hook, the 0.02 s is waited as asked and the condition is polled repeatedly.
    EXPECT_FALSE(platform::delayUntil(0.02, [&] { return ++checks < 0; }));
    EXPECT_GT(checks, 1);
}

TEST_F(UtilTest, BusyIndicationOnceForNestedWaits) {
    std::vector<std::string> calls;
    // The timer's 0.02 s wait starts inside the outer wait. Only the outermost wait fires enter
    // and leave, so the nested one adds no second pair.
    platform::setBusyHooks({[&] { calls.push_back("enter"); }, [&] { calls.push_back("leave"); }});
    bool innerDone = false;
    QTimer::singleShot(10, [&] {
        platform::waitWithoutInput(0.02);
        innerDone = true;
    });
    platform::waitWithoutInput(1000.0, [&] { return innerDone; });
    EXPECT_TRUE(innerDone);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(UtilTest, ProjectDirAndFileExists) {
    std::string dir;
    EXPECT_EQ(GetProjectDir(dir), 0);
    // With no override, the directory is the executable's folder, written with native separators.
    EXPECT_EQ(dir, QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString());
    platform::setProjectDirOverride("/opt/plova/");
    EXPECT_EQ(GetProjectDir(dir), 0);
    EXPECT_EQ(dir, "/opt/plova") << "no trailing separator";

    QTemporaryDir temp;
    const QString file = temp.filePath("language.ini");
    io_test::writeFile(file, "12345");
    long size = 0;
    // A regular file gives 1 and stores its size in bytes: five characters give 5.
    EXPECT_EQ(FileExists(file.toStdString(), &size), 1);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(FileExists(file.toStdString(), nullptr), 1);
    EXPECT_EQ(FileExists(temp.filePath("missing").toStdString(), &size), 0);
    // A missing file gives 0 and sets the size to -1.
    EXPECT_EQ(size, -1);
    EXPECT_EQ(FileExists(temp.path().toStdString(), &size), 0) << "a directory is no file";
    EXPECT_EQ(FileExists("", &size), 0);
}

TEST_F(UtilTest, ClockSourceReplacesThePcClock) {
    // struct tm counts tm_year from 1900 and tm_mon from zero. The fixed value is returned whole,
    // so tm_wday is 4 as set, not worked out from the date fields.
    std::tm fixed{};
    fixed.tm_year = 124;
    fixed.tm_mon = 1;
    fixed.tm_mday = 29;
    fixed.tm_hour = 23;
    fixed.tm_min = 59;
    fixed.tm_wday = 4;
    platform::setClockSource([fixed] { return fixed; });
    const std::tm now = platform::localNow();
    EXPECT_EQ(now.tm_year, 124);
    EXPECT_EQ(now.tm_mday, 29);
    EXPECT_EQ(now.tm_wday, 4);
    platform::setClockSource({});
    // After the reset, the real clock answers, so its year is no earlier than the fixed one.
    EXPECT_GE(platform::localNow().tm_year, 124);
}

TEST(ScanDecimal, ReadsTheLeadingNumberAsTheCLibraryDoes) {
    const struct {
        const char* text;
        int value;
    } rows[] = {
        {"12", 12},
        {"  12a", 12},
        {"+7", 7},
        {"-3x", -3},
        {"007", 7},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"99999999999999999999", std::numeric_limits<int>::max()},
        {"-99999999999999999999", std::numeric_limits<int>::min()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // The number is read like the C library's leading-integer read. Leading spaces and one
        // sign directly before the digits are allowed, and reading stops at the first non-digit.
        // No digits gives 0, and a value out of range saturates at INT_MAX or INT_MIN.
        EXPECT_EQ(platform::scanDecimal(r.text), r.value);
    }
}

} // namespace
