// Identity, baud rate and SO commands of the configuration panel. Each sends
// the value its control holds and confirms (a new identity, or a baud rate
// the link cannot open, only once the operator has agreed); a control that
// holds no value sends nothing and asks for one. The link keeps its rate
// until the operator changes it on the main panel; after a new identity the
// operator chooses whether the program follows the device to it.
#include "app/callbacks.h"
#include "app/nucleo/enlace.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "device/comandos_plova.h"
#include "device/registros.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "platform/ui.h"

#include <string>

namespace {

constexpr int BOTON_ENVIAR = 1;
constexpr int BOTON_CANCELAR = 2;
constexpr int BOTON_USAR = 1;

// "<what> Ok" under Configuration on success, the error popup otherwise.
void confirmar(int resultado, int texto_de_lo_enviado) {
    if (resultado == 0)
        MessagePopup(texto_etiqueta(TXT_CONFIGURACION),
                     texto_ok(texto_etiqueta(texto_de_lo_enviado)));
    else
        mostrar_error_sin_respuesta();
}

// A rate the link cannot open moves the device out of this program's reach:
// the operator confirms it first. Cancel (also Enter, Escape or the frame's
// close button) sends nothing.
bool confirmar_velocidad(int baudios) {
    if (velocidad_del_enlace(baudios)) return true;
    const std::string mensaje = std::to_string(baudios) + " " + texto_etiqueta(TXT_BAUDIOS) + "\n" +
                                texto_etiqueta(TXT_AVISO_VELOCIDAD);
    return GenericMessagePopup(texto_etiqueta(TXT_VELOCIDAD_FUERA), mensaje,
                               texto_etiqueta(TXT_ENVIAR), texto_etiqueta(TXT_CANCELAR), "",
                               nullptr, 0, BOTON_CANCELAR) == BOTON_ENVIAR;
}

// A new identity moves the device away from the address this program talks
// to: the operator confirms it first. Cancel (also Enter, Escape or the
// frame's close button) sends nothing.
bool confirmar_identidad(int id) {
    const std::string mensaje = texto_etiqueta(TXT_IDENTIDAD) + " " + std::to_string(identidad) +
                                " -> " + std::to_string(id) + "\n" +
                                texto_etiqueta(TXT_AVISO_IDENTIDAD);
    return GenericMessagePopup(texto_etiqueta(TXT_CAMBIO_IDENTIDAD), mensaje,
                               texto_etiqueta(TXT_ENVIAR), texto_etiqueta(TXT_CANCELAR), "",
                               nullptr, 0, BOTON_CANCELAR) == BOTON_ENVIAR;
}

// The confirmation of a new identity asks whether to follow the device to
// it: on the main panel (so the next panel opened reaches it) and here.
// Keep (also Escape or the frame's close button) leaves both as they were.
void seguir_al_equipo(int id) {
    const std::string mensaje =
        texto_ok(texto_etiqueta(TXT_IDENTIDAD)) + "\n" + texto_etiqueta(TXT_USAR_IDENTIDAD);
    const int respuesta = GenericMessagePopup(
        texto_etiqueta(TXT_CONFIGURACION), mensaje,
        texto_etiqueta(TXT_USAR) + " " + std::to_string(id),
        texto_etiqueta(TXT_MANTENER) + " " + std::to_string(identidad), "", nullptr, 0, BOTON_USAR);
    if (respuesta != BOTON_USAR) return;
    SetCtrlVal(panel_principal, MAIN_ID, id);
    identidad = id;
}

} // namespace

int envia_id(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int id = 0;
    if (!valor_a_enviar(panel_salidas, CONFIG_ID, texto_etiqueta(TXT_IDENTIDAD), id)) return 0;
    // An address is one byte: the register's high byte goes as 0.
    id &= 0xFF;
    // The identity the device has already: nothing moves, nothing to ask.
    if (id == identidad) {
        confirmar(PLOVA_escritura(Puerto, identidad, id, recibo, REG_IDENTIDAD, 1), TXT_IDENTIDAD);
        return 0;
    }
    if (!confirmar_identidad(id)) return 0;
    if (PLOVA_escritura(Puerto, identidad, id, recibo, REG_IDENTIDAD, 1) != 0) {
        mostrar_error_sin_respuesta();
        return 0;
    }
    seguir_al_equipo(id);
    return 0;
}

int envia_bd(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int baudios = 0;
    if (!valor_a_enviar(panel_salidas, CONFIG_BAUD, texto_etiqueta(TXT_BAUDIOS), baudios)) return 0;
    if (!confirmar_velocidad(baudios)) return 0;
    confirmar(PLOVA_escritura(Puerto, identidad, baudios & 0xFFFF, recibo, REG_BAUDIOS, 1),
              TXT_BAUDIOS);
    return 0;
}

int envia_so(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    float so = 0.0f;
    // Named as on its button.
    if (!valor_a_enviar(panel_salidas, CONFIG_SO, "SO", so)) return 0;
    poner_float(envio, 0, so);
    confirmar(PLOVA_grabar(Puerto, identidad, envio, recibo, REG_SO, NUM_SO), TXT_PULSOS);
    return 0;
}
