// The tariff panel's whole-calendar tools: the calendar store and what moves
// a calendar between the store, the device and files. The band-list operations (tarifa.h) work as
// they always did; only Read all, Open file and Put band list into calendar
// touch what the band list shows.
#pragma once

#include "app/herramientas/progreso.h"
#include "device/bloques_calendario.h"
#include "device/calendario.h"

#include <string>
#include <vector>

// The panel's calendar store, and whether it holds one yet (read from a
// device, opened from a file or built from the band list).
extern Calendario calendario_panel;
extern bool calendario_cargado;
// Puts the whole-calendar controls' texts on the tariff panel (it opens with them).
void rotular_calendario(int panel);

// Name of block i (0-based) as the operator reads it: "Day profile 3".
std::string nombre_bloque(int i);

enum class FinTransferencia { Hecho, Fallo, Cancelado };
// Reads the calendar of `identidad` into `b`, block by block; `prefijo` goes
// before each step's text.
FinTransferencia leer_bloques(Progreso& p, const std::string& prefijo, BloquesCalendario& b);
// Writes `b` to `identidad`, block by block; `escritos` counts the blocks
// the device took.
FinTransferencia escribir_bloques(Progreso& p, const std::string& prefijo,
                                  const BloquesCalendario& b, int& escritos);

// What became of the exchange that just ended a transfer with Fallo, as the
// operator reads it: "Refused (exception 2)" when the device answered it
// with an exception (the code is the reply's), otherwise "No answer". Asked
// right after the transfer, before any other exchange.
std::string causa_fallo();
// The blocks a send wrote before it stopped: "Already written to the
// device: Day profile 1, Day profile 2", or that nothing was written.
std::string bloques_escritos(int escritos);

// The differences as lines the operator reads ("Day profile 3, band 2: panel
// 06:00 Tariff 1; device none"), or the word for identical when none.
std::string texto_diferencias(const std::vector<DiferenciaCalendario>& d);

// The store holds a calendar that can go to a device or a file; tells the
// operator why not otherwise.
bool calendario_listo();
