// The whole tariff calendar as a value: its register blocks, its ranges, its
// differences, and its file text and the bad files it refuses.
#include "device/calendario.h"
#include "device/fichero_calendario.h"
#include "tests/common/calendario_muestra.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

// A position prints as the panel would name it, in failure messages.
inline void PrintTo(const PosicionCalendario& p, std::ostream* os) {
    *os << "{profile " << p.perfil << ", band " << p.tramo << ", season " << p.temporada << "}";
}

namespace {

// Day profile 1 and the season table of the band-list examples, weekend 3.
Calendario ejemplo() {
    // The calendar most tests start from. Profile 1 (perfiles[0]) has bands at 06:00, 08:30 and
    // 22:00 with tariffs 1, 2 and 3. Profile 8 has one band at 00:00 with tariff 4. Seasons, given
    // as month, day and profile, start on 1 March with profile 2 and on 1 October with profile 1.
    Calendario c;
    c.perfiles[0] = {{6, 0, 1}, {8, 30, 2}, {22, 0, 3}};
    c.perfiles[7] = {{0, 0, 4}};
    c.temporadas = {{3, 1, 2}, {10, 1, 1}};
    c.finde = 3;
    return c;
}

// Pairs a block's bytes into 16-bit registers, high byte first; the k + 1 bound means an odd last
// byte is left out.
std::vector<uint16_t> registros(const BloqueTramos& b) {
    std::vector<uint16_t> r;
    for (std::size_t k = 0; k + 1 < b.size(); k += 2)
        r.push_back(static_cast<uint16_t>(b[k] << 8 | b[k + 1]));
    return r;
}

TEST(Calendario, BlocksAreTheDevicesRegisters) {
    const BloquesCalendario b = codificar_calendario(ejemplo());
    // Each band is three bytes: hour and minute in BCD, then the tariff. So 06:00 tariff 1 and
    // 08:30 tariff 2 give 06 00 01 08 30 02, read as 0x0600 0x0108 0x3002. The 24-byte block holds
    // eight bands and is padded with zeros.
    const std::vector<uint16_t> perfil1 = {0x0600, 0x0108, 0x3002, 0x2200, 0x0300, 0,
                                           0,      0,      0,      0,      0,      0};
    // Season entries are month, day and profile, so 1 March profile 2 and 1 October profile 1 give
    // 03 01 02 10 01 01.
    const std::vector<uint16_t> temporadas = {0x0301, 0x0210, 0x0101, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(registros(b.perfiles[0]), perfil1);
    // Profile 8's single band, 00:00 tariff 4, gives 00 00 04, so its tariff lands in the high
    // byte of the second register.
    EXPECT_EQ(registros(b.perfiles[7])[0], 0x0000);
    EXPECT_EQ(registros(b.perfiles[7])[1], 0x0400);
    EXPECT_EQ(registros(b.perfiles[3]), std::vector<uint16_t>(12, 0));
    EXPECT_EQ(registros(b.temporadas), temporadas);
    EXPECT_EQ(b.finde, 0x0303);
    // Decoding the blocks must give back the calendar that was encoded.
    EXPECT_EQ(decodificar_calendario(b), ejemplo());
}

TEST(Calendario, RangesAreCheckedInFileOrder) {
    struct Caso {
        const char* que;
        void (*cambia)(Calendario&);
        CausaCalendario causa;
        const char* lugar;
        PosicionCalendario posicion; // as the panel counts: from 1
    };
    // Each case spoils one field of ejemplo(). lugar is the field's path with zero-based indexes,
    // as the file writes it; posicion is the same place counted from 1. So perfiles[0] band 1 is
    // profile 1, band 2.
    const Caso casos[] = {
        {"hour 24",
         [](Calendario& c) { c.perfiles[0][1].primero = 24; },
         CausaCalendario::Hora,
         "profiles[0].bands[1].start",
         {.perfil = 1, .tramo = 2}},
        {"minute 60",
         [](Calendario& c) { c.perfiles[0][2].segundo = 60; },
         CausaCalendario::Hora,
         "profiles[0].bands[2].start",
         {.perfil = 1, .tramo = 3}},
        {"tariff 5",
         [](Calendario& c) { c.perfiles[7][0].tercero = 5; },
         CausaCalendario::FueraDeRango,
         "profiles[7].bands[0].tariff",
         {.perfil = 8, .tramo = 1}},
        {"nine bands",
         [](Calendario& c) {
             // Nine bands, one more than the eight that a 24-byte block holds.
             c.perfiles[2].assign(9, {1, 0, 1});
         },
         CausaCalendario::Cantidad,
         "profiles[2].bands",
         {.perfil = 3}},
        {"31 April",
         [](Calendario& c) {
             // April has 30 days, so day 31 is refused even though the month itself is valid.
             c.temporadas[1] = {4, 31, 1};
         },
         CausaCalendario::Fecha,
         "seasons[1].start",
         {.temporada = 2}},
        {"month 13",
         [](Calendario& c) { c.temporadas[0].primero = 13; },
         CausaCalendario::Fecha,
         "seasons[0].start",
         {.temporada = 1}},
        {"season profile 9",
         [](Calendario& c) { c.temporadas[0].tercero = 9; },
         CausaCalendario::FueraDeRango,
         "seasons[0].profile",
         {.temporada = 1}},
        {"nine seasons",
         [](Calendario& c) {
             // Nine seasons, one more than the eight three-byte entries in the twelve-register
             // season table.
             c.temporadas.assign(9, {1, 1, 1});
         },
         CausaCalendario::Cantidad,
         "seasons",
         {}},
        {"weekend 9",
         [](Calendario& c) { c.finde = 9; },
         CausaCalendario::FueraDeRango,
         "weekend",
         {}},
    };
    // With every field in range, validar_calendario returns nothing that tests true.
    EXPECT_FALSE(validar_calendario(ejemplo()));
    Calendario bisiesto = ejemplo();
    // A season start carries no year, so 29 February has to pass; weekend 0 also passes, while
    // weekend 9 is refused.
    bisiesto.temporadas[0] = {2, 29, 1};
    bisiesto.finde = 0;
    EXPECT_FALSE(validar_calendario(bisiesto)) << "29 February and no weekend profile are fine";
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.que);
        // A fresh copy for each case, so only that case's one change can produce the error being
        // checked.
        Calendario c = ejemplo();
        caso.cambia(c);
        const auto e = validar_calendario(c);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->causa, caso.causa);
        EXPECT_EQ(e->lugar, caso.lugar);
        EXPECT_EQ(e->posicion, caso.posicion);
    }
}

TEST(Calendario, DifferencesBandByBand) {
    Calendario dispositivo = ejemplo();
    // The device side differs in four places: band 1 of profile 1 moves to 09:00, the 22:00 band
    // is removed, a third season (24 December, profile 5) is added and the weekend becomes 0.
    dispositivo.perfiles[0][1] = {9, 0, 2};
    dispositivo.perfiles[0].pop_back();
    dispositivo.temporadas.push_back({12, 24, 5});
    dispositivo.finde = 0;
    using Q = DiferenciaCalendario::Que;
    // Entries come profiles first, then seasons, then the weekend. Each entry holds the first
    // calendar's band and the second's, with std::nullopt on a side that has no band at that
    // index; the weekend entry carries its two profiles, 3 and 0.
    const std::vector<DiferenciaCalendario> esperadas = {
        {Q::Perfil, 1, 1, Tramo{8, 30, 2}, Tramo{9, 0, 2}, 0, 0},
        {Q::Perfil, 1, 2, Tramo{22, 0, 3}, std::nullopt, 0, 0},
        {Q::Temporada, 0, 2, std::nullopt, Tramo{12, 24, 5}, 0, 0},
        {Q::Finde, 0, 0, std::nullopt, std::nullopt, 3, 0},
    };
    EXPECT_EQ(diferencias_calendario(ejemplo(), dispositivo), esperadas);
    EXPECT_TRUE(diferencias_calendario(ejemplo(), ejemplo()).empty());
}

TEST(FicheroCalendario, TextReadsBackAsTheSameCalendar) {
    const std::string texto = calendario_a_json(ejemplo());
    // The text names its format and version, writes band times as HH:MM and season starts as DD/MM
    // (1 October is "01/10"), and numbers the profiles, so "profile": 8 appears.
    for (const char* parte :
         {"\"format\": \"plova-tariff-calendar\"", "\"version\": 1", "\"start\": \"08:30\"",
          "\"start\": \"01/10\"", "\"weekend\": 3", "\"profile\": 8"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte << " in\n" << texto;
    Calendario leido;
    // A falsy result means the read succeeded; leido starts out default, so the equality shows
    // that the text carries every field.
    EXPECT_FALSE(calendario_de_json(texto, leido));
    EXPECT_EQ(leido, ejemplo());
}

TEST(FicheroCalendario, SyntaxErrorNamesItsLine) {
    Calendario c = ejemplo();
    // The third line has no colon after "version"; linea counts from 1, so the error names that
    // line.
    const auto e =
        calendario_de_json("{\n  \"format\": \"plova-tariff-calendar\",\n  \"version\" 1\n}", c);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->causa, CausaCalendario::Sintaxis);
    EXPECT_EQ(e->linea, 3);
    EXPECT_FALSE(e->detalle.empty());
    EXPECT_EQ(c, ejemplo()) << "a bad file leaves the calendar alone";
}

// Bad calendar files, one bad field each: the reader names the first one
// with its cause, its place as the file counts it and its place as the
// tariff panel counts it, and leaves the calendar it was given alone.
TEST(FicheroCalendario, ABadFileNamesItsFirstBadFieldAndChangesNothing) {
    using C = CausaCalendario;
    using plova_test::CambioFichero;
    // Helpers that each return a CambioFichero, editing one band field, one season field or one
    // top-level key of the parsed JSON.
    const auto tramo = plova_test::cambiar_tramo;
    const auto temporada = plova_test::cambiar_temporada;
    const auto arriba = plova_test::cambiar_arriba;
    // Times need a two-digit hour, and dates need DD/MM with a slash; neither is trimmed, so a
    // trailing line end is refused.
    const struct {
        const char* que;
        CambioFichero cambio;
        CausaCalendario causa;
        std::string lugar;
        PosicionCalendario posicion;
    } filas[] = {
        {"other format", arriba("format", "something-else"), C::Formato, "format", {}},
        {"version 2", arriba("version", 2), C::Version, "version", {}},
        {"version as text", arriba("version", "1"), C::Tipo, "version", {}},
        {"no weekend", arriba("weekend", QJsonValue::Undefined), C::Falta, "weekend", {}},
        {"misspelt key", arriba("weekends", 3), C::Desconocido, "weekends", {}},
        {"a key that looks like a place",
         arriba("profiles[9]", 3),
         C::Desconocido,
         "profiles[9]",
         {}},
        {"weekend 9", arriba("weekend", 9), C::FueraDeRango, "weekend", {}},
        {"seven profiles",
         [](QJsonObject& raiz) {
             // QJsonArray and QJsonObject are values, so each copy taken here has to be stored
             // back into raiz level by level, or raiz would not change.
             QJsonArray ps = raiz["profiles"].toArray();
             ps.removeLast();
             raiz["profiles"] = ps;
         },
         C::Cantidad,
         "profiles",
         {}},
        {"profiles out of order",
         [](QJsonObject& raiz) {
             QJsonArray ps = raiz["profiles"].toArray();
             QJsonObject p = ps[2].toObject();
             // Each profile entry must carry its own number, its position plus 1, so entry 2
             // claiming profile 5 is out of range rather than reordered.
             p["profile"] = 5;
             ps[2] = p;
             raiz["profiles"] = ps;
         },
         C::FueraDeRango,
         "profiles[2].profile",
         {.perfil = 3}},
        {"nine bands",
         [](QJsonObject& raiz) {
             QJsonArray ps = raiz["profiles"].toArray();
             QJsonObject p = ps[7].toObject();
             QJsonArray bs = p["bands"].toArray();
             // The "tariff 5" row edits bands[7] of profiles[7], so the sample's profile 8 already
             // has eight bands, and appending a copy of the first makes nine.
             bs.append(bs[0]);
             p["bands"] = bs;
             ps[7] = p;
             raiz["profiles"] = ps;
         },
         C::Cantidad,
         "profiles[7].bands",
         {.perfil = 8}},
        {"hour 24",
         tramo(1, 1, "start", "24:00"),
         C::Hora,
         "profiles[1].bands[1].start",
         {.perfil = 2, .tramo = 2}},
        {"minute 60",
         tramo(0, 2, "start", "22:60"),
         C::Hora,
         "profiles[0].bands[2].start",
         {.perfil = 1, .tramo = 3}},
        {"one-digit hour",
         tramo(0, 0, "start", "6:00"),
         C::Hora,
         "profiles[0].bands[0].start",
         {.perfil = 1, .tramo = 1}},
        {"time with a line end",
         tramo(1, 1, "start", "12:15\n"),
         C::Hora,
         "profiles[1].bands[1].start",
         {.perfil = 2, .tramo = 2}},
        {"time as number",
         tramo(0, 0, "start", 600),
         C::Tipo,
         "profiles[0].bands[0].start",
         {.perfil = 1, .tramo = 1}},
        {"tariff 0",
         tramo(6, 0, "tariff", 0),
         C::FueraDeRango,
         "profiles[6].bands[0].tariff",
         {.perfil = 7, .tramo = 1}},
        {"tariff 5",
         tramo(7, 7, "tariff", 5),
         C::FueraDeRango,
         "profiles[7].bands[7].tariff",
         {.perfil = 8, .tramo = 8}},
        {"tariff 1.5",
         tramo(0, 1, "tariff", 1.5),
         C::Tipo,
         "profiles[0].bands[1].tariff",
         {.perfil = 1, .tramo = 2}},
        {"no tariff",
         tramo(0, 1, "tariff", QJsonValue::Undefined),
         C::Falta,
         "profiles[0].bands[1].tariff",
         {.perfil = 1, .tramo = 2}},
        {"band with an end",
         tramo(1, 0, "end", "08:00"),
         C::Desconocido,
         "profiles[1].bands[0].end",
         {.perfil = 2, .tramo = 1}},
        {"31 April",
         temporada(1, "start", "31/04"),
         C::Fecha,
         "seasons[1].start",
         {.temporada = 2}},
        {"month 13",
         temporada(0, "start", "01/13"),
         C::Fecha,
         "seasons[0].start",
         {.temporada = 1}},
        {"date with dashes",
         temporada(0, "start", "01-03"),
         C::Fecha,
         "seasons[0].start",
         {.temporada = 1}},
        {"date with a line end",
         temporada(0, "start", "01/03\n"),
         C::Fecha,
         "seasons[0].start",
         {.temporada = 1}},
        {"season profile 9",
         temporada(2, "profile", 9),
         C::FueraDeRango,
         "seasons[2].profile",
         {.temporada = 3}},
        {"seasons not a list", arriba("seasons", QJsonObject{}), C::Tipo, "seasons", {}},
    };
    // The good file is the sample calendar written as text and parsed back into an object, so
    // every row changes a file that the reader otherwise accepts.
    const QJsonObject raiz_buena =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(calendario_a_json(plova_test::calendario_muestra())))
            .object();
    // antes differs from both the sample and a default calendar, so any field that a failed read
    // wrote into c would show in the final check.
    Calendario antes;
    antes.perfiles[0] = {{1, 2, 3}};
    antes.finde = 4;
    for (const auto& f : filas) {
        SCOPED_TRACE(f.que);
        QJsonObject raiz = raiz_buena;
        f.cambio(raiz);
        Calendario c = antes;
        const auto e = calendario_de_json(QJsonDocument(raiz).toJson().toStdString(), c);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->causa, f.causa);
        EXPECT_EQ(e->lugar, f.lugar);
        EXPECT_EQ(e->posicion, f.posicion);
        EXPECT_EQ(c, antes);
    }
}

} // namespace
