// Identity, baud rate and SO commands of the configuration panel. Each sends
// the value its control holds and confirms; nothing changes on the PC side:
// the link keeps its rate and identidad its address until the operator
// changes them on the main panel.
#include "app/callbacks.h"
#include "app/globales.h"
#include "app/plova.h"
#include "device/comandos_plova.h"
#include "device/registros.h"
#include "i18n/idioma.h"
#include "link/puerto.h"
#include "platform/ui.h"

namespace {

constexpr int TXT_CONFIGURACION = 1;
constexpr int TXT_IDENTIDAD = 7;
constexpr int TXT_PULSOS = 72;
constexpr int TXT_BAUDIOS = 225;

// "<what> Ok" under Configuration on success, the error popup otherwise.
void confirmar(int resultado, int texto_de_lo_enviado) {
    if (resultado == 0)
        MessagePopup(texto_etiqueta(TXT_CONFIGURACION),
                     texto_ok(texto_etiqueta(texto_de_lo_enviado)));
    else
        mostrar_error_sin_respuesta();
}

} // namespace

int envia_id(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int id = 0;
    GetCtrlVal(panel_salidas, CONFIG_ID, id);
    // An address is one byte: the register's high byte goes as 0.
    confirmar(PLOVA_escritura(Puerto, identidad, id & 0xFF, recibo, REG_IDENTIDAD, 1),
              TXT_IDENTIDAD);
    return 0;
}

int envia_bd(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int baudios = 0;
    GetCtrlVal(panel_salidas, CONFIG_BAUD, baudios);
    confirmar(PLOVA_escritura(Puerto, identidad, baudios & 0xFFFF, recibo, REG_BAUDIOS, 1),
              TXT_BAUDIOS);
    return 0;
}

int envia_so(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    float so = 0.0f;
    GetCtrlVal(panel_salidas, CONFIG_SO, so);
    poner_float(envio, 0, so);
    confirmar(PLOVA_grabar(Puerto, identidad, envio, recibo, REG_SO, NUM_SO), TXT_PULSOS);
    return 0;
}
