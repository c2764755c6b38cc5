// The header row of a recording and the CSV fields it is made of: pure
// functions, no files and no windows, so that what makes a file a recording
// of this program can be checked on its own.
#pragma once

#include "i18n/idioma.h"

#include <string>
#include <vector>

// The header row in the language of `tabla` (the current one unless given).
std::string cabecera_registro(const TablaTextos& tabla = etiqueta);
// Whether `linea` (a file's first line, without its line end) is the header
// row in the language of one of `tablas`: only then is the file a recording
// this program may continue.
bool es_cabecera_registro(const std::string& linea, const std::vector<TablaTextos>& tablas);
// One CSV field: as it is, or quoted (its quotes doubled) when it holds a
// comma, a quote or a line end. The results table's CSV uses it too.
std::string campo_csv(const std::string& texto);
