/*
 * Converts a tariff calendar to and from its JSON file text. Writing builds a JSON tree from the
 * profiles, seasons and weekend and has Qt indent it. Reading parses with Qt, turns a syntax
 * error's byte offset into a line, then walks the tree with Lector, whose checks stop at the first
 * failure and record its path and position. What passes those checks still goes through
 * validar_calendario. The result is built in a scratch Calendario and moved into the caller's only
 * when everything passes, so a refused file leaves it unchanged.
 */
#include "device/fichero_calendario.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace {

QString q(const char* s) {
    return QString::fromLatin1(s);
}

// Band start as zero-padded hour and minute: {7, 5, n} gives "07:05".
QString hora(const Tramo& t) {
    return QString::asprintf("%02d:%02d", t.primero, t.segundo);
}

// A season Tramo holds month in primero and day in segundo, so {3, 21, n} prints as "21/03".
QString fecha(const Tramo& t) {
    return QString::asprintf("%02d/%02d", t.segundo, t.primero);
}

// The JSON checks run in file order; the first failure ends them. Each
// takes the path of what it looks at; `posicion` follows the profile, band or
// season being read, so an error names it as the panel numbers it too.
class Lector {
  public:
    std::optional<ErrorCalendario> error;
    PosicionCalendario posicion;

    // Only the first failure is kept; later calls leave it as it is. Always returns false so a
    // check can end with `return fallo(...)`.
    bool fallo(CausaCalendario causa, const std::string& lugar) {
        if (!error) error = ErrorCalendario{causa, lugar, 0, {}, posicion};
        return false;
    }

    // `o` holds exactly the keys `claves`.
    bool claves(const QJsonObject& o, const QStringList& claves, const std::string& lugar) {
        // Unknown keys are looked for before missing ones, so an object with both reports the
        // unknown key as Desconocido.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!claves.contains(it.key()))
                return fallo(CausaCalendario::Desconocido, unir(lugar, it.key().toStdString()));
        for (const QString& k : claves)
            if (!o.contains(k)) return fallo(CausaCalendario::Falta, unir(lugar, k.toStdString()));
        return true;
    }

    bool objeto(const QJsonValue& v, const std::string& lugar, QJsonObject& out) {
        if (!v.isObject()) return fallo(CausaCalendario::Tipo, lugar);
        out = v.toObject();
        return true;
    }

    bool lista(const QJsonValue& v, const std::string& lugar, QJsonArray& out) {
        if (!v.isArray()) return fallo(CausaCalendario::Tipo, lugar);
        out = v.toArray();
        return true;
    }

    bool entero(const QJsonValue& v, const std::string& lugar, int minimo, int maximo, int& out) {
        const double d = v.toDouble();
        // Qt holds every JSON number as a double: 2.0 passes as 2, while 1.5, a string or null
        // gives Tipo.
        if (!v.isDouble() || d != std::floor(d)) return fallo(CausaCalendario::Tipo, lugar);
        // The range is checked before the cast, so a huge number cannot overflow the int.
        if (d < minimo || d > maximo) return fallo(CausaCalendario::FueraDeRango, lugar);
        out = static_cast<int>(d);
        return true;
    }

    // "hh:mm" or "dd/mm": two pairs of digits around `separador`.
    bool pares(const QJsonValue& v, const std::string& lugar, char separador, CausaCalendario causa,
               int& a, int& b) {
        if (!v.isString()) return fallo(CausaCalendario::Tipo, lugar);
        // Anchored as a whole: "$" would also let a final line feed through.
        static const QRegularExpression hh_mm(
            QRegularExpression::anchoredPattern(QStringLiteral("(\\d\\d):(\\d\\d)")));
        static const QRegularExpression dd_mm(
            QRegularExpression::anchoredPattern(QStringLiteral("(\\d\\d)/(\\d\\d)")));
        // Any separator other than ':' uses the day/month pattern.
        const auto m = (separador == ':' ? hh_mm : dd_mm).match(v.toString());
        if (!m.hasMatch()) return fallo(causa, lugar);
        // Two digits give 0-99; the hour and minute limits are applied by tramos, and day and
        // month limits by validar_calendario.
        a = m.captured(1).toInt();
        b = m.captured(2).toInt();
        return true;
    }

    // An empty base means the root: unir("", "format") gives "format".
    static std::string unir(const std::string& lugar, const std::string& clave) {
        return lugar.empty() ? clave : lugar + "." + clave;
    }

    bool tramos(const QJsonArray& a, int perfil, std::vector<Tramo>& out) {
        const std::string base = lugar_perfil(perfil) + ".bands";
        // More than MAX_TRAMOS bands is refused before any band is read.
        if (a.size() > MAX_TRAMOS) return fallo(CausaCalendario::Cantidad, base);
        for (qsizetype k = 0; k < a.size(); ++k) {
            const std::string lugar = lugar_tramo(perfil, static_cast<int>(k));
            posicion.tramo = static_cast<int>(k) + 1;
            QJsonObject o;
            Tramo t;
            if (!objeto(a[k], lugar, o) || !claves(o, {q("start"), q("tariff")}, lugar) ||
                !pares(o[q("start")], lugar + ".start", ':', CausaCalendario::Hora, t.primero,
                       t.segundo) ||
                !entero(o[q("tariff")], lugar + ".tariff", 1, 4, t.tercero))
                return false;
            // "24:00" or "12:60" matches the pattern but is refused here, at the band's start
            // path.
            if (t.primero > 23 || t.segundo > 59)
                return fallo(CausaCalendario::Hora, lugar + ".start");
            out.push_back(t);
        }
        // Cleared so a later error in the same profile names no band.
        posicion.tramo = 0;
        return true;
    }

    bool perfiles(const QJsonArray& a, Calendario& c) {
        // Exactly NUM_PERFILES entries, one per slot of c.perfiles.
        if (a.size() != NUM_PERFILES) return fallo(CausaCalendario::Cantidad, "profiles");
        for (int p = 0; p < NUM_PERFILES; ++p) {
            const std::string lugar = lugar_perfil(p);
            // The designated initializer also zeroes tramo and temporada.
            posicion = {.perfil = p + 1};
            QJsonObject o;
            QJsonArray bandas;
            int numero = 0;
            // Minimum and maximum both p + 1, so each entry must carry its own position: the
            // second must say 2, or it fails as FueraDeRango.
            if (!objeto(a[p], lugar, o) || !claves(o, {q("profile"), q("bands")}, lugar) ||
                !entero(o[q("profile")], lugar + ".profile", p + 1, p + 1, numero) ||
                !lista(o[q("bands")], lugar + ".bands", bandas) ||
                !tramos(bandas, p, c.perfiles[static_cast<std::size_t>(p)]))
                return false;
        }
        posicion = {};
        return true;
    }

    bool temporadas(const QJsonArray& a, std::vector<Tramo>& out) {
        if (a.size() > MAX_TRAMOS) return fallo(CausaCalendario::Cantidad, "seasons");
        for (qsizetype k = 0; k < a.size(); ++k) {
            const std::string lugar = lugar_temporada(static_cast<int>(k));
            posicion = {.temporada = static_cast<int>(k) + 1};
            QJsonObject o;
            Tramo t; // month, day, day profile
            if (!objeto(a[k], lugar, o) || !claves(o, {q("start"), q("profile")}, lugar) ||
                !pares(o[q("start")], lugar + ".start", '/', CausaCalendario::Fecha, t.segundo,
                       t.primero) ||
                !entero(o[q("profile")], lugar + ".profile", 1, NUM_PERFILES, t.tercero))
                return false;
            out.push_back(t);
        }
        posicion = {};
        return true;
    }

    bool calendario(const QJsonObject& raiz, Calendario& c) {
        int version = 0;
        QJsonArray ps, ts;
        // The root is checked with an empty path, so its errors name bare keys.
        if (!claves(raiz, {q("format"), q("version"), q("profiles"), q("seasons"), q("weekend")},
                    ""))
            return false;
        const QJsonValue formato = raiz[q("format")];
        // Type first, then value: a number gives Tipo, another string gives Formato.
        if (!formato.isString()) return fallo(CausaCalendario::Tipo, "format");
        if (formato.toString() != q(FORMATO_CALENDARIO))
            return fallo(CausaCalendario::Formato, "format");
        // A wide range lets every non-negative integer through, so an unknown version gives
        // Version rather than FueraDeRango.
        if (!entero(raiz[q("version")], "version", 0, 1 << 30, version)) return false;
        if (version != VERSION_CALENDARIO) return fallo(CausaCalendario::Version, "version");
        // Short-circuit order (profiles, seasons, weekend) decides which bad field is reported.
        // Fields before a failure are written into c, which is why the caller passes a scratch
        // calendar.
        return lista(raiz[q("profiles")], "profiles", ps) && perfiles(ps, c) &&
               lista(raiz[q("seasons")], "seasons", ts) && temporadas(ts, c.temporadas) &&
               entero(raiz[q("weekend")], LUGAR_FINDE, 0, NUM_PERFILES, c.finde);
    }
};

int linea_de(const std::string& texto, int offset) {
    int linea = 1;
    for (int i = 0; i < offset && i < static_cast<int>(texto.size()); ++i)
        if (texto[static_cast<std::size_t>(i)] == '\n') ++linea;
    return linea;
}

} // namespace

std::string calendario_a_json(const Calendario& c) {
    QJsonArray perfiles;
    // Profiles go out in slot order numbered p + 1, exactly what perfiles demands on reading.
    for (int p = 0; p < NUM_PERFILES; ++p) {
        QJsonArray bandas;
        for (const Tramo& t : c.perfiles[static_cast<std::size_t>(p)])
            bandas.append(QJsonObject{{q("start"), hora(t)}, {q("tariff"), t.tercero}});
        perfiles.append(QJsonObject{{q("profile"), p + 1}, {q("bands"), bandas}});
    }
    QJsonArray temporadas;
    for (const Tramo& t : c.temporadas)
        temporadas.append(QJsonObject{{q("start"), fecha(t)}, {q("profile"), t.tercero}});
    const QJsonObject raiz{{q("format"), q(FORMATO_CALENDARIO)},
                           {q("version"), VERSION_CALENDARIO},
                           {q("profiles"), perfiles},
                           {q("seasons"), temporadas},
                           {q("weekend"), c.finde}};
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented).toStdString();
}

std::optional<ErrorCalendario> calendario_de_json(const std::string& texto, Calendario& c) {
    QJsonParseError sintaxis{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(texto), &sintaxis);
    // Syntax errors carry no path or position, only the line and Qt's message.
    if (sintaxis.error != QJsonParseError::NoError)
        return ErrorCalendario{CausaCalendario::Sintaxis,
                               "",
                               linea_de(texto, sintaxis.offset),
                               sintaxis.errorString().toStdString(),
                               {}};
    // Valid JSON whose top level is not an object fails as Tipo with no path.
    if (!doc.isObject()) return ErrorCalendario{CausaCalendario::Tipo, "", 0, {}, {}};
    Lector lector;
    Calendario leido;
    if (!lector.calendario(doc.object(), leido)) return lector.error;
    // What the JSON checks leave: a date the month does not have.
    if (auto e = validar_calendario(leido)) return e;
    // Reached only after every check, so the caller's calendar changes all at once or not at all.
    c = std::move(leido);
    return std::nullopt;
}
