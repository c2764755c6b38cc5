// Fuzz target: whether an existing file is a recording this program may
// continue. The fuzzer's bytes are the file (byte 0 may put a real header in
// front of the rest); it is read as the Record button reads it
// (ReadFirstLine) and checked against the header rows of the program's own
// wording and of each language of the shipped language file
// (es_cabecera_registro). Both are compared with a second reading written
// here: the first line is the bytes up to the first line feed, its line end
// taken off; it is a header when it splits as CSV into the header's captions
// of one language, each quoted exactly when it holds a comma, a quote or a
// line end, as the program writes it.
//
// Input: byte 0, when not a multiple of 4, starts the file with the header of
// language (byte 0 / 4) modulo the number of languages, followed by "\r\n"
// (byte 0 % 4 == 1), "\n" (2) or nothing (3); then the rest of the bytes.
#include "app/herramientas/cabecera_registro.h"
#include "app/nucleo/magnitudes.h"
#include "fuzz/carpeta_propia.h"
#include "i18n/textos.h"
#include "platform/text_files.h"
#include "platform/util.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string directorio;
std::string fichero;
std::vector<TablaTextos> tablas;

void comprobar(bool condicion, const char* que) {
    if (!condicion) {
        std::fprintf(stderr, "broken: %s\n", que);
        std::abort();
    }
}

struct Campo {
    std::string texto;
    bool citado = false;
};

// RFC 4180 fields of one line; nothing when it is not well formed (a quote
// inside an unquoted field, a quoted field not closed or followed by more).
std::optional<std::vector<Campo>> campos(const std::string& linea) {
    std::vector<Campo> out;
    size_t i = 0;
    for (;;) {
        Campo c;
        if (i < linea.size() && linea[i] == '"') {
            c.citado = true;
            for (++i;; ++i) {
                if (i >= linea.size()) return std::nullopt;
                if (linea[i] == '"') {
                    if (i + 1 < linea.size() && linea[i + 1] == '"') {
                        c.texto += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    c.texto += linea[i];
                }
            }
        } else {
            while (i < linea.size() && linea[i] != ',') {
                if (linea[i] == '"') return std::nullopt;
                c.texto += linea[i++];
            }
        }
        out.push_back(c);
        if (i == linea.size()) return out;
        if (linea[i] != ',') return std::nullopt;
        ++i;
    }
}

// The captions of the header in the language of `tabla`.
std::vector<std::string> rotulos(const TablaTextos& tabla) {
    std::vector<std::string> r{texto_de_tabla(tabla, TXT_FECHA_HORA),
                               texto_de_tabla(tabla, TXT_IDENTIDAD)};
    for (const Magnitud& m : MAGNITUDES)
        r.push_back(nombre_con_unidad(m, tabla));
    return r;
}

// The captions of each table, made once.
std::vector<std::vector<std::string>> todos_los_rotulos;

bool es_cabecera(const std::string& linea) {
    const auto cs = campos(linea);
    if (!cs) return false;
    for (const std::vector<std::string>& r : todos_los_rotulos) {
        bool igual = r.size() == cs->size();
        for (size_t k = 0; igual && k < r.size(); ++k) {
            const bool debe_citarse = r[k].find_first_of(",\"\r\n") != std::string::npos;
            igual = (*cs)[k].texto == r[k] && (*cs)[k].citado == debe_citarse;
        }
        if (igual) return true;
    }
    return false;
}

void escribir_fichero(const std::string& contenido) {
    FILE* f = std::fopen(fichero.c_str(), "wb");
    comprobar(f != nullptr, "the file can be written");
    comprobar(std::fwrite(contenido.data(), 1, contenido.size(), f) == contenido.size(),
              "the file is written whole");
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The shipped language file, and the program's own wording (no table).
    platform::setProjectDirOverride(CARPETA_IDIOMAS);
    tablas = tablas_de_todos_los_idiomas();
    comprobar(tablas.size() >= 2, "the shipped language file has its languages");
    tablas.emplace_back();
    for (const TablaTextos& tabla : tablas)
        todos_los_rotulos.push_back(rotulos(tabla));

    directorio = fuzz::carpeta_propia("registro");
    fichero = directorio + "/registro.csv";
    std::atexit([] { std::remove(fichero.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string contenido;
    if (const uint8_t s = data[0]; s % 4 != 0) {
        contenido = cabecera_registro(tablas[(s / 4) % tablas.size()]);
        contenido += s % 4 == 1 ? "\r\n" : s % 4 == 2 ? "\n" : "";
    }
    contenido.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    escribir_fichero(contenido);

    std::string linea = "untouched", motivo;
    const int leida = ReadFirstLine(fichero, linea, motivo);
    if (contenido.empty()) {
        comprobar(leida == 0 && linea == "untouched", "an empty file has no first line");
        return 0;
    }
    std::string esperada = contenido.substr(0, contenido.find('\n'));
    while (!esperada.empty() && (esperada.back() == '\r' || esperada.back() == '\n'))
        esperada.pop_back();
    comprobar(leida == 1 && linea == esperada, "the first line, without its line end");

    const bool propia = es_cabecera_registro(linea, tablas);
    comprobar(propia == es_cabecera(linea), "a header exactly when it is one language's");
    if (data[0] % 4 == 1 || data[0] % 4 == 2)
        comprobar(propia, "a file the program began is its own");
    return 0;
}
