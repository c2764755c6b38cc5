// The language dialog LANGDLG, built at run time by Veko_SeleccionarIdioma
// (declared in i18n/idioma.h). Its panel handle and control IDs are valid
// while the dialog exists and 0 otherwise, so that its callbacks (and tests
// driving it) can address the ring and the buttons.
#pragma once

extern int LANGDLG;      // panel handle
extern int LANGDLG_RING; // ring of languages: label = section name, value = language number
extern int LANGDLG_OK;   // runs AceptarIdioma
extern int LANGDLG_QUIT; // runs Salir_de_Instalacion
