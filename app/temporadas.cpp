/*
 * The temporada callback ignores every event and argument and returns 0.
 */
#include "app/callbacks.h"

PLOVA_CTRL_CB(temporada) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
