/*
 * Defines the four band-list callbacks through PLOVA_CTRL_CB as stubs; each marks every parameter
 * unused, acts on no event and returns 0.
 */
#include "app/callbacks.h"

PLOVA_CTRL_CB(cargaperfil) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(limpiaperfil) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(enviaperfil) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
PLOVA_CTRL_CB(leeperfil) { (void)panel; (void)control; (void)event; (void)callbackData; (void)eventData1; (void)eventData2; return 0; }
