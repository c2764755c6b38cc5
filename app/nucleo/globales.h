// Program-wide state of the main module.
#pragma once

#include <string>

// Workstation-mode flag, set by the build (CMake option VEKO_CLIENTE): the main
// panel shows the Tariffs button only while it is 0. Defined in
// app/nucleo/veko_cliente.cpp, the one unit built once per value.
extern const int VEKO_CLIENTE;

extern int identidad;         // slave address of every device operation; 0 broadcasts
extern int velocidad;         // serial baud rate
extern int panel_principal;   // main panel
extern int panel_salidas;     // the open feature panel
extern int panel_informacion; // information panel while shown
extern int menu_principal;    // menu bar as loaded
extern int menu;              // menu bar as fetched back from the main panel
extern std::string texto;     // last confirmation text

// "%s Ok" with `palabra`, into texto.
const std::string& texto_ok(const std::string& palabra);
// The one popup of a failed device operation: Error / No answer, and on a
// second line what became of the last exchange and where (fallo_intercambio.h).
void mostrar_error_sin_respuesta();
// The popup of a field or list that holds nothing to send:
// Error / "<nombre>: <text table entry `entrada`>".
void avisar_sin_valor(const std::string& nombre, int entrada);
// The value the operator means to send, from `control` on `panel`. When the
// control holds none (left blank by a failed read, emptied, or text that is
// no number), shows the popup naming the field `nombre` and returns false:
// nothing is to be sent.
bool valor_a_enviar(int panel, int control, const std::string& nombre, int& valor);
bool valor_a_enviar(int panel, int control, const std::string& nombre, float& valor);
// Shows MAIN_TARIFF only while VEKO_CLIENTE is 0.
void aplicar_visibilidad_tarifa();
// Opens feature panel `recurso` of plova.uir over the main panel, as every
// feature button does: identidad from MAIN_ID (its low 8 bits), the main panel
// hidden, the panel loaded, kept in panel_salidas and displayed. Returns its
// handle. When it cannot be loaded, the main panel is shown again (without it
// the program would have no window left), panel_salidas keeps its value and
// the result is negative.
int abrir_panel_de_funcion(int recurso);
// Discards the open feature panel and returns to the main panel.
void volver_al_panel_principal();
