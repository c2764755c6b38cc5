#include "device/codificacion.h"

#include "device/registros.h"

#include <algorithm>
#include <bit>

int bcd_a_decimal(uint8_t b) {
    return (b >> 4) * 10 + (b & 0x0F);
}

namespace {

// Wide arithmetic so that no input overflows; only the low 8 bits count.
uint8_t bcd_de(long long v) {
    return static_cast<uint8_t>(((v / 10) * 16 + v % 10) & 0xFF);
}

} // namespace

uint8_t decimal_a_bcd(int v) {
    return bcd_de(v);
}

float float_de_bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    const uint32_t bits = static_cast<uint32_t>(b0) << 24 | static_cast<uint32_t>(b1) << 16 |
                          static_cast<uint32_t>(b2) << 8 | b3;
    return std::bit_cast<float>(bits);
}

std::array<uint8_t, 4> bytes_de_float(float f) {
    const auto bits = std::bit_cast<uint32_t>(f);
    return {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
            static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
}

long numero_de_serie(uint8_t d0, uint8_t d1, uint8_t d2, uint8_t d3) {
    return bcd_a_decimal(d0) * 1000000L + bcd_a_decimal(d1) * 10000L + bcd_a_decimal(d2) * 100L +
           bcd_a_decimal(d3);
}

namespace {

long long division_entera(long long a, long long b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Days from 1 January 1970 to the given proleptic Gregorian date (month 1-12).
long long dias_desde_1970(long long anio, long long mes, long long dia) {
    anio -= mes <= 2;
    const long long era = division_entera(anio, 400);
    const long long anio_era = anio - era * 400;
    const long long dia_anio = (153 * (mes > 2 ? mes - 3 : mes + 9) + 2) / 5 + dia - 1;
    const long long dia_era = anio_era * 365 + anio_era / 4 - anio_era / 100 + dia_anio;
    return era * 146097 + dia_era - 719468;
}

} // namespace

int dia_de_la_semana(int anio, int mes, int dia) {
    // Month 13 is January of the next year, month 0 December of the one before.
    const long long meses = static_cast<long long>(mes) - 1;
    const long long anio_real = anio + division_entera(meses, 12);
    const long long mes_real = meses - division_entera(meses, 12) * 12 + 1;
    // Day 0 is the day before the first, day 32 runs into the next month.
    const long long dias =
        dias_desde_1970(anio_real, mes_real, 1) + (static_cast<long long>(dia) - 1);
    // 1 January 1970 was a Thursday (4).
    const long long desde_lunes = dias + 3 - division_entera(dias + 3, 7) * 7;
    return static_cast<int>(desde_lunes) + 1;
}

namespace {

// The clock's year byte counts the years from this one.
constexpr int ANIO_BASE_RELOJ = 2000;

uint8_t byte_bajo(int v) {
    return static_cast<uint8_t>(v & 0xFF);
}

} // namespace

int anio_del_reloj(uint8_t byte_anio) {
    return ANIO_BASE_RELOJ + bcd_a_decimal(byte_anio);
}

BytesReloj reloj_de_bytes_bcd(int hora, int minuto, int segundo, int dia, int mes, int anio) {
    BytesReloj b{};
    b[RELOJ_HORA] = byte_bajo(hora);
    b[RELOJ_MINUTO] = byte_bajo(minuto);
    b[RELOJ_SEGUNDO] = byte_bajo(segundo);
    // The offset taken wide: a year near the ends of int must not overflow.
    b[RELOJ_ANIO] = bcd_de(static_cast<long long>(anio) - ANIO_BASE_RELOJ);
    b[RELOJ_MES] = byte_bajo(mes);
    b[RELOJ_DIA] = byte_bajo(dia);
    // The weekday of the date the device is sent, decoded from the bytes themselves.
    b[RELOJ_DIA_SEMANA] = static_cast<uint8_t>(dia_de_la_semana(
        anio_del_reloj(b[RELOJ_ANIO]), bcd_a_decimal(b[RELOJ_MES]), bcd_a_decimal(b[RELOJ_DIA])));
    b[RELOJ_RESERVA] = 0;
    return b;
}

BytesReloj reloj_de_hora_local(const std::tm& t) {
    BytesReloj b{};
    b[RELOJ_SEGUNDO] = decimal_a_bcd(t.tm_sec);
    b[RELOJ_MINUTO] = decimal_a_bcd(t.tm_min);
    b[RELOJ_HORA] = decimal_a_bcd(t.tm_hour);
    // The PC counts Sunday as 0; the device wants it as 7.
    b[RELOJ_DIA_SEMANA] = static_cast<uint8_t>(t.tm_wday == 0 ? 7 : t.tm_wday);
    b[RELOJ_DIA] = decimal_a_bcd(t.tm_mday);
    b[RELOJ_MES] = bcd_de(t.tm_mon + 1LL);
    b[RELOJ_ANIO] = bcd_de(t.tm_year + 1900LL - ANIO_BASE_RELOJ);
    b[RELOJ_RESERVA] = 0;
    return b;
}

uint16_t registro_finde(int perfil) {
    return static_cast<uint16_t>(byte_bajo(perfil) * 0x0101);
}

int perfil_del_finde(uint16_t registro) {
    return registro >> 8;
}

namespace {

static_assert(BYTES_LISTA_TRAMOS == 2 * NUM_LISTA_TRAMOS &&
              BYTES_LISTA_TRAMOS == 3 * static_cast<std::size_t>(MAX_TRAMOS));

// A band is three bytes: first field, second field (both BCD), third field.
constexpr size_t BYTES_TRAMO = 3;
enum Campo : size_t { PRIMERO, SEGUNDO, TERCERO };

constexpr size_t posicion(size_t tramo, Campo campo) {
    return tramo * BYTES_TRAMO + campo;
}

} // namespace

BloqueTramos codificar_tramos(std::span<const Tramo> tramos) {
    BloqueTramos bloque{};
    const size_t cuantos = std::min(tramos.size(), static_cast<size_t>(MAX_TRAMOS));
    for (size_t k = 0; k < cuantos; ++k) {
        bloque.at(posicion(k, PRIMERO)) = decimal_a_bcd(tramos[k].primero);
        bloque.at(posicion(k, SEGUNDO)) = decimal_a_bcd(tramos[k].segundo);
        bloque.at(posicion(k, TERCERO)) = static_cast<uint8_t>(tramos[k].tercero & 0xFF);
    }
    return bloque;
}

std::vector<Tramo> decodificar_tramos(std::span<const uint8_t> bloque) {
    std::vector<Tramo> tramos;
    if (bloque.size() < posicion(MAX_TRAMOS, PRIMERO)) return tramos;
    for (size_t k = 0; k < static_cast<size_t>(MAX_TRAMOS); ++k) {
        const uint8_t tercero = bloque[posicion(k, TERCERO)];
        // A band whose third byte is 0 ends the list.
        if (tercero == 0) break;
        tramos.push_back({bcd_a_decimal(bloque[posicion(k, PRIMERO)]),
                          bcd_a_decimal(bloque[posicion(k, SEGUNDO)]), tercero});
    }
    return tramos;
}
