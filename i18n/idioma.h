// The language file, the text table and the language dialog.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One slot per item of the chosen language section; slot k holds the text of
// key k (four digits). Slots past a gap in the keys stay empty.
using TablaTextos = std::vector<std::optional<std::string>>;

// The program-wide text table.
extern TablaTextos etiqueta;

// Entry k of `etiqueta`, or an empty text when the table has no text for it.
const std::string& texto_etiqueta(int k);

// Builds a text table from language.ini in the language stored in the
// registry, showing the language dialog when none valid is stored. Returns
// nothing when it fails; it has told the operator why.
std::optional<TablaTextos> Veko_AsignarIdioma();

int Veko_NumeroDeIdiomas(int* numero);
// Section names, in file order, at most 20.
int Veko_ObtenerIdiomas(std::vector<std::string>& nombres);
// Runs the language dialog; the chosen language number, or -1 when quit.
int Veko_SeleccionarIdioma(int* idioma);

int AceptarIdioma(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int Salir_de_Instalacion(int panel, int control, int event, void* callbackData,
                         int eventData1, int eventData2);
