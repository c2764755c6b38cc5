// Fuzz target: the tariff calendar file reader. The fuzzer's bytes are the
// file. Qt's JSON parser is taken as the syntax; what a calendar file is on
// top of it is checked a second time here, written from the format's rules
// (fuzz/modelo_calendario): the reader must accept exactly the files that
// reading accepts and give the calendar it gives, leave the calendar it was
// handed untouched when it refuses, and a calendar it accepts must write out
// to a file that the model accepts and that reads back as the same calendar.
#include "device/fichero_calendario.h"
#include "fuzz/modelo_calendario.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void comprobar(bool condicion, const char* que) {
    if (!condicion) {
        std::fprintf(stderr, "broken: %s\n", que);
        std::abort();
    }
}

// What the reader is handed: a calendar that no file gives (weekend 9), so
// that any change to it shows.
Calendario testigo() {
    Calendario c;
    c.perfiles[2] = {{1, 2, 3}};
    c.temporadas = {{2, 30, 9}};
    c.finde = 9;
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string texto(reinterpret_cast<const char*>(data), size);
    Calendario c = testigo();
    const auto error = calendario_de_json(texto, c);
    const auto esperado = modelo::leer_calendario(texto);

    if (error) {
        comprobar(!esperado, "a file the format's rules accept is refused");
        comprobar(c == testigo(), "a refused file changes nothing");
        comprobar(error->linea >= 0, "a line, if any, counts from 1");
        return 0;
    }
    comprobar(esperado.has_value(), "a file the format's rules refuse is accepted");
    comprobar(c == *esperado, "the calendar read is the file's");
    comprobar(!validar_calendario(c), "an accepted calendar keeps its ranges");

    const std::string escrito = calendario_a_json(c);
    comprobar(modelo::leer_calendario(escrito) == c, "the file written is a calendar file");
    Calendario otra = testigo();
    comprobar(!calendario_de_json(escrito, otra) && otra == c,
              "the file written reads back as the same calendar");
    comprobar(calendario_a_json(otra) == escrito, "and is written the same again");
    return 0;
}
