#include "app/callbacks.h"

PLOVA_CTRL_CB(envia_id) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(envia_bd) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(envia_so) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
