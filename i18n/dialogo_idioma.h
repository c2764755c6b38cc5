// The language dialog LANGDLG: a small panel built at run time that lists the
// languages of the language file and answers the one the operator picks.
#pragma once

#include "platform/ui.h"

// Runs the dialog in a nested event loop. Returns the chosen language number
// (1, 2, ...), or -1 when the operator quits (or the dialog cannot be built);
// *idioma, when given, gets the same value.
int Veko_SeleccionarIdioma(int* idioma);

// Commit callbacks of its buttons: OK ends the loop with the ring's language
// number (-1 for an empty ring), Quit with -1. Both discard the dialog.
CtrlCallback AceptarIdioma;
CtrlCallback Salir_de_Instalacion;

// Its panel handle and control IDs, valid while the dialog exists and 0
// otherwise, so that its callbacks (and tests driving it) can address the ring
// and the buttons.
extern int LANGDLG;      // panel handle
extern int LANGDLG_RING; // ring of languages: label = section name, value = language number
extern int LANGDLG_OK;   // runs AceptarIdioma
extern int LANGDLG_QUIT; // runs Salir_de_Instalacion
