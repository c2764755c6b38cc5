// Configuration panel: opens over the main panel, shows the device's serial
// number, SO value, clock and identity (again on Read again), and returns to
// the main panel.
#include "app/paneles/configuracion.h"

#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "device/codificacion.h"
#include "device/comandos_plova.h"
#include "device/registros.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "platform/ui.h"

#include <string>

namespace {

// The send buttons share their first word: each has its access key on what
// it sends.
void poner_textos(int p) {
    const std::string enviar = texto_etiqueta(TXT_ENVIAR);
    SetPanelAttribute(p, ATTR_TITLE, texto_etiqueta(TXT_CONFIGURACION));
    SetCtrlAttribute(p, CONFIG_ID, ATTR_LABEL_TEXT, texto_etiqueta(TXT_IDENTIDAD));
    SetCtrlAttribute(p, CONFIG_SEND_ID, ATTR_LABEL_TEXT, enviar + " &ID");
    SetCtrlAttribute(p, CONFIG_BAUD, ATTR_LABEL_TEXT, texto_etiqueta(TXT_BAUDIOS));
    SetCtrlAttribute(p, CONFIG_SEND_BD, ATTR_LABEL_TEXT, enviar + " &BD");
    SetCtrlAttribute(p, CONFIG_YEAR, ATTR_LABEL_TEXT, texto_etiqueta(TXT_FECHA));
    SetCtrlAttribute(p, CONFIG_HOUR, ATTR_LABEL_TEXT, texto_etiqueta(TXT_HORA));
    SetCtrlAttribute(p, CONFIG_SEND_CLOCK, ATTR_LABEL_TEXT,
                     enviar + " &" + texto_etiqueta(TXT_FECHA) + " + " + texto_etiqueta(TXT_HORA) +
                         " ");
    SetCtrlVal(p, CONFIG_NOTE, texto_etiqueta(TXT_NOTA_CONFIGURACION));
    SetCtrlAttribute(p, CONFIG_PC_YEAR, ATTR_LABEL_TEXT, texto_etiqueta(TXT_FECHA));
    SetCtrlAttribute(p, CONFIG_PC_HOUR, ATTR_LABEL_TEXT, texto_etiqueta(TXT_HORA));
    SetCtrlAttribute(p, CONFIG_SERIAL, ATTR_LABEL_TEXT, texto_etiqueta(TXT_NUMERO_SERIE));
    SetCtrlAttribute(p, CONFIG_SEND_SO, ATTR_LABEL_TEXT, enviar + " S&O");
    SetCtrlAttribute(p, CONFIG_SYNC, ATTR_LABEL_TEXT, texto_boton(TXT_SINCRONIZAR) + " ");
    SetCtrlAttribute(p, CONFIG_SO, ATTR_NOT_A_NUMBER_TEXT, texto_etiqueta(TXT_NO_ES_NUMERO));
    SetCtrlAttribute(p, CONFIG_READ_AGAIN, ATTR_LABEL_TEXT, texto_boton(TXT_VOLVER_A_LEER));
}

constexpr int CAMPOS_RELOJ[] = {CONFIG_HOUR, CONFIG_MINUTE, CONFIG_SECOND,
                                CONFIG_YEAR, CONFIG_MONTH,  CONFIG_DAY};

// The controls the reads fill start blank, so that one a failed read did not
// reach shows no value rather than the resource's (or an earlier reading),
// which would pass for the device's and go back to it with a send.
void vaciar_leidos(int p) {
    for (int control : {CONFIG_SERIAL, CONFIG_SO, CONFIG_ID, CONFIG_BAUD})
        ClearCtrlVal(p, control);
    for (int control : CAMPOS_RELOJ)
        ClearCtrlVal(p, control);
}

// One read into recibo. A failure shows the one error popup of the panel.
bool leer(int primero, int cantidad) {
    if (PLOVA_lectura(Puerto, identidad, envio, recibo, primero, cantidad) == 0) return true;
    mostrar_error_sin_respuesta();
    return false;
}

void mostrar_numero_de_serie(int p) {
    const long serie = numero_de_serie(byte_leido(recibo, 0), byte_leido(recibo, 1),
                                       byte_leido(recibo, 2), byte_leido(recibo, 3));
    // At most 165 per byte pair when the nibbles are not decimal: fits an int.
    SetCtrlVal(p, CONFIG_SERIAL, static_cast<int>(serie));
}

// The BCD bytes go to the hexadecimal controls as they are, so 0x25 reads 25
// and programar_hora can send them back unchanged; only the year is decoded.
void mostrar_reloj(int p) {
    const auto byte_reloj = [](ByteReloj b) { return byte_leido(recibo, static_cast<int>(b)); };
    SetCtrlVal(p, CONFIG_HOUR, static_cast<int>(byte_reloj(RELOJ_HORA)));
    SetCtrlVal(p, CONFIG_MINUTE, static_cast<int>(byte_reloj(RELOJ_MINUTO)));
    SetCtrlVal(p, CONFIG_SECOND, static_cast<int>(byte_reloj(RELOJ_SEGUNDO)));
    SetCtrlVal(p, CONFIG_YEAR, anio_del_reloj(byte_reloj(RELOJ_ANIO)));
    SetCtrlVal(p, CONFIG_MONTH, static_cast<int>(byte_reloj(RELOJ_MES)));
    SetCtrlVal(p, CONFIG_DAY, static_cast<int>(byte_reloj(RELOJ_DIA)));
}

} // namespace

bool leer_reloj(int p) {
    if (!leer(REG_RELOJ, NUM_RELOJ)) {
        for (int control : CAMPOS_RELOJ)
            ClearCtrlVal(p, control);
        return false;
    }
    mostrar_reloj(p);
    return true;
}

void leer_configuracion(int p) {
    vaciar_leidos(p);

    // Each read stops the filling at its first failure: the controls not
    // reached stay blank until the operator types a value.
    if (!leer(REG_NUMERO_SERIE, NUM_NUMERO_SERIE)) return;
    mostrar_numero_de_serie(p);

    if (!leer(REG_SO, NUM_SO)) return;
    SetCtrlVal(p, CONFIG_SO, static_cast<double>(float_leido(recibo, 0)));

    if (!leer_reloj(p)) return;

    // From here on the panel's commands go to the address the device reports,
    // whatever MAIN_ID held (0 included). The high byte is not part of it.
    if (!leer(REG_IDENTIDAD, NUM_IDENTIDAD)) return;
    identidad = registro_leido(recibo, 0) & 0xFF;
    SetCtrlVal(p, CONFIG_ID, identidad);
    // The device's rate (register 3) can only be written: show the link's.
    SetCtrlVal(p, CONFIG_BAUD, velocidad);
}

int configurar(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;

    const int p = abrir_panel_de_funcion(CONFIG);
    if (p < 0) return -1;
    poner_textos(p);
    leer_configuracion(p);
    return 0;
}

// Read again: the same reads, at the address the panel talks to now (the
// device's own, once read), so the panel shows the device as it is after
// the operator's sends or a change made elsewhere.
int releer_configuracion(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    leer_configuracion(panel_salidas);
    return 0;
}

int salida_configura(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    volver_al_panel_principal();
    return 0;
}
