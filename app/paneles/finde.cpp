// The weekend profile: the day profile that register 12 names for weekends
// (its encoding is registro_finde / perfil_del_finde). TARIFF_WEEKEND takes
// 0-255, so the number always fits the register's bytes.
#include "app/paneles/tarifa.h"

#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "device/codificacion.h"
#include "device/comandos_plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "platform/ui.h"

int enviarfinde(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (!valor_a_enviar(panel_salidas, TARIFF_WEEKEND, texto_etiqueta(TXT_PERFIL_FINDE), perfilf))
        return 0;
    if (PLOVA_escritura(Puerto, identidad, registro_finde(perfilf), recibo, REG_FINDE, 1) != 0) {
        mostrar_error_sin_respuesta();
        return 0;
    }
    texto_ok(texto_etiqueta(TXT_PERFIL));
    MessagePopup(texto_etiqueta(TXT_CONFIGURACION), texto);
    return 0;
}

int leerfinde(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (PLOVA_lectura(Puerto, identidad, envio, recibo, REG_FINDE, NUM_FINDE_LECTURA) != 0) {
        mostrar_error_sin_respuesta();
        return 0;
    }
    // Whatever byte the device holds is shown as it is (TARIFF_WEEKEND takes
    // 0-255), even one that names no day profile: the operator sees it and
    // can send a good one.
    perfilf = perfil_del_finde(registro_leido(recibo, 0));
    SetCtrlVal(panel_salidas, TARIFF_WEEKEND, perfilf);
    return 0;
}
