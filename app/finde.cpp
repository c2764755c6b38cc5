// The weekend profile: the day profile that register 12 names for weekends.
// It is written into both bytes of the register and read back from the high byte.
#include "app/tarifa.h"

#include "app/callbacks.h"
#include "app/globales.h"
#include "app/plova.h"
#include "device/comandos_plova.h"
#include "i18n/idioma.h"
#include "link/puerto.h"
#include "platform/ui.h"

namespace {

// Whether TARIFF_WEEKEND can show `v` as it is. Its range in the resource
// (0 to 8) is what keeps perfilf a byte on the way out; a device byte outside
// it would otherwise be shown coerced into the range, unlike what the device holds.
bool cabe_en_finde(int v) {
    int minimo = 0;
    int maximo = 0;
    if (GetCtrlAttribute(panel_salidas, TARIFF_WEEKEND, ATTR_MIN_VALUE, minimo) < 0 ||
        GetCtrlAttribute(panel_salidas, TARIFF_WEEKEND, ATTR_MAX_VALUE, maximo) < 0)
        return false;
    return v >= minimo && v <= maximo;
}

} // namespace

int enviarfinde(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    GetCtrlVal(panel_salidas, TARIFF_WEEKEND, perfilf);
    if (PLOVA_escritura(Puerto, identidad, perfilf * 256 + perfilf, recibo, REG_FINDE, 1) != 0) {
        mostrar_error_sin_respuesta();
        return 0;
    }
    texto_ok(texto_etiqueta(TXT_PERFIL_DIA));
    MessagePopup(texto_etiqueta(TXT_CONFIGURACION), texto);
    return 0;
}

int leerfinde(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    const bool leido =
        PLOVA_lectura(Puerto, identidad, envio, recibo, REG_FINDE, NUM_FINDE_LECTURA) == 0;
    const int numero = leido ? byte_leido(recibo, 0) : -1;
    // A profile number the panel cannot show is as unusable as no answer.
    if (!leido || !cabe_en_finde(numero)) {
        mostrar_error_sin_respuesta();
        return 0;
    }
    perfilf = numero;
    SetCtrlVal(panel_salidas, TARIFF_WEEKEND, perfilf);
    return 0;
}
