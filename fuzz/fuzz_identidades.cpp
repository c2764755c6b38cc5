// Fuzz target: the identity list of Send to several ("1-5, 9, 12"). The
// fuzzer's bytes are the text as typed. The parser is compared with a second
// reading written here from the list's rules: items split at commas, each a
// number or two numbers around a hyphen, blanks around them, identities 1 to
// 247, a range not reversed, no identity twice. An accepted list must be what
// that reading gives and must read back the same once written out, one
// identity per item and as ranges; a refused one must hold no identities and
// point inside the text.
#include "app/nucleo/lista_identidades.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

void comprobar(bool condicion, const char* que) {
    if (!condicion) {
        std::fprintf(stderr, "broken: %s\n", que);
        std::abort();
    }
}

bool blanco(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool cifra(char c) {
    return c >= '0' && c <= '9';
}

std::string recortar(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && blanco(s[a]))
        ++a;
    while (b > a && blanco(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

// A number 1-247 that is the whole of `s` (leading zeros allowed).
std::optional<int> identidad(const std::string& s) {
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (!cifra(c)) return std::nullopt;
    const size_t primera = s.find_first_not_of('0');
    if (primera == std::string::npos || s.size() - primera > 3) return std::nullopt;
    const int v = std::stoi(s.substr(primera));
    if (v < 1 || v > 247) return std::nullopt;
    return v;
}

// The identities the rules give, or nothing when the text breaks one of them.
std::optional<std::vector<int>> modelo(const std::string& texto) {
    std::vector<std::string> items(1);
    for (char c : texto) {
        if (c == ',')
            items.emplace_back();
        else
            items.back() += c;
    }
    std::vector<int> lista;
    std::set<int> vistas;
    for (const std::string& crudo : items) {
        const std::string item = recortar(crudo);
        const size_t guion = item.find('-');
        const auto desde = identidad(recortar(item.substr(0, guion)));
        const auto hasta =
            guion == std::string::npos ? desde : identidad(recortar(item.substr(guion + 1)));
        if (!desde || !hasta || *hasta < *desde) return std::nullopt;
        for (int id = *desde; id <= *hasta; ++id) {
            if (!vistas.insert(id).second) return std::nullopt;
            lista.push_back(id);
        }
    }
    return lista;
}

// One identity per item, blanks and separators taken from `estilo`.
std::string uno_a_uno(const std::vector<int>& ids, uint8_t estilo) {
    std::string s = (estilo & 1) ? " " : "";
    for (size_t k = 0; k < ids.size(); ++k) {
        if (k) s += (estilo & 2) ? " ,\t" : ",";
        if (estilo & 4) s += "00";
        s += std::to_string(ids[k]);
    }
    return s + ((estilo & 8) ? "\n" : "");
}

// Runs of consecutive identities as ranges "a-b".
std::string en_rangos(const std::vector<int>& ids) {
    std::string s;
    for (size_t k = 0; k < ids.size();) {
        size_t fin = k;
        while (fin + 1 < ids.size() && ids[fin + 1] == ids[fin] + 1)
            ++fin;
        if (!s.empty()) s += ", ";
        s += std::to_string(ids[k]);
        if (fin > k) s += " - " + std::to_string(ids[fin]);
        k = fin + 1;
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string texto(reinterpret_cast<const char*>(data), size);
    const ListaIdentidades l = leer_identidades(texto);
    const auto esperado = modelo(texto);

    if (l.error != ErrorIdentidades::Ninguno) {
        comprobar(!esperado, "a list the rules accept is refused");
        comprobar(l.identidades.empty(), "a refused list holds no identities");
        comprobar(l.posicion >= 1 && static_cast<size_t>(l.posicion) <= size + 1,
                  "the error points inside the text");
        return 0;
    }
    comprobar(esperado.has_value(), "a list the rules refuse is accepted");
    comprobar(l.identidades == *esperado, "the identities are the ones typed, in order");
    comprobar(l.posicion == 0, "no error position without an error");
    for (int id : l.identidades)
        comprobar(id >= 1 && id <= 247, "every identity is 1-247");

    const uint8_t estilo = size ? data[0] : 0;
    for (const std::string& otra : {uno_a_uno(l.identidades, estilo), en_rangos(l.identidades)}) {
        const ListaIdentidades de_nuevo = leer_identidades(otra);
        comprobar(de_nuevo.error == ErrorIdentidades::Ninguno &&
                      de_nuevo.identidades == l.identidades,
                  "the list written out reads back the same");
    }
    return 0;
}
