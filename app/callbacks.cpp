/*
 * Binds every panel control and menu item to its function by name. registrar_callbacks walks a
 * fixed table of name and control-callback pairs and hands each pair to RegisterCtrlCallback, then
 * registers the menu callbacks one by one. The tool headers and the language dialog header declare
 * the callbacks they own that callbacks.h does not list. Each name string is spelled exactly like
 * the function it binds.
 */
#include "app/callbacks.h"

#include "app/herramientas/buscar_equipos.h"
#include "app/herramientas/puertos_serie.h"

#include "i18n/dialogo_idioma.h"
#include "platform/ui.h"

void registrar_callbacks() {
    // Pairs a control's bound name with its function. Only control callbacks fit here, since menu
    // callbacks have the MenuCallback type.
    struct Ctrl {
        const char* nombre;
        CtrlCallbackPtr fn;
    };
    // Static and const, so the table is built once and lives as long as the program. Adding a
    // control callback means one entry here, with the name the panel uses.
    static const Ctrl controles[] = {
        {"salida_general", salida_general},
        {"salida_informacion", salida_informacion},
        {"seleccionar_puerto", seleccionar_puerto},
        {"seleccionar_baudios", seleccionar_baudios},
        {"abrir_cerrar", abrir_cerrar},
        {"elegir_reciente", elegir_reciente},
        {"configurar", configurar},
        {"releer_configuracion", releer_configuracion},
        {"salida_configura", salida_configura},
        {"programar_hora", programar_hora},
        {"sincronizar", sincronizar},
        {"timer_hora", timer_hora},
        {"envia_id", envia_id},
        {"envia_bd", envia_bd},
        {"envia_so", envia_so},
        {"medidas", medidas},
        {"salida_medida", salida_medida},
        {"medida_continua", medida_continua},
        {"parada", parada},
        {"timer", timer},
        {"registrar_medidas", registrar_medidas},
        {"tendencia", tendencia},
        {"tendencia_elegir", tendencia_elegir},
        {"salida_tendencia", salida_tendencia},
        {"tarifa", tarifa},
        {"salida_tarifa", salida_tarifa},
        {"cargaperfil", cargaperfil},
        {"limpiaperfil", limpiaperfil},
        {"enviaperfil", enviaperfil},
        {"leeperfil", leeperfil},
        {"temporada", temporada},
        {"enviarfinde", enviarfinde},
        {"leerfinde", leerfinde},
        {"monitor_cerrar", monitor_cerrar},
        {"monitor_pausa", monitor_pausa},
        {"monitor_borrar", monitor_borrar},
        {"monitor_filtro", monitor_filtro},
        {"monitor_guardar", monitor_guardar},
        {"monitor_hex", monitor_hex},
        {"leer_calendario", leer_calendario},
        {"enviar_calendario", enviar_calendario},
        {"comparar_calendario", comparar_calendario},
        {"abrir_calendario", abrir_calendario},
        {"guardar_calendario", guardar_calendario},
        {"tomar_lista", tomar_lista},
        {"enviar_a_varios", enviar_a_varios},
        {"guardar_csv_varios", guardar_csv_varios},
        {"cerrar_resultados", cerrar_resultados},
        {"puertos_actualizar", puertos_actualizar},
        {"puertos_asignar", puertos_asignar},
        {"puertos_cerrar", puertos_cerrar},
        {"buscar_uno", buscar_uno},
        {"buscar_bus", buscar_bus},
        {"buscar_cancelar", buscar_cancelar},
        {"buscar_usar", buscar_usar},
        {"buscar_guardar_csv", buscar_guardar_csv},
        {"buscar_cerrar", buscar_cerrar},
        {"AceptarIdioma", AceptarIdioma},
        {"Salir_de_Instalacion", Salir_de_Instalacion},
    };
    for (const auto& c : controles)
        RegisterCtrlCallback(c.nombre, c.fn);
    // Menu items take a different callback type, so they are registered outside the table.
    RegisterMenuCallback("idioma", idioma);
    RegisterMenuCallback("informacion", informacion);
    RegisterMenuCallback("monitor_trafico", monitor_trafico);
    RegisterMenuCallback("puertos_serie", puertos_serie);
    RegisterMenuCallback("buscar_equipos", buscar_equipos);
}
