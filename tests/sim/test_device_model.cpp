// The simulated device's registers: documented defaults, what is present,
// the running clock and the moving measurements.
#include "sim/sim.h"

#include <QDateTime>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// These split a float's IEEE bits into 16-bit words. The model keeps the high word at the lower
// register, so 1000.0f is 0x447A then 0x0000.
uint16_t highWord(float f) {
    return static_cast<uint16_t>(std::bit_cast<uint32_t>(f) >> 16);
}
uint16_t lowWord(float f) {
    return static_cast<uint16_t>(std::bit_cast<uint32_t>(f) & 0xFFFF);
}
// Decodes one packed-BCD byte: 0x23 gives 2*10 + 3 = 23.
int fromBcd(int b) {
    return (b >> 4) * 10 + (b & 0x0F);
}

struct FrozenModel : ::testing::Test {
    // Freezing in the constructor, before any test body runs, keeps measurements and the clock
    // still, so values can be compared exactly.
    FrozenModel() { model.freeze(true); }
    sim::DeviceModel model;
};

TEST_F(FrozenModel, FloatDefaultsAreDocumented) {
    const struct {
        int reg;
        float value;
    } rows[] = {
        {9, 1000.0f},    {14, 230.1f},    {16, 229.8f},    {18, 231.2f},   {20, 5.2f},
        {22, 4.8f},      {24, 5.5f},      {26, 1.172f},    {28, 1.081f},   {30, 1.247f},
        {32, 0.238f},    {34, 0.219f},    {36, 0.253f},    {38, 0.98f},    {40, 0.97f},
        {42, 0.99f},     {52, 50.0f},     {54, 3.5f},      {56, 0.71f},    {58, 0.98f},
        {264, 12345.5f}, {288, 3456.75f}, {306, 5012.25f}, {312, 1500.5f}, {318, 4021.5f},
        {324, 1100.25f}, {330, 2311.75f}, {336, 656.0f},   {342, 1000.0f}, {348, 200.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reg);
        // Each float takes reg and reg + 1, with the high word first.
        EXPECT_EQ(model.reg(row.reg), highWord(row.value));
        EXPECT_EQ(model.reg(row.reg + 1), lowWord(row.value));
    }
    // The published example: 0x447A 0x0000 is 1000.0.
    EXPECT_EQ(model.reg(9), 0x447A);
    EXPECT_EQ(model.reg(10), 0x0000);
}

TEST_F(FrozenModel, WordDefaultsAreDocumented) {
    const struct {
        int reg;
        uint16_t value;
    } rows[] = {
        {0, 0x2023},
        {1, 0x0417},
        {3, 9600},
        {4, 0},
        {11, 0},
        {12, 0x0707},
        {13, 0},
        {44, 0},
        {51, 0},
        {266, 0},
        // day profile 1: 00:00 t1, 08:00 t2, 22:00 t3
        {768, 0x0000},
        {769, 0x0108},
        {770, 0x0002},
        {771, 0x2200},
        {772, 0x0300},
        {773, 0},
        {779, 0},
        // day profile 2: 00:00 t1, 07:00 t2, 23:00 t3
        {780, 0x0000},
        {781, 0x0107},
        {782, 0x0002},
        {783, 0x2300},
        {784, 0x0300},
        // profiles 3 to 6 empty, profile 7: 00:00 t1, profile 8 empty
        {792, 0},
        {839, 0},
        {840, 0x0000},
        {841, 0x0100},
        {842, 0},
        {852, 0},
        {863, 0},
        // seasons: 1 Jan profile 1, 1 Jun profile 2
        {864, 0x0101},
        {865, 0x0106},
        {866, 0x0102},
        {867, 0},
        {875, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reg);
        EXPECT_EQ(model.reg(row.reg), row.value);
    }
    // Registers 0 and 1 hold four BCD bytes that read as one eight-digit number: 0x20, 0x23, 0x04
    // and 0x17 give 20230417.
    const int d0 = model.reg(0) >> 8, d1 = model.reg(0) & 0xFF;
    const int d2 = model.reg(1) >> 8, d3 = model.reg(1) & 0xFF;
    EXPECT_EQ(fromBcd(d0) * 1000000 + fromBcd(d1) * 10000 + fromBcd(d2) * 100 + fromBcd(d3),
              20230417);
}

// holds(first, count) is true only when the whole range lies in one mapped block: 0 to 63, 264 to
// 349, or 768 to 875. A range that touches a gap, a count of 0, or a negative start gives false.
TEST_F(FrozenModel, OnlyTheMappedRegistersArePresent) {
    const struct {
        int first, count;
        bool present;
    } rows[] = {
        {0, 64, true},   {63, 2, false},    {64, 1, false},   {263, 1, false}, {264, 86, true},
        {349, 2, false}, {767, 2, false},   {768, 108, true}, {875, 2, false}, {0, 0, false},
        {-1, 2, false},  {65535, 2, false}, {9000, 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first << "+" << row.count);
        EXPECT_EQ(model.holds(row.first, row.count), row.present);
    }
    // A write to an unmapped register is dropped, and the register still reads 0.
    model.setReg(64, 0x1234);
    EXPECT_FALSE(model.holds(64, 1));
    EXPECT_EQ(model.reg(64), 0);
}

// A block added beside the map holds 0 and takes writes; what the map held
// keeps its value, and nothing lands outside the register space.
TEST_F(FrozenModel, AddedRegistersJoinTheMapWithoutTouchingIt) {
    model.setReg(14, 0x4366);
    // addRegisters(10, 250) covers 10 to 259. Together with the first block, 0 to 259 read as
    // present. Register 14, set before the call, keeps its value, and the new registers start at
    // 0.
    model.addRegisters(10, 250);
    EXPECT_TRUE(model.holds(0, 260));
    EXPECT_FALSE(model.holds(260, 1));
    EXPECT_EQ(model.reg(14), 0x4366) << "a register of the map keeps its value";
    EXPECT_EQ(model.reg(100), 0);
    model.setReg(100, 0x1234);
    EXPECT_EQ(model.reg(100), 0x1234);

    // Six registers from 65530 up to 65535 become present. A block at -5 adds nothing.
    model.addRegisters(65530, 100);
    EXPECT_TRUE(model.holds(65530, 6));
    model.addRegisters(-5, 3);
    EXPECT_FALSE(model.holds(-5, 1));
}

TEST_F(FrozenModel, ClockStartsAtThePcLocalTime) {
    const QDateTime now = QDateTime::currentDateTime();
    // The clock is kept in BCD across registers 60 to 63. Register 60 holds seconds then minutes,
    // 61 holds hours then a plain weekday, 62 holds day then month, and 63 holds a two-digit year
    // then a low byte that stays 0.
    const int sec = fromBcd(model.reg(60) >> 8), min = fromBcd(model.reg(60) & 0xFF);
    const int hour = fromBcd(model.reg(61) >> 8), weekday = model.reg(61) & 0xFF;
    const int day = fromBcd(model.reg(62) >> 8), month = fromBcd(model.reg(62) & 0xFF);
    const int year = 2000 + fromBcd(model.reg(63) >> 8);
    const QDateTime device(QDate(year, month, day), QTime(hour, min, sec));
    ASSERT_TRUE(device.isValid());
    // The device clock must be within 300 seconds of the PC's local time.
    EXPECT_LE(std::abs(device.secsTo(now)), 300);
    EXPECT_EQ(weekday, device.date().dayOfWeek()); // 1 = Monday ... 7 = Sunday
    EXPECT_EQ(model.reg(63) & 0xFF, 0);
}

struct Clock : ::testing::Test {
    Clock() {
        // The time source returns pc, so a test moves time by changing pc and then calling
        // advance.
        model.setTimeSource([this] { return pc; });
    }
    void write(const uint16_t (&regs)[4]) {
        for (int k = 0; k < 4; ++k)
            model.setReg(60 + k, regs[k]);
    }
    void expectClock(const uint16_t (&regs)[4]) {
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(60 + k);
            EXPECT_EQ(model.reg(60 + k), regs[k]);
        }
    }
    QDateTime pc{QDate(2031, 2, 1), QTime(9, 5, 3)};
    sim::DeviceModel model;
};

TEST_F(Clock, RunsOnFromEachSetting) {
    const struct {
        const char* what;
        uint16_t set[4];
        int elapsed;
        uint16_t read[4];
    } rows[] = {
        {"same second", {0x0745, 0x1303, 0x2512, 0x2400}, 0, {0x0745, 0x1303, 0x2512, 0x2400}},
        {"into the new year",
         {0x3059, 0x2302, 0x3112, 0x2400},
         45,
         {0x1500, 0x0003, 0x0101, 0x2500}},
        {"into a Sunday", {0x5959, 0x2306, 0x3112, 0x2200}, 1, {0x0000, 0x0007, 0x0101, 0x2300}},
        {"leap day", {0x5959, 0x2303, 0x2802, 0x2400}, 1, {0x0000, 0x0004, 0x2902, 0x2400}},
        {"weekday follows the date",
         {0x0000, 0x1201, 0x0103, 0x2400},
         3600,
         {0x0000, 0x1305, 0x0103, 0x2400}},
    };
    // Each row writes the clock, moves pc on by the elapsed seconds, and then advances. The model
    // runs on from the written registers by that much. For example, in "weekday follows the date",
    // 12:00:00 with weekday 1 plus 3600 s reads 13:00:00 with weekday 5, taken from the date
    // rather than from the weekday written.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        write(row.set);
        pc = pc.addSecs(row.elapsed);
        model.advance();
        expectClock(row.read);
    }
}

TEST_F(Clock, HoldsASettingThatIsNoDateAndRunsAgainOnAGoodOne) {
    const uint16_t bad[4] = {0x0000, 0x1203, 0x3102, 0x2400}; // 31 February
    write(bad);
    pc = pc.addSecs(100);
    // The impossible setting stays exactly as written even though 100 s have passed.
    model.advance();
    expectClock(bad);

    const uint16_t good[4] = {0x0000, 0x1203, 0x2802, 0x2400};
    write(good);
    // From the valid setting, only the 61 s since it was written count, not the 100 s spent on the
    // bad one: 12:00:00 becomes 12:01:01, read as 0x0101.
    pc = pc.addSecs(61);
    model.advance();
    const uint16_t later[4] = {0x0101, 0x1203, 0x2802, 0x2400};
    expectClock(later);
}

TEST_F(Clock, FreezingStopsItAndThawingRunsOnFromTheRegisters) {
    const uint16_t set[4] = {0x0000, 0x0802, 0x0101, 0x3000}; // a Tuesday
    write(set);
    // While frozen, advance leaves the registers as written, even after 600 s.
    model.freeze(true);
    pc = pc.addSecs(600);
    model.advance();
    expectClock(set);

    // After thawing, only the 5 s since the last advance count; the 600 s spent frozen are
    // dropped.
    model.freeze(false);
    pc = pc.addSecs(5);
    model.advance();
    const uint16_t after[4] = {0x0500, 0x0802, 0x0101, 0x3000};
    expectClock(after);
}

TEST(Measurements, MoveALittleAroundTheirValueUnlessFrozen) {
    sim::DeviceModel model;
    // After setFloat, register 14 moves around 240.0 instead of its default.
    model.setFloat(14, 240.0f); // a written value becomes the one it moves around
    const float energy = model.floatAt(264);
    bool moved = false;
    for (int step = 0; step < 8; ++step) {
        model.advance();
        const std::pair<int, float> watched[] = {{14, 240.0f}, {52, 50.0f}, {38, 0.98f}};
        for (const auto& [reg, value] : watched) {
            SCOPED_TRACE(reg);
            // Each watched value stays within 1% of its centre on every step, and at least one
            // differs from it at some step.
            EXPECT_NEAR(model.floatAt(reg), value, value * 0.01f);
            moved = moved || model.floatAt(reg) != value;
        }
    }
    EXPECT_TRUE(moved);
    // Register 264 holds an energy, and it grows over the eight advances.
    EXPECT_GT(model.floatAt(264), energy); // energies only grow

    model.freeze(true);
    std::vector<uint16_t> before;
    // Once frozen, every word from register 14 to 59 must stay the same over three advances.
    for (int reg = 14; reg < 60; ++reg)
        before.push_back(model.reg(reg));
    for (int step = 0; step < 3; ++step)
        model.advance();
    for (int reg = 14; reg < 60; ++reg)
        EXPECT_EQ(model.reg(reg), before.at(reg - 14)) << reg;
}

} // namespace
