// Identity, baud rate and SO commands of the configuration panel. Each sends
// the value its control holds and confirms (a baud rate the link cannot open
// only once the operator has agreed); a control that holds no value sends
// nothing and asks for one. Nothing changes on the PC side:
// the link keeps its rate and identidad its address until the operator
// changes them on the main panel.
#include "app/callbacks.h"
#include "app/enlace.h"
#include "app/globales.h"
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

} // namespace

int envia_id(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int id = 0;
    if (!valor_a_enviar(panel_salidas, CONFIG_ID, texto_etiqueta(TXT_IDENTIDAD), id)) return 0;
    // An address is one byte: the register's high byte goes as 0.
    confirmar(PLOVA_escritura(Puerto, identidad, id & 0xFF, recibo, REG_IDENTIDAD, 1),
              TXT_IDENTIDAD);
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
