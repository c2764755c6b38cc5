// Find devices: a tool window from the main panel's Tools menu that finds
// the device when its identity and baud rate are not known, or lists every
// device on a bus (or behind a TCP gateway), and hands a found device's port,
// baud rate and identity to the main panel.
#pragma once

#include "app/herramientas/busqueda.h"
#include "platform/ui.h"

#include <vector>

extern int panel_busqueda; // the window while it is open, else 0

// Sets the window's texts from the text table (on opening and after a
// language change); the devices listed are written again in the new words.
void rotular_busqueda();

// What the last search found, in the order found (empty before any).
const std::vector<EquipoEncontrado>& equipos_encontrados();

// Find one device: identity 0 at 9600, 4800, 2400 and 1200 baud in turn
// (once over TCP), until one answers. Scan the bus: the identities of the
// range at each rate ticked (once over TCP). Both need the line to
// themselves: they close the main panel's link first, leave it closed, and
// refuse while a feature panel is open. Cancel (a halting control) ends a
// search after the exchange under way, as does any held press on the window
// or on the main panel. Use closes the link, puts the chosen device's port,
// baud rate (or TCP endpoint) and identity on the main panel and opens the
// link. Save as CSV writes the list: identity, baud rate (empty over TCP),
// serial number (empty for a device that answered with an exception).
MenuCallback buscar_equipos;
CtrlCallback buscar_uno;
CtrlCallback buscar_bus;
CtrlCallback buscar_cancelar;
CtrlCallback buscar_usar;
CtrlCallback buscar_guardar_csv;
CtrlCallback buscar_cerrar;
