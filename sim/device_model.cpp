// Default contents of the simulated device (register: value).
//
//   0-1      serial number 20230417: 0x2023 0x0417 (BCD)
//   2        identity: the slave's address in the low byte (set by Slave); a write
//            is read back, but the device keeps answering at its address until restarted
//   3        baud rate 9600 (0x2580)
//   4-8      reserved, 0
//   9-10     SO 1000.0 (0x447A 0x0000)
//   11       reserved, 0
//   12-13    weekend profile 7: 0x0707 0x0000
//   14-43    fifteen measurement floats, per phase L1 L2 L3:
//              14 16 18  voltage 230.1 229.8 231.2 V
//              20 22 24  current 5.2 4.8 5.5 A
//              26 28 30  active power 1.172 1.081 1.247 kW
//              32 34 36  reactive power 0.238 0.219 0.253 kvar
//              38 40 42  power factor 0.98 0.97 0.99
//   44-51    reserved, 0
//   52-59    52 frequency 50.0 Hz, 54 total active power 3.5 kW,
//            56 total reactive power 0.71 kvar, 58 total power factor 0.98
//   60-63    clock: sec,min | hour,weekday | day,month | year-2000,0; BCD bytes
//            except the weekday (1 = Monday ... 7 = Sunday). Starts at the PC's
//            local time and runs on from each setting; a setting that is no
//            valid date and time stays in the registers as written, stopped.
//            The weekday follows the date as the clock runs.
//   264-349  present; the single floats are energy registers:
//            active energy kWh: 264 total 12345.5, 306 T1 5012.25, 318 T2 4021.5,
//              330 T3 2311.75, 342 T4 1000.0
//            reactive energy kvarh: 288 total 3456.75, 312 T1 1500.5,
//              324 T2 1100.25, 336 T3 656.0, 348 T4 200.0
//            the registers between them 0
//   768-863  day profiles (12 registers each, band list hour BCD, minute BCD, tariff):
//              profile 1: 00:00 t1, 08:00 t2, 22:00 t3
//              profile 2: 00:00 t1, 07:00 t2, 23:00 t3
//              profile 7: 00:00 t1
//              the others empty
//   864-875  seasons (month BCD, day BCD, profile): 1 Jan profile 1, 1 Jun profile 2
//
// Every other register is absent. Measurements (14-43 and the single floats)
// move a little around their value on each step; energies creep up. Writes
// persist while the process runs.
#include "sim/sim.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <optional>

namespace sim {
namespace {

using namespace std::chrono;

constexpr int kClock = 60;
constexpr std::array<int, 10> kSingles = {264, 288, 306, 312, 318, 324, 330, 336, 342, 348};

uint8_t hi(uint16_t v) {
    return static_cast<uint8_t>(v >> 8);
}
uint8_t lo(uint16_t v) {
    return static_cast<uint8_t>(v & 0xFF);
}
uint16_t word(int h, int l) {
    return static_cast<uint16_t>(((h & 0xFF) << 8) | (l & 0xFF));
}
uint8_t bcd(int v) {
    return static_cast<uint8_t>((v / 10) * 16 + v % 10);
}
std::optional<int> fromBcd(uint8_t b) {
    if ((b >> 4) > 9 || (b & 0x0F) > 9) return std::nullopt;
    return (b >> 4) * 10 + (b & 0x0F);
}

// Clock readings are kept as time points without a zone, counted from 2000-01-01.
constexpr sys_days kEpoch = sys_days(year(2000) / January / 1);

long long naiveMs(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    const auto date = sys_days(year(d.year()) / month(static_cast<unsigned>(d.month())) /
                               day(static_cast<unsigned>(d.day())));
    return duration_cast<milliseconds>(date - kEpoch).count() + h.msecsSinceStartOfDay();
}

// The date and time in clock registers 60-63, when they hold a valid one.
std::optional<long long> clockSetting(const std::map<int, uint16_t>& r) {
    const auto at = [&](int a) { return r.at(a); };
    const auto sec = fromBcd(hi(at(60))), min = fromBcd(lo(at(60))), hour = fromBcd(hi(at(61)));
    const auto d = fromBcd(hi(at(62))), m = fromBcd(lo(at(62))), y = fromBcd(hi(at(63)));
    if (!sec || !min || !hour || !d || !m || !y) return std::nullopt;
    if (*sec > 59 || *min > 59 || *hour > 23) return std::nullopt;
    const year_month_day date(year(2000 + *y), month(static_cast<unsigned>(*m)),
                              day(static_cast<unsigned>(*d)));
    if (!date.ok()) return std::nullopt;
    const auto whole = sys_days(date) - kEpoch + hours(*hour) + minutes(*min) + seconds(*sec);
    return duration_cast<milliseconds>(whole).count();
}

struct Band {
    int first, second, third;
};

void putBands(std::map<int, uint16_t>& r, int start, std::initializer_list<Band> bands) {
    std::array<uint8_t, 24> bytes{};
    size_t i = 0;
    for (const Band& b : bands) {
        bytes.at(i++) = bcd(b.first);
        bytes.at(i++) = bcd(b.second);
        bytes.at(i++) = static_cast<uint8_t>(b.third);
    }
    for (int k = 0; k < 12; ++k)
        r[start + k] = word(bytes.at(2 * k), bytes.at(2 * k + 1));
}

} // namespace

DeviceModel::DeviceModel() : now_([] { return QDateTime::currentDateTime(); }) {
    for (int a = 0; a <= 63; ++a)
        regs_[a] = 0;
    for (int a = 264; a <= 349; ++a)
        regs_[a] = 0;
    for (int a = 768; a <= 875; ++a)
        regs_[a] = 0;

    regs_[0] = 0x2023;
    regs_[1] = 0x0417;
    regs_[3] = 9600;
    setFloat(9, 1000.0f);
    regs_[12] = 0x0707;

    const std::array<float, 15> block1 = {230.1f, 229.8f, 231.2f, 5.2f,   4.8f,
                                          5.5f,   1.172f, 1.081f, 1.247f, 0.238f,
                                          0.219f, 0.253f, 0.98f,  0.97f,  0.99f};
    for (size_t k = 0; k < block1.size(); ++k)
        centres_[14 + 2 * static_cast<int>(k)] = block1[k];
    const std::array<float, 4> block2 = {50.0f, 3.5f, 0.71f, 0.98f};
    for (size_t k = 0; k < block2.size(); ++k)
        centres_[52 + 2 * static_cast<int>(k)] = block2[k];
    const std::array<float, 10> singles = {12345.5f, 3456.75f, 5012.25f, 1500.5f, 4021.5f,
                                           1100.25f, 2311.75f, 656.0f,   1000.0f, 200.0f};
    for (size_t k = 0; k < kSingles.size(); ++k)
        centres_[kSingles.at(k)] = singles.at(k);
    for (const auto& [a, v] : centres_) {
        const uint32_t bits = std::bit_cast<uint32_t>(v);
        put(a, static_cast<uint16_t>(bits >> 16));
        put(a + 1, static_cast<uint16_t>(bits & 0xFFFF));
    }

    putBands(regs_, 768, {{0, 0, 1}, {8, 0, 2}, {22, 0, 3}});
    putBands(regs_, 780, {{0, 0, 1}, {7, 0, 2}, {23, 0, 3}});
    putBands(regs_, 840, {{0, 0, 1}});
    putBands(regs_, 864, {{1, 1, 1}, {6, 1, 2}});

    clockSetAt_ = now_();
    clockBaseMs_ = naiveMs(clockSetAt_);
    runClock();
}

bool DeviceModel::holds(int first, int count) const {
    if (count < 1 || first < 0 || first > 0xFFFF || count > 0x10000 - first) return false;
    for (int a = first; a < first + count; ++a)
        if (!regs_.contains(a)) return false;
    return true;
}

void DeviceModel::addRegisters(int first, int count) {
    const long long end = std::min(static_cast<long long>(first) + count, 0x10000LL);
    for (long long a = std::max(first, 0); a < end; ++a)
        regs_.try_emplace(static_cast<int>(a), 0);
}

uint16_t DeviceModel::reg(int address) const {
    const auto it = regs_.find(address);
    return it == regs_.end() ? 0 : it->second;
}

void DeviceModel::put(int address, uint16_t value) {
    const auto it = regs_.find(address);
    if (it != regs_.end()) it->second = value;
}

void DeviceModel::setReg(int address, uint16_t value) {
    if (!regs_.contains(address)) return;
    put(address, value);
    if (address >= kClock && address < kClock + 4 && !frozen_) takeClockSetting();
    for (int a : {address, address - 1})
        if (centres_.contains(a)) centres_[a] = floatAt(a);
}

float DeviceModel::floatAt(int address) const {
    const uint32_t bits = (static_cast<uint32_t>(reg(address)) << 16) | reg(address + 1);
    return std::bit_cast<float>(bits);
}

void DeviceModel::setFloat(int address, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    setReg(address, static_cast<uint16_t>(bits >> 16));
    setReg(address + 1, static_cast<uint16_t>(bits & 0xFFFF));
}

void DeviceModel::advance() {
    if (frozen_) return;
    runClock();
    moveMeasurements();
}

void DeviceModel::freeze(bool frozen) {
    if (frozen == frozen_) return;
    if (frozen) {
        runClock();
        frozen_ = true;
    } else {
        frozen_ = false;
        takeClockSetting();
    }
}

void DeviceModel::setTimeSource(std::function<QDateTime()> now) {
    if (!now) now = [] { return QDateTime::currentDateTime(); };
    runClock();
    now_ = std::move(now);
    clockSetAt_ = now_();
    if (const auto reading = clockSetting(regs_)) clockBaseMs_ = *reading;
}

void DeviceModel::takeClockSetting() {
    const auto setting = clockSetting(regs_);
    clockRunning_ = setting.has_value();
    if (!setting) return;
    clockBaseMs_ = *setting;
    clockSetAt_ = now_();
}

void DeviceModel::runClock() {
    if (!clockRunning_ || frozen_) return;
    const long long ms = clockBaseMs_ + clockSetAt_.msecsTo(now_());
    const auto t = kEpoch + floor<seconds>(milliseconds(ms));
    const auto dayStart = floor<days>(t);
    const year_month_day date(dayStart);
    const hh_mm_ss time(t - dayStart);
    const int y = (static_cast<int>(date.year()) - 2000) % 100;
    put(60, word(bcd(static_cast<int>(time.seconds().count())),
                 bcd(static_cast<int>(time.minutes().count()))));
    put(61, word(bcd(static_cast<int>(time.hours().count())),
                 static_cast<int>(weekday(dayStart).iso_encoding())));
    put(62, word(bcd(static_cast<int>(static_cast<unsigned>(date.day()))),
                 bcd(static_cast<int>(static_cast<unsigned>(date.month())))));
    put(63, word(bcd(y < 0 ? 0 : y), lo(reg(63))));
}

void DeviceModel::moveMeasurements() {
    // A slow deterministic wobble of at most 0.4 %, out of step between
    // quantities so the panel shows them changing independently.
    static constexpr std::array<int, 8> kWobble = {0, 1, 2, 1, 0, -1, -2, -1};
    ++steps_;
    int k = 0;
    for (auto& [a, centre] : centres_) {
        float value;
        if (a >= kSingles.front()) { // energy registers
            centre += 0.25f;
            value = centre;
        } else {
            const int w = kWobble.at((steps_ + static_cast<unsigned long>(k)) % kWobble.size());
            value = centre * (1.0f + 0.002f * static_cast<float>(w));
        }
        ++k;
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        put(a, static_cast<uint16_t>(bits >> 16));
        put(a + 1, static_cast<uint16_t>(bits & 0xFFFF));
    }
}

} // namespace sim
