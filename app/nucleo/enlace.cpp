#include "app/nucleo/enlace.h"

#include "app/callbacks.h"
#include "app/nucleo/conexion.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/ui.h"

#include <algorithm>
#include <iterator>
#include <utility>

int abierto = 0;
std::string IP;
int TCP_Puerto = -1;

namespace {

constexpr int VELOCIDADES_ENLACE[] = {1200, 2400, 4800, 9600};

// The feature buttons, in the order they are enabled and dimmed.
constexpr int BOTONES_FUNCION[] = {MAIN_CONFIG, MAIN_READINGS, MAIN_TARIFF};

void atenuar_funciones(int panel, int atenuado) {
    for (int boton : BOTONES_FUNCION)
        SetCtrlAttribute(panel, boton, ATTR_DIMMED, atenuado);
}

void abrir(int panel) {
    GetCtrlVal(panel, MAIN_IP, IP);
    GetCtrlVal(panel, MAIN_TCP_PORT, TCP_Puerto);
    // The connection takes a 16-bit port; var_TCP_Puerto keeps what was typed.
    const int puerto_tcp = static_cast<int>(static_cast<unsigned>(TCP_Puerto) & 0xFFFFu);
    // The framing goes with the endpoint; a COM port ignores it.
    var_Entramado_TCP = entramado_elegido(panel);
    platform::OpenFailure motivo;
    if (Veko_Abrir_Puerto(Puerto, velocidad, BITS_DATOS, PARIDAD_PAR, BITS_PARADA, puerto_tcp, IP,
                          &motivo) < 0) {
        // The first line is the one operators know, in every language; the
        // second says what was opened and why it failed, in theirs.
        MessagePopup("Error", "No se ha podido abrir el puerto\n" +
                                  describir_fallo_apertura(motivo, motivos_apertura()));
        return;
    }
    // Every number that opened the TCP link (99 and above, or negative) uses
    // its endpoint; otherwise its exchanges would have no address to go to.
    if (!es_puerto_serie(Puerto)) {
        SetTCPIP(IP, TCP_Puerto);
        recordar_extremo_usado(panel, IP, TCP_Puerto, var_Entramado_TCP);
    } else {
        SetTCPIP("", -1);
    }
    abierto = 1;
    SetCtrlAttribute(panel, MAIN_LINK, ATTR_LABEL_TEXT, "&ON");
    atenuar_funciones(panel, 0);
}

void cerrar(int panel) {
    Veko_Cerrar_Puerto(Puerto);
    abierto = 0;
    SetCtrlAttribute(panel, MAIN_LINK, ATTR_LABEL_TEXT, "&OFF");
    atenuar_funciones(panel, 1);
}

} // namespace

MotivosApertura motivos_apertura() {
    using platform::OpenFailureKind;
    const std::pair<OpenFailureKind, int> textos[] = {
        {OpenFailureKind::NoSuchDevice, TXT_MOTIVO_NO_EXISTE},
        {OpenFailureKind::PermissionDenied, TXT_MOTIVO_PERMISO},
        {OpenFailureKind::InUse, TXT_MOTIVO_EN_USO},
        {OpenFailureKind::SettingsRefused, TXT_MOTIVO_AJUSTES},
        {OpenFailureKind::InvalidArgument, TXT_MOTIVO_NO_VALIDO},
        {OpenFailureKind::ConnectionRefused, TXT_MOTIVO_RECHAZADA},
        {OpenFailureKind::HostNotFound, TXT_MOTIVO_DESCONOCIDA},
        {OpenFailureKind::NoRoute, TXT_MOTIVO_SIN_RUTA},
        {OpenFailureKind::TimedOut, TXT_MOTIVO_TIEMPO},
        {OpenFailureKind::Unavailable, TXT_MOTIVO_MODULO},
        {OpenFailureKind::Other, TXT_MOTIVO_OTRO},
    };
    MotivosApertura motivos;
    // A failure of no known kind reads as the system's error it is.
    motivos.fill(texto_etiqueta(TXT_MOTIVO_OTRO));
    for (const auto& [tipo, texto] : textos)
        motivos[static_cast<size_t>(tipo)] = texto_etiqueta(texto);
    return motivos;
}

bool velocidad_del_enlace(int baudios) {
    return std::find(std::begin(VELOCIDADES_ENLACE), std::end(VELOCIDADES_ENLACE), baudios) !=
           std::end(VELOCIDADES_ENLACE);
}

void SetTCPIP(const std::string& ip, int puerto_tcp) {
    var_TCP_Puerto = puerto_tcp;
    var_IP = ip;
}

void atenuar_segun_puerto(int panel) {
    const int serie = es_puerto_serie(Puerto) ? 1 : 0;
    SetCtrlAttribute(panel, MAIN_BAUD, ATTR_DIMMED, 1 - serie);
    SetCtrlAttribute(panel, MAIN_IP, ATTR_DIMMED, serie);
    SetCtrlAttribute(panel, MAIN_TCP_PORT, ATTR_DIMMED, serie);
    atenuar_conexion(panel, serie);
}

int seleccionar_puerto(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    GetCtrlVal(panel, MAIN_PORT, Puerto);
    atenuar_segun_puerto(panel);
    return 0;
}

int seleccionar_baudios(int panel, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) GetCtrlVal(panel, MAIN_BAUD, velocidad);
    return 0;
}

int abrir_cerrar(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (abierto == 0)
        abrir(panel);
    else
        cerrar(panel);
    return 0;
}
