// Device clock on the configuration panel: set it from the typed date and
// time or from the PC clock, and show the PC clock on each timer tick.
#include "app/callbacks.h"
#include "app/globales.h"
#include "app/plova.h"
#include "device/codificacion.h"
#include "device/comandos_plova.h"
#include "device/registros.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "platform/ui.h"
#include "platform/util.h"

#include <array>
#include <cstdint>
#include <ctime>

namespace {

// The eight bytes of registers 60-63, in wire order.
enum ByteReloj { SEGUNDO, MINUTO, HORA, DIA_SEMANA, DIA, MES, ANIO, RESERVA, NUM_BYTES_RELOJ };
using BytesReloj = std::array<uint8_t, NUM_BYTES_RELOJ>;

uint8_t byte_bajo(int v) {
    return static_cast<uint8_t>(v & 0xFF);
}

// Writes the clock in one request and tells the operator how it went; both
// commands confirm with the same text.
void enviar_reloj(const BytesReloj& bytes) {
    for (int i = 0; i < NUM_BYTES_RELOJ; ++i)
        poner_byte(envio, i, bytes[i]);
    if (PLOVA_grabar(Puerto, identidad, envio, recibo, REG_RELOJ, NUM_RELOJ) == 0)
        MessagePopup(texto_etiqueta(TXT_CONFIGURACION), texto_ok(texto_etiqueta(TXT_SINCRONIZAR)));
    else
        mostrar_error_sin_respuesta();
}

} // namespace

int programar_hora(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;

    int hora = 0, minuto = 0, segundo = 0, anio = 0, mes = 0, dia = 0;
    GetCtrlVal(panel_salidas, CONFIG_HOUR, hora);
    GetCtrlVal(panel_salidas, CONFIG_MINUTE, minuto);
    GetCtrlVal(panel_salidas, CONFIG_SECOND, segundo);
    GetCtrlVal(panel_salidas, CONFIG_YEAR, anio);
    GetCtrlVal(panel_salidas, CONFIG_MONTH, mes);
    GetCtrlVal(panel_salidas, CONFIG_DAY, dia);

    // The hexadecimal controls already hold BCD bytes; only the year is encoded.
    BytesReloj b{};
    b[HORA] = byte_bajo(hora);
    b[MINUTO] = byte_bajo(minuto);
    b[SEGUNDO] = byte_bajo(segundo);
    b[ANIO] = decimal_a_bcd(anio - 2000);
    b[MES] = byte_bajo(mes);
    b[DIA] = byte_bajo(dia);
    // The weekday is that of the date the device is sent, decoded from the
    // bytes themselves. Nothing checks the typed date, so a date that does not
    // exist is rolled over as a calendar would (31 February 2024 counts as
    // 2 March 2024, a Saturday) and a non-decimal digit counts for its value
    // (day 0x1A as 20): the device always gets a weekday from 1 to 7.
    b[DIA_SEMANA] = static_cast<uint8_t>(dia_de_la_semana(
        2000 + bcd_a_decimal(b[ANIO]), bcd_a_decimal(b[MES]), bcd_a_decimal(b[DIA])));
    b[RESERVA] = 0;

    enviar_reloj(b);
    return 0;
}

int sincronizar(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;

    const std::tm ahora = platform::localNow();
    BytesReloj b{};
    b[SEGUNDO] = decimal_a_bcd(ahora.tm_sec);
    b[MINUTO] = decimal_a_bcd(ahora.tm_min);
    b[HORA] = decimal_a_bcd(ahora.tm_hour);
    // The PC counts Sunday as 0; the device wants it as 7.
    b[DIA_SEMANA] = static_cast<uint8_t>(ahora.tm_wday == 0 ? 7 : ahora.tm_wday);
    b[DIA] = decimal_a_bcd(ahora.tm_mday);
    b[MES] = decimal_a_bcd(ahora.tm_mon + 1);
    b[ANIO] = decimal_a_bcd(ahora.tm_year + 1900 - 2000);
    b[RESERVA] = 0;

    enviar_reloj(b);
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
