// Serial ports window (Tools menu): lists the serial ports the system has,
// with what each reports and whether it can be opened, and assigns one to a
// COM number: the settings store's mapping (platform/rs232.h) then opens it
// for that number, and the port ring says so. It opens beside whatever panel
// is shown; opening it again brings it to the front with a fresh list.
#pragma once

#include "platform/ui.h"

extern int panel_puertos; // the window while it is open, else 0

// Sets the window's texts from the text table (on opening and after a
// language change); nothing while it is closed.
void rotular_puertos_serie();

MenuCallback puertos_serie;      // Tools > Serial ports...
CtrlCallback puertos_actualizar; // Refresh: the list afresh
CtrlCallback puertos_asignar;    // Assign: PORTS_DEVICE to COM PORTS_COM
CtrlCallback puertos_cerrar;     // Close (and the window frame)
