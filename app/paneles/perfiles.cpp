// The band list of the tariff panel: add a band, clear, send to and read from
// the device. The same four operations serve a day profile (profile mode) and
// the season table (season mode); the mode only picks the register block and
// the word of the send's confirmation.
#include "app/paneles/tarifa.h"

#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "device/comandos_plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "platform/ui.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

constexpr const char* MAXIMO_TRAMOS = "maximo de tramos alcanzado";

void avisar_maximo_tramos() {
    MessagePopup(texto_etiqueta(TXT_ERROR), MAXIMO_TRAMOS);
}

// The name of the band list in the present mode, as its send confirms it.
std::string nombre_lista() {
    return texto_etiqueta(estado_perfil == 1 ? TXT_TEMPORADAS : TXT_PERFIL_DIARIO);
}

// Takes perfil from TARIFF_PROFILE and gives the first register of the block
// a send or read addresses: the season table in season mode, whatever the
// selector holds, otherwise the day profile the selector names (its range,
// 1 to 8, keeps it on a day profile). False, after the popup asking for a
// value, when the selector holds none in profile mode.
bool bloque_elegido(int& primero) {
    if (estado_perfil == 1) {
        perfil = 0;
        primero = REG_TEMPORADAS;
        return true;
    }
    if (!valor_a_enviar(panel_salidas, TARIFF_PROFILE, texto_etiqueta(TXT_PERFIL_DIARIO), perfil))
        return false;
    primero = registro_perfil(perfil);
    return true;
}

// The next band from the inputs, named as the table's columns of the mode
// name them; false, after the popup asking for a value, when one holds none.
bool tramo_tecleado(Tramo& t) {
    const bool temporadas = estado_perfil == 1;
    const struct {
        int control;
        int nombre;
        int& valor;
    } campos[] = {
        {TARIFF_HOUR, temporadas ? TXT_MES : TXT_HORAS, t.primero},
        {TARIFF_PROFILE, TXT_PERFIL_DIARIO, perfil},
        {TARIFF_MINUTE, temporadas ? TXT_DIA : TXT_MINUTOS, t.segundo},
        {TARIFF_RATE, temporadas ? TXT_PERFIL : TXT_TARIFA, t.tercero},
    };
    for (const auto& c : campos)
        if (!valor_a_enviar(panel_salidas, c.control, texto_etiqueta(c.nombre), c.valor))
            return false;
    return true;
}

} // namespace

bool lista_para_enviar() {
    if (!lista_sin_valor) return true;
    avisar_sin_valor(nombre_lista(), TXT_LISTA_SIN_LEER);
    return false;
}

int cargaperfil(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (tramo < 0 || tramo >= MAX_TRAMOS) {
        avisar_maximo_tramos();
        return 0;
    }
    Tramo t;
    if (!tramo_tecleado(t)) return 0;
    anadir_tramo(t);
    lista_sin_valor = false;
    mostrar_perfil_de_la_lista();
    if (tramo == MAX_TRAMOS) avisar_maximo_tramos();
    return 0;
}

int limpiaperfil(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    vaciar_lista();
    // The operator empties it on purpose: an empty list is then sent as one.
    lista_sin_valor = false;
    perfil = 1;
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 1);
    return 0;
}

int enviaperfil(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (!lista_para_enviar()) return 0;
    int primero = 0;
    if (!bloque_elegido(primero)) return 0;
    std::array<Tramo, MAX_TRAMOS> tramos{};
    const int n = std::clamp(tramo, 0, MAX_TRAMOS);
    for (int i = 0; i < n; ++i)
        tramos[static_cast<std::size_t>(i)] = tramo_guardado(i);
    const BloqueTramos bloque = codificar_tramos(std::span<const Tramo>(tramos.data(), n));
    for (std::size_t i = 0; i < bloque.size(); ++i)
        poner_byte(envio, static_cast<int>(i), bloque[i]);

    if (PLOVA_grabar(Puerto, identidad, envio, recibo, primero, NUM_LISTA_TRAMOS) != 0) {
        mostrar_error_sin_respuesta();
        return 0;
    }
    // The list is now that profile's on the device too.
    mostrar_perfil_de_la_lista();
    texto_ok(nombre_lista());
    MessagePopup(texto_etiqueta(TXT_CONFIGURACION), texto);
    return 0;
}

int leeperfil(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int primero = 0;
    if (!bloque_elegido(primero)) return 0;
    // An empty or failed read leaves no row in use, no field showing a value
    // and no profile named.
    vaciar_lista();

    if (PLOVA_lectura(Puerto, identidad, envio, recibo, primero, NUM_LISTA_TRAMOS) != 0) {
        lista_sin_valor = true;
        mostrar_error_sin_respuesta();
        return 0;
    }
    lista_sin_valor = false;
    BloqueTramos bloque{};
    for (std::size_t i = 0; i < bloque.size(); ++i)
        bloque[i] = byte_leido(recibo, static_cast<int>(i));
    for (const Tramo& t : decodificar_tramos(bloque))
        anadir_tramo(t);
    mostrar_perfil_de_la_lista();
    return 0;
}
