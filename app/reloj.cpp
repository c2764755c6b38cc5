#include "app/callbacks.h"

PLOVA_CTRL_CB(programar_hora) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(sincronizar) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(timer_hora) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
