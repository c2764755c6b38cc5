// Start-up, the exit question and the information popup.
#include "app/nucleo/arranque.h"
#include "app/callbacks.h"
#include "app/nucleo/anillo_puertos.h"
#include "app/nucleo/conexion.h"
#include "app/nucleo/enlace.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/util.h"
#include "plova_version.h"
#include "settings/ajustes.h"

#include <string>

namespace {

constexpr const char* RECURSOS = "plova.uir";

constexpr int LONGITUD_IDENTIDAD = 3;
constexpr int BOTON_PRIMERO = 1;
constexpr int BOTON_SEGUNDO = 2;

// Port and baud rate as this copy started with them (after the defaults).
// The exit stores only what changed since: another copy of the program may
// have stored its own choice meanwhile, and an unchanged value must not
// undo it.
int puerto_inicial = 0;
int velocidad_inicial = 0;

// The stored language is text read through the integer reader: its first
// character lands in the low byte. Anything but 1 or 2 means language 1.
int numero_idioma(int leido) {
    const int numero = (leido & 0xFF) - '0';
    return numero == 1 || numero == 2 ? numero : 1;
}

// Asks for the device identity. False when the operator cancels.
bool pedir_identidad() {
    const std::string mensaje = texto_etiqueta(TXT_INTRODUZCA) + " " +
                                texto_etiqueta(TXT_IDENTIDAD) + "\n0 Broadcast " +
                                texto_etiqueta(TXT_DIFUSION);
    // Enter alone addresses the device remembered (device 1 when none is)
    // rather than every device at once.
    std::string respuesta = std::to_string(identidad_recordada());
    const int boton = GenericMessagePopup(texto_etiqueta(TXT_IDENTIDAD), mensaje, "Ok",
                                          texto_etiqueta(TXT_CANCELAR), "", &respuesta,
                                          LONGITUD_IDENTIDAD, BOTON_PRIMERO);
    if (boton == BOTON_SEGUNDO) return false;
    identidad = platform::scanDecimal(respuesta);
    return true;
}

} // namespace

// Labels of the main panel that come from the text table.
void rotular_panel_principal() {
    SetCtrlAttribute(panel_principal, MAIN_CONFIG, ATTR_LABEL_TEXT, texto_boton(TXT_CONFIGURACION));
    SetCtrlAttribute(panel_principal, MAIN_READINGS, ATTR_LABEL_TEXT, texto_boton(TXT_LECTURAS));
    SetCtrlAttribute(panel_principal, MAIN_PORT, ATTR_LABEL_TEXT, texto_etiqueta(TXT_PUERTO));
    SetCtrlAttribute(panel_principal, MAIN_ID, ATTR_LABEL_TEXT, texto_etiqueta(TXT_IDENTIDAD));
    SetCtrlAttribute(panel_principal, MAIN_BAUD, ATTR_LABEL_TEXT, texto_etiqueta(TXT_BAUDIOS));
    SetCtrlVal(panel_principal, MAIN_STATE, texto_etiqueta(TXT_ESTADO));
    SetCtrlAttribute(panel_principal, MAIN_TARIFF, ATTR_LABEL_TEXT, texto_boton(TXT_TARIFAS));
    SetCtrlAttribute(panel_principal, MAIN_IP, ATTR_LABEL_TEXT, texto_etiqueta(TXT_DIRECCION_IP));
    SetCtrlAttribute(panel_principal, MAIN_TCP_PORT, ATTR_LABEL_TEXT,
                     texto_etiqueta(TXT_PUERTO_TCP));
    rotular_conexion(panel_principal);
    SetCtrlAttribute(panel_principal, MAIN_EXIT, ATTR_LABEL_TEXT, texto_boton(TXT_SALIR));
}

void avisar_ajustes_no_guardados(int mensaje) {
    MessagePopup(texto_etiqueta(TXT_ERROR),
                 texto_etiqueta(mensaje) + "\n" + platform::registryFile());
}

void nombrar_menus() {
    SetMenuBarAttribute(menu, MENUBAR_LANGUAGE, ATTR_MENU_NAME, texto_boton(TXT_IDIOMA));
    SetMenuBarAttribute(menu, MENUBAR_INFO, ATTR_MENU_NAME, texto_boton(TXT_INFORMACION));
    SetMenuBarAttribute(menu, MENUBAR_TOOLS, ATTR_MENU_NAME, texto_boton(TXT_HERRAMIENTAS));
    SetMenuBarAttribute(menu, MENUBAR_TOOLS_MONITOR, ATTR_MENU_NAME,
                        texto_boton(TXT_MONITOR_TRAFICO));
    SetMenuBarAttribute(menu, MENUBAR_TOOLS_FIND, ATTR_MENU_NAME,
                        texto_boton(TXT_BUSCAR_EQUIPOS_MENU));
    SetMenuBarAttribute(menu, MENUBAR_TOOLS_PORTS, ATTR_MENU_NAME,
                        texto_boton(TXT_MENU_PUERTOS_SERIE));
}

int plova_main(int argc, char** argv) {
    if (InitCVIRTE(argc, argv) == 0) return -1;
    registrar_callbacks();

    int idioma_leido = 0;
    Veko_GEN_Leer_int_REG(SECCION_RECUERDA, VALOR_PUERTO, &Puerto);
    Veko_GEN_Leer_int_REG(SECCION_RECUERDA, VALOR_BAUDIOS, &velocidad);
    Veko_GEN_Leer_int_REG(SECCION_IDIOMA, VALOR_IDIOMA, &idioma_leido);
    int idioma = numero_idioma(idioma_leido);

    auto tabla = Veko_AsignarIdioma();
    if (!tabla) return -1;
    // A language chosen in the dialog is the one the texts are in: the menu
    // marks it, not the stored value read before the dialog replaced it (as
    // for a stored one, a language past the second marks the first).
    if (tabla->idioma_elegido > 0) idioma = tabla->idioma_elegido == 2 ? 2 : 1;
    etiqueta = std::move(*tabla);

    if (!pedir_identidad()) return 0;

    // The main panel is built once the identity is known, not before the
    // prompt: building it is a good part of start-up, and the prompt is
    // the first thing the operator sees.
    panel_principal = LoadPanel(0, RECURSOS, MAIN);
    if (panel_principal < 0) {
        // Fixed wording, as the language file's own messages: what failed is
        // the installation, and the reason is on standard error.
        std::string dir;
        GetProjectDir(dir);
        MessagePopup("Error", "The panels cannot be loaded from : " + dir + "/" + RECURSOS);
        panel_principal = 0;
        return -1;
    }
    DisplayPanel(panel_principal);
    menu_principal = LoadMenuBar(panel_principal, RECURSOS, MENUBAR);

    if (Puerto == 0) Puerto = 1;
    if (!velocidad_del_enlace(velocidad)) velocidad = 9600;
    puerto_inicial = Puerto;
    velocidad_inicial = velocidad;
    // A stored port the ring does not list still gets its entry: the ring
    // always shows what the link opens (rotular_anillo_puertos).
    rotular_anillo_puertos(panel_principal);
    SetCtrlVal(panel_principal, MAIN_BAUD, velocidad);
    cargar_conexion(panel_principal);
    atenuar_segun_puerto(panel_principal);

    rotular_panel_principal();
    aplicar_visibilidad_tarifa();

    menu = GetPanelMenuBar(panel_principal);
    SetMenuBarAttribute(menu, MENUBAR_LANGUAGE_1, ATTR_CHECKED, idioma == 1 ? 1 : 0);
    SetMenuBarAttribute(menu, MENUBAR_LANGUAGE_2, ATTR_CHECKED, idioma == 2 ? 1 : 0);
    nombrar_menus();

    RunUserInterface();
    return 0;
}

int salida_general(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    const int boton = GenericMessagePopup(
        texto_etiqueta(TXT_FINAL), texto_etiqueta(TXT_SEGURO_FINALIZAR),
        texto_etiqueta(TXT_CONFIRMAR), texto_etiqueta(TXT_CANCELAR), "", nullptr, 0, BOTON_PRIMERO);
    if (boton != BOTON_PRIMERO) return 0;
    // After a refused port the baud rate is not tried: the pair stays as
    // stored before, as the notice says, and a stuck lock is not waited for
    // twice. The operator is told once, and the exit goes on.
    int guardado = 0;
    if (Puerto != puerto_inicial)
        guardado = Veko_GEN_Escribir_int_REG(SECCION_RECUERDA, VALOR_PUERTO, Puerto);
    if (guardado >= 0 && velocidad != velocidad_inicial)
        guardado = Veko_GEN_Escribir_int_REG(SECCION_RECUERDA, VALOR_BAUDIOS, velocidad);
    if (guardado < 0) avisar_ajustes_no_guardados(TXT_PUERTO_NO_GUARDADO);
    if (guardado >= 0 && guardar_conexion(panel_principal) < 0)
        avisar_ajustes_no_guardados(TXT_CONEXION_NO_GUARDADA);
    DiscardPanel(panel_principal);
    panel_principal = 0;
    QuitUserInterface(0);
    return 0;
}

void informacion(int, int, void*, int panel) {
    panel_informacion = LoadPanel(panel, RECURSOS, INFO);
    if (panel_informacion < 0) return;
    SetCtrlVal(panel_informacion, INFO_VERSION, std::string("v ") + PLOVA_VERSION);
    InstallPopup(panel_informacion);
}

int salida_informacion(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    DiscardPanel(panel_informacion);
    return 0;
}
