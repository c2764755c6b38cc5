/*
 * Reads ini text line by line into sections of raw key/value items, then joins continuation runs
 * and indexes the first occurrence of each name. leer_ini splits the text into lines and hands
 * each to linea, which either opens a section or appends an item to the last one. Afterwards unir
 * merges each section's "<base> LineNNNN" runs, and lower-cased names fill the primero and primera
 * maps. buscar_seccion and buscar_texto read only those maps, so each sees the first section or
 * item of a name, with the value's escapes decoded.
 */
#include "fuzz/modelo_ini.h"

#include <cstddef>

namespace modelo {

namespace {

// Longer lines are cut, and the cut tail is dropped rather than read as another line.
constexpr size_t MAX_LINEA = 255;

bool blanco(char c) {
    // CR and LF are not included because lines are already split at them.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view recortar(std::string_view s) {
    while (!s.empty() && blanco(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blanco(s.back()))
        s.remove_suffix(1);
    return s;
}

char minuscula(char c) {
    // ASCII only: every byte outside A..Z, non-ASCII ones included, is left unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = minuscula(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "<base><blanks>Line<4 digits>": the base and the number, or -1.
int continuacion(std::string_view clave, std::string& base) {
    // Example: "Text Line0002" gives base "Text" and 2, while "TextLine0001" fails because no
    // blank precedes the label. A nine-character key never passes, since its base would be only
    // the blank.
    if (clave.size() < 9) return -1;
    const std::string_view cifras = clave.substr(clave.size() - 4);
    const std::string_view etiqueta = clave.substr(clave.size() - 8, 4);
    int numero = 0;
    for (char c : cifras) {
        if (c < '0' || c > '9') return -1;
        numero = numero * 10 + (c - '0');
    }
    if (!mismo_nombre(etiqueta, "line")) return -1;
    const std::string_view antes = clave.substr(0, clave.size() - 8);
    if (antes.empty() || !blanco(antes.back())) return -1;
    const std::string_view b = recortar(antes);
    if (b.empty()) return -1;
    base = std::string(b);
    return numero;
}

std::vector<Elemento> unir(const std::vector<Elemento>& crudos) {
    std::vector<Elemento> unidos;
    size_t i = 0;
    while (i < crudos.size()) {
        std::string base;
        // A run starts only at number 1. An item numbered 2 or higher with no run open is kept
        // unchanged under its full key.
        if (continuacion(crudos[i].clave, base) != 1) {
            unidos.push_back(crudos[i]);
            ++i;
            continue;
        }
        // The joined item takes the first item's trimmed base as its key.
        Elemento e{base, crudos[i].valor};
        ++i;
        // Each following item must carry the next number and the same base in any letter case. The
        // loop stops at the first item that does not, without consuming it, so the outer loop
        // handles it. Example: A Line0001=x, a line0002=y, A Line0004=z yields A=xy, then A
        // Line0004=z.
        for (int siguiente = 2; i < crudos.size(); ++i, ++siguiente) {
            std::string otra;
            if (continuacion(crudos[i].clave, otra) != siguiente || !mismo_nombre(otra, base))
                break;
            e.valor += crudos[i].valor;
        }
        unidos.push_back(e);
    }
    return unidos;
}

void linea(std::string_view l, std::vector<Seccion>& ini) {
    l = recortar(l);
    if (l.empty() || l[0] == ';') return;
    // The name is the text between '[' and the first ']', trimmed, and anything after ']' is
    // ignored. A line with no ']' opens nothing, so the items after it stay in the previous
    // section.
    if (l[0] == '[') {
        const size_t cierre = l.find(']');
        if (cierre != std::string_view::npos)
            ini.push_back({std::string(recortar(l.substr(1, cierre - 1))), {}, {}});
        return;
    }
    const size_t igual = l.find('=');
    // Items before the first section and lines with no '=' are dropped. The split is at the first
    // '=', so a value may itself contain '='.
    if (ini.empty() || igual == std::string_view::npos) return;
    const std::string_view clave = recortar(l.substr(0, igual));
    std::string_view valor = recortar(l.substr(igual + 1));
    if (clave.empty()) return;
    // One pair of enclosing double quotes is removed after trimming, so blanks inside the quotes
    // are kept; a lone '"' stays.
    if (valor.size() >= 2 && valor.front() == '"' && valor.back() == '"')
        valor = valor.substr(1, valor.size() - 2);
    ini.back().elementos.push_back({std::string(clave), std::string(valor)});
}

std::string minusculas(std::string_view nombre) {
    std::string m;
    for (char c : nombre)
        m += minuscula(c);
    return m;
}

} // namespace

bool mismo_nombre(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (minuscula(a[i]) != minuscula(b[i])) return false;
    return true;
}

Ini leer_ini(std::string_view fichero) {
    std::vector<Seccion> ini;
    size_t i = 0;
    while (i < fichero.size()) {
        // One line: up to CR, LF or CR LF; kept up to a NUL and to 255 characters.
        size_t fin = i;
        while (fin < fichero.size() && fichero[fin] != '\r' && fichero[fin] != '\n')
            ++fin;
        std::string_view l = fichero.substr(i, fin - i);
        // The NUL cut runs before the length cut, so the 255 limit applies only to the text before
        // any NUL.
        l = l.substr(0, std::min(l.find('\0'), l.size()));
        l = l.substr(0, std::min(l.size(), MAX_LINEA));
        linea(l, ini);
        i = fin;
        if (i < fichero.size() && fichero[i] == '\r') ++i;
        // LF is consumed when no CR was skipped or when the character just skipped was CR. So CR
        // LF ends one line, while LF CR leaves an empty line between.
        if (i < fichero.size() && fichero[i] == '\n' && (i == fin || fichero[i - 1] == '\r')) ++i;
    }
    Ini leido;
    for (Seccion& s : ini) {
        s.elementos = unir(s.elementos);
        for (size_t i = 0; i < s.elementos.size(); ++i)
            s.primero.emplace(minusculas(s.elementos[i].clave), i);
        leido.primera.emplace(minusculas(s.nombre), leido.secciones.size());
        leido.secciones.push_back(std::move(s));
    }
    return leido;
}

std::string decodificar(std::string_view v) {
    std::string t;
    for (size_t i = 0; i < v.size(); ++i) {
        // A lone backslash at the end is kept as written.
        if (v[i] != '\\' || i + 1 == v.size()) {
            t += v[i];
            continue;
        }
        const char c = v[++i];
        if (c == 'n') {
            t += '\n';
        } else if (c == 'r') {
            t += '\r';
        } else if (c == 't') {
            t += '\t';
        } else if (c == 'x' && i + 2 < v.size() && hex(v[i + 1]) >= 0 && hex(v[i + 2]) >= 0) {
            t += static_cast<char>(hex(v[i + 1]) * 16 + hex(v[i + 2]));
            i += 2;
        } else {
            // Any other escaped character stands for itself, so a doubled backslash gives one
            // backslash.
            t += c;
        }
    }
    return t;
}

const Seccion* buscar_seccion(const Ini& ini, std::string_view nombre) {
    const auto i = ini.primera.find(minusculas(nombre));
    // The pointer points into ini.secciones and stays valid only while that vector is left
    // unchanged.
    return i == ini.primera.end() ? nullptr : &ini.secciones[i->second];
}

std::optional<std::string> buscar_texto(const Seccion& s, std::string_view clave) {
    const auto i = s.primero.find(minusculas(clave));
    if (i == s.primero.end()) return std::nullopt;
    return decodificar(s.elementos[i->second].valor);
}

} // namespace modelo
