// The language dialog: a small panel built at run time (the resource file's
// texts may not be readable yet), answered in a nested event loop.
#include "i18n/dialogo_idioma.h"

#include "i18n/fichero_idiomas.h"
#include "platform/ui.h"

#include <algorithm>
#include <string>
#include <vector>

int LANGDLG = 0;
int LANGDLG_RING = 0;
int LANGDLG_OK = 0;
int LANGDLG_QUIT = 0;

namespace {

// Fixed texts: the text table may not exist yet.
constexpr const char* TITULO = "Idioma / Language";
constexpr int ALTO = 120;
constexpr int ANCHO = 220;
constexpr int CENTRADO = -1; // a negative position centres the panel on the screen

constexpr int ANCHO_ANILLO = 150;
constexpr int ANCHO_BOTON = 75;

// Same answer as Quit: the operator chose no language.
constexpr int SIN_IDIOMA = -1;

void descartar_dialogo(int panel) {
    DiscardPanel(panel);
    LANGDLG = LANGDLG_RING = LANGDLG_OK = LANGDLG_QUIT = 0;
}

void crear_dialogo() {
    LANGDLG = NewPanel(0, TITULO, CENTRADO, CENTRADO, ALTO, ANCHO);
    if (LANGDLG < 0) return;
    LANGDLG_RING = NewCtrl(LANGDLG, CTRL_RING, "", 25, 35);
    LANGDLG_OK = NewCtrl(LANGDLG, CTRL_SQUARE_COMMAND_BUTTON, "OK", 80, 25);
    LANGDLG_QUIT = NewCtrl(LANGDLG, CTRL_SQUARE_COMMAND_BUTTON, "Quit", 80, 120);
    SetCtrlAttribute(LANGDLG, LANGDLG_OK, ATTR_CALLBACK_FUNCTION_POINTER, AceptarIdioma);
    SetCtrlAttribute(LANGDLG, LANGDLG_QUIT, ATTR_CALLBACK_FUNCTION_POINTER, Salir_de_Instalacion);
    SetCtrlAttribute(LANGDLG, LANGDLG_RING, ATTR_WIDTH, ANCHO_ANILLO);
    SetCtrlAttribute(LANGDLG, LANGDLG_OK, ATTR_WIDTH, ANCHO_BOTON);
    SetCtrlAttribute(LANGDLG, LANGDLG_QUIT, ATTR_WIDTH, ANCHO_BOTON);
    SetPanelAttribute(LANGDLG, ATTR_LOOKS_600, 0);
    SetPanelAttribute(LANGDLG, ATTR_LOOKS_599, 0);
    SetPanelAttribute(LANGDLG, ATTR_LOOKS_601, 0);
    SetCtrlAttribute(LANGDLG, LANGDLG_RING, ATTR_LOOKS_700, 0);
    // Return answers with the language shown, wherever the focus is.
    SetPanelAttribute(LANGDLG, ATTR_DEFAULT_BUTTON, LANGDLG_OK);
}

} // namespace

int Veko_SeleccionarIdioma(int* idioma) {
    std::vector<std::string> nombres;
    Veko_ObtenerIdiomas(nombres);
    int numero = 0;
    Veko_NumeroDeIdiomas(&numero);

    crear_dialogo();
    if (LANGDLG < 0) {
        // Without the dialog nobody can choose: as if the operator had quit.
        LANGDLG = 0;
        if (idioma) *idioma = SIN_IDIOMA;
        return SIN_IDIOMA;
    }
    DisplayPanel(LANGDLG);
    // Only the names read are listed (at most 20), however many sections there are.
    const int items = std::min(numero, static_cast<int>(nombres.size()));
    for (int k = 0; k < items; ++k)
        InsertListItem(LANGDLG, LANGDLG_RING, -1, nombres[static_cast<std::size_t>(k)], k + 1);
    // Shown modal: while it waits for an answer, nothing else may end or
    // re-enter the loop it runs (the exit question, the language menu again).
    InstallPopup(LANGDLG);

    const int respuesta = RunUserInterface();
    // The loop may have been ended from elsewhere with the dialog still up.
    if (LANGDLG > 0) descartar_dialogo(LANGDLG);
    if (idioma) *idioma = respuesta;
    return respuesta;
}

int AceptarIdioma(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int valor = SIN_IDIOMA;
    int items = 0;
    // An empty ring (a language file without sections) offers nothing to accept.
    if (GetNumListItems(panel, LANGDLG_RING, items) == 0 && items > 0)
        GetCtrlVal(panel, LANGDLG_RING, valor);
    descartar_dialogo(panel);
    QuitUserInterface(valor);
    return 0;
}

int Salir_de_Instalacion(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    descartar_dialogo(panel);
    QuitUserInterface(SIN_IDIOMA);
    return 0;
}
