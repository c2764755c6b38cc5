// Register encodings: pure functions over bytes, no I/O.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <vector>

// BCD byte: tens in the high nibble, units in the low. Decoding does not check
// the nibbles (0x1A gives 20).
int bcd_a_decimal(uint8_t b);
// (v div 10) * 16 + (v mod 10), low 8 bits; meant for 0 to 99.
uint8_t decimal_a_bcd(int v);

// IEEE-754 single precision from its four bytes, most significant first.
float float_de_bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
std::array<uint8_t, 4> bytes_de_float(float f);

// Serial number from four BCD bytes: d0*1000000 + d1*10000 + d2*100 + d3.
long numero_de_serie(uint8_t d0, uint8_t d1, uint8_t d2, uint8_t d3);

// Day of the week of a Gregorian date, 1 = Monday ... 7 = Sunday. A date that
// does not exist is first normalised the way a calendar rolls over (31 February
// 2024 is 2 March 2024; month 13 is January of the next year; day 0 is the last
// day of the month before), so every input gives a defined answer.
int dia_de_la_semana(int anio, int mes, int dia);

// The device clock, registers 60-63, as eight bytes in wire order.
enum ByteReloj : std::size_t {
    RELOJ_SEGUNDO,    // BCD
    RELOJ_MINUTO,     // BCD
    RELOJ_HORA,       // BCD
    RELOJ_DIA_SEMANA, // plain number, 1 = Monday ... 7 = Sunday
    RELOJ_DIA,        // BCD, day of the month
    RELOJ_MES,        // BCD, 1-12
    RELOJ_ANIO,       // BCD, the year within 2000-2099
    RELOJ_RESERVA,    // written as 0, ignored when read
    BYTES_RELOJ
};
using BytesReloj = std::array<uint8_t, BYTES_RELOJ>;

// The year a clock's year byte names: 2000 + the byte decoded as BCD.
int anio_del_reloj(uint8_t byte_anio);
// The clock bytes of a date and time given as the device keeps them: hour,
// minute, second, day and month as BCD bytes (their low 8 bits, unchanged)
// and the year in full. The weekday is that of the date the bytes name, read
// without checking the nibbles (day 0x1A counts as 20) and rolled over as
// dia_de_la_semana does, so it is always 1 to 7. The spare byte is 0. Any
// int is taken, the year encoded as decimal_a_bcd(anio - 2000) would encode
// it were it computed without overflow.
BytesReloj reloj_de_bytes_bcd(int hora, int minuto, int segundo, int dia, int mes, int anio);
// The clock bytes of a local date and time in std::tm's fields (tm_year from
// 1900, tm_mon 0-11, tm_wday 0 = Sunday): each field BCD, the weekday as it
// stands with Sunday sent as 7, the spare byte 0. Any field value is taken
// without overflow (month and year are offset in wide arithmetic).
BytesReloj reloj_de_hora_local(const std::tm& t);

// Register 12, the weekend profile: the day-profile number's low 8 bits in both
// bytes (profile 3 is 0x0303), read back from the high byte alone.
uint16_t registro_finde(int perfil);
int perfil_del_finde(uint16_t registro);

// One band of a band list: start hour / minute / tariff in a day profile,
// start month / day / day profile in the season table.
struct Tramo {
    int primero = 0;
    int segundo = 0;
    int tercero = 0;
    bool operator==(const Tramo&) const = default;
};

// A band-list block: 12 registers, up to 8 bands of 3 bytes.
inline constexpr std::size_t BYTES_LISTA_TRAMOS = 24;
using BloqueTramos = std::array<uint8_t, BYTES_LISTA_TRAMOS>;

// The 24 bytes of a band-list block: band k in bytes 3k..3k+2 (first and second
// field as BCD, third field's low 8 bits); bands after the last are zero. At
// most MAX_TRAMOS bands are taken.
BloqueTramos codificar_tramos(std::span<const Tramo> tramos);
// The bands of a 24-byte block, in order, stopping at the first band whose
// third byte is 0 and after the eighth. Fewer than 24 bytes read as none.
std::vector<Tramo> decodificar_tramos(std::span<const uint8_t> bloque);
