/*
 * Keeps the main panel's TCP controls (address, port, framing, recent list, identity) in step with
 * the settings store through one shared Recordado. cargar_conexion reads the store into the panel
 * and into Recordado. recordar_extremo_usado notes each endpoint opened. guardar_conexion writes
 * back only what differs from what was read or is stored. rotular_conexion rebuilds the two lists
 * in the current language without changing their selection.
 */
#include "app/nucleo/conexion.h"

#include "app/callbacks.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "platform/ui.h"
#include "settings/conexion.h"

#include <optional>
#include <vector>

namespace {

constexpr int IDENTIDAD_POR_DEFECTO = 1;

// Values kept from load to save. The start copies of recientes and identidad let guardar_conexion
// tell a change made in this run from what was already stored.
struct Recordado {
    std::optional<ExtremoTcp> usado; // the endpoint opened in this run, when one was
    std::vector<ExtremoTcp> recientes;
    std::vector<ExtremoTcp> recientes_iniciales; // as read at start
    int identidad = IDENTIDAD_POR_DEFECTO;       // as read at start
};
Recordado recordado;

// Each item's value is its index in recientes, which elegir_reciente uses to find the endpoint
// again. Trama 1 and 2 get their own names; any other number gets the automatic one.
void llenar_recientes(int panel) {
    ClearListCtrl(panel, MAIN_RECENT);
    for (size_t i = 0; i < recordado.recientes.size(); ++i) {
        const ExtremoTcp& e = recordado.recientes[i];
        const int trama_texto = e.trama == 1   ? TXT_TRAMA_MODBUS_TCP
                                : e.trama == 2 ? TXT_TRAMA_RTU_TCP
                                               : TXT_TRAMA_AUTO;
        InsertListItem(panel, MAIN_RECENT, -1,
                       e.ip + ':' + std::to_string(e.puerto_tcp) + " (" +
                           texto_etiqueta(trama_texto) + ")",
                       static_cast<int>(i));
    }
}

} // namespace

void cargar_conexion(int panel) {
    // Reset first, so an endpoint used or recents from an earlier load are not kept.
    recordado = {};
    const ExtremoLeido e = leer_extremo();
    // Only the fields the store yields are set; the others keep what the panel already shows.
    if (e.ip) SetCtrlVal(panel, MAIN_IP, *e.ip);
    if (e.puerto_tcp) SetCtrlVal(panel, MAIN_TCP_PORT, *e.puerto_tcp);
    if (e.trama) SetCtrlVal(panel, MAIN_FRAMING, *e.trama);
    // With no identity stored, 1 is shown and taken as the start value.
    recordado.identidad = leer_identidad().value_or(IDENTIDAD_POR_DEFECTO);
    SetCtrlVal(panel, MAIN_ID, recordado.identidad);
    recordado.recientes = leer_recientes();
    recordado.recientes_iniciales = recordado.recientes;
    llenar_recientes(panel);
}

// Read from the store on each call, not from recordado, so it gives the stored identity even
// before cargar_conexion has run.
int identidad_recordada() {
    return leer_identidad().value_or(IDENTIDAD_POR_DEFECTO);
}

void rotular_conexion(int panel) {
    // The framing value, and below it the recent selection, are read before their lists are
    // cleared and set back after, so relabelling keeps what was chosen.
    int trama = 0;
    GetCtrlVal(panel, MAIN_FRAMING, trama);
    ClearListCtrl(panel, MAIN_FRAMING);
    InsertListItem(panel, MAIN_FRAMING, -1, texto_etiqueta(TXT_TRAMA_AUTO), 0);
    InsertListItem(panel, MAIN_FRAMING, -1, texto_etiqueta(TXT_TRAMA_MODBUS_TCP), 1);
    InsertListItem(panel, MAIN_FRAMING, -1, texto_etiqueta(TXT_TRAMA_RTU_TCP), 2);
    SetCtrlVal(panel, MAIN_FRAMING, trama);
    SetCtrlAttribute(panel, MAIN_FRAMING, ATTR_LABEL_TEXT, texto_etiqueta(TXT_TRAMA));
    SetCtrlAttribute(panel, MAIN_RECENT, ATTR_LABEL_TEXT, texto_etiqueta(TXT_RECIENTES));
    int elegido = 0;
    GetCtrlVal(panel, MAIN_RECENT, elegido);
    llenar_recientes(panel);
    SetCtrlVal(panel, MAIN_RECENT, elegido);
}

EntramadoElegido entramado_elegido(int panel) {
    int trama = 0;
    GetCtrlVal(panel, MAIN_FRAMING, trama);
    return entramado_desde_numero(trama);
}

void recordar_extremo_usado(int panel, const std::string& ip, int puerto_tcp,
                            EntramadoElegido elegido) {
    const ExtremoTcp usado{ip, puerto_tcp, numero_de_entramado(elegido)};
    // What the store could not hold back is not remembered.
    if (!ip_guardable(ip) || !puerto_tcp_valido(puerto_tcp)) return;
    recordado.usado = usado;
    // The rebuilt list gets the item with value 0, index 0 of recientes, selected. The list is
    // undimmed because it now has at least this entry.
    recordado.recientes = con_reciente(recordado.recientes, usado);
    llenar_recientes(panel);
    SetCtrlVal(panel, MAIN_RECENT, 0);
    SetCtrlAttribute(panel, MAIN_RECENT, ATTR_DIMMED, 0);
}

// Returns the first negative result of a store write and stops there. Otherwise it returns the
// identity write's result, or 0 when nothing changed.
int guardar_conexion(int panel) {
    if (recordado.usado) {
        const ExtremoLeido guardado = leer_extremo();
        // Another copy may have stored its own since: only a change of ours goes in.
        if (guardado.ip != recordado.usado->ip ||
            guardado.puerto_tcp != recordado.usado->puerto_tcp ||
            guardado.trama != recordado.usado->trama)
            if (const int r = escribir_extremo(*recordado.usado); r < 0) return r;
    }
    // The recents are written only when they differ from those read at start.
    if (recordado.recientes != recordado.recientes_iniciales)
        if (const int r = escribir_recientes(recordado.recientes); r < 0) return r;
    int identidad = recordado.identidad;
    // Should reading the control fail, identidad keeps its start value, so nothing is written.
    GetCtrlVal(panel, MAIN_ID, identidad);
    if (identidad != recordado.identidad) return escribir_identidad(identidad);
    return 0;
}

// A nonzero serie dims both controls. The recent list is also dimmed while it is empty, since it
// has nothing to offer.
void atenuar_conexion(int panel, int serie) {
    SetCtrlAttribute(panel, MAIN_FRAMING, ATTR_DIMMED, serie);
    SetCtrlAttribute(panel, MAIN_RECENT, ATTR_DIMMED,
                     serie != 0 || recordado.recientes.empty() ? 1 : 0);
}

int elegir_reciente(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int indice = -1;
    // A failed read, or an index outside recientes, leaves the fields as they are. Otherwise the
    // chosen endpoint only fills address, port and framing.
    if (GetCtrlVal(panel, MAIN_RECENT, indice) != 0 || indice < 0 ||
        static_cast<size_t>(indice) >= recordado.recientes.size())
        return 0;
    const ExtremoTcp& e = recordado.recientes[static_cast<size_t>(indice)];
    SetCtrlVal(panel, MAIN_IP, e.ip);
    SetCtrlVal(panel, MAIN_TCP_PORT, e.puerto_tcp);
    SetCtrlVal(panel, MAIN_FRAMING, e.trama);
    return 0;
}
