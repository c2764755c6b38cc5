// The workstation-mode flag and the one rule that reads it. The build
// compiles this unit once per value of the flag and shares every other unit,
// so the tests check both values without building the program twice.
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "platform/ui.h"

#ifndef VEKO_CLIENTE_VALOR
#error "the build sets VEKO_CLIENTE_VALOR (CMake option VEKO_CLIENTE)"
#endif

extern const int VEKO_CLIENTE = VEKO_CLIENTE_VALOR;

void aplicar_visibilidad_tarifa() {
    SetCtrlAttribute(panel_principal, MAIN_TARIFF, ATTR_VISIBLE, VEKO_CLIENTE == 0 ? 1 : 0);
}
