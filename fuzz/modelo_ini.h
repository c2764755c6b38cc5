// A second reading of the language file's ini format, written from its rules
// and sharing no code with platform/inifile: the sections, their items in
// file order (continuation runs joined), and each item's text with its
// escapes decoded. The fuzz target compares the program's reader with it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modelo {

struct Elemento {
    std::string clave;
    std::string valor; // as written, escapes not yet decoded
};

// Names in lower case (ASCII) -> position of the first entry of that name.
using Primeros = std::map<std::string, size_t>;

struct Seccion {
    std::string nombre;
    std::vector<Elemento> elementos;
    Primeros primero; // of its items, by key
};

struct Ini {
    std::vector<Seccion> secciones;
    Primeros primera; // of its sections, by name
};

Ini leer_ini(std::string_view fichero);

// The text of a value, escapes decoded.
std::string decodificar(std::string_view valor);

// Names compare without regard to ASCII letter case; the first one found counts.
bool mismo_nombre(std::string_view a, std::string_view b);
const Seccion* buscar_seccion(const Ini& ini, std::string_view nombre);
std::optional<std::string> buscar_texto(const Seccion& s, std::string_view clave);

} // namespace modelo
