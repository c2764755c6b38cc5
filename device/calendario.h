// The device's whole tariff calendar as one value: the eight day profiles,
// the season table and the weekend profile, with its register blocks, the
// ranges a calendar must keep, and the differences between two calendars.
// Pure functions, no I/O.
#pragma once

#include "device/codificacion.h"
#include "device/registros.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int NUM_PERFILES = 8;

// Day profile bands are {hour, minute, tariff}; season starts are {month,
// day, day profile}, as the tariff panel's band store keeps them.
struct Calendario {
    std::array<std::vector<Tramo>, NUM_PERFILES> perfiles;
    std::vector<Tramo> temporadas;
    int finde = 0; // weekend day profile; 0 while the device has none set
    bool operator==(const Calendario&) const = default;
};

// The calendar as the device keeps it: registro_perfil(p) holds perfiles[p-1],
// REG_TEMPORADAS the season table, REG_FINDE the weekend register.
struct BloquesCalendario {
    std::array<BloqueTramos, NUM_PERFILES> perfiles{};
    BloqueTramos temporadas{};
    uint16_t finde = 0;
    bool operator==(const BloquesCalendario&) const = default;
};

// Bands beyond MAX_TRAMOS in a list are left out, as codificar_tramos does.
BloquesCalendario codificar_calendario(const Calendario& c);
// Each list up to its first band whose third byte is 0; the weekend profile
// from the high byte of its register.
Calendario decodificar_calendario(const BloquesCalendario& b);

// Where a field of a calendar stands, as a path into its file
// (profiles[2].bands[0].start, seasons[1].profile, weekend); indices count from 0.
std::string lugar_perfil(int indice);
std::string lugar_tramo(int perfil_indice, int tramo_indice);
std::string lugar_temporada(int indice);
inline constexpr const char* LUGAR_FINDE = "weekend";

// Why a calendar (or its file) is refused.
enum class CausaCalendario {
    Sintaxis,     // the text is not JSON
    Falta,        // a required field is missing
    Tipo,         // a field has the wrong JSON type
    FueraDeRango, // a number outside its range
    Formato,      // not a tariff calendar file
    Version,      // a version this program does not read
    Cantidad,     // too many (or, for the profiles, not exactly 8) entries
    Desconocido,  // a field this format does not have
    Hora,         // not a time "hh:mm" of 00:00-23:59
    Fecha,        // not a date "dd/mm" that exists (29/02 does)
};
// The day profile, band and season a field belongs to, counted from 1 as the
// tariff panel numbers them (profiles[2].bands[1] is day profile 3, band 2);
// 0 where it belongs to none.
struct PosicionCalendario {
    int perfil = 0;
    int tramo = 0;
    int temporada = 0;
    bool operator==(const PosicionCalendario&) const = default;
};
struct ErrorCalendario {
    CausaCalendario causa = CausaCalendario::Sintaxis;
    std::string lugar;   // path of the field; "" for the whole file
    int linea = 0;       // line in the file, 1-based; 0 when not known
    std::string detalle; // the parser's own words, for a syntax error
    PosicionCalendario posicion;
};

// The first field outside its range, in file order: a list longer than
// MAX_TRAMOS, an hour 0-23, minute 0-59, tariff 1-4, month 1-12, a day the
// month has, a season's day profile 1-8, a weekend profile 0-8. Nothing when
// the calendar can go to a device and into a file as it is.
std::optional<ErrorCalendario> validar_calendario(const Calendario& c);

// One difference between two calendars: band `tramo` (0-based) of day profile
// `perfil` (1-8; 0 for the season table), or the weekend profile. A band that
// one side lacks is empty there.
struct DiferenciaCalendario {
    enum class Que { Perfil, Temporada, Finde } que = Que::Perfil;
    int perfil = 0;
    int tramo = 0;
    std::optional<Tramo> a;
    std::optional<Tramo> b;
    int finde_a = 0;
    int finde_b = 0;
    bool operator==(const DiferenciaCalendario&) const = default;
};
// Band by band, profiles 1 to 8, then the season table, then the weekend
// profile; empty when they are equal.
std::vector<DiferenciaCalendario> diferencias_calendario(const Calendario& a, const Calendario& b);
