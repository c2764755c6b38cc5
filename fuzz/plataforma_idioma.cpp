/*
 * Stands in for the settings store, the popups and the language dialog in the fuzz target.
 * preparar replaces the whole state, so each run starts with zero counts and nothing stored. After
 * that, registry reads answer only the scripted "Language" value, writes record it, and each popup
 * or dialog call bumps a counter that popups() and dialogos() report.
 */
#include "fuzz/plataforma_idioma.h"

#include "i18n/dialogo_idioma.h"
#include "i18n/idioma.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace {

struct Estado {
    entorno::Guion guion;
    int popups = 0;
    int dialogos = 0;
    std::optional<std::string> guardado;
};

Estado e;

} // namespace

namespace entorno {

void preparar(Guion guion) {
    e = Estado{};
    e.guion = std::move(guion);
}
int popups() {
    return e.popups;
}
int dialogos() {
    return e.dialogos;
}
std::optional<std::string> guardado() {
    return e.guardado;
}

} // namespace entorno

int WT_RegReadULong(int, const std::string&, const std::string&, unsigned int*, int) {
    return WT_REG_NOT_FOUND;
}
int WT_RegWriteULong(int, const std::string&, const std::string&, unsigned int, int) {
    return 0;
}
// Only the language is stored; the run-time's font names are not.
int WT_RegReadString(int, const std::string&, const std::string& valueName, std::string& text, int,
                     int*) {
    if (valueName != "Language" || !e.guion.idioma_guardado) return WT_REG_NOT_FOUND;
    text = *e.guion.idioma_guardado;
    return 0;
}
int WT_RegWriteString(int, const std::string&, const std::string& valueName,
                      const std::string& text) {
    // A failing store rejects every write before the "Language" value is recorded, so guardado()
    // stays empty.
    if (e.guion.guardar_falla) return WT_REG_IO;
    if (valueName == "Language") e.guardado = text;
    return 0;
}

namespace platform {
std::string registryFile() {
    return "registry.reg";
}
} // namespace platform

int MessagePopup(const std::string&, const std::string&) {
    ++e.popups;
    return 0;
}

// Gives the scripted number through the pointer and as the result; the default -1 acts as Quit.
int Veko_SeleccionarIdioma(int* idioma) {
    ++e.dialogos;
    *idioma = e.guion.respuesta_dialogo;
    return *idioma;
}
