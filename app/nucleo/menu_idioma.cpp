// Language menu: switches between languages 1 and 2 while the program runs.
#include "app/callbacks.h"
#include "app/herramientas/buscar_equipos.h"
#include "app/herramientas/monitor.h"
#include "app/herramientas/puertos_serie.h"
#include "app/nucleo/arranque.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "platform/ui.h"
#include "settings/ajustes.h"

#include <string>

void idioma(int, int menuItem, void*, int) {
    int marca1 = 0, marca2 = 0;
    GetMenuBarAttribute(menu, MENUBAR_LANGUAGE_1, ATTR_CHECKED, marca1);
    GetMenuBarAttribute(menu, MENUBAR_LANGUAGE_2, ATTR_CHECKED, marca2);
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
    // The table is rebuilt from the stored choice: one that could not be
    // stored changes nothing, and the marks go back to the language in use.
    if (guardar_idioma_elegido(numero) < 0) {
        SetMenuBarAttribute(menu, MENUBAR_LANGUAGE_1, ATTR_CHECKED, marca1);
        SetMenuBarAttribute(menu, MENUBAR_LANGUAGE_2, ATTR_CHECKED, marca2);
        avisar_ajustes_no_guardados(TXT_IDIOMA_MENU_NO_GUARDADO);
        return;
    }

    // On failure the old table and labels stay: the operator has been told why.
    auto tabla = Veko_AsignarIdioma();
    if (!tabla) return;
    etiqueta = std::move(*tabla);
    rotular_panel_principal();
    nombrar_menus();
    rotular_monitor();
    rotular_puertos_serie();
    rotular_busqueda();
}
