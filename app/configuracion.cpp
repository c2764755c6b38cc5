/*
 * Defines configurar and salida_configura as control callbacks that ignore all their arguments and
 * return 0.
 */
#include "app/callbacks.h"

PLOVA_CTRL_CB(configurar) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(salida_configura) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
