// The tariff panel: opening it in profile mode, with every control's text,
// and closing it.
#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/paneles/calendario.h"
#include "app/paneles/tarifa.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "platform/ui.h"

namespace {

// The switch's looks: frame style and its on / off colours.
constexpr int ESTILO_INTERRUPTOR = 32;
constexpr int COLOR_BLANCO = 0xFFFFFF;
constexpr int COLOR_GRIS_CLARO = 0xE0E0E0;

} // namespace

// Runs only on commit; any other event returns 0 with nothing done. Opens the tariff panel, gives
// its controls their profile-mode texts, then empties the band table, so the panel always opens in
// profile mode with no band counted.
int tarifa(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;

    // This is set before anything else, so the panel reopens in profile mode whatever mode it was
    // closed in; all the labels below are the profile-mode ones.
    estado_perfil = 0;
    const int p = abrir_panel_de_funcion(TARIFF);
    // A negative handle means the panel did not open: -1 is returned and no control is touched.
    if (p < 0) return -1;

    SetPanelAttribute(p, ATTR_TITLE, texto_etiqueta(TXT_TARIFAS));
    SetCtrlVal(p, TARIFF_FIELDS, "hh     mm");
    // The switch carries both mode names. Its on text is the season one and its off text the
    // profile one, because temporada reads the switch value 1 into estado_perfil as season mode.
    SetCtrlAttribute(p, TARIFF_MODE, ATTR_LABEL_TEXT,
                     texto_etiqueta(TXT_MODO_PERFILES) + " / " + texto_etiqueta(TXT_TEMPORADAS));
    SetCtrlAttribute(p, TARIFF_MODE, ATTR_ON_TEXT, texto_etiqueta(TXT_TEMPORADAS));
    SetCtrlAttribute(p, TARIFF_MODE, ATTR_OFF_TEXT, texto_etiqueta(TXT_MODO_PERFILES));
    SetCtrlVal(p, TARIFF_NOTE_1, texto_etiqueta(TXT_NOTA_PERFIL_1));
    SetCtrlAttribute(p, TARIFF_PROFILE, ATTR_LABEL_TEXT, texto_etiqueta(TXT_PERFIL_DIARIO));
    SetCtrlVal(p, TARIFF_NOTE_2, texto_etiqueta(TXT_NOTA_PERFIL_2));
    SetCtrlAttribute(p, TARIFF_RATE, ATTR_LABEL_TEXT, texto_etiqueta(TXT_TARIFAS));
    SetTableColumnAttribute(p, TARIFF_TABLE, 1, ATTR_LABEL_TEXT, texto_etiqueta(TXT_NUMERO_TRAMO));
    SetTableColumnAttribute(p, TARIFF_TABLE, 2, ATTR_LABEL_TEXT, texto_etiqueta(TXT_HORAS));
    SetTableColumnAttribute(p, TARIFF_TABLE, 3, ATTR_LABEL_TEXT, texto_etiqueta(TXT_MINUTOS));
    SetTableColumnAttribute(p, TARIFF_TABLE, 4, ATTR_LABEL_TEXT, texto_etiqueta(TXT_TARIFA));
    SetCtrlAttribute(p, TARIFF_SEND, ATTR_LABEL_TEXT, dos_textos(TXT_ENVIAR, TXT_PERFIL));
    SetCtrlAttribute(p, TARIFF_READ, ATTR_LABEL_TEXT, dos_textos(TXT_LEER, TXT_PERFIL));
    SetCtrlAttribute(p, TARIFF_CLEAR, ATTR_LABEL_TEXT, dos_textos(TXT_BORRAR, TXT_PERFIL));
    SetCtrlAttribute(p, TARIFF_MODE, ATTR_LOOKS_675, ESTILO_INTERRUPTOR);
    SetCtrlAttribute(p, TARIFF_MODE, ATTR_LOOKS_920, COLOR_BLANCO);
    SetCtrlAttribute(p, TARIFF_MODE, ATTR_LOOKS_921, COLOR_GRIS_CLARO);
    SetCtrlAttribute(p, TARIFF_TABLE, ATTR_LABEL_TEXT, texto_etiqueta(TXT_PERFIL_DIARIO));

    // The weekend profile shows nothing until read or typed: the resource's
    // number would look like the device's.
    ClearCtrlVal(p, TARIFF_WEEKEND);
    // The band count goes back to 0 with no row in use, while the band store, perfil and perfilf
    // keep their values.
    vaciar_tabla();
    rotular_calendario(p);
    return 0;
}

// On commit, returns to the main panel; the tariff state stays in its globals for the next
// opening.
int salida_tarifa(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    volver_al_panel_principal();
    return 0;
}
