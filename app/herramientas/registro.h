// Recording: each complete measurement cycle appended as one CSV line to a
// file the operator chose with the Record button.
#pragma once

#include "app/herramientas/cabecera_registro.h"
#include "app/nucleo/magnitudes.h"
#include "i18n/idioma.h"

#include <ctime>
#include <string>

// Labels the Record button and clears the recording line of the panel.
void rotular_registro(int panel);
// While recording, appends the cycle read at local time `hora`. A write that
// fails, or a file that is no longer where recording began (deleted, moved,
// replaced), stops recording and tells the operator, once.
void registrar_ciclo(const std::tm& hora, const ValoresCiclo& valores);
// Stops recording, if on: the measurement panel is closing.
void terminar_registro();

// The line of one cycle (without the line end); its header row is
// cabecera_registro.
std::string linea_registro(const std::tm& hora, int id, const ValoresCiclo& valores);
