// Start-up's labelling of the main panel, also used after a language change.
#pragma once

// Sets the main panel's labels, the state caption, the Tariffs label and the
// Exit button's text from the text table.
void rotular_panel_principal();
// Names the language, tools and information menus from the text table.
void nombrar_menus();
// Tells the operator, in one popup titled Error, that settings could not be
// saved: text table entry `mensaje` followed by the settings file's path.
void avisar_ajustes_no_guardados(int mensaje);
