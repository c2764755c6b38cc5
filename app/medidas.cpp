/*
 * Defines five control callbacks through PLOVA_CTRL_CB. Each one casts every argument to void, so
 * none of them is used, and returns 0 whatever the event, doing nothing else.
 */
#include "app/callbacks.h"

PLOVA_CTRL_CB(medidas) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(salida_medida) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(medida_continua) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(parada) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(timer) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
