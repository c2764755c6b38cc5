// The progress panel of the whole-calendar operations, and the results panel
// that shows what they found.
#include "app/herramientas/progreso.h"

#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "platform/ui.h"

#include <algorithm>

int panel_resultados = 0;

// Clamped to at least 1 so hecho() never divides by zero: a total of 0 becomes 1, and its first
// step shows 100.
Progreso::Progreso(int total) : total_(std::max(total, 1)) {
    panel_ = LoadPanel(0, "plova.uir", PROGRESS);
    // Without its panel the operation still runs; it only cannot be cancelled.
    if (panel_ < 0) return;
    SetPanelAttribute(panel_, ATTR_TITLE, texto_etiqueta(TXT_PROGRESO));
    SetCtrlAttribute(panel_, PROGRESS_CANCEL, ATTR_LABEL_TEXT, texto_boton(TXT_CANCELAR));
    SetCtrlVal(panel_, PROGRESS_BAR, 0);
    InstallPopup(panel_);
}

Progreso::~Progreso() {
    cerrar();
}

// Setting the handle to 0 makes a second call, such as the destructor's after an explicit
// cerrar(), discard nothing.
void Progreso::cerrar() {
    // A Cancel still held goes with the panel.
    if (panel_ > 0) DiscardPanel(panel_);
    panel_ = 0;
}

bool Progreso::seguir(const std::string& paso) {
    // Once cancelled it stays so, and later calls return false without looking at the panel.
    if (cancelado_ || cancelado_ahora()) return false;
    if (panel_ > 0) SetCtrlVal(panel_, PROGRESS_STEP, paso);
    return true;
}

void Progreso::hecho() {
    ++hechos_;
    // Integer percent, with steps past the total held at 100: 3 of 8 done gives 300 / 8 = 37.
    if (panel_ > 0) SetCtrlVal(panel_, PROGRESS_BAR, 100 * std::min(hechos_, total_) / total_);
}

bool Progreso::cancelado_ahora() {
    // With no panel only an earlier cancel is reported.
    if (panel_ > 0 && OperatorPressPending(panel_)) cancelado_ = true;
    return cancelado_;
}

void avisar_cancelado(const Progreso& p, const std::string& que_queda) {
    MessagePopup(texto_etiqueta(TXT_CANCELADO), texto_etiqueta(TXT_PASOS_HECHOS) + ": " +
                                                    std::to_string(p.hechos()) + " / " +
                                                    std::to_string(p.total()) + "\n" + que_queda);
}

void mostrar_resultados(const std::string& titulo, const std::string& texto, bool con_csv) {
    // Only one results panel exists at a time: the one shown is discarded before the new one
    // loads.
    if (panel_resultados > 0) DiscardPanel(panel_resultados);
    panel_resultados = LoadPanel(0, "plova.uir", RESULTS);
    if (panel_resultados < 0) {
        // The findings are not lost for want of their panel.
        panel_resultados = 0;
        MessagePopup(titulo, texto);
        return;
    }
    const int p = panel_resultados;
    SetPanelAttribute(p, ATTR_TITLE, titulo);
    SetCtrlVal(p, RESULTS_TEXT, texto);
    SetCtrlAttribute(p, RESULTS_SAVE_CSV, ATTR_LABEL_TEXT, texto_boton(TXT_GUARDAR_CSV));
    SetCtrlAttribute(p, RESULTS_SAVE_CSV, ATTR_VISIBLE, con_csv ? 1 : 0);
    SetCtrlAttribute(p, RESULTS_CLOSE, ATTR_LABEL_TEXT, texto_boton(TXT_CERRAR));
    InstallPopup(p);
}

int cerrar_resultados(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (panel_resultados > 0) DiscardPanel(panel_resultados);
    panel_resultados = 0;
    return 0;
}
