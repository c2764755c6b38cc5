// Saving a file the operator chose, as every Save of the program does it.
#pragma once

#include <string>

// Replaces the file at `ruta` by `contenido` whole. Returns true, or false
// once the operator has been told in one popup which file could not be
// written and why; the old file is then as it was.
bool guardar_fichero_elegido(const std::string& ruta, const std::string& contenido);
