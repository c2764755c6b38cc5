// Stand-ins for what the text table's builder asks of the settings store, the
// popups and the language dialog, for the fuzz target only: the store holds
// the language the fuzzer chose, the dialog answers as it chose, and popups
// are counted. The language file itself is read from disk by the real reader.
#pragma once

#include <optional>
#include <string>

namespace entorno {

struct Guion {
    std::optional<std::string> idioma_guardado; // the "Language" value, if any
    int respuesta_dialogo = -1;                 // what the dialog answers (-1: quit)
    bool guardar_falla = false;                 // storing the choice fails
};

void preparar(Guion guion);
int popups();
int dialogos();
// The language number stored by the last write, if any.
std::optional<std::string> guardado();

} // namespace entorno
