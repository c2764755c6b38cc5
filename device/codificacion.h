// Register encodings: pure functions over bytes, no I/O.
#pragma once

#include <array>
#include <cstdint>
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

// One band of a band list: start hour / minute / tariff in a day profile,
// start month / day / day profile in the season table.
struct Tramo {
    int primero = 0;
    int segundo = 0;
    int tercero = 0;
    bool operator==(const Tramo&) const = default;
};

// The 24 bytes of a band-list block: band k in bytes 3k..3k+2 (first and second
// field as BCD, third field's low 8 bits); bands after the last are zero. At
// most MAX_TRAMOS bands are taken.
std::array<uint8_t, 24> codificar_tramos(std::span<const Tramo> tramos);
// The bands of a 24-byte block, in order, stopping at the first band whose
// third byte is 0 and after the eighth. Fewer than 24 bytes read as none.
std::vector<Tramo> decodificar_tramos(std::span<const uint8_t> bloque);
