// Traffic monitor. While its window is open it is the link's observer: each
// frame and event becomes one line (time with milliseconds, direction, the
// bytes in hex, what they mean), kept in a ring of the last
// MAX_LINEAS_MONITOR lines. Closed, it is no observer at all and keeps
// nothing.
//
// Pause stops the list moving; the lines that come meanwhile are still kept,
// and Resume (or a new filter, or the hex switch) shows them. Save writes
// the kept lines the filter lets through, paused or not, with the values as
// the list shows them (decimal, or hex while "Values in hex" is on). The
// link's opening, closing and failing to open are lines of their own, which
// every filter lets through.
#include "app/herramientas/monitor.h"

#include "app/callbacks.h"
#include "app/nucleo/enlace.h"
#include "app/nucleo/guardar_fichero.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/descripcion.h"
#include "link/observador.h"
#include "platform/ui.h"
#include "platform/util.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <span>
#include <string>
#include <utility>
#include <vector>

int panel_monitor = 0;

namespace {

// Values of the direction ring.
constexpr int SENTIDO_TODOS = 0;
constexpr int SENTIDO_ENVIADAS = 1;
constexpr int SENTIDO_RECIBIDAS = 2;
// Value of the function ring that lets every function through.
constexpr int FUNCION_TODAS = 0;
// The functions the program sends, offered by the function ring.
constexpr int FUNCIONES[] = {3, 6, 16};

struct Linea {
    std::string texto;
    std::string texto_hex;   // with the values in hex; empty when it has none
    bool enviada = false;    // a request; replies and events are the received side
    int funcion = -1;        // the frame's, or for an event the request's
    bool del_enlace = false; // the link opened, closed or failed to open

    const std::string& mostrada(bool hex) const {
        return hex && !texto_hex.empty() ? texto_hex : texto;
    }
};

struct EstadoMonitor {
    std::deque<Linea> lineas;
    std::vector<uint8_t> peticion; // the last request sent, as on the wire
    Entramado entramado = Entramado::Rtu;
    Vocabulario vocabulario;
    bool pausado = false;
    bool hex = false;
};
EstadoMonitor monitor_abierto;

std::string minuscula_inicial(std::string palabra) {
    if (!palabra.empty() && palabra[0] >= 'A' && palabra[0] <= 'Z') palabra[0] += 'a' - 'A';
    return palabra;
}

Vocabulario vocabulario_actual() {
    Vocabulario v;
    v.identidad = texto_etiqueta(TXT_PALABRA_IDENTIDAD);
    v.funcion = minuscula_inicial(texto_etiqueta(TXT_FUNCION));
    v.registro = texto_etiqueta(TXT_PALABRA_REGISTRO);
    v.cantidad = texto_etiqueta(TXT_PALABRA_CANTIDAD);
    v.valores = texto_etiqueta(TXT_PALABRA_VALORES);
    v.transaccion = texto_etiqueta(TXT_PALABRA_TRANSACCION);
    v.excepcion = texto_etiqueta(TXT_PALABRA_EXCEPCION);
    v.error_crc = texto_etiqueta(TXT_ERROR_CRC);
    v.incompleta = texto_etiqueta(TXT_TRAMA_INCOMPLETA);
    v.no_responde = texto_etiqueta(TXT_NO_RESPONDE);
    v.no_enviada = texto_etiqueta(TXT_NO_ENVIADA);
    v.sin_respuesta = texto_etiqueta(TXT_SIN_RESPUESTA_TRAS);
    v.conexion_cerrada = texto_etiqueta(TXT_CONEXION_CERRADA);
    v.de = texto_etiqueta(TXT_PALABRA_DE);
    v.bytes = texto_etiqueta(TXT_PALABRA_BYTES);
    v.enlace_abierto = texto_etiqueta(TXT_ENLACE_ABIERTO);
    v.enlace_cerrado = texto_etiqueta(TXT_ENLACE_CERRADO);
    v.enlace_no_abierto = texto_etiqueta(TXT_ENLACE_NO_ABIERTO);
    v.baudios = minuscula_inicial(texto_etiqueta(TXT_BAUDIOS));
    v.motivos = motivos_apertura();
    return v;
}

// The PC's local time with milliseconds: "13:45:07.123".
std::string hora_con_milisegundos() {
    const auto ahora = std::chrono::system_clock::now();
    const std::time_t segundos = std::chrono::system_clock::to_time_t(ahora);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(ahora.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&segundos, &local);
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(ms));
    return texto;
}

std::string palabra_sentido(SucesoEnlace suceso) {
    switch (suceso) {
    case SucesoEnlace::Enviada:
    case SucesoEnlace::NoEnviada:
        return texto_etiqueta(TXT_TRAMA_ENVIADA);
    case SucesoEnlace::Recibida:
        return texto_etiqueta(TXT_TRAMA_RECIBIDA);
    case SucesoEnlace::Descartada:
        return texto_etiqueta(TXT_TRAMA_DESCARTADA);
    case SucesoEnlace::SinRespuesta:
    case SucesoEnlace::Desconexion:
    case SucesoEnlace::Abierto:
    case SucesoEnlace::Cerrado:
    case SucesoEnlace::NoAbierto:
        break;
    }
    return "";
}

// Pads the direction so that the bytes line up (the list is in a fixed font).
std::string columna_sentido(const std::string& palabra) {
    std::size_t ancho = 0;
    for (int k : {TXT_TRAMA_ENVIADA, TXT_TRAMA_RECIBIDA, TXT_TRAMA_DESCARTADA})
        ancho = std::max(ancho, texto_etiqueta(k).size());
    return palabra + std::string(ancho - std::min(ancho, palabra.size()), ' ');
}

bool pasa_filtro(const Linea& l) {
    // They frame the traffic, whatever part of it is looked at.
    if (l.del_enlace) return true;
    int sentido = SENTIDO_TODOS, funcion = FUNCION_TODAS;
    GetCtrlVal(panel_monitor, MONITOR_DIRECTION, sentido);
    GetCtrlVal(panel_monitor, MONITOR_FUNCTION, funcion);
    if (sentido == SENTIDO_ENVIADAS && !l.enviada) return false;
    if (sentido == SENTIDO_RECIBIDAS && l.enviada) return false;
    return funcion == FUNCION_TODAS || l.funcion == funcion;
}

// Lists every kept line the filter lets through, as the values are shown.
void mostrar_lineas() {
    ClearListCtrl(panel_monitor, MONITOR_LIST);
    for (const Linea& l : monitor_abierto.lineas)
        if (pasa_filtro(l))
            InsertListItem(panel_monitor, MONITOR_LIST, -1, l.mostrada(monitor_abierto.hex), 0);
}

void guardar_linea(Linea linea) {
    const bool visible = !monitor_abierto.pausado && pasa_filtro(linea);
    if (monitor_abierto.lineas.size() >= MAX_LINEAS_MONITOR) {
        // The oldest line listed is the oldest kept that the filter lets through.
        if (!monitor_abierto.pausado && pasa_filtro(monitor_abierto.lineas.front()))
            DeleteListItem(panel_monitor, MONITOR_LIST, 0, 1);
        monitor_abierto.lineas.pop_front();
    }
    if (visible)
        InsertListItem(panel_monitor, MONITOR_LIST, -1, linea.mostrada(monitor_abierto.hex), 0);
    monitor_abierto.lineas.push_back(std::move(linea));
}

// The link's observer while the window is open.
void anotar(const AvisoEnlace& aviso) {
    const bool peticion =
        aviso.suceso == SucesoEnlace::Enviada || aviso.suceso == SucesoEnlace::NoEnviada;
    Linea linea;
    linea.enviada = peticion;
    linea.funcion = aviso.bytes.empty()
                        ? funcion_trama(monitor_abierto.entramado, monitor_abierto.peticion)
                        : funcion_trama(aviso.entramado, aviso.bytes);
    // A reply is read against the request sent before it, in the same framing.
    const std::span<const uint8_t> previa = monitor_abierto.entramado == aviso.entramado
                                                ? std::span<const uint8_t>(monitor_abierto.peticion)
                                                : std::span<const uint8_t>();
    linea.del_enlace = aviso.suceso == SucesoEnlace::Abierto ||
                       aviso.suceso == SucesoEnlace::Cerrado ||
                       aviso.suceso == SucesoEnlace::NoAbierto;
    const std::string bytes = hex_trama(aviso.bytes);
    const std::string principio = hora_con_milisegundos() + "  " +
                                  columna_sentido(palabra_sentido(aviso.suceso)) + "  " +
                                  (bytes.empty() ? "" : bytes + "   ");
    const Vocabulario& v = monitor_abierto.vocabulario;
    const std::string decimal = describir_aviso(aviso, previa, v, Base::Decimal);
    const std::string hex = describir_aviso(aviso, previa, v, Base::Hex);
    linea.texto = principio + decimal;
    if (hex != decimal) linea.texto_hex = principio + hex;
    if (peticion) {
        monitor_abierto.peticion.assign(aviso.bytes.begin(), aviso.bytes.end());
        monitor_abierto.entramado = aviso.entramado;
    }
    guardar_linea(std::move(linea));
}

// Rebuilds a ring's items in the language in use, keeping its choice.
void rellenar_anillo(int control, const std::vector<std::pair<std::string, int>>& elementos) {
    int elegido = 0;
    const bool habia = GetCtrlVal(panel_monitor, control, elegido) == 0;
    ClearListCtrl(panel_monitor, control);
    for (const auto& [texto, valor] : elementos)
        InsertListItem(panel_monitor, control, -1, texto, valor);
    if (habia) SetCtrlVal(panel_monitor, control, elegido);
}

// Pause halts the list; Resume starts it again, so it is no halting press.
void rotular_pausa() {
    const bool pausado = monitor_abierto.pausado;
    SetCtrlAttribute(panel_monitor, MONITOR_PAUSE, ATTR_LABEL_TEXT,
                     texto_boton(pausado ? TXT_CONTINUAR : TXT_PAUSA));
    SetCtrlAttribute(panel_monitor, MONITOR_PAUSE, ATTR_HALTS, pausado ? 0 : 1);
}

void cerrar_monitor() {
    observador_enlace = nullptr;
    DiscardPanel(panel_monitor);
    panel_monitor = 0;
    monitor_abierto = EstadoMonitor{};
}

} // namespace

void rotular_monitor() {
    if (panel_monitor <= 0) return;
    monitor_abierto.vocabulario = vocabulario_actual();
    SetPanelAttribute(panel_monitor, ATTR_TITLE, texto_etiqueta(TXT_MONITOR_TRAFICO));
    SetCtrlAttribute(panel_monitor, MONITOR_DIRECTION, ATTR_LABEL_TEXT,
                     texto_etiqueta(TXT_SENTIDO));
    SetCtrlAttribute(panel_monitor, MONITOR_FUNCTION, ATTR_LABEL_TEXT, texto_etiqueta(TXT_FUNCION));
    SetCtrlAttribute(panel_monitor, MONITOR_LIST, ATTR_LABEL_TEXT, texto_etiqueta(TXT_TRAMAS));
    SetCtrlAttribute(panel_monitor, MONITOR_CLEAR, ATTR_LABEL_TEXT, texto_boton(TXT_BORRAR_LISTA));
    SetCtrlAttribute(panel_monitor, MONITOR_SAVE, ATTR_LABEL_TEXT, texto_boton(TXT_GUARDAR));
    SetCtrlAttribute(panel_monitor, MONITOR_CLOSE, ATTR_LABEL_TEXT, texto_boton(TXT_CERRAR));
    // A switch that says the same in both positions: pressed in, it is on.
    for (int atributo : {ATTR_LABEL_TEXT, ATTR_ON_TEXT, ATTR_OFF_TEXT})
        SetCtrlAttribute(panel_monitor, MONITOR_HEX, atributo, texto_etiqueta(TXT_VALORES_HEX));
    rotular_pausa();
    rellenar_anillo(MONITOR_DIRECTION, {{texto_etiqueta(TXT_TODOS), SENTIDO_TODOS},
                                        {texto_etiqueta(TXT_ENVIADAS), SENTIDO_ENVIADAS},
                                        {texto_etiqueta(TXT_RECIBIDAS), SENTIDO_RECIBIDAS}});
    // Function names are the Modbus standard's, in every language.
    std::vector<std::pair<std::string, int>> funciones = {
        {texto_etiqueta(TXT_TODOS), FUNCION_TODAS}};
    for (int f : FUNCIONES)
        funciones.emplace_back(nombre_funcion(f) + " (" + std::to_string(f) + ')', f);
    rellenar_anillo(MONITOR_FUNCTION, funciones);
}

void monitor_trafico(int, int, void*, int) {
    // Open already: it comes to the front.
    if (panel_monitor > 0) {
        DisplayPanel(panel_monitor);
        return;
    }
    const int p = LoadPanel(0, "plova.uir", MONITOR);
    if (p < 0) return;
    panel_monitor = p;
    monitor_abierto = EstadoMonitor{};
    rotular_monitor();
    DisplayPanel(p);
    observador_enlace = anotar;
}

int monitor_cerrar(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    cerrar_monitor();
    return 0;
}

int monitor_pausa(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    monitor_abierto.pausado = !monitor_abierto.pausado;
    rotular_pausa();
    if (!monitor_abierto.pausado) mostrar_lineas();
    return 0;
}

int monitor_borrar(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    monitor_abierto.lineas.clear();
    ClearListCtrl(panel_monitor, MONITOR_LIST);
    return 0;
}

int monitor_hex(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int hex = 0;
    GetCtrlVal(panel_monitor, MONITOR_HEX, hex);
    monitor_abierto.hex = hex != 0;
    mostrar_lineas(); // as a new filter does
    return 0;
}

int monitor_filtro(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    mostrar_lineas();
    return 0;
}

int monitor_guardar(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    const std::tm t = platform::localNow();
    char nombre[64];
    std::snprintf(nombre, sizeof nombre, "plova-traffic-%04d%02d%02d-%02d%02d%02d.txt",
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string ruta;
    if (FileSelectPopup("", nombre, texto_etiqueta(TXT_FILTRO_TEXTO), texto_etiqueta(TXT_GUARDAR),
                        true, ruta) != 1)
        return 0;
    // The window may have been closed while the dialog was up.
    if (panel_monitor <= 0) return 0;
    std::string contenido;
    for (const Linea& l : monitor_abierto.lineas)
        if (pasa_filtro(l)) contenido += l.mostrada(monitor_abierto.hex) + '\n';
    guardar_fichero_elegido(ruta, contenido);
    return 0;
}
