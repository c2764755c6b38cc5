/*
 * Converts a whole calendar to and from its register blocks by running the band-list codec on each
 * list and the weekend register codec on the weekend profile. validar_calendario walks the
 * profiles, then the seasons, then the weekend, and returns the first field out of range, with its
 * path and 1-based position. diferencias_calendario compares lists slot by slot in that same
 * order.
 */
#include "device/calendario.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int MAX_TARIFA = 4;

std::string con_indice(const char* nombre, int i) {
    return std::string(nombre) + "[" + std::to_string(i) + "]";
}

bool dentro(int v, int minimo, int maximo) {
    return v >= minimo && v <= maximo;
}

// Days of `mes` in a leap year: a season start on 29 February is fine.
int dias_del_mes(int mes) {
    // February has 29 days so that a season may start on 29/02.
    static constexpr int DIAS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1-12 gives 0, so every day fails the 1..0 check and the season is refused as
    // a Fecha error.
    return dentro(mes, 1, 12) ? DIAS[mes - 1] : 0;
}

ErrorCalendario fuera(CausaCalendario causa, std::string lugar, PosicionCalendario posicion) {
    return {causa, std::move(lugar), 0, {}, posicion};
}

void comparar_listas(DiferenciaCalendario::Que que, int perfil, const std::vector<Tramo>& a,
                     const std::vector<Tramo>& b, std::vector<DiferenciaCalendario>& out) {
    // Runs to the longer list. For example, with 3 bands against 2, slot 2 is reported with b
    // empty.
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const std::optional<Tramo> ta = k < a.size() ? std::optional(a[k]) : std::nullopt;
        const std::optional<Tramo> tb = k < b.size() ? std::optional(b[k]) : std::nullopt;
        // Equal bands, or a slot both lists lack, give no difference.
        if (ta == tb) continue;
        DiferenciaCalendario d;
        d.que = que;
        d.perfil = perfil;
        d.tramo = static_cast<int>(k);
        d.a = ta;
        d.b = tb;
        out.push_back(d);
    }
}

} // namespace

BloquesCalendario codificar_calendario(const Calendario& c) {
    BloquesCalendario b;
    for (std::size_t p = 0; p < c.perfiles.size(); ++p)
        b.perfiles[p] = codificar_tramos(c.perfiles[p]);
    b.temporadas = codificar_tramos(c.temporadas);
    b.finde = registro_finde(c.finde);
    return b;
}

Calendario decodificar_calendario(const BloquesCalendario& b) {
    Calendario c;
    for (std::size_t p = 0; p < b.perfiles.size(); ++p)
        c.perfiles[p] = decodificar_tramos(b.perfiles[p]);
    c.temporadas = decodificar_tramos(b.temporadas);
    // Only the high byte is read, so a register whose two bytes differ still decodes.
    c.finde = perfil_del_finde(b.finde);
    return c;
}

std::string lugar_perfil(int indice) {
    return con_indice("profiles", indice);
}

std::string lugar_tramo(int perfil_indice, int tramo_indice) {
    // For example, lugar_tramo(2, 0) is "profiles[2].bands[0]".
    return lugar_perfil(perfil_indice) + "." + con_indice("bands", tramo_indice);
}

std::string lugar_temporada(int indice) {
    return con_indice("seasons", indice);
}

std::optional<ErrorCalendario> validar_calendario(const Calendario& c) {
    for (int p = 0; p < NUM_PERFILES; ++p) {
        const auto& tramos = c.perfiles[static_cast<std::size_t>(p)];
        // The count is checked before any band, so an over-long list is reported at the list, with
        // no band position.
        if (tramos.size() > static_cast<std::size_t>(MAX_TRAMOS))
            return fuera(CausaCalendario::Cantidad, lugar_perfil(p) + ".bands", {.perfil = p + 1});
        for (std::size_t k = 0; k < tramos.size(); ++k) {
            const Tramo& t = tramos[k];
            const int i = static_cast<int>(k);
            const std::string lugar = lugar_tramo(p, i);
            const PosicionCalendario posicion{.perfil = p + 1, .tramo = i + 1};
            // A bad hour and a bad minute give the same error, on ".start".
            if (!dentro(t.primero, 0, 23) || !dentro(t.segundo, 0, 59))
                return fuera(CausaCalendario::Hora, lugar + ".start", posicion);
            if (!dentro(t.tercero, 1, MAX_TARIFA))
                return fuera(CausaCalendario::FueraDeRango, lugar + ".tariff", posicion);
        }
    }
    if (c.temporadas.size() > static_cast<std::size_t>(MAX_TRAMOS))
        return fuera(CausaCalendario::Cantidad, "seasons", {});
    for (std::size_t k = 0; k < c.temporadas.size(); ++k) {
        const Tramo& t = c.temporadas[k];
        const int i = static_cast<int>(k);
        const std::string lugar = lugar_temporada(i);
        const PosicionCalendario posicion{.temporada = i + 1};
        // For example, month 2 with day 30 fails, since dias_del_mes(2) is 29.
        if (!dentro(t.segundo, 1, dias_del_mes(t.primero)))
            return fuera(CausaCalendario::Fecha, lugar + ".start", posicion);
        // A season must name a profile 1-8, while the weekend may be 0 for none.
        if (!dentro(t.tercero, 1, NUM_PERFILES))
            return fuera(CausaCalendario::FueraDeRango, lugar + ".profile", posicion);
    }
    if (!dentro(c.finde, 0, NUM_PERFILES))
        return fuera(CausaCalendario::FueraDeRango, LUGAR_FINDE, {});
    return std::nullopt;
}

std::vector<DiferenciaCalendario> diferencias_calendario(const Calendario& a, const Calendario& b) {
    std::vector<DiferenciaCalendario> out;
    for (int p = 0; p < NUM_PERFILES; ++p) {
        const auto i = static_cast<std::size_t>(p);
        comparar_listas(DiferenciaCalendario::Que::Perfil, p + 1, a.perfiles[i], b.perfiles[i],
                        out);
    }
    // The season table is reported with perfil 0.
    comparar_listas(DiferenciaCalendario::Que::Temporada, 0, a.temporadas, b.temporadas, out);
    // A weekend difference leaves a and b empty and carries both profiles in finde_a and finde_b.
    if (a.finde != b.finde) {
        DiferenciaCalendario d;
        d.que = DiferenciaCalendario::Que::Finde;
        d.finde_a = a.finde;
        d.finde_b = b.finde;
        out.push_back(d);
    }
    return out;
}
