// Every callback the panels and menus bind by name, and the table that binds them.
#pragma once

#include "platform/ui.h"

// Start-up, exit and information
CtrlCallback salida_general;
MenuCallback informacion;
CtrlCallback salida_informacion;
// Link controls
CtrlCallback seleccionar_puerto;
CtrlCallback seleccionar_baudios;
CtrlCallback abrir_cerrar;
CtrlCallback elegir_reciente; // MAIN_RECENT: the endpoint chosen into the fields
// Language menu
MenuCallback idioma;
// Configuration panel, clock, identity / baud rate / SO
CtrlCallback configurar;
CtrlCallback releer_configuracion;
CtrlCallback salida_configura;
CtrlCallback programar_hora;
CtrlCallback sincronizar;
CtrlCallback timer_hora;
CtrlCallback envia_id;
CtrlCallback envia_bd;
CtrlCallback envia_so;
// Measurement panel
CtrlCallback medidas;
CtrlCallback salida_medida;
CtrlCallback medida_continua;
CtrlCallback parada;
CtrlCallback timer;
// Measurement panel: recording and the trend window
CtrlCallback registrar_medidas;
CtrlCallback tendencia;
CtrlCallback tendencia_elegir;
CtrlCallback salida_tendencia;
// Tariff panel
CtrlCallback tarifa;
CtrlCallback salida_tarifa;
CtrlCallback cargaperfil;
CtrlCallback limpiaperfil;
CtrlCallback enviaperfil;
CtrlCallback leeperfil;
CtrlCallback temporada;
CtrlCallback enviarfinde;
CtrlCallback leerfinde;
// Tariff panel: the whole calendar, its progress and results panels
CtrlCallback leer_calendario;
CtrlCallback enviar_calendario;
CtrlCallback comparar_calendario;
CtrlCallback abrir_calendario;
CtrlCallback guardar_calendario;
CtrlCallback tomar_lista;
CtrlCallback enviar_a_varios;
CtrlCallback guardar_csv_varios;
CtrlCallback cerrar_resultados;

// Traffic monitor
MenuCallback monitor_trafico;
CtrlCallback monitor_cerrar;
CtrlCallback monitor_pausa;
CtrlCallback monitor_borrar;
CtrlCallback monitor_filtro;
CtrlCallback monitor_guardar;
CtrlCallback monitor_hex;

// Fills the platform's name -> callback table with all of the above.
void registrar_callbacks();

// The program: start-up, event loop, exit status.
int plova_main(int argc, char** argv);
