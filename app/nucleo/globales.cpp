/*
 * Holds the main module's shared state, its error popups and the switch between the main panel and
 * one feature panel. valor_a_enviar reads a control through leer_valor, which names the field in a
 * popup when no value can be read. abrir_panel_de_funcion keeps the loaded panel in panel_salidas,
 * and volver_al_panel_principal discards that panel and shows the main panel again.
 */
#include "app/nucleo/globales.h"

#include "app/nucleo/fallo_intercambio.h"

#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "platform/ui.h"

int identidad = 0;
int velocidad = 9600;
int panel_principal = 0;
int panel_salidas = 0;
int panel_informacion = 0;
int menu_principal = 0;
int menu = 0;
std::string texto;

// Returns the shared texto, so the next call overwrites it: "Baud" gives "Baud Ok".
const std::string& texto_ok(const std::string& palabra) {
    texto = palabra + " Ok";
    return texto;
}

void mostrar_error_sin_respuesta() {
    // The first line is the one operators know; the second says what
    // happened and where, from what the link recorded of the last exchange.
    const std::string detalle =
        explicar_fallo(ultimo_intercambio(), codigo_excepcion_modbus(), identidad, lugar_actual());
    // When explicar_fallo gives an empty text, as for Correcto, the popup keeps only its first
    // line.
    MessagePopup(texto_etiqueta(TXT_ERROR),
                 texto_etiqueta(TXT_SIN_RESPUESTA) + (detalle.empty() ? "" : "\n" + detalle));
}

void avisar_sin_valor(const std::string& nombre, int entrada) {
    MessagePopup(texto_etiqueta(TXT_ERROR), nombre + ": " + texto_etiqueta(entrada));
}

namespace {

template <typename T> bool leer_valor(int panel, int control, const std::string& nombre, T& valor) {
    // Reading into a local first leaves the caller's valor untouched when the read fails.
    T leido{};
    const int resultado = GetCtrlVal(panel, control, leido);
    if (resultado == 0) {
        valor = leido;
        return true;
    }
    // UIE_NOT_A_NUMBER gets the not-a-number text; any other nonzero code gets the no-value text.
    avisar_sin_valor(nombre, resultado == UIE_NOT_A_NUMBER ? TXT_NO_ES_NUMERO : TXT_SIN_VALOR);
    return false;
}

} // namespace

bool valor_a_enviar(int panel, int control, const std::string& nombre, int& valor) {
    return leer_valor(panel, control, nombre, valor);
}

bool valor_a_enviar(int panel, int control, const std::string& nombre, float& valor) {
    return leer_valor(panel, control, nombre, valor);
}

int abrir_panel_de_funcion(int recurso) {
    int id = 0;
    GetCtrlVal(panel_principal, MAIN_ID, id);
    // Only the low byte is kept, so 260 becomes 4; identidad changes even when the panel then
    // fails to load.
    identidad = id & 0xFF;

    HidePanel(panel_principal);
    const int p = LoadPanel(0, "plova.uir", recurso);
    if (p < 0) {
        DisplayPanel(panel_principal);
        return p;
    }
    panel_salidas = p;
    DisplayPanel(p);
    return p;
}

void volver_al_panel_principal() {
    // The handle is zeroed after the discard, and the tariff button's visibility is set again
    // before the main panel reappears.
    DiscardPanel(panel_salidas);
    panel_salidas = 0;
    aplicar_visibilidad_tarifa();
    DisplayPanel(panel_principal);
}
