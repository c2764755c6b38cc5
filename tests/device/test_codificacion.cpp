// Register encodings: BCD bytes, floats, the serial number, the day of the
// week, the device clock, the weekend profile and band lists.
#include "device/codificacion.h"
#include "device/registros.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

// Decoding is high nibble times ten plus low nibble, with no check on either: 0x1A reads 1·10 + 10
// = 20, 0xA0 reads 100 and 0xFF reads 15·10 + 15 = 165.
TEST(Bcd, DecodesWithoutCheckingTheNibbles) {
    struct Caso {
        uint8_t b;
        int v;
    };
    const Caso casos[] = {{0x00, 0}, {0x25, 25}, {0x99, 99}, {0x1A, 20}, {0xA0, 100}, {0xFF, 165}};
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.b));
        EXPECT_EQ(bcd_a_decimal(c.b), c.v);
    }
}

// Encoding puts v / 10 in the high nibble and v % 10 in the low one, so 123 gives 12 and 3, that
// is 0xC3; only 0 to 99 survive the round trip.
TEST(Bcd, EncodesTensHighAndUnitsLow) {
    struct Caso {
        int v;
        uint8_t b;
    };
    const Caso casos[] = {{0, 0x00}, {7, 0x07}, {25, 0x25}, {59, 0x59}, {99, 0x99}, {123, 0xC3}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(decimal_a_bcd(c.v), c.b);
    }
    for (int v = 0; v < 100; ++v)
        EXPECT_EQ(bcd_a_decimal(decimal_a_bcd(v)), v);
    // Out of range: defined low 8 bits, no overflow (UBSan watches).
    (void)decimal_a_bcd(INT_MAX);
    (void)decimal_a_bcd(INT_MIN);
}

// IEEE 754 single precision with the most significant byte first, so 230.0 is 43 66 00 00 and its
// first register is 0x4366.
TEST(Float, BigEndianInTwoRegisters) {
    struct Caso {
        uint8_t b0, b1, b2, b3;
        float f;
    };
    const Caso casos[] = {
        {0x43, 0x66, 0x00, 0x00, 230.0f},  {0x3F, 0xC0, 0x00, 0x00, 1.5f},
        {0x41, 0x20, 0x00, 0x00, 10.0f},   {0x3F, 0x00, 0x00, 0x00, 0.5f},
        {0x44, 0x7A, 0x00, 0x00, 1000.0f}, {0xC1, 0x20, 0x00, 0x00, -10.0f},
        {0x00, 0x00, 0x00, 0x00, 0.0f},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(float_de_bytes(c.b0, c.b1, c.b2, c.b3), c.f);
        EXPECT_EQ(bytes_de_float(c.f), (std::array<uint8_t, 4>{c.b0, c.b1, c.b2, c.b3}));
    }
    // 0x7FC00000 is a NaN, and a NaN never compares equal, so it is checked with isnan instead of
    // going through the table.
    EXPECT_TRUE(std::isnan(float_de_bytes(0x7F, 0xC0, 0x00, 0x00)));
}

// Each byte is a BCD pair of digits, weighted by 10^6, 10^4, 10^2 and 1: 12·10^6 + 34·10^4 +
// 56·10^2 + 78 = 12345678.
TEST(NumeroDeSerie, FourBcdBytes) {
    EXPECT_EQ(numero_de_serie(0x12, 0x34, 0x56, 0x78), 12345678);
    EXPECT_EQ(numero_de_serie(0x20, 0x23, 0x04, 0x17), 20230417);
    EXPECT_EQ(numero_de_serie(0x00, 0x00, 0x00, 0x01), 1);
    EXPECT_EQ(numero_de_serie(0x99, 0x99, 0x99, 0x99), 99999999);
    // Each non-decimal byte reads 165 (0xF tens, 0xF units) in its place.
    EXPECT_EQ(numero_de_serie(0xFF, 0xFF, 0xFF, 0xFF), 166666665);
}

TEST(DiaDeLaSemana, MondayIsOneAndSundaySeven) {
    struct Caso {
        int anio, mes, dia, esperado;
        const char* que;
    };
    // Expected values count Monday as 1 through Sunday as 7; day and month values out of range are
    // carried into the next or previous month or year before the weekday is found.
    const Caso casos[] = {
        {2024, 12, 25, 3, "Christmas 2024, Wednesday"},
        {2024, 3, 1, 5, "1 March 2024, Friday"},
        {2023, 1, 1, 7, "1 January 2023, Sunday"},
        {2000, 1, 1, 6, "1 January 2000, Saturday"},
        {2024, 2, 29, 4, "leap day 2024, Thursday"},
        {2000, 2, 29, 2, "leap day 2000, Tuesday"},
        {2099, 12, 31, 4, "last day of the device's century, Thursday"},
        {1970, 1, 1, 4, "1 January 1970, Thursday"},
        {2024, 9, 16, 1, "a Monday"},
        // Dates that do not exist roll over as a calendar does.
        {2024, 2, 31, 6, "31 Feb 2024 is 2 March, Saturday"},
        {2023, 2, 29, 3, "29 Feb 2023 is 1 March, Wednesday"},
        {2100, 2, 29, 1, "29 Feb 2100 (no leap year) is 1 March, Monday"},
        {2024, 13, 1, 3, "month 13 is January 2025, Wednesday"},
        {2024, 0, 1, 5, "month 0 is December 2023, Friday"},
        {2024, 3, 0, 4, "day 0 is 29 Feb 2024, Thursday"},
        {2024, 1, 32, 4, "32 January is 1 February, Thursday"},
        {2024, -11, 1, 7, "month -11 is January 2023, Sunday"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(dia_de_la_semana(c.anio, c.mes, c.dia), c.esperado);
    }
    // Any input gives a weekday, without overflow.
    for (int extremo : {INT_MIN, -1, 0, INT_MAX}) {
        // The same extreme value in all three fields probes the ends of int; only the 1 to 7 range
        // is checked, not which day comes out.
        const int d = dia_de_la_semana(extremo, extremo, extremo);
        EXPECT_GE(d, 1);
        EXPECT_LE(d, 7);
    }
}

// Days 1 to 3660 of January 2000 roll over into later months and years, about ten years that cross
// the leap days of 2000, 2004 and 2008. Each day must follow the one before, with Sunday 7
// wrapping to Monday 1 through % 7 + 1.
TEST(DiaDeLaSemana, ConsecutiveDaysCycleThroughTheWeek) {
    int anterior = dia_de_la_semana(1999, 12, 31);
    for (int dia = 1; dia <= 3660; ++dia) {
        const int hoy = dia_de_la_semana(2000, 1, dia);
        EXPECT_EQ(hoy, anterior % 7 + 1) << dia;
        anterior = hoy;
    }
}

// The year is 2000 plus the BCD-decoded byte, unchecked like the other BCD bytes: 0x1A gives 2020
// and 0xFF gives 2165.
TEST(Reloj, TheYearByteCountsFrom2000) {
    const struct {
        uint8_t byte;
        int anio;
    } casos[] = {{0x24, 2024}, {0x00, 2000}, {0x99, 2099}, {0x1A, 2020}, {0xFF, 2165}};
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(anio_del_reloj(c.byte), c.anio);
    }
}

// Hour, minute, second, day and month go as the BCD bytes they are; the year
// is encoded and the weekday worked out from the date the bytes name.
TEST(Reloj, BytesFromBcdFieldsCarryTheirDatesWeekday) {
    // BytesReloj order is second, minute, hour, weekday, day, month, two-digit year, then a zero
    // byte. Fields above 0xFF keep their low byte, so hour 0x113 becomes 0x13, and the weekday is
    // that of 1 March 2024, a Friday (5).
    struct Caso {
        const char* que;
        int hora, minuto, segundo, dia, mes, anio;
        BytesReloj bytes;
    };
    // clang-format off
    const Caso casos[] = {
        {"Wed 25 Dec 2024 13:45:07", 0x13, 0x45, 0x07, 0x25, 0x12, 2024, {0x07, 0x45, 0x13, 3, 0x25, 0x12, 0x24, 0}},
        {"Sat 1 Jan 2000",           0x00, 0x00, 0x00, 0x01, 0x01, 2000, {0x00, 0x00, 0x00, 6, 0x01, 0x01, 0x00, 0}},
        {"Thu 31 Dec 2099",          0x12, 0x00, 0x00, 0x31, 0x12, 2099, {0x00, 0x00, 0x12, 4, 0x31, 0x12, 0x99, 0}},
        {"31 Feb 2024 is Sat 2 Mar", 0x10, 0x00, 0x00, 0x31, 0x02, 2024, {0x00, 0x00, 0x10, 6, 0x31, 0x02, 0x24, 0}},
        {"day 0x1A counts as 20",    0x10, 0x00, 0x00, 0x1A, 0x12, 2024, {0x00, 0x00, 0x10, 5, 0x1A, 0x12, 0x24, 0}},
        {"only the low 8 bits",      0x113, 0x100, 0x259, 0x101, 0x103, 2024, {0x59, 0x00, 0x13, 5, 0x01, 0x03, 0x24, 0}},
        // The year's offset from 2000 once overflowed at the ends of int.
        {"year INT_MIN: 1 Jan 2118",  0x10, 0x00, 0x00, 0x01, 0x01, INT_MIN, {0x00, 0x00, 0x10, 6, 0x01, 0x01, 0xB8, 0}},
        {"year INT_MAX: 1 Jan 2047",  0x10, 0x00, 0x00, 0x01, 0x01, INT_MAX, {0x00, 0x00, 0x10, 2, 0x01, 0x01, 0x47, 0}},
    };
    // clang-format on
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Year INT_MIN gives the year byte 0xB8, which reads back as 2000 + 11·10 + 8 = 2118, and
        // the weekday byte is that of 1 January 2118, a Saturday.
        EXPECT_EQ(reloj_de_bytes_bcd(c.hora, c.minuto, c.segundo, c.dia, c.mes, c.anio), c.bytes);
    }
}

TEST(Reloj, BytesFromTheLocalTimeSendSundayAsSeven) {
    struct Caso {
        const char* que;
        int anio, mes, dia, dia_semana, hora, minuto, segundo; // mes 1-12, dia_semana 0 = Sunday
        BytesReloj bytes;
    };
    // clang-format off
    const Caso casos[] = {
        {"Sat 1 Feb 2031 09:05:03",  2031, 2,  1,  6, 9,  5,  3,  {0x03, 0x05, 0x09, 6, 0x01, 0x02, 0x31, 0}},
        {"Sun 5 Jan 2025 23:59:58",  2025, 1,  5,  0, 23, 59, 58, {0x58, 0x59, 0x23, 7, 0x05, 0x01, 0x25, 0}},
        {"Mon 1 Jan 2024 00:00:00",  2024, 1,  1,  1, 0,  0,  0,  {0x00, 0x00, 0x00, 1, 0x01, 0x01, 0x24, 0}},
        {"Sun 31 Dec 2000 12:30:45", 2000, 12, 31, 0, 12, 30, 45, {0x45, 0x30, 0x12, 7, 0x31, 0x12, 0x00, 0}},
    };
    // clang-format on
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // The tm fields are plain decimal, with tm_mon counting from 0 and tm_year from 1900, so
        // 2031 gives the year byte 0x31; Sunday, 0 in tm_wday, has to arrive as 7.
        std::tm t{};
        t.tm_year = c.anio - 1900;
        t.tm_mon = c.mes - 1;
        t.tm_mday = c.dia;
        t.tm_wday = c.dia_semana;
        t.tm_hour = c.hora;
        t.tm_min = c.minuto;
        t.tm_sec = c.segundo;
        EXPECT_EQ(reloj_de_hora_local(t), c.bytes);
    }
}

// Month and year are offset from the PC's fields without overflow, whatever
// they hold (tm_mon + 1 and tm_year + 1900 - 2000 once overflowed).
TEST(Reloj, BytesFromTheLocalTimeTakeAnyFieldValue) {
    // tm_wday stays 0 from the value-initialisation, which is Sunday, hence the weekday byte 7;
    // the month and year bytes fix the results expected at the ends of int.
    std::tm t{};
    t.tm_mon = INT_MAX;
    t.tm_year = INT_MIN;
    t.tm_mday = 1;
    const BytesReloj b = reloj_de_hora_local(t);
    EXPECT_EQ(b[RELOJ_MES], 0xC8);
    EXPECT_EQ(b[RELOJ_ANIO], 0x98);
    EXPECT_EQ(b[RELOJ_DIA_SEMANA], 7);
}

// Writing puts the profile in both bytes, so 3 gives 0x0303 and 255 gives 0xFFFF; reading takes
// only the high byte, so 0x0503 reads 5 and 0x00FF reads 0.
TEST(Finde, TheProfileGoesInBothBytesAndComesBackFromTheHighOne) {
    const struct {
        int perfil;
        uint16_t registro;
    } escritos[] = {{3, 0x0303}, {1, 0x0101}, {8, 0x0808}, {0, 0x0000}, {255, 0xFFFF}};
    for (const auto& c : escritos) {
        SCOPED_TRACE(c.perfil);
        EXPECT_EQ(registro_finde(c.perfil), c.registro);
        EXPECT_EQ(perfil_del_finde(c.registro), c.perfil);
    }
    const struct {
        uint16_t registro;
        int perfil;
    } leidos[] = {{0x0503, 5}, {0x0000, 0}, {0x00FF, 0}, {0xFF00, 255}};
    for (const auto& c : leidos) {
        SCOPED_TRACE(c.registro);
        EXPECT_EQ(perfil_del_finde(c.registro), c.perfil);
    }
}

TEST(Tramos, EncodingPutsThreeBytesPerBandAndZerosAfter) {
    const std::vector<Tramo> tres = {{0, 0, 1}, {8, 30, 2}, {22, 0, 3}};
    // Three bytes per band: hour and minute in BCD, then the tariff as it is, so 08:30 tariff 2
    // gives 08 30 02; the unused bytes up to 24 stay zero.
    const auto bloque = codificar_tramos(tres);
    const std::array<uint8_t, 24> esperado = {0x00, 0x00, 1, 0x08, 0x30, 2, 0x22, 0x00, 3};
    EXPECT_EQ(bloque, esperado);

    // Nine bands overflow the eight slots: bytes 21 to 23 hold band index 7, {7, 17, 8}, with 17
    // written as 0x17, and the ninth band is dropped.
    std::vector<Tramo> nueve;
    for (int k = 0; k < 9; ++k)
        nueve.push_back({k, k + 10, k + 1});
    const auto lleno = codificar_tramos(nueve);
    EXPECT_EQ(lleno[21], 0x07);
    EXPECT_EQ(lleno[22], 0x17);
    EXPECT_EQ(lleno[23], 8);
    EXPECT_EQ(codificar_tramos({}), (std::array<uint8_t, 24>{}));
    // The third field keeps its low 8 bits.
    EXPECT_EQ(codificar_tramos(std::vector<Tramo>{{1, 2, 0x104}})[2], 0x04);
}

TEST(Tramos, DecodingStopsAtTheFirstZeroThirdByte) {
    struct Caso {
        const char* que;
        std::vector<uint8_t> bloque;
        std::vector<Tramo> tramos;
    };
    // clang-format off
    const std::vector<uint8_t> ocho = {
        0x00, 0x00, 1,  0x02, 0x05, 2,  0x04, 0x10, 3,  0x06, 0x15, 4,
        0x08, 0x20, 1,  0x10, 0x25, 2,  0x12, 0x30, 3,  0x14, 0x35, 4,
    };
    // clang-format on
    const std::vector<Tramo> ocho_tramos = {{0, 0, 1},  {2, 5, 2},   {4, 10, 3},  {6, 15, 4},
                                            {8, 20, 1}, {10, 25, 2}, {12, 30, 3}, {14, 35, 4}};
    // Three bands in bytes 0 to 8; the next band's third byte, byte 11, is zero, so reading stops
    // there.
    std::vector<uint8_t> tres(24);
    for (auto [i, v] : {std::pair{0, 0x00},
                        {1, 0x00},
                        {2, 1},
                        {3, 0x08},
                        {4, 0x00},
                        {5, 2},
                        {6, 0x22},
                        {7, 0x00},
                        {8, 3}})
        tres[static_cast<size_t>(i)] = static_cast<uint8_t>(v);
    std::vector<uint8_t> hueco = tres; // a band after the end is not read
    // Byte 14 is the tariff of the fifth band, which comes after the zero-tariff fourth band, so
    // it is never reached.
    hueco[14] = 4;
    std::vector<uint8_t> vacio_primero = tres;
    vacio_primero[2] = 0;
    std::vector<uint8_t> no_decimal(24);
    // The nibbles are not checked: hour byte 0x1A reads 20 and minute byte 0xFF reads 165 with
    // tariff 7, and the next band's zero third byte ends the list.
    no_decimal[0] = 0x1A;
    no_decimal[1] = 0xFF;
    no_decimal[2] = 0x07;

    // A block shorter than 24 bytes gives no bands at all, even when its 23 bytes hold three whole
    // ones.
    const Caso casos[] = {
        {"three bands", tres, {{0, 0, 1}, {8, 0, 2}, {22, 0, 3}}},
        {"all eight", ocho, ocho_tramos},
        {"band after the end", hueco, {{0, 0, 1}, {8, 0, 2}, {22, 0, 3}}},
        {"empty first band", vacio_primero, {}},
        {"all zero", std::vector<uint8_t>(24), {}},
        {"non-decimal nibbles", no_decimal, {{20, 165, 7}}},
        {"short block", std::vector<uint8_t>(tres.begin(), tres.begin() + 23), {}},
        {"nothing", {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(decodificar_tramos(c.bloque), c.tramos);
    }
    // Longer blocks: only the first 24 bytes count.
    std::vector<uint8_t> largo = ocho;
    // The padding bytes are 9, which would read as bands if anything past byte 24 were looked at.
    largo.resize(40, 9);
    EXPECT_EQ(decodificar_tramos(largo), ocho_tramos);
}

// Bands with valid BCD fields and non-zero tariffs survive the round trip through a block.
TEST(Tramos, EncodeThenDecodeGivesTheBandsBack) {
    const std::vector<Tramo> bandas = {{0, 0, 1}, {6, 15, 2}, {12, 45, 4}, {23, 59, 3}};
    const auto bloque = codificar_tramos(bandas);
    EXPECT_EQ(decodificar_tramos(bloque), bandas);
}

// Profile blocks start at 768. Profile 8 at 852 is 84 registers further on, 12 per profile on
// average, the size of a 24-byte band block, and the season table follows right after the eighth
// profile.
TEST(Registros, ProfileAndSeasonAddresses) {
    EXPECT_EQ(registro_perfil(1), 768);
    EXPECT_EQ(registro_perfil(8), 852);
    EXPECT_EQ(registro_perfil(8) + NUM_LISTA_TRAMOS, REG_TEMPORADAS);
}

} // namespace
