// The tariff panel: its shared state, opening it in profile mode and closing it.
#include "app/paneles/tarifa.h"

#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/paneles/calendario.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "platform/ui.h"

int estado_perfil = 0;
int tramo = 0;
std::array<int, MAX_TRAMOS> horaperfil{};
std::array<int, MAX_TRAMOS> minutoperfil{};
std::array<int, MAX_TRAMOS> periodoperfil{};
int perfil = 0;
int perfilf = 0;
bool lista_sin_valor = false;

namespace {

bool indice_de_tramo(int i) {
    return i >= 0 && i < MAX_TRAMOS;
}

// The switch's looks: frame style and its on / off colours.
constexpr int ESTILO_INTERRUPTOR = 32;
constexpr int COLOR_BLANCO = 0xFFFFFF;
constexpr int COLOR_GRIS_CLARO = 0xE0E0E0;

} // namespace

Tramo tramo_guardado(int i) {
    if (!indice_de_tramo(i)) return {};
    const auto k = static_cast<std::size_t>(i);
    return {horaperfil[k], minutoperfil[k], periodoperfil[k]};
}

void guardar_tramo(int i, const Tramo& t) {
    if (!indice_de_tramo(i)) return;
    const auto k = static_cast<std::size_t>(i);
    horaperfil[k] = t.primero;
    minutoperfil[k] = t.segundo;
    periodoperfil[k] = t.tercero;
}

void vaciar_tramos() {
    horaperfil.fill(0);
    minutoperfil.fill(0);
    periodoperfil.fill(0);
}

void poner_filas_en_uso(int n) {
    SetCtrlAttribute(panel_salidas, TARIFF_TABLE, ATTR_TABLE_ROWS_IN_USE, n);
}

void vaciar_tabla() {
    for (int fila = 1; fila <= MAX_TRAMOS; ++fila)
        for (int columna = 2; columna <= 4; ++columna)
            ClearTableCellVal(panel_salidas, TARIFF_TABLE, {columna, fila});
    tramo = 0;
    poner_filas_en_uso(0);
    ClearCtrlVal(panel_salidas, TARIFF_PROFILE_SHOWN);
}

void vaciar_lista() {
    vaciar_tramos();
    vaciar_tabla();
}

void anadir_tramo(const Tramo& t) {
    if (!indice_de_tramo(tramo)) return;
    const int fila = tramo + 1;
    guardar_tramo(tramo, t);
    poner_filas_en_uso(fila);
    SetTableCellVal(panel_salidas, TARIFF_TABLE, {1, fila}, fila);
    SetTableCellVal(panel_salidas, TARIFF_TABLE, {2, fila}, t.primero);
    SetTableCellVal(panel_salidas, TARIFF_TABLE, {3, fila}, t.segundo);
    SetTableCellVal(panel_salidas, TARIFF_TABLE, {4, fila}, t.tercero);
    ++tramo;
}

void mostrar_perfil_de_la_lista() {
    // In season mode the list is the season table, no day profile.
    if (estado_perfil == 0 && perfil >= 1 && perfil <= NUM_PERFILES)
        SetCtrlVal(panel_salidas, TARIFF_PROFILE_SHOWN, perfil);
    else
        ClearCtrlVal(panel_salidas, TARIFF_PROFILE_SHOWN);
}

std::string dos_textos(int a, int b) {
    return texto_boton(a) + " " + texto_etiqueta(b);
}

int tarifa(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;

    estado_perfil = 0;
    const int p = abrir_panel_de_funcion(TARIFF);
    if (p < 0) return -1;

    SetPanelAttribute(p, ATTR_TITLE, texto_etiqueta(TXT_TARIFAS));
    SetCtrlVal(p, TARIFF_FIELDS, "hh     mm");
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
    vaciar_tabla();
    rotular_calendario(p);
    return 0;
}

int salida_tarifa(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    volver_al_panel_principal();
    return 0;
}
