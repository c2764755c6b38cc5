// Every callback the panels and menus bind by name, and the table that binds them.
#pragma once

#define PLOVA_CTRL_CB(name)                                                                        \
    int name(int panel, int control, int event, void* callbackData, int eventData1,               \
             int eventData2)
#define PLOVA_MENU_CB(name) void name(int menuBar, int menuItem, void* callbackData, int panel)

// Start-up, exit and information
PLOVA_CTRL_CB(salida_general);
PLOVA_MENU_CB(informacion);
PLOVA_CTRL_CB(salida_informacion);
// Link controls
PLOVA_CTRL_CB(seleccionar_puerto);
PLOVA_CTRL_CB(seleccionar_baudios);
PLOVA_CTRL_CB(abrir_cerrar);
// Language menu
PLOVA_MENU_CB(idioma);
// Configuration panel, clock, identity / baud rate / SO
PLOVA_CTRL_CB(configurar);
PLOVA_CTRL_CB(salida_configura);
PLOVA_CTRL_CB(programar_hora);
PLOVA_CTRL_CB(sincronizar);
PLOVA_CTRL_CB(timer_hora);
PLOVA_CTRL_CB(envia_id);
PLOVA_CTRL_CB(envia_bd);
PLOVA_CTRL_CB(envia_so);
// Measurement panel
PLOVA_CTRL_CB(medidas);
PLOVA_CTRL_CB(salida_medida);
PLOVA_CTRL_CB(medida_continua);
PLOVA_CTRL_CB(parada);
PLOVA_CTRL_CB(timer);
// Tariff panel
PLOVA_CTRL_CB(tarifa);
PLOVA_CTRL_CB(salida_tarifa);
PLOVA_CTRL_CB(cargaperfil);
PLOVA_CTRL_CB(limpiaperfil);
PLOVA_CTRL_CB(enviaperfil);
PLOVA_CTRL_CB(leeperfil);
PLOVA_CTRL_CB(temporada);
PLOVA_CTRL_CB(enviarfinde);
PLOVA_CTRL_CB(leerfinde);

// Fills the platform's name -> callback table with all of the above.
void registrar_callbacks();

// The program: start-up, event loop, exit status.
int plova_main(int argc, char** argv);
