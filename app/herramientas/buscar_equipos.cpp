/*
 * Runs the Find devices window. panel_busqueda and the found list encontrados are the state its
 * callbacks share; the list is cleared on opening, at each search and on closing. buscar_uno and
 * buscar_bus build a Recorrido from the main panel's port and TCP endpoint plus the window's
 * margin. buscar then closes the main link, dims the settings and runs recorrer: its seguir
 * callback shows progress and stops on a held press, and its hallado callback lists each answer.
 * buscar_usar hands a listed device back to the main panel and reopens its link, and
 * buscar_guardar_csv writes the list.
 */
#include "app/herramientas/buscar_equipos.h"

#include "app/callbacks.h"
#include "app/herramientas/registro.h"
#include "app/nucleo/enlace.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/descripcion.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/text_files.h"

#include <algorithm>
#include <string>
#include <utility>

// Tested as above 0 to mean open. buscar_cerrar resets it to 0 so that buscar_equipos loads the
// panel again.
int panel_busqueda = 0;

namespace {

// Devices in the order found. The items of FIND_LIST and FIND_CHOICE hold their position here as
// their value, which buscar_usar reads back.
std::vector<EquipoEncontrado> encontrados;

// The rate switches, in the order the rates are tried.
constexpr std::pair<int, int> CASILLAS[] = {
    {FIND_BAUD_9600, 9600}, {FIND_BAUD_4800, 4800}, {FIND_BAUD_2400, 2400}, {FIND_BAUD_1200, 1200}};

// The controls that start or change a search, dimmed while one runs.
constexpr int AJUSTES[] = {FIND_BAUD_9600, FIND_BAUD_4800, FIND_BAUD_2400, FIND_BAUD_1200,
                           FIND_FIRST,     FIND_LAST,      FIND_MARGIN,    FIND_ONE,
                           FIND_SCAN,      FIND_USE,       FIND_SAVE_CSV,  FIND_CHOICE};

// Empty for -1, the serial of a device that answered with an exception, so its CSV field stays
// blank.
std::string serie_de(const EquipoEncontrado& e) {
    return e.numero_serie < 0 ? "" : std::to_string(e.numero_serie);
}

// A baudios of 0 marks a TCP find, shown without a rate. Identity 5 at 9600 with serial 1234 fills
// the serial text with 5, 9600 and 1234; an exception answer shows "-" as the serial.
std::string linea_equipo(const EquipoEncontrado& e) {
    const std::string id = std::to_string(e.identidad);
    const std::string serie = e.numero_serie < 0 ? "-" : serie_de(e);
    if (e.baudios == 0) return con_valores(texto_etiqueta(TXT_EQUIPO_TCP), {id, serie});
    return con_valores(texto_etiqueta(TXT_EQUIPO_SERIE), {id, std::to_string(e.baudios), serie});
}

void atenuar(int control, bool atenuado) {
    SetCtrlAttribute(panel_busqueda, control, ATTR_DIMMED, atenuado ? 1 : 0);
}

// Use and Save as CSV only with something found.
void atenuar_segun_encontrados() {
    // FIND_CHOICE is dimmed too, so no index can be chosen from an empty list.
    for (int c : {FIND_USE, FIND_SAVE_CSV, FIND_CHOICE})
        atenuar(c, encontrados.empty());
}

// Rebuilds both lists from encontrados, with each item's value set to its index. Used after
// clearing, after a search and after relabelling, so the items are written in the current
// language.
void mostrar_encontrados() {
    ClearListCtrl(panel_busqueda, FIND_LIST);
    ClearListCtrl(panel_busqueda, FIND_CHOICE);
    for (std::size_t k = 0; k < encontrados.size(); ++k) {
        InsertListItem(panel_busqueda, FIND_LIST, -1, linea_equipo(encontrados[k]),
                       static_cast<int>(k));
        InsertListItem(panel_busqueda, FIND_CHOICE, -1, linea_equipo(encontrados[k]),
                       static_cast<int>(k));
    }
    atenuar_segun_encontrados();
}

// While a search runs only Cancel (and Close, which is held) take a press.
void en_curso(bool si) {
    // When a search ends this undims every setting, and atenuar_segun_encontrados then dims Use,
    // Save as CSV and the choice again if nothing was found. The order matters: the loop alone
    // would leave them live on an empty list.
    for (int c : AJUSTES)
        atenuar(c, si);
    atenuar(FIND_CANCEL, !si);
    if (!si) atenuar_segun_encontrados();
}

// A search needs the line to itself, and a feature panel expects the link
// it was opened on.
bool linea_libre() {
    // A panel_salidas above 0 means a feature panel is open, and that panel expects the main link.
    if (panel_salidas <= 0) return true;
    MessagePopup(texto_etiqueta(TXT_BUSCAR_EQUIPOS), texto_etiqueta(TXT_VOLVER_PRIMERO));
    return false;
}

void cerrar_enlace_principal() {
    // Acts as a press of the main panel's link button, sent only while abierto is nonzero, so here
    // it closes the link.
    if (abierto != 0) abrir_cerrar(panel_principal, MAIN_LINK, EVENT_COMMIT, nullptr, 0, 0);
}

// The port the main panel has chosen, and its TCP endpoint.
Recorrido recorrido_principal() {
    Recorrido r;
    r.puerto = Puerto;
    GetCtrlVal(panel_principal, MAIN_IP, r.ip);
    int puerto_tcp = 0;
    GetCtrlVal(panel_principal, MAIN_TCP_PORT, puerto_tcp);
    // Kept to 16 bits: a field holding 70000 gives 70000 & 0xFFFF = 4464.
    r.puerto_tcp = static_cast<int>(static_cast<unsigned>(puerto_tcp) & 0xFFFFu);
    GetCtrlVal(panel_busqueda, FIND_MARGIN, r.margen_ms);
    // The margin stays between 50 and 5000 ms: 0 becomes 50, and 9000 becomes 5000.
    r.margen_ms = std::clamp(r.margen_ms, MARGEN_BUSQUEDA_MS, MARGEN_BUSQUEDA_MAX_MS);
    return r;
}

void buscar(const Recorrido& r, bool uno) {
    cerrar_enlace_principal();
    // Only a TCP port needs its endpoint set here; recorrer opens a serial port with each rate.
    if (!es_puerto_serie(r.puerto)) SetTCPIP(r.ip, r.puerto_tcp);
    encontrados.clear();
    mostrar_encontrados();
    en_curso(true);
    // Exchanges expected, for the progress bar. Scanning 1 to 247 at two ticked rates gives 2 x
    // 247 = 494, and finding one device gives 4 x 1 = 4; over TCP the rate count is 1. The floor
    // of 1 keeps the division defined.
    const int pasos =
        std::max<int>(1, static_cast<int>(es_puerto_serie(r.puerto) ? r.velocidades.size() : 1u) *
                             (r.ultima - r.primera + 1));
    int hechos = 0;
    const int p = panel_busqueda;
    // Asked before each exchange. A held press on this window or on the main panel returns false
    // and ends the scan. hechos++ shows the steps done before this one: with 247 of 494 done the
    // bar shows 100 * 247 / 494 = 50.
    const auto seguir = [&](int baudios, int id) {
        if (OperatorPressPending(p) || OperatorPressPending(panel_principal)) return false;
        SetCtrlVal(p, FIND_STATE,
                   baudios > 0 ? con_valores(texto_etiqueta(TXT_BUSCANDO),
                                             {std::to_string(baudios), std::to_string(id)})
                               : texto_etiqueta(TXT_IDENTIDAD) + " " + std::to_string(id));
        SetCtrlVal(p, FIND_BAR, 100 * hechos++ / pasos);
        return true;
    };
    // Only FIND_LIST grows during the search; FIND_CHOICE is refilled by mostrar_encontrados when
    // the search ends.
    const auto hallado = [&](const EquipoEncontrado& e) {
        encontrados.push_back(e);
        InsertListItem(p, FIND_LIST, -1, linea_equipo(e), static_cast<int>(encontrados.size() - 1));
    };
    platform::OpenFailure motivo;
    // motivo is read only when the port did not open.
    const FinRecorrido fin = recorrer(r, seguir, hallado, motivo);
    en_curso(false);
    mostrar_encontrados();
    const std::string cuantos = std::to_string(encontrados.size());
    switch (fin) {
    case FinRecorrido::Cancelado:
        SetCtrlVal(p, FIND_STATE, con_valores(texto_etiqueta(TXT_BUSQUEDA_CANCELADA), {cuantos}));
        break;
    case FinRecorrido::NoAbierto:
        SetCtrlVal(p, FIND_STATE, "");
        MessagePopup("Error", "No se ha podido abrir el puerto\n" +
                                  describir_fallo_apertura(motivo, motivos_apertura()));
        break;
    case FinRecorrido::Hecho:
        // Find-one stops at the first rate that answers, so counting alone may not have brought
        // the bar to 100.
        SetCtrlVal(p, FIND_BAR, 100);
        if (encontrados.empty())
            SetCtrlVal(p, FIND_STATE, texto_etiqueta(TXT_NINGUN_EQUIPO));
        else if (uno)
            SetCtrlVal(p, FIND_STATE, linea_equipo(encontrados.front()));
        else
            SetCtrlVal(p, FIND_STATE,
                       con_valores(texto_etiqueta(TXT_EQUIPOS_ENCONTRADOS), {cuantos}));
        break;
    }
}

// One row per device with identity, baud rate and serial, and CRLF line ends. The rate is empty
// over TCP, and the serial is empty for an exception answer.
std::string csv_equipos() {
    std::string s = campo_csv(texto_etiqueta(TXT_IDENTIDAD)) + "," +
                    campo_csv(texto_etiqueta(TXT_BAUDIOS)) + "," +
                    campo_csv(texto_etiqueta(TXT_NUMERO_SERIE)) + "\r\n";
    for (const EquipoEncontrado& e : encontrados)
        s += std::to_string(e.identidad) + "," + (e.baudios > 0 ? std::to_string(e.baudios) : "") +
             "," + serie_de(e) + "\r\n";
    return s;
}

} // namespace

const std::vector<EquipoEncontrado>& equipos_encontrados() {
    return encontrados;
}

void rotular_busqueda() {
    if (panel_busqueda <= 0) return;
    const int p = panel_busqueda;
    SetPanelAttribute(p, ATTR_TITLE, texto_etiqueta(TXT_BUSCAR_EQUIPOS));
    SetCtrlVal(p, FIND_BAUD_TITLE, texto_etiqueta(TXT_VELOCIDADES));
    SetCtrlAttribute(p, FIND_FIRST, ATTR_LABEL_TEXT, texto_etiqueta(TXT_IDENTIDADES_DESDE));
    SetCtrlAttribute(p, FIND_LAST, ATTR_LABEL_TEXT, texto_etiqueta(TXT_HASTA));
    SetCtrlAttribute(p, FIND_MARGIN, ATTR_LABEL_TEXT, texto_etiqueta(TXT_MARGEN_ESPERA));
    SetCtrlAttribute(p, FIND_LIST, ATTR_LABEL_TEXT, texto_etiqueta(TXT_ENCONTRADOS));
    SetCtrlAttribute(p, FIND_CHOICE, ATTR_LABEL_TEXT, texto_etiqueta(TXT_EQUIPO));
    SetCtrlAttribute(p, FIND_ONE, ATTR_LABEL_TEXT, texto_boton(TXT_BUSCAR_UNO));
    SetCtrlAttribute(p, FIND_SCAN, ATTR_LABEL_TEXT, texto_boton(TXT_RECORRER_BUS));
    SetCtrlAttribute(p, FIND_CANCEL, ATTR_LABEL_TEXT, texto_boton(TXT_CANCELAR_BUSQUEDA));
    SetCtrlAttribute(p, FIND_USE, ATTR_LABEL_TEXT, texto_boton(TXT_USAR_EQUIPO));
    SetCtrlAttribute(p, FIND_SAVE_CSV, ATTR_LABEL_TEXT, texto_boton(TXT_GUARDAR_CSV));
    SetCtrlAttribute(p, FIND_CLOSE, ATTR_LABEL_TEXT, texto_boton(TXT_CERRAR));
    int elegido = 0;
    // The choice is remembered because mostrar_encontrados empties and refills FIND_CHOICE. It is
    // set back only if it could be read.
    const bool habia = GetCtrlVal(p, FIND_CHOICE, elegido) == 0;
    mostrar_encontrados();
    if (habia) SetCtrlVal(p, FIND_CHOICE, elegido);
}

void buscar_equipos(int, int, void*, int) {
    // Open already: it comes to the front.
    if (panel_busqueda > 0) {
        DisplayPanel(panel_busqueda);
        return;
    }
    // A failed load leaves panel_busqueda at 0, so the menu item can try again.
    const int p = LoadPanel(0, "plova.uir", FIND);
    if (p < 0) return;
    panel_busqueda = p;
    encontrados.clear();
    rotular_busqueda();
    // Sets the starting dimming: Cancel is dimmed, and Use, Save as CSV and the choice are dimmed
    // because the list is empty.
    en_curso(false);
    DisplayPanel(p);
}

int buscar_uno(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT || !linea_libre()) return 0;
    Recorrido r = recorrido_principal();
    // Every rate is tried in CASILLAS order, whether ticked or not.
    for (const auto& [casilla, baudios] : CASILLAS)
        r.velocidades.push_back(baudios);
    // Identity 0 alone makes recorrer stop at the first rate that gets an answer. A bus scan from
    // 0 to 0 behaves the same way.
    r.primera = r.ultima = 0;
    buscar(r, true);
    return 0;
}

int buscar_bus(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT || !linea_libre()) return 0;
    Recorrido r = recorrido_principal();
    for (const auto& [casilla, baudios] : CASILLAS) {
        int marcada = 0;
        // Only the ticked rates are added, still in CASILLAS order.
        GetCtrlVal(panel_busqueda, casilla, marcada);
        if (marcada) r.velocidades.push_back(baudios);
    }
    GetCtrlVal(panel_busqueda, FIND_FIRST, r.primera);
    GetCtrlVal(panel_busqueda, FIND_LAST, r.ultima);
    // Over TCP the gateway sets the rate: the switches do not matter there.
    if (r.velocidades.empty() && es_puerto_serie(r.puerto)) {
        MessagePopup(texto_etiqueta(TXT_BUSCAR_EQUIPOS), texto_etiqueta(TXT_SIN_VELOCIDAD));
        return 0;
    }
    // Equal ends are allowed: one identity is then scanned at each rate.
    if (r.primera > r.ultima) {
        MessagePopup(texto_etiqueta(TXT_BUSCAR_EQUIPOS), texto_etiqueta(TXT_RANGO_AL_REVES));
        return 0;
    }
    buscar(r, false);
    return 0;
}

int buscar_cancelar(int, int, int, void*, int, int) {
    // Its press is held while a search runs and ends it there; afterwards,
    // dimmed, it has nothing to do.
    return 0;
}

int buscar_usar(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT || encontrados.empty() || !linea_libre()) return 0;
    int k = 0;
    GetCtrlVal(panel_busqueda, FIND_CHOICE, k);
    // The choice value is an index into encontrados; one outside the list does nothing.
    if (k < 0 || static_cast<std::size_t>(k) >= encontrados.size()) return 0;
    const EquipoEncontrado e = encontrados[static_cast<std::size_t>(k)];
    // The link is closed before its settings change, so the toggle at the end opens it with the
    // new ones.
    cerrar_enlace_principal();
    Puerto = e.puerto;
    SetCtrlVal(panel_principal, MAIN_PORT, e.puerto);
    // A serial device sets velocidad and the baud field. A TCP device sets the endpoint and leaves
    // the rate as it was.
    if (es_puerto_serie(e.puerto)) {
        velocidad = e.baudios;
        SetCtrlVal(panel_principal, MAIN_BAUD, e.baudios);
    } else {
        SetCtrlVal(panel_principal, MAIN_IP, e.ip);
        SetCtrlVal(panel_principal, MAIN_TCP_PORT, e.puerto_tcp);
    }
    atenuar_segun_puerto(panel_principal);
    identidad = e.identidad;
    SetCtrlVal(panel_principal, MAIN_ID, e.identidad);
    abrir_cerrar(panel_principal, MAIN_LINK, EVENT_COMMIT, nullptr, 0, 0);
    DisplayPanel(panel_principal);
    return 0;
}

int buscar_guardar_csv(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT || encontrados.empty()) return 0;
    std::string ruta;
    if (FileSelectPopup("", "equipos.csv", "CSV (*.csv)", texto_etiqueta(TXT_GUARDAR_CSV), true,
                        ruta) != 1)
        return 0;
    std::string razon;
    // A nonzero result shows the path and the reason given; success is not reported.
    if (WriteTextFileAtomically(ruta, csv_equipos(), razon) != 0)
        MessagePopup(texto_etiqueta(TXT_NO_SE_ESCRIBE), ruta + "\n" + razon);
    return 0;
}

int buscar_cerrar(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (panel_busqueda > 0) DiscardPanel(panel_busqueda);
    panel_busqueda = 0;
    encontrados.clear();
    return 0;
}
