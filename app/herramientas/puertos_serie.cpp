/*
 * Lists the system's serial ports in a window and writes a chosen port's assignable name into the
 * settings store under a COM number. llenar is the hub: it re-reads the ports into `listados`,
 * rebuilds the text list and the device ring (whose item values are indices into `listados`), then
 * refreshes the COM ring and the notice. Opening, relabelling, Refresh and a successful Assign all
 * end in llenar, so the ring's values and `listados` are rebuilt together. `aviso_asignacion`
 * carries the last assignment's message across refreshes until the window closes, when both are
 * cleared.
 */
#include "app/herramientas/puertos_serie.h"

#include "app/nucleo/anillo_puertos.h"
#include "app/nucleo/arranque.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/serial_ports.h"

#include <QFileInfo>

#include <string>
#include <vector>

int panel_puertos = 0;

namespace {

// The ports as last listed: PORTS_DEVICE's values index it.
std::vector<platform::SerialPort> listados;
// What PORTS_NOTICE says besides the help: the last assignment made.
std::string aviso_asignacion;

// Resolves links so two paths to one device compare equal; canonicalFilePath is empty for a path
// that does not exist, and then the path is compared as given.
std::string canonica(const std::string& ruta) {
    const QString c = QFileInfo(QString::fromStdString(ruta)).canonicalFilePath();
    return c.isEmpty() ? ruta : c.toStdString();
}

// A value outside the four cases gives an empty word.
std::string estado(platform::SerialPortState s) {
    switch (s) {
    case platform::SerialPortState::Free:
        return texto_etiqueta(TXT_PUERTO_LIBRE);
    case platform::SerialPortState::InUse:
        return texto_etiqueta(TXT_PUERTO_OCUPADO);
    case platform::SerialPortState::NoPermission:
        return texto_etiqueta(TXT_PUERTO_SIN_PERMISO);
    case platform::SerialPortState::Missing:
        return texto_etiqueta(TXT_MOTIVO_NO_EXISTE);
    }
    return {};
}

// "COM 3, COM 5": the COM numbers that open `puerto` now.
std::string coms_de(const platform::SerialPort& puerto) {
    // Each COM number's device path is made canonical too, so a number mapped through a link to
    // this device still matches; with COM 3 and COM 5 both leading here the result is "COM 3, COM
    // 5".
    const std::string destino = canonica(puerto.info.path);
    std::string coms;
    for (int com = PRIMER_COM; com <= ULTIMO_COM; ++com)
        if (canonica(platform::comDevicePath(com)) == destino)
            coms += (coms.empty() ? "" : ", ") + ("COM " + std::to_string(com));
    return coms;
}

// Each port in two or three lines: the path, its state and the COM numbers
// that open it; its stable name; what the driver reports of it.
void listar(const platform::SerialPort& p) {
    std::string primera = p.info.path + " \u2014 " + estado(p.state);
    if (const std::string coms = coms_de(p); !coms.empty()) primera += " \u2014 " + coms;
    InsertListItem(panel_puertos, PORTS_LIST, -1, primera, 0);
    if (!p.stableName.empty())
        InsertListItem(panel_puertos, PORTS_LIST, -1,
                       "    " + texto_etiqueta(TXT_COL_NOMBRE_ESTABLE) + ": " + p.stableName, 0);
    std::string datos;
    // Empty values are skipped; the first value kept gets the four-space indent and each later one
    // is joined with " · ", and with none kept no line is added.
    const auto poner = [&datos](int nombre, const std::string& valor) {
        if (valor.empty()) return;
        datos += (datos.empty() ? "    " : " \u00B7 ") + texto_etiqueta(nombre) + ": " + valor;
    };
    poner(TXT_COL_DESCRIPCION, p.info.description);
    poner(TXT_COL_FABRICANTE, p.info.manufacturer);
    poner(TXT_NUMERO_SERIE, p.info.serialNumber);
    if (!datos.empty()) InsertListItem(panel_puertos, PORTS_LIST, -1, datos, 0);
}

// The COM ring names what each number opens now; the choice stays.
void llenar_coms() {
    // Starts from the port in use when it is a serial one in the COM range, else the first COM.
    int elegido = es_puerto_serie(Puerto) && Puerto >= PRIMER_COM && Puerto <= ULTIMO_COM
                      ? Puerto
                      : PRIMER_COM;
    int items = 0;
    GetNumListItems(panel_puertos, PORTS_COM, items);
    // Once the ring has items, the operator's current choice wins over the port in use, so a
    // refresh or relabel does not move it.
    if (items > 0) GetCtrlVal(panel_puertos, PORTS_COM, elegido);
    ClearListCtrl(panel_puertos, PORTS_COM);
    for (int com = PRIMER_COM; com <= ULTIMO_COM; ++com)
        InsertListItem(panel_puertos, PORTS_COM, -1, nombre_en_anillo(com), com);
    SetCtrlVal(panel_puertos, PORTS_COM, elegido);
}

// The help, or what was just done, and above all why a port is refused.
void avisar() {
    std::string aviso;
    std::string sin_permiso;
    for (const auto& p : listados)
        if (p.state == platform::SerialPortState::NoPermission)
            sin_permiso += (sin_permiso.empty() ? "" : ", ") + p.info.path;
    // No ports outranks the permission warning, which outranks the help.
    if (listados.empty())
        aviso = texto_etiqueta(TXT_SIN_PUERTOS);
    else if (!sin_permiso.empty())
        aviso = con_valores(texto_etiqueta(TXT_AVISO_DIALOUT), {sin_permiso});
    else
        aviso = texto_etiqueta(TXT_PUERTOS_AYUDA);
    // The last assignment's message goes above whichever of the three was chosen.
    if (!aviso_asignacion.empty()) aviso = aviso_asignacion + "\n" + aviso;
    SetCtrlVal(panel_puertos, PORTS_NOTICE, aviso);
}

void llenar() {
    // Replaced whole, and the device ring is refilled from it in the same pass, so each ring value
    // is the index of its port here.
    listados = platform::serialPorts();
    ClearListCtrl(panel_puertos, PORTS_LIST);
    ClearListCtrl(panel_puertos, PORTS_DEVICE);
    for (size_t i = 0; i < listados.size(); ++i) {
        listar(listados[i]);
        InsertListItem(panel_puertos, PORTS_DEVICE, -1, platform::assignableName(listados[i]),
                       static_cast<int>(i));
    }
    // With no ports there is nothing to choose or assign, so both controls are dimmed.
    SetCtrlAttribute(panel_puertos, PORTS_DEVICE, ATTR_DIMMED, listados.empty() ? 1 : 0);
    SetCtrlAttribute(panel_puertos, PORTS_ASSIGN, ATTR_DIMMED, listados.empty() ? 1 : 0);
    llenar_coms();
    avisar();
}

void cerrar_ventana() {
    if (panel_puertos <= 0) return;
    DiscardPanel(panel_puertos);
    panel_puertos = 0;
    // Clearing the message lets a reopened window start with the plain notice.
    listados.clear();
    aviso_asignacion.clear();
}

} // namespace

void rotular_puertos_serie() {
    if (panel_puertos <= 0) return;
    SetPanelAttribute(panel_puertos, ATTR_TITLE, texto_etiqueta(TXT_PUERTOS_SERIE));
    SetCtrlAttribute(panel_puertos, PORTS_LIST, ATTR_LABEL_TEXT, texto_etiqueta(TXT_PUERTOS_SERIE));
    SetCtrlAttribute(panel_puertos, PORTS_DEVICE, ATTR_LABEL_TEXT,
                     texto_etiqueta(TXT_COL_DISPOSITIVO));
    SetCtrlAttribute(panel_puertos, PORTS_COM, ATTR_LABEL_TEXT, texto_etiqueta(TXT_PUERTO));
    SetCtrlAttribute(panel_puertos, PORTS_ASSIGN, ATTR_LABEL_TEXT, texto_boton(TXT_ASIGNAR));
    SetCtrlAttribute(panel_puertos, PORTS_REFRESH, ATTR_LABEL_TEXT, texto_boton(TXT_ACTUALIZAR));
    SetCtrlAttribute(panel_puertos, PORTS_CLOSE, ATTR_LABEL_TEXT, texto_boton(TXT_CERRAR));
    // The list's words are in the language it was made in: make it again.
    llenar();
}

void puertos_serie(int, int, void*, int) {
    // Open already: a fresh list, brought to the front.
    if (panel_puertos <= 0) {
        const int p = LoadPanel(0, "plova.uir", PORTS);
        if (p < 0) return;
        panel_puertos = p;
    }
    rotular_puertos_serie();
    DisplayPanel(panel_puertos);
}

int puertos_actualizar(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    llenar();
    return 0;
}

int puertos_asignar(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int indice = -1, com = 0;
    // An unreadable ring, a negative value or an index past `listados` are all refused before
    // `listados` is indexed.
    if (GetCtrlVal(panel_puertos, PORTS_DEVICE, indice) != 0 || indice < 0 ||
        static_cast<size_t>(indice) >= listados.size()) {
        MessagePopup(texto_etiqueta(TXT_ERROR), texto_etiqueta(TXT_ELIJA_PUERTO));
        return 0;
    }
    GetCtrlVal(panel_puertos, PORTS_COM, com);
    const std::string nombre = platform::assignableName(listados[static_cast<size_t>(indice)]);
    // The store rewrites its file whole and atomically, keeping every other value.
    if (WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM" + std::to_string(com), nombre) < 0) {
        avisar_ajustes_no_guardados(TXT_ASIGNACION_NO_GUARDADA);
        return 0;
    }
    aviso_asignacion =
        con_valores(texto_etiqueta(TXT_ASIGNADO), {"COM " + std::to_string(com), nombre});
    // The main panel's port ring is relabelled so its names show the new mapping.
    if (panel_principal > 0) rotular_anillo_puertos(panel_principal);
    llenar();
    return 0;
}

int puertos_cerrar(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    cerrar_ventana();
    return 0;
}
