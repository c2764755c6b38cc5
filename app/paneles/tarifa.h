// State of the tariff panel, shared by its operations: the panel (panel_tarifa.cpp),
// the band list (perfiles.cpp), the mode switch (temporadas.cpp) and the
// weekend profile (finde.cpp). It lives as long as the program: closing and
// reopening the panel keeps the band store, perfil and perfilf, and resets
// only the mode and the band count.
#pragma once

#include "device/codificacion.h"
#include "device/registros.h"

#include <array>
#include <string>

// Panel mode: 0 = profile mode (the band list is a day profile), 1 = season
// mode (the band list is the season table).
extern int estado_perfil;
// Band count, 0 to MAX_TRAMOS: the next band added goes to store index `tramo`
// and table row `tramo` + 1. Only the first `tramo` bands ever reach the device.
extern int tramo;
// The band store, decimal fields of band i at index i: start hour / minute /
// tariff in profile mode, start month / day / day profile in season mode.
// Index it through tramo_guardado / guardar_tramo.
extern std::array<int, MAX_TRAMOS> horaperfil;
extern std::array<int, MAX_TRAMOS> minutoperfil;
extern std::array<int, MAX_TRAMOS> periodoperfil;
// Day profile (1-8) last taken from TARIFF_PROFILE; 0 after a season-table transfer.
extern int perfil;
// Weekend day profile last taken from or shown in TARIFF_WEEKEND.
extern int perfilf;
// The band list holds no value: a read of it failed, and since then no read
// has filled it, no band was added and it was not cleared. What it shows is
// the failure's leftover, not the device's list, so it is not sent.
extern bool lista_sin_valor;
// Whether the band list may go to the device (or into the calendar); when it
// holds no value, says so in a popup naming the list and returns false.
bool lista_para_enviar();

// Band i of the store; a zero band when i is outside 0..MAX_TRAMOS-1.
Tramo tramo_guardado(int i);
// Stores band i; does nothing when i is outside 0..MAX_TRAMOS-1.
void guardar_tramo(int i, const Tramo& t);
// Sets every entry of the band store to 0.
void vaciar_tramos();

// Gives TARIFF_TABLE n rows in use (the band count whenever the band list changes).
void poner_filas_en_uso(int n);

// What the table shows is the band list: each band in its row, numbered in
// column 1, and nothing in the fields of the rows after the last one. Beside
// it, TARIFF_PROFILE_SHOWN names the day profile the list holds.
//
// An empty table: no field shows a value, no row is in use, the band count
// is 0 and no profile is shown. The band store keeps its values.
void vaciar_tabla();
// The same, and the band store emptied.
void vaciar_lista();
// Band t after the last one: stored, shown in the next row, counted. Does
// nothing when the list already holds MAX_TRAMOS bands.
void anadir_tramo(const Tramo& t);
// TARIFF_PROFILE_SHOWN shows perfil in profile mode, once the list is that
// day profile's (read, sent, put into the calendar, or a band added for it);
// nothing in season mode or for a perfil outside 1..8.
void mostrar_perfil_de_la_lista();
// "%s %s" filled with text table entries a and b (the labels of the band-list
// buttons): a keeps its access key, b is shown plain.
std::string dos_textos(int a, int b);
