// Trend window: a chart of the measurements the operator ticks over the
// last minutes, moved on by each complete measurement cycle.
#pragma once

#include "app/nucleo/magnitudes.h"

#include <ctime>

// Keeps the cycle read at local time `hora` and, while the window is open,
// draws it.
void tendencia_ciclo(const std::tm& hora, const ValoresCiclo& valores);
// Closes the window, if open, and forgets the cycles kept: the measurement
// panel is closing.
void terminar_tendencia();
