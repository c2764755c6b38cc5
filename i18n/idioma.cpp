#include "i18n/idioma.h"

#include "i18n/dialogo_idioma.h"
#include "i18n/fichero_idiomas.h"
#include "i18n/textos.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/util.h"
#include "settings/ajustes.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>

TablaTextos etiqueta;

namespace {

// The user-interface run-time's own font settings.
constexpr const char* CLAVE_FUENTES = "SOFTWARE\\National Instruments\\CVI Run-Time Engine\\cvirte";
constexpr const char* FUENTE_DIALOGO = "DialogFontName";
// Emptied in this order when a font is configured.
constexpr const char* FUENTES[] = {"MessageBoxFontName", "AppFontName", "DialogFontName",
                                   "MenuFontName", "EditorFontName"};

constexpr int TAM_BUFFER_REGISTRO = 300;

std::string clave_entrada(int k) {
    char clave[16];
    std::snprintf(clave, sizeof clave, "%04d", k);
    return clave;
}

// Texts of keys 0000, 0001, ... of `seccion` up to its first missing key,
// at most one per item. Throws std::bad_alloc when memory runs out.
std::vector<std::optional<std::string>> leer_seccion(IniText ini, const std::string& seccion) {
    std::vector<std::optional<std::string>> textos(
        static_cast<std::size_t>(std::max(0, Ini_NumberOfItems(ini, seccion))));
    for (std::size_t k = 0; k < textos.size(); ++k) {
        std::string texto;
        if (Ini_GetStringCopy(ini, seccion, clave_entrada(static_cast<int>(k)), texto) <= 0) break;
        textos[k] = std::move(texto);
    }
    return textos;
}

bool tiene_texto(const std::vector<std::optional<std::string>>& textos, std::size_t k) {
    return k < textos.size() && textos[k] && !textos[k]->empty();
}

// The table of section `numero` (1-based), with the texts the other sections
// give for the keys it lacks. Throws std::bad_alloc when memory runs out.
TablaTextos construir_tabla(IniText ini, int numero) {
    std::string nombre;
    Ini_NthSectionName(ini, numero, nombre);
    auto elegida = leer_seccion(ini, nombre);
    TablaTextos tabla(elegida.begin(), elegida.end());
    const int secciones = Ini_NumberOfSections(ini);
    for (int n = 1; n <= secciones; ++n) {
        std::string otra;
        if (n == numero || Ini_NthSectionName(ini, n, otra) < 1) continue;
        const auto textos = leer_seccion(ini, otra);
        if (tabla.respaldo.size() < textos.size()) tabla.respaldo.resize(textos.size());
        for (std::size_t k = 0; k < textos.size(); ++k)
            if (!tiene_texto(tabla, k) && tabla.respaldo[k].empty() && tiene_texto(textos, k))
                tabla.respaldo[k] = *textos[k];
    }
    return tabla;
}

// The dialog's choice could not be stored: told in the chosen language, once
// its table is there, so the operator knows why the next start asks again.
void avisar_idioma_no_guardado(const TablaTextos& tabla) {
    const auto entrada = [&tabla](int k) {
        const auto i = static_cast<std::size_t>(k);
        return i < tabla.size() && tabla[i] ? sin_tecla(*tabla[i]) : std::string();
    };
    MessagePopup(entrada(TXT_ERROR),
                 entrada(TXT_IDIOMA_DIALOGO_NO_GUARDADO) + "\n" + platform::registryFile());
}

// The shipped English wording of what the popups and dialogs show, for a
// language file that gives it in no section.
const std::map<int, std::string>& textos_basicos() {
    static const std::map<int, std::string> textos = {
        {TXT_CONFIGURACION, "Configuration"},
        {TXT_IDENTIDAD, "Identity"},
        {TXT_SEGURO_FINALIZAR, "Are you sure you want to finish?"},
        {TXT_ERROR, "Error"},
        {TXT_SIN_RESPUESTA, "No answer"},
        {TXT_PULSOS, "Pulses"},
        {TXT_CANCELAR, "Cancel"},
        {TXT_BAUDIOS, "Baud"},
        {TXT_SINCRONIZAR, "Synchronise"},
        {TXT_FINAL, "Exit"},
        {TXT_TEMPORADAS, "Seasons"},
        {TXT_CONFIRMAR, "Yes"},
        {TXT_ENVIAR, "Send"},
        {TXT_INTRODUZCA, "Enter the device"},
        {TXT_CAMBIO_MODO, "Mode change"},
        {TXT_DIFUSION, "(every device answers)"},
        {TXT_PERFIL_DIARIO, "Day profile"},
        {TXT_PERFIL, "Profile"},
        {TXT_PREGUNTA_MODO, "Change mode? The band list being edited will be started again."},
        {TXT_VELOCIDAD_FUERA, "Rate the link cannot open"},
        {TXT_REGISTRO_EXISTENTE, "This file already holds a recording of this program. The new "
                                 "measurements will be added at its end."},
        {TXT_SEGUIR_REGISTRO, "Continue the recording"},
        {TXT_OTRO_NOMBRE, "Choose another name"},
        {TXT_AVISO_VELOCIDAD,
         "This program opens the serial link at 1200, 2400, 4800 or 9600 baud only. Once "
         "the device takes this rate, this program can no longer reach it. Send it anyway?"},
        {TXT_CAMBIO_IDENTIDAD, "Change the device's identity"},
        {TXT_AVISO_IDENTIDAD,
         "Once the device takes this identity it answers only at it: commands to its "
         "present identity no longer reach it. Send it?"},
        {TXT_USAR_IDENTIDAD, "Use the new identity from now on, on the main panel and on this "
                             "panel, to keep reaching the device?"},
        {TXT_USAR, "Use"},
        {TXT_MANTENER, "Keep"},
    };
    return textos;
}

// A font configured for the run-time: empty all five and ask for a restart.
bool fuente_configurada() {
    std::string fuente;
    WT_RegReadString(WT_KEY_HKLM, CLAVE_FUENTES, FUENTE_DIALOGO, fuente, TAM_BUFFER_REGISTRO,
                     nullptr);
    if (fuente.empty()) return false;
    for (const char* nombre : FUENTES)
        WT_RegWriteString(WT_KEY_HKLM, CLAVE_FUENTES, nombre, "");
    MessagePopup("Restart", "You must restart your software\nto apply language configuration");
    return true;
}

} // namespace

std::string sin_tecla(const std::string& texto) {
    std::string plano;
    plano.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '&' && ++i == texto.size()) break;
        plano += texto[i];
    }
    return plano;
}

std::string texto_etiqueta(int k) {
    return sin_tecla(texto_boton(k));
}

const std::string& texto_boton(int k) {
    return texto_de_tabla(etiqueta, k);
}

const std::string& texto_de_tabla(const TablaTextos& tabla, int k) {
    static const std::string vacio;
    if (k < 0) return vacio;
    const auto i = static_cast<std::size_t>(k);
    if (tiene_texto(tabla, i)) return *tabla[i];
    if (i < tabla.respaldo.size() && !tabla.respaldo[i].empty()) return tabla.respaldo[i];
    const auto& basicos = textos_basicos();
    const auto basico = basicos.find(k);
    return basico != basicos.end() ? basico->second : vacio;
}

std::string con_valores(const std::string& texto, const std::vector<std::string>& valores) {
    std::string s;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char siguiente = i + 1 < texto.size() ? texto[i + 1] : '\0';
        const auto n = static_cast<std::size_t>(siguiente - '1');
        if (texto[i] == '%' && siguiente >= '1' && siguiente <= '9' && n < valores.size()) {
            s += valores[n];
            ++i;
        } else {
            s += texto[i];
        }
    }
    return s;
}

std::vector<TablaTextos> tablas_de_todos_los_idiomas() {
    std::vector<TablaTextos> tablas;
    const FicheroIdiomas ini = leer_fichero_idiomas();
    if (!ini) return tablas;
    try {
        const int secciones = Ini_NumberOfSections(ini.get());
        for (int n = 1; n <= secciones; ++n)
            tablas.push_back(construir_tabla(ini.get(), n));
    } catch (const std::bad_alloc&) {
        tablas.clear();
    }
    return tablas;
}

std::optional<TablaTextos> Veko_AsignarIdioma() {
    if (fuente_configurada()) return std::nullopt;

    const std::string dir = directorio_programa();
    const std::string ruta = ruta_idiomas(dir);
    if (!FileExists(ruta, nullptr)) {
        MessagePopup("Error", "File not found : " + ruta);
        return std::nullopt;
    }

    // One reading serves the count and the table, unless the dialog comes
    // in between: then the table is taken from the file as it is afterwards.
    FicheroIdiomas ini = leer_fichero_idiomas();
    const int secciones = ini ? Ini_NumberOfSections(ini.get()) : 0;

    int numero = 0;
    const int lectura = leer_idioma_elegido(numero);
    bool elegido_guardado = true;
    int elegido = 0;
    if (lectura < 0 || numero < 1 || numero > secciones) {
        // The dialog answers a language number from 1 up, or -1 when quit.
        if (Veko_SeleccionarIdioma(&numero) < 1) return std::nullopt;
        elegido = numero;
        // Stored before loading, so the choice holds even if loading fails.
        elegido_guardado = guardar_idioma_elegido(numero) == 0;
        ini = leer_fichero_idiomas();
    }

    std::string seccion;
    if (!ini || Ini_NthSectionName(ini.get(), numero, seccion) < 1) {
        // This message's wording is fixed, backslash included, whatever the file system.
        MessagePopup("Error", "Language section not found at : " + dir + "\\language.ini");
        return std::nullopt;
    }
    try {
        TablaTextos tabla = construir_tabla(ini.get(), numero);
        tabla.idioma_elegido = elegido;
        if (!elegido_guardado) avisar_idioma_no_guardado(tabla);
        return tabla;
    } catch (const std::bad_alloc&) {
        MessagePopup("Error", "Not enough memory");
        return std::nullopt;
    }
}
