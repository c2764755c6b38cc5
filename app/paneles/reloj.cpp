// Device clock on the configuration panel: set it from the typed date and
// time or from the PC clock, and show the PC clock on each timer tick.
#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/paneles/configuracion.h"
#include "app/plova.h"
#include "device/codificacion.h"
#include "device/comandos_plova.h"
#include "device/registros.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "platform/ui.h"
#include "platform/util.h"

#include <cstddef>
#include <ctime>
#include <string>

namespace {

// Writes the clock in one request and tells the operator how it went; both
// commands confirm with the same text. Once written, the clock is read back:
// the fields show the device's clock as it now runs, not the one read
// before, nor what was typed.
void enviar_reloj(const BytesReloj& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        poner_byte(envio, static_cast<int>(i), bytes[i]);
    if (PLOVA_grabar(Puerto, identidad, envio, recibo, REG_RELOJ, NUM_RELOJ) != 0) {
        mostrar_error_sin_respuesta();
        return;
    }
    MessagePopup(texto_etiqueta(TXT_CONFIGURACION), texto_ok(texto_etiqueta(TXT_SINCRONIZAR)));
    leer_reloj(panel_salidas);
}

} // namespace

int programar_hora(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;

    int hora = 0, minuto = 0, segundo = 0, anio = 0, mes = 0, dia = 0;
    const std::string& la_hora = texto_etiqueta(TXT_HORA);
    const std::string& la_fecha = texto_etiqueta(TXT_FECHA);
    const struct {
        int control;
        const std::string& nombre;
        int& valor;
    } campos[] = {{CONFIG_HOUR, la_hora, hora},      {CONFIG_MINUTE, la_hora, minuto},
                  {CONFIG_SECOND, la_hora, segundo}, {CONFIG_YEAR, la_fecha, anio},
                  {CONFIG_MONTH, la_fecha, mes},     {CONFIG_DAY, la_fecha, dia}};
    // A field without a value (a failed read left it blank) sends nothing.
    for (const auto& c : campos)
        if (!valor_a_enviar(panel_salidas, c.control, c.nombre, c.valor)) return 0;

    // The hexadecimal controls already hold BCD bytes; only the year is
    // encoded. Nothing checks the typed date: one that does not exist gets
    // the weekday of the date it rolls over to, so the device always gets one.
    enviar_reloj(reloj_de_bytes_bcd(hora, minuto, segundo, dia, mes, anio));
    return 0;
}

int sincronizar(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;

    enviar_reloj(reloj_de_hora_local(platform::localNow()));
    return 0;
}

int timer_hora(int, int, int event, void*, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;

    const std::tm ahora = platform::localNow();
    SetCtrlVal(panel_salidas, CONFIG_PC_SECOND, ahora.tm_sec);
    SetCtrlVal(panel_salidas, CONFIG_PC_MINUTE, ahora.tm_min);
    SetCtrlVal(panel_salidas, CONFIG_PC_HOUR, ahora.tm_hour);
    SetCtrlVal(panel_salidas, CONFIG_PC_DAY, ahora.tm_mday);
    SetCtrlVal(panel_salidas, CONFIG_PC_MONTH, ahora.tm_mon + 1);
    SetCtrlVal(panel_salidas, CONFIG_PC_YEAR, ahora.tm_year + 1900);
    return 0;
}
