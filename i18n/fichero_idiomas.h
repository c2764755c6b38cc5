// The language file language.ini beside the executable: where it is, reading
// it, and the list of its languages (one section each, in file order).
#pragma once

#include "platform/inifile.h"

#include <memory>
#include <string>
#include <vector>

// The program's directory, without a trailing separator.
std::string directorio_programa();
// The language file's path in directory `dir`.
std::string ruta_idiomas(const std::string& dir);

// The language file read into memory, released when it goes out of scope.
using FicheroIdiomas = std::unique_ptr<IniFile, void (*)(IniText)>;
// The language file as it is now, or an empty pointer when it cannot be read.
FicheroIdiomas leer_fichero_idiomas();

// Sets *numero to the number of sections (0 when the file cannot be read).
// Returns 0.
int Veko_NumeroDeIdiomas(int* numero);
// The section names, in file order: at most 20, each cut to 99 characters.
// Returns 0.
int Veko_ObtenerIdiomas(std::vector<std::string>& nombres);
