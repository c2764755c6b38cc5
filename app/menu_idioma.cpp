// Language menu: switches between languages 1 and 2 while the program runs.
#include "app/callbacks.h"
#include "app/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "settings/ajustes.h"

#include <string>

namespace {

// Texts by their number in the text table.
constexpr int TXT_CONFIGURACION = 1;
constexpr int TXT_LECTURAS = 2;
constexpr int TXT_IDENTIDAD = 7;
constexpr int TXT_PUERTO = 17;
constexpr int TXT_INFORMACION = 18;
constexpr int TXT_TARIFAS = 92;
constexpr int TXT_BAUDIOS = 225;
constexpr int TXT_ESTADO = 300;
constexpr int TXT_IDIOMA = 341;

// Relabels the main panel's controls and its language and information menus from the current
// etiqueta table, all through texto_etiqueta. It must run after etiqueta is replaced, or the old
// language stays on screen.
void rotular_panel_principal() {
    SetCtrlAttribute(panel_principal, MAIN_CONFIG, ATTR_LABEL_TEXT,
                     texto_etiqueta(TXT_CONFIGURACION));
    SetCtrlAttribute(panel_principal, MAIN_READINGS, ATTR_LABEL_TEXT, texto_etiqueta(TXT_LECTURAS));
    SetCtrlAttribute(panel_principal, MAIN_TARIFF, ATTR_LABEL_TEXT, texto_etiqueta(TXT_TARIFAS));
    SetCtrlAttribute(panel_principal, MAIN_PORT, ATTR_LABEL_TEXT, texto_etiqueta(TXT_PUERTO));
    SetCtrlAttribute(panel_principal, MAIN_ID, ATTR_LABEL_TEXT, texto_etiqueta(TXT_IDENTIDAD));
    SetCtrlAttribute(panel_principal, MAIN_BAUD, ATTR_LABEL_TEXT, texto_etiqueta(TXT_BAUDIOS));
    SetCtrlVal(panel_principal, MAIN_STATE, texto_etiqueta(TXT_ESTADO));
    SetMenuBarAttribute(menu, MENUBAR_LANGUAGE, ATTR_MENU_NAME, texto_etiqueta(TXT_IDIOMA));
    SetMenuBarAttribute(menu, MENUBAR_INFO, ATTR_MENU_NAME, texto_etiqueta(TXT_INFORMACION));
}

} // namespace

// Menu callback for the two language items. Any other item returns before anything is stored or
// checked. The two check marks are always set opposite, so exactly one of them is checked.
void idioma(int, int menuItem, void*, int) {
    int numero = 0;
    if (menuItem == MENUBAR_LANGUAGE_1) {
        numero = 1;
        SetMenuBarAttribute(menu, MENUBAR_LANGUAGE_1, ATTR_CHECKED, 1);
        SetMenuBarAttribute(menu, MENUBAR_LANGUAGE_2, ATTR_CHECKED, 0);
    } else if (menuItem == MENUBAR_LANGUAGE_2) {
        numero = 2;
        SetMenuBarAttribute(menu, MENUBAR_LANGUAGE_1, ATTR_CHECKED, 0);
        SetMenuBarAttribute(menu, MENUBAR_LANGUAGE_2, ATTR_CHECKED, 1);
    } else {
        return;
    }
    // The number is stored as text before the table is loaded, so it is written even when loading
    // then fails. The result of the write is not looked at.
    WT_RegWriteString(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA,
                      std::to_string(numero));

    // On failure the old table and labels stay: the operator has been told why.
    auto tabla = Veko_AsignarIdioma();
    if (!tabla) return;
    // The table is replaced only once Veko_AsignarIdioma has yielded one. The labels are then
    // redrawn from it, since they read etiqueta.
    etiqueta = std::move(*tabla);
    rotular_panel_principal();
}
