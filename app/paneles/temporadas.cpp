// The mode switch of the tariff panel: profile mode edits a day profile,
// season mode the season table. A flip is confirmed by the operator first.
#include "app/paneles/tarifa.h"

#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "platform/ui.h"

#include <string>

namespace {

// What one mode puts on the panel.
struct Rango {
    int valor;
    int minimo;
    int maximo;
};
struct TextosModo {
    const char* campos; // heading over the first and second field
    int nota_1;
    int etiqueta_perfil;
    int nota_2;
    int etiqueta_tercero;
    int etiqueta_tabla;
    int columnas[4];
    int nombre_lista; // the noun after send / read / delete
    Rango primero;
    Rango segundo;
    int valor_tercero;
    int maximo_tercero;
};

constexpr TextosModo MODO_TEMPORADAS = {
    .campos = "mm     dd",
    .nota_1 = TXT_NOTA_TEMPORADA,
    .etiqueta_perfil = TXT_TEMPORADA,
    .nota_2 = TXT_NOTA_TEMPORADA,
    .etiqueta_tercero = TXT_PERFIL,
    .etiqueta_tabla = TXT_TEMPORADA,
    .columnas = {TXT_TEMPORADA, TXT_MES, TXT_DIA, TXT_PERFIL},
    .nombre_lista = TXT_TEMPORADAS,
    .primero = {.valor = 1, .minimo = 1, .maximo = 12}, // month
    .segundo = {.valor = 1, .minimo = 1, .maximo = 31}, // day
    .valor_tercero = 1,                                 // day profile 1 to 8
    .maximo_tercero = 8,
};
constexpr TextosModo MODO_PERFILES = {
    .campos = "hh     mm",
    .nota_1 = TXT_NOTA_PERFIL_1,
    .etiqueta_perfil = TXT_PERFIL_DIARIO,
    .nota_2 = TXT_NOTA_PERFIL_2,
    .etiqueta_tercero = TXT_TARIFA,
    .etiqueta_tabla = TXT_PERFIL_DIARIO,
    .columnas = {TXT_NUMERO_TRAMO, TXT_HORAS, TXT_MINUTOS, TXT_TARIFA},
    .nombre_lista = TXT_PERFIL,
    .primero = {.valor = 0, .minimo = 0, .maximo = 23}, // hour
    .segundo = {.valor = 0, .minimo = 0, .maximo = 59}, // minute
    .valor_tercero = 1,                                 // tariff 1 to 4
    .maximo_tercero = 4,
};

void poner_etiqueta(int control, int entrada) {
    SetCtrlAttribute(panel_salidas, control, ATTR_LABEL_TEXT, texto_etiqueta(entrada));
}

// A value outside the control's present range (hour 0 while the season range
// 1-12 is in place) is taken once the new range admits it.
void poner_rango(int control, const Rango& r) {
    SetCtrlVal(panel_salidas, control, r.valor);
    SetCtrlAttribute(panel_salidas, control, ATTR_MIN_VALUE, r.minimo);
    SetCtrlAttribute(panel_salidas, control, ATTR_MAX_VALUE, r.maximo);
}

void poner_modo(const TextosModo& m) {
    const int p = panel_salidas;
    SetCtrlVal(p, TARIFF_FIELDS, m.campos);
    SetCtrlVal(p, TARIFF_NOTE_1, texto_etiqueta(m.nota_1));
    poner_etiqueta(TARIFF_PROFILE, m.etiqueta_perfil);
    SetCtrlVal(p, TARIFF_NOTE_2, texto_etiqueta(m.nota_2));
    poner_etiqueta(TARIFF_RATE, m.etiqueta_tercero);
    poner_etiqueta(TARIFF_TABLE, m.etiqueta_tabla);
    for (int c = 1; c <= 4; ++c)
        SetTableColumnAttribute(p, TARIFF_TABLE, c, ATTR_LABEL_TEXT,
                                texto_etiqueta(m.columnas[c - 1]));
    SetCtrlAttribute(p, TARIFF_SEND, ATTR_LABEL_TEXT, dos_textos(TXT_ENVIAR, m.nombre_lista));
    SetCtrlAttribute(p, TARIFF_READ, ATTR_LABEL_TEXT, dos_textos(TXT_LEER, m.nombre_lista));
    SetCtrlAttribute(p, TARIFF_CLEAR, ATTR_LABEL_TEXT, dos_textos(TXT_BORRAR, m.nombre_lista));
    poner_rango(TARIFF_HOUR, m.primero);
    poner_rango(TARIFF_MINUTE, m.segundo);
    // The third field's minimum stays 1 in both modes.
    SetCtrlVal(p, TARIFF_RATE, m.valor_tercero);
    SetCtrlAttribute(p, TARIFF_RATE, ATTR_MAX_VALUE, m.maximo_tercero);
}

} // namespace

int temporada(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    GetCtrlVal(panel_salidas, TARIFF_MODE, estado_perfil);

    const int respuesta = GenericMessagePopup(
        texto_etiqueta(TXT_CAMBIO_MODO), texto_etiqueta(TXT_PREGUNTA_MODO),
        texto_etiqueta(TXT_CONFIRMAR), texto_etiqueta(TXT_CANCELAR), "", nullptr, 0, 1);
    if (respuesta != 1) {
        estado_perfil = estado_perfil == 0 ? 1 : 0;
        SetCtrlVal(panel_salidas, TARIFF_MODE, estado_perfil);
        return 0;
    }

    // The rows of the other mode would read as this one's ("Month 22" from
    // a band at 22:00): the list starts empty. The store keeps its values,
    // but only the bands counted from here on are sent.
    vaciar_tabla();
    poner_modo(estado_perfil == 1 ? MODO_TEMPORADAS : MODO_PERFILES);
    return 0;
}
