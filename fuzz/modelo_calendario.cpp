/*
 * Parses the tariff calendar JSON with Qt, checks it rule by rule and returns a Calendario, or
 * nothing at the first break. Helpers test an object's exact key set, read a whole number within
 * bounds, and split a five-character "ab?cd" string into two numbers. leer_calendario applies them
 * from the top down, filling the eight band lists and the season list as it goes. On any failure
 * the partly filled calendar is dropped.
 */
#include "fuzz/modelo_calendario.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <set>

namespace modelo {
namespace {

// True only when the keys are exactly the given set, so a missing key and an extra key both fail;
// a value that is not an object also fails.
bool con_claves(const QJsonValue& v, std::set<QString> claves) {
    if (!v.isObject()) return false;
    const QJsonObject o = v.toObject();
    std::set<QString> tiene;
    for (const QString& k : o.keys())
        tiene.insert(k);
    return tiene == claves;
}

// A JSON number with no fraction in [minimo, maximo].
std::optional<int> entero(const QJsonValue& v, int minimo, int maximo) {
    // Booleans, strings and null fail here, so "1" or true is never read as 1. JSON 1 and 1.0 both
    // give the double 1, and both pass.
    if (v.type() != QJsonValue::Double) return std::nullopt;
    const double d = v.toDouble();
    // The range test runs before the cast, so the int conversion never sees a value outside
    // [minimo, maximo]. A value such as 2.5 fails the trunc test.
    if (std::trunc(d) != d || d < minimo || d > maximo) return std::nullopt;
    return static_cast<int>(d);
}

// "ab<sep>cd" with four ASCII digits: the two numbers.
std::optional<std::pair<int, int>> dos_numeros(const QJsonValue& v, char16_t separador) {
    if (!v.isString()) return std::nullopt;
    const QString s = v.toString();
    // Length is counted in UTF-16 units, so "7:30" fails. No range is checked here: "99:99" gives
    // {99, 99}, and the caller bounds it.
    if (s.size() != 5 || s[2] != separador) return std::nullopt;
    int n[4];
    const int donde[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const char16_t c = s[donde[i]].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        n[i] = c - u'0';
    }
    // Example: "07:30" gives {7, 30} and "29/02" gives {29, 2}.
    return std::pair{n[0] * 10 + n[1], n[2] * 10 + n[3]};
}

int dias(int mes) {
    // February counts 29 days, so 29/02 passes in any year. A month outside 1..12 gives 0, which
    // makes every day fail the caller's day <= dias test.
    static const int en_el_mes[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mes >= 1 && mes <= 12 ? en_el_mes[mes - 1] : 0;
}

} // namespace

std::optional<Calendario> leer_calendario(const std::string& texto) {
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(texto), &e);
    if (e.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject raiz = doc.object();
    if (!con_claves(raiz, {"format", "version", "profiles", "seasons", "weekend"}))
        return std::nullopt;
    if (!raiz["format"].isString() || raiz["format"].toString() != "plova-tariff-calendar")
        return std::nullopt;
    // A missing or fractional version gives nullopt, which also compares unequal to 1.
    if (entero(raiz["version"], 1, 1) != 1) return std::nullopt;

    Calendario c;
    if (!raiz["profiles"].isArray()) return std::nullopt;
    const QJsonArray perfiles = raiz["profiles"].toArray();
    if (perfiles.size() != 8) return std::nullopt;
    for (int p = 0; p < 8; ++p) {
        if (!con_claves(perfiles[p], {"profile", "bands"})) return std::nullopt;
        const QJsonObject perfil = perfiles[p].toObject();
        // Profiles must come in order: index 0 must say 1 and index 7 must say 8.
        if (entero(perfil["profile"], p + 1, p + 1) != p + 1 || !perfil["bands"].isArray())
            return std::nullopt;
        const QJsonArray bandas = perfil["bands"].toArray();
        // An empty band list passes. Neither band order nor repeated start times are checked.
        if (bandas.size() > 8) return std::nullopt;
        for (const QJsonValue& b : bandas) {
            if (!con_claves(b, {"start", "tariff"})) return std::nullopt;
            const auto hora = dos_numeros(b.toObject()["start"], u':');
            const auto tarifa = entero(b.toObject()["tariff"], 1, 4);
            if (!hora || hora->first > 23 || hora->second > 59 || !tarifa) return std::nullopt;
            c.perfiles[static_cast<size_t>(p)].push_back({hora->first, hora->second, *tarifa});
        }
    }

    if (!raiz["seasons"].isArray()) return std::nullopt;
    const QJsonArray temporadas = raiz["seasons"].toArray();
    if (temporadas.size() > 8) return std::nullopt;
    for (const QJsonValue& t : temporadas) {
        if (!con_claves(t, {"start", "profile"})) return std::nullopt;
        const auto fecha = dos_numeros(t.toObject()["start"], u'/');
        const auto perfil = entero(t.toObject()["profile"], 1, 8);
        // Example: "31/04" sets day 31 against April's 30 days and fails; "00/01" fails the day >=
        // 1 test.
        if (!fecha || fecha->first < 1 || fecha->first > dias(fecha->second) || !perfil)
            return std::nullopt;
        // The pair is read day first but stored month, day, profile.
        c.temporadas.push_back({fecha->second, fecha->first, *perfil});
    }

    const auto finde = entero(raiz["weekend"], 0, 8);
    if (!finde) return std::nullopt;
    c.finde = *finde;
    return c;
}

} // namespace modelo
