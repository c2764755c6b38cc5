// Fuzz target: the register encodings and the checked accessors of the reply
// and request buffers. Decoders are compared with readings written from the
// encodings' definitions (the BCD byte as the decimal reading of its hex
// digits, the float from sign, exponent and fraction, the weekday from the
// standard library's calendar), and encoders with their decoders where a
// round trip is defined.
//
// Input (missing bytes read as 0): bytes 0-7 the clock registers 60-63,
// 8-11 a serial number, 12-15 a float, 16-39 a band-list block, 40-51 a date
// as three 32-bit integers (year, month, day), 52-55 an integer to encode as
// BCD (and as a weekend profile), 56-59 an index into the buffers, 60-83 a
// typed date and time as six 32-bit integers (hour, minute, second, day,
// month, year; also a PC clock's fields); the rest is a reply buffer's data
// and bands to encode (three 16-bit fields each).
#include "device/codificacion.h"
#include "device/comandos_plova.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr size_t CABECERA = 84;

void comprobar(bool condicion, const char* que) {
    if (!condicion) {
        std::fprintf(stderr, "broken: %s\n", que);
        std::abort();
    }
}

int32_t i32(std::span<const uint8_t> b, size_t i) {
    uint32_t u = 0;
    for (size_t k = 0; k < 4; ++k)
        u = u << 8 | b[i + k];
    return static_cast<int32_t>(u);
}

bool decimal(uint8_t b) {
    return (b >> 4) < 10 && (b & 0x0F) < 10;
}

// A BCD byte with decimal digits reads as its hex printout read in decimal.
int leer_hex_como_decimal(std::span<const uint8_t> bytes) {
    std::string s;
    for (uint8_t b : bytes) {
        char d[3];
        std::snprintf(d, sizeof d, "%02x", b);
        s += d;
    }
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}

void bcd(uint8_t b) {
    const int v = bcd_a_decimal(b);
    comprobar(v >= 0 && v <= 165, "a BCD byte decodes to 0..165");
    if (decimal(b)) {
        comprobar(v == leer_hex_como_decimal(std::span(&b, 1)), "a BCD byte's value");
        comprobar(decimal_a_bcd(v) == b, "BCD decode then encode");
    }
}

// Monday 1 ... Sunday 7 of y-m-d, months and days rolled over as a calendar does.
std::optional<int> dia_semana_calendario(int32_t y, int32_t m, int32_t d) {
    using namespace std::chrono;
    const long long meses = static_cast<long long>(m) - 1;
    const long long sobra = ((meses % 12) + 12) % 12;
    const long long anio = static_cast<long long>(y) + (meses - sobra) / 12;
    if (anio < -30000 || anio > 30000) return std::nullopt;
    const sys_days primero = year_month_day{year{static_cast<int>(anio)},
                                            month{static_cast<unsigned>(sobra + 1)}, day{1}};
    return static_cast<int>(weekday{primero + days{static_cast<long long>(d) - 1}}.iso_encoding());
}

void dia_semana(int32_t y, int32_t m, int32_t d) {
    const int w = dia_de_la_semana(y, m, d);
    comprobar(w >= 1 && w <= 7, "a weekday is 1..7");
    if (const auto esperado = dia_semana_calendario(y, m, d))
        comprobar(w == *esperado, "the weekday of a date");
    if (d < INT_MAX) comprobar(dia_de_la_semana(y, m, d + 1) == w % 7 + 1, "the next day");
}

// The clock as read: each BCD field, the year, and the weekday of the date.
void reloj(std::span<const uint8_t> b) {
    for (size_t i : {RELOJ_SEGUNDO, RELOJ_MINUTO, RELOJ_HORA, RELOJ_DIA, RELOJ_MES, RELOJ_ANIO})
        bcd(b[i]);
    const int anio = anio_del_reloj(b[RELOJ_ANIO]);
    comprobar(anio >= 2000 && anio <= 2165, "a clock's year is 2000..2165");
    if (decimal(b[RELOJ_ANIO]))
        comprobar(anio == 2000 + leer_hex_como_decimal(b.subspan(RELOJ_ANIO, 1)),
                  "a clock's year counts from 2000");
    dia_semana(anio, bcd_a_decimal(b[RELOJ_MES]), bcd_a_decimal(b[RELOJ_DIA]));
}

// A field sent as BCD: a value 0..99 is sent as the byte whose hex printout
// reads as it.
void campo_bcd(long long v, uint8_t b) {
    if (v >= 0 && v <= 99) comprobar(leer_hex_como_decimal(std::span(&b, 1)) == v, "a BCD field");
}

// The clock bytes the two set-clock commands send: typed fields that are BCD
// bytes already, with the year in full; and the PC clock's fields.
void reloj_enviado(const std::array<int32_t, 6>& f, uint8_t dia_semana_pc) {
    const auto [hora, minuto, segundo, dia, mes, anio] = f;
    const BytesReloj t = reloj_de_bytes_bcd(hora, minuto, segundo, dia, mes, anio);
    comprobar(t[RELOJ_HORA] == static_cast<uint8_t>(hora) &&
                  t[RELOJ_MINUTO] == static_cast<uint8_t>(minuto) &&
                  t[RELOJ_SEGUNDO] == static_cast<uint8_t>(segundo) &&
                  t[RELOJ_DIA] == static_cast<uint8_t>(dia) &&
                  t[RELOJ_MES] == static_cast<uint8_t>(mes) && t[RELOJ_RESERVA] == 0,
              "typed BCD fields go as they are");
    campo_bcd(static_cast<long long>(anio) - 2000, t[RELOJ_ANIO]);
    const auto esperado =
        dia_semana_calendario(2000 + bcd_a_decimal(t[RELOJ_ANIO]), bcd_a_decimal(t[RELOJ_MES]),
                              bcd_a_decimal(t[RELOJ_DIA]));
    comprobar(esperado && t[RELOJ_DIA_SEMANA] == *esperado, "the weekday of the date sent");

    std::tm pc{};
    pc.tm_hour = hora;
    pc.tm_min = minuto;
    pc.tm_sec = segundo;
    pc.tm_mday = dia;
    pc.tm_mon = mes;
    pc.tm_year = anio;
    pc.tm_wday = dia_semana_pc % 7;
    const BytesReloj h = reloj_de_hora_local(pc);
    campo_bcd(hora, h[RELOJ_HORA]);
    campo_bcd(minuto, h[RELOJ_MINUTO]);
    campo_bcd(segundo, h[RELOJ_SEGUNDO]);
    campo_bcd(dia, h[RELOJ_DIA]);
    campo_bcd(static_cast<long long>(mes) + 1, h[RELOJ_MES]);
    campo_bcd(static_cast<long long>(anio) + 1900 - 2000, h[RELOJ_ANIO]);
    comprobar(h[RELOJ_DIA_SEMANA] == (pc.tm_wday == 0 ? 7 : pc.tm_wday) && h[RELOJ_RESERVA] == 0,
              "the PC's weekday, Sunday as 7");
}

// Register 12: the profile in both bytes, read back from the high one.
void finde(int32_t perfil, uint16_t registro) {
    const uint16_t r = registro_finde(perfil);
    const auto bajo = static_cast<uint8_t>(perfil);
    comprobar(r >> 8 == bajo && (r & 0xFF) == bajo, "the profile in both bytes");
    comprobar(perfil_del_finde(r) == bajo, "the profile written reads back");
    comprobar(perfil_del_finde(registro) == registro >> 8, "the profile from the high byte");
}

void numero_serie(std::span<const uint8_t> b) {
    const long n = numero_de_serie(b[0], b[1], b[2], b[3]);
    comprobar(n >= 0 && n <= 165 * 1010101L, "serial number range");
    if (std::all_of(b.begin(), b.end(), decimal))
        comprobar(n == leer_hex_como_decimal(b), "serial number of four BCD bytes");
}

void flotante(std::span<const uint8_t> b) {
    const float f = float_de_bytes(b[0], b[1], b[2], b[3]);
    const std::array<uint8_t, 4> vuelta = bytes_de_float(f);
    comprobar(std::equal(vuelta.begin(), vuelta.end(), b.begin()), "float bytes round trip");

    // Sign, 8 exponent bits, 23 fraction bits, most significant byte first.
    const bool negativo = b[0] & 0x80;
    const int exponente = (b[0] & 0x7F) << 1 | b[1] >> 7;
    const long fraccion = static_cast<long>(b[1] & 0x7F) << 16 | b[2] << 8 | b[3];
    if (exponente == 0xFF) {
        comprobar(fraccion == 0 ? std::isinf(f) : std::isnan(f), "infinity or NaN");
        if (fraccion == 0) comprobar(std::signbit(f) == negativo, "sign of infinity");
        return;
    }
    const double magnitud =
        exponente == 0 ? std::ldexp(static_cast<double>(fraccion), -149)
                       : std::ldexp(static_cast<double>(fraccion | 0x800000), exponente - 150);
    comprobar(static_cast<double>(f) == (negativo ? -magnitud : magnitud), "float value");
    comprobar(std::signbit(f) == negativo, "float sign");
}

void bloque_tramos(std::span<const uint8_t> bloque) {
    const std::vector<Tramo> tramos = decodificar_tramos(bloque);
    if (bloque.size() < 24) {
        comprobar(tramos.empty(), "a short block holds no bands");
        return;
    }
    // Bands in order up to the first whose third byte is 0, at most eight.
    size_t n = 0;
    while (n < 8 && bloque[3 * n + 2] != 0)
        ++n;
    comprobar(tramos.size() == n, "number of bands");
    bool decimales = true;
    for (size_t k = 0; k < n; ++k) {
        comprobar(tramos[k].primero == bcd_a_decimal(bloque[3 * k]) &&
                      tramos[k].segundo == bcd_a_decimal(bloque[3 * k + 1]) &&
                      tramos[k].tercero == bloque[3 * k + 2],
                  "band fields");
        decimales = decimales && decimal(bloque[3 * k]) && decimal(bloque[3 * k + 1]);
    }
    // Encoded again: the same bytes for the bands, zeros after them.
    const auto otra_vez = codificar_tramos(tramos);
    if (decimales)
        comprobar(std::equal(otra_vez.begin(), otra_vez.begin() + static_cast<long>(3 * n),
                             bloque.begin()),
                  "bands decoded then encoded");
    comprobar(std::all_of(otra_vez.begin() + static_cast<long>(3 * n), otra_vez.end(),
                          [](uint8_t b) { return b == 0; }),
              "zeros after the last band");
}

void codificar(std::span<const uint8_t> datos) {
    std::vector<Tramo> tramos;
    for (size_t i = 0; i + 6 <= datos.size() && tramos.size() < 12; i += 6) {
        const auto campo = [&](size_t k) {
            return static_cast<int16_t>(datos[i + k] << 8 | datos[i + k + 1]);
        };
        tramos.push_back({campo(0), campo(2), campo(4)});
    }
    const auto bloque = codificar_tramos(tramos);
    const size_t n = std::min<size_t>(tramos.size(), 8);
    bool validos = true;
    for (size_t k = 0; k < n; ++k) {
        const Tramo& t = tramos[k];
        comprobar(bloque[3 * k + 2] == static_cast<uint8_t>(t.tercero & 0xFF), "third field");
        for (const auto& [v, b] :
             {std::pair{t.primero, bloque[3 * k]}, {t.segundo, bloque[3 * k + 1]}})
            if (v >= 0 && v <= 99) comprobar(b == (((v / 10) << 4) | (v % 10)), "a field as BCD");
        validos = validos && t.primero >= 0 && t.primero <= 99 && t.segundo >= 0 &&
                  t.segundo <= 99 && t.tercero >= 1 && t.tercero <= 255;
    }
    comprobar(std::all_of(bloque.begin() + static_cast<long>(3 * n), bloque.end(),
                          [](uint8_t b) { return b == 0; }),
              "bands beyond the eighth or the last are zero");
    if (validos) {
        const std::vector<Tramo> primeros(tramos.begin(), tramos.begin() + static_cast<long>(n));
        comprobar(decodificar_tramos(bloque) == primeros, "bands encoded then decoded");
    }
}

// The accessors of the shared buffers read and write only inside them.
void accesos(std::span<const uint8_t> datos, int32_t i) {
    Recibo r{};
    std::copy_n(datos.begin(), std::min(datos.size(), r.size()), r.begin());
    const long long ofs = 3LL + i;
    comprobar(byte_leido(r, i) == (i >= 0 && ofs < TAM_RECIBO ? r[static_cast<size_t>(ofs)] : 0),
              "a reply's data byte");
    const long long ofs_reg = 3LL + 2LL * i;
    const uint16_t reg = i >= 0 && ofs_reg + 2 <= TAM_RECIBO
                             ? static_cast<uint16_t>(r[static_cast<size_t>(ofs_reg)] << 8 |
                                                     r[static_cast<size_t>(ofs_reg) + 1])
                             : 0;
    comprobar(registro_leido(r, i) == reg, "a reply's register");
    const float f = float_leido(r, i);
    const long long ofs_f = 3LL + 4LL * i;
    if (i >= 0 && ofs_f + 4 <= TAM_RECIBO) {
        const auto b = bytes_de_float(f);
        comprobar(std::equal(b.begin(), b.end(), r.begin() + ofs_f), "a reply's float");
    } else {
        comprobar(f == 0.0f, "a float outside the reply reads 0");
    }

    Envio e{};
    e.fill(0x5A);
    poner_byte(e, i, 0x01);
    poner_registro(e, i, 0x0203);
    poner_float(e, i, 1.5f);
    Envio x{};
    x.fill(0x5A);
    const auto poner = [&x, i](long long paso, std::initializer_list<uint8_t> bytes) {
        const long long ofs = 7LL + paso * i;
        if (i < 0 || ofs + static_cast<long long>(bytes.size()) > TAM_ENVIO) return;
        std::copy(bytes.begin(), bytes.end(), x.begin() + ofs);
    };
    poner(1, {0x01});
    poner(2, {0x02, 0x03});
    poner(4, {0x3F, 0xC0, 0x00, 0x00});
    comprobar(e == x, "writes land where asked, inside the request");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> c(data, data + size);
    if (c.size() < CABECERA) c.resize(CABECERA, 0);
    const std::span<const uint8_t> b(c);

    reloj(b.subspan(0, BYTES_RELOJ));
    reloj_enviado({i32(b, 60), i32(b, 64), i32(b, 68), i32(b, 72), i32(b, 76), i32(b, 80)},
                  b[RELOJ_DIA_SEMANA]);
    numero_serie(b.subspan(8, 4));
    flotante(b.subspan(12, 4));
    bloque_tramos(b.subspan(16, 24));
    dia_semana(i32(b, 40), i32(b, 44), i32(b, 48));
    const int32_t v = i32(b, 52);
    const uint8_t cifrado = decimal_a_bcd(v);
    if (v >= 0 && v <= 99) comprobar(bcd_a_decimal(cifrado) == v, "0..99 round trip");
    finde(v, static_cast<uint16_t>(b[0] << 8 | b[1]));
    const auto resto = b.subspan(CABECERA);
    bloque_tramos(resto);
    codificar(resto);
    accesos(resto, i32(b, 56));
    return 0;
}
