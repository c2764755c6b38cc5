// Fuzz target: the ini reader and the text table built from an arbitrary
// language file. The fuzzer's bytes are the stored language, the language
// dialog's answer and the file itself (long lines, NUL bytes, continuation
// runs, escapes, any number of sections). The reader is compared with a
// second reading written from the format's rules (fuzz/modelo_ini), and the
// table Veko_AsignarIdioma builds with the one those rules give: one slot per
// item of the chosen section, texts up to the first missing key, nothing
// beyond the table.
//
// Input: byte 0 the stored language (255: none; 254: not a number; otherwise
// its value modulo 32), byte 1 the dialog's answer (0: quit; otherwise 1 to
// 32), byte 2 bit 0 set: storing the dialog's choice fails; then the file.
#include "fuzz/carpeta_propia.h"
#include "fuzz/modelo_ini.h"
#include "fuzz/plataforma_idioma.h"
#include "i18n/idioma.h"
#include "platform/inifile.h"
#include "platform/util.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string directorio;
std::string fichero;

void comprobar(bool condicion, const char* que) {
    if (!condicion) {
        std::fprintf(stderr, "broken: %s\n", que);
        std::abort();
    }
}

std::string clave(size_t k) {
    char b[16];
    std::snprintf(b, sizeof b, "%04zu", k);
    return b;
}

void escribir_fichero(std::string_view contenido) {
    FILE* f = std::fopen(fichero.c_str(), "wb");
    comprobar(f != nullptr, "the language file can be written");
    comprobar(std::fwrite(contenido.data(), 1, contenido.size(), f) == contenido.size(),
              "the language file is written whole");
    std::fclose(f);
}

// The reader against the model: sections in order, items per section, texts.
void comprobar_lector(const modelo::Ini& esperado) {
    std::unique_ptr<IniFile, void (*)(IniText)> ini(Ini_New(0), Ini_Dispose);
    comprobar(Ini_ReadFromFile(ini.get(), fichero) == 0, "the file reads");
    const int secciones = Ini_NumberOfSections(ini.get());
    comprobar(secciones == static_cast<int>(esperado.secciones.size()), "number of sections");

    std::string intacto = "untouched";
    comprobar(Ini_NthSectionName(ini.get(), 0, intacto) == 0 &&
                  Ini_NthSectionName(ini.get(), secciones + 1, intacto) == 0 &&
                  intacto == "untouched",
              "no section outside 1..n");

    for (int n = 1; n <= secciones; ++n) {
        std::string nombre;
        comprobar(Ini_NthSectionName(ini.get(), n, nombre) == 1, "section n exists");
        const modelo::Seccion& enesima = esperado.secciones[static_cast<size_t>(n) - 1];
        comprobar(nombre == enesima.nombre, "section name");
        // Lookups by name find the first section of that name.
        const modelo::Seccion* s = modelo::buscar_seccion(esperado, nombre);
        if (s != &enesima) continue;
        comprobar(Ini_NumberOfItems(ini.get(), nombre) == static_cast<int>(s->elementos.size()),
                  "number of items");
        for (const modelo::Elemento& e : s->elementos) {
            std::string texto;
            comprobar(Ini_GetStringCopy(ini.get(), nombre, e.clave, texto) == 1, "item exists");
            comprobar(texto == modelo::buscar_texto(*s, e.clave), "decoded text");
        }
    }
}

// Keys 0000, 0001, ... of section `n` (found by its name, as every lookup
// is) up to the first missing one, at most one per item.
std::vector<std::optional<std::string>> textos_de(const modelo::Ini& ini, size_t n) {
    const modelo::Seccion* s = modelo::buscar_seccion(ini, ini.secciones[n].nombre);
    std::vector<std::optional<std::string>> textos(s->elementos.size());
    for (size_t k = 0; k < textos.size(); ++k) {
        textos[k] = modelo::buscar_texto(*s, clave(k));
        if (!textos[k]) break;
    }
    return textos;
}

// What entry k shows: the chosen section's text, else the same key's text in
// the first other section (file order) that has one, else the program's own
// wording for it, which no language file changes (`propio`: what it shows
// with no table at all).
void comprobar_textos(const modelo::Ini& ini, const TablaTextos& tabla, size_t elegida) {
    etiqueta.clear();
    etiqueta.respaldo.clear();
    std::vector<std::vector<std::optional<std::string>>> secciones;
    size_t claves = 0;
    for (size_t n = 0; n < ini.secciones.size(); ++n) {
        secciones.push_back(textos_de(ini, n));
        claves = std::max(claves, secciones.back().size());
    }
    std::vector<long> entradas;
    for (size_t k = 0; k <= claves + 1; ++k)
        entradas.push_back(static_cast<long>(k));
    for (const long k : {-1L, 9999L, static_cast<long>(INT_MAX), static_cast<long>(INT_MIN)})
        entradas.push_back(k);
    // With no table the texts shown are the program's own, which live as long as it does.
    std::vector<const std::string*> propio;
    for (const long k : entradas)
        propio.push_back(&texto_boton(static_cast<int>(k)));

    etiqueta = tabla;
    const auto con_texto = [](const std::vector<std::optional<std::string>>& t, long k) {
        const auto i = static_cast<size_t>(k);
        return k >= 0 && i < t.size() && t[i] && !t[i]->empty() ? &*t[i] : nullptr;
    };
    for (size_t e = 0; e < entradas.size(); ++e) {
        const long k = entradas[e];
        const std::string* texto = con_texto(secciones[elegida], k);
        for (size_t n = 0; !texto && n < secciones.size(); ++n)
            if (n != elegida) texto = con_texto(secciones[n], k);
        const std::string& esperado = texto ? *texto : *propio[e];
        comprobar(texto_boton(static_cast<int>(k)) == esperado,
                  "entry k: the chosen text, another section's, or the program's own");
        comprobar(texto_etiqueta(static_cast<int>(k)) == sin_tecla(esperado),
                  "shown elsewhere without its access-key marks");
    }
    etiqueta.clear();
    etiqueta.respaldo.clear();
}

// The table Veko_AsignarIdioma builds, against the one the rules give.
void comprobar_tabla(const modelo::Ini& esperado, const entorno::Guion& g) {
    entorno::preparar(g);
    const auto tabla = Veko_AsignarIdioma();

    const int secciones = static_cast<int>(esperado.secciones.size());
    long numero = g.idioma_guardado ? std::strtol(g.idioma_guardado->c_str(), nullptr, 10) : 0;
    bool dialogo = !g.idioma_guardado || numero < 1 || numero > secciones;
    if (dialogo) {
        comprobar(entorno::dialogos() == 1, "the dialog is shown");
        if (g.respuesta_dialogo < 1) {
            comprobar(!tabla && entorno::popups() == 0 && !entorno::guardado(),
                      "quitting the dialog gives nothing and stores nothing");
            return;
        }
        numero = g.respuesta_dialogo;
        comprobar(g.guardar_falla || entorno::guardado() == std::to_string(numero),
                  "the choice is stored");
    } else {
        comprobar(entorno::dialogos() == 0 && !entorno::guardado(), "no dialog");
    }
    if (numero > secciones) {
        comprobar(!tabla && entorno::popups() == 1, "a missing section is told");
        return;
    }
    comprobar(tabla.has_value(), "a table is built");
    const modelo::Seccion* s = modelo::buscar_seccion(
        esperado, esperado.secciones[static_cast<size_t>(numero) - 1].nombre);
    comprobar(tabla->size() == s->elementos.size(), "one slot per item of the section");
    bool hueco = false;
    for (size_t k = 0; k < tabla->size(); ++k) {
        const auto texto = hueco ? std::nullopt : modelo::buscar_texto(*s, clave(k));
        hueco = hueco || !texto;
        comprobar((*tabla)[k] == texto, "texts up to the first missing key");
    }
    comprobar(entorno::popups() == (dialogo && g.guardar_falla ? 1 : 0),
              "a choice not stored is told once");
    comprobar_textos(esperado, *tabla, static_cast<size_t>(numero) - 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    directorio = fuzz::carpeta_propia("idioma");
    fichero = directorio + "/language.ini";
    platform::setProjectDirOverride(directorio);
    std::atexit([] { std::remove(fichero.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t c[3] = {0, 0, 0};
    std::copy_n(data, std::min<size_t>(size, 3), c);
    const std::string_view contenido(reinterpret_cast<const char*>(data) +
                                         std::min<size_t>(size, 3),
                                     size - std::min<size_t>(size, 3));

    entorno::Guion g;
    if (c[0] == 254)
        g.idioma_guardado = "x";
    else if (c[0] != 255)
        g.idioma_guardado = std::to_string(c[0] % 32);
    g.respuesta_dialogo = c[1] == 0 ? -1 : 1 + (c[1] - 1) % 32;
    g.guardar_falla = c[2] & 1;

    escribir_fichero(contenido);
    const auto esperado = modelo::leer_ini(contenido);
    comprobar_lector(esperado);
    comprobar_tabla(esperado, g);
    return 0;
}
