/*
 * Names the port ring's entries and fills MAIN_PORT with COM PRIMER_COM to ULTIMO_COM, then the
 * first TCP port, each item's value being its port number.
 */
#include "app/nucleo/anillo_puertos.h"

#include "app/plova.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/rs232.h"
#include "platform/ui.h"

namespace {} // namespace

std::string nombre_en_anillo(int puerto) {
    if (es_puerto_serie(puerto))
        return "COM " + std::to_string(puerto) + " \u2014 " + platform::comDevicePath(puerto);
    return puerto == PRIMER_PUERTO_TCP ? "TCP/IP" : "TCP/IP (" + std::to_string(puerto) + ")";
}

void rotular_anillo_puertos(int panel) {
    ClearListCtrl(panel, MAIN_PORT);
    for (int com = PRIMER_COM; com <= ULTIMO_COM; ++com)
        InsertListItem(panel, MAIN_PORT, -1, nombre_en_anillo(com), com);
    InsertListItem(panel, MAIN_PORT, -1, nombre_en_anillo(PRIMER_PUERTO_TCP), PRIMER_PUERTO_TCP);
    // SetCtrlVal fails with a negative result when Puerto is not among the listed values. Only
    // then is an entry added for it and selected.
    if (SetCtrlVal(panel, MAIN_PORT, Puerto) >= 0) return;
    InsertListItem(panel, MAIN_PORT, -1, nombre_en_anillo(Puerto), Puerto);
    SetCtrlVal(panel, MAIN_PORT, Puerto);
}
