// The device's tariff calendar moved one register block per exchange: the 8
// day profiles (blocks 0-7), the season table (block 8) and the weekend
// profile (block 9). Which registers each block is, and how its bytes sit in
// the request and the reply, is known here only.
#pragma once

#include "device/calendario.h"

constexpr int BLOQUE_TEMPORADAS = NUM_PERFILES;
constexpr int BLOQUE_FINDE = NUM_PERFILES + 1;
constexpr int BLOQUES_CALENDARIO = NUM_PERFILES + 2;

// Reads block `bloque` of the device at `direccion` into its place in `b`
// (the rest of `b` is left as it was). Returns 0, or -1 as PLOVA_lectura
// does; a block outside 0..BLOQUES_CALENDARIO-1 is -1 with nothing sent.
int leer_bloque_calendario(int puerto, int direccion, int bloque, BloquesCalendario& b);
// Writes block `bloque` of `b` to the device at `direccion`: a band list
// with function 16, the weekend register with function 6. Returns 0 or -1
// as leer_bloque_calendario.
int escribir_bloque_calendario(int puerto, int direccion, int bloque, const BloquesCalendario& b);
