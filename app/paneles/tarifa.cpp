// The tariff panel's shared state and its band list.
#include "app/paneles/tarifa.h"

#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "device/calendario.h"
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
// Starts false, so until a read fails the list may be sent, empty or not.
bool lista_sin_valor = false;

namespace {

// Each indexed access to the three store arrays in this file passes this check first. An index
// outside 0..MAX_TRAMOS-1 then reads a zero band or writes nothing.
bool indice_de_tramo(int i) {
    return i >= 0 && i < MAX_TRAMOS;
}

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

// Clears columns 2 to 4 of rows 1 to MAX_TRAMOS, with cells addressed as {column, row}. Column 1
// keeps its row numbers, which anadir_tramo rewrites.
void vaciar_tabla() {
    for (int fila = 1; fila <= MAX_TRAMOS; ++fila)
        for (int columna = 2; columna <= 4; ++columna)
            ClearTableCellVal(panel_salidas, TARIFF_TABLE, {columna, fila});
    // Only the count resets; the store arrays keep their values until vaciar_tramos.
    tramo = 0;
    poner_filas_en_uso(0);
    ClearCtrlVal(panel_salidas, TARIFF_PROFILE_SHOWN);
}

void vaciar_lista() {
    vaciar_tramos();
    vaciar_tabla();
}

// The store index is the count and the table row is one more. With 3 bands, the next one goes to
// index 3 and row 4, the rows in use grow to 4 before its cells are written, and the count ends at
// 4. At MAX_TRAMOS bands the guard returns with nothing changed.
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
