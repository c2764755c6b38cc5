// The trend window (panel resource 8): one check box per measurement, in the
// colour of its trace, the span in minutes, and a strip chart with one value
// axis per unit, never narrower than that unit's least span. The cycles of
// the last hour (the longest span) are kept from the moment the measurement
// panel opens, so a quantity ticked later shows its past at once.
#include "app/herramientas/tendencia.h"

#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "platform/strip_chart.h"
#include "platform/ui.h"
#include "platform/util.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The longest span the window offers, in seconds.
constexpr long long SPAN_MAXIMO = 60 * 60;

// Ten colours told apart at a glance. A quantity keeps its colour, so its
// check box is the key to its trace; the quantities of one unit, which share
// an axis, never share a colour (none has more than five).
constexpr int COLORES[] = {0x1F77B4, 0xFF7F0E, 0x2CA02C, 0xD62728, 0x9467BD,
                           0x8C564B, 0xE377C2, 0x7F7F7F, 0xBCBD22, 0x17BECF};

// How little a value axis may span, so that a thousandth of noise on a
// steady value does not fill the chart. Measured quantities: at least 1 % of
// the value (2.3 V at 230 V, 0.5 Hz at 50 Hz), finer than any tolerance a
// technician checks them against, and at least a fixed span for a value
// near zero (a phase without load). Energy counters only rise: a fixed span
// alone, so that their rise over a few minutes still shows.
struct Escala {
    const char* unidad;
    double span;
    double fraccion;
};
constexpr Escala ESCALAS[] = {
    {"V", 1.0, 0.01}, {"A", 0.1, 0.01},  {"kW", 0.1, 0.01}, {"kvar", 0.1, 0.01},
    {"", 0.05, 0.01}, {"Hz", 0.1, 0.01}, {"kWh", 1.0, 0.0}, {"kvarh", 1.0, 0.0},
};

TraceStyle estilo(std::size_t i) {
    TraceStyle e;
    e.color = COLORES[i % std::size(COLORES)];
    for (const Escala& escala : ESCALAS)
        if (std::string_view(escala.unidad) == MAGNITUDES[i].unidad) {
            e.leastSpan = escala.span;
            e.leastShare = escala.fraccion;
        }
    return e;
}

struct Ciclo {
    long long segundos; // since the epoch
    ValoresCiclo valores;
};

std::deque<Ciclo> historial;
int panel_medidas = 0; // the measurement panel whose cycles are kept
int panel_tendencia = 0;
int grafico = 0;
std::vector<std::size_t> trazas; // the MAGNITUDES index of each trace drawn

long long ahora() {
    return platform::instantOf(platform::localNow()).epoch;
}

int minutos() {
    int n = 5;
    GetCtrlVal(panel_tendencia, TREND_MINUTES, n);
    return n > 0 ? n : 5;
}

void fijar_span() {
    const long long fin =
        historial.empty() ? ahora() : std::max(ahora(), historial.back().segundos);
    SetStripChartSpan(grafico, static_cast<double>(fin - 60LL * minutos()),
                      static_cast<double>(fin));
}

// Draws the ticked quantities anew from the cycles kept.
void dibujar() {
    ClearStripChart(grafico);
    trazas.clear();
    for (std::size_t i = 0; i < MAGNITUDES.size(); ++i) {
        int marcada = 0;
        GetCtrlVal(panel_tendencia, MAGNITUDES[i].interruptor, marcada);
        if (!marcada) continue;
        const int traza = AddStripChartTrace(grafico, nombre_magnitud(MAGNITUDES[i]),
                                             MAGNITUDES[i].unidad, estilo(i));
        if (traza < 0) continue;
        trazas.push_back(i);
        for (const Ciclo& c : historial)
            PlotStripChartPoint(grafico, traza, static_cast<double>(c.segundos),
                                static_cast<double>(c.valores[i]));
    }
    fijar_span();
}

void rotular(int p) {
    SetPanelAttribute(p, ATTR_TITLE, texto_etiqueta(TXT_TITULO_TENDENCIA));
    SetCtrlVal(p, TREND_NOTE, texto_etiqueta(TXT_NOTA_TENDENCIA));
    SetCtrlAttribute(p, TREND_MINUTES, ATTR_LABEL_TEXT, texto_etiqueta(TXT_ULTIMOS_MINUTOS));
    SetCtrlAttribute(p, TREND_CLOSE, ATTR_LABEL_TEXT, texto_boton(TXT_CERRAR));
    for (const Magnitud& m : MAGNITUDES)
        SetCtrlAttribute(p, m.interruptor, ATTR_LABEL_TEXT, nombre_magnitud(m));
}

void cerrar() {
    if (panel_tendencia > 0) DiscardPanel(panel_tendencia);
    panel_tendencia = 0;
    grafico = 0;
    trazas.clear();
}

// The cycles kept and the window belong to one measurement panel: a panel
// discarded some other way than by its exit control takes them along.
void seguir_panel() {
    if (panel_medidas == panel_salidas) return;
    cerrar();
    historial.clear();
    panel_medidas = panel_salidas;
}

} // namespace

void tendencia_ciclo(const std::tm& hora, const ValoresCiclo& valores) {
    seguir_panel();
    const long long segundos = platform::instantOf(hora).epoch;
    historial.push_back({segundos, valores});
    while (!historial.empty() && historial.front().segundos < segundos - SPAN_MAXIMO)
        historial.pop_front();
    if (grafico <= 0) return;
    for (std::size_t t = 0; t < trazas.size(); ++t)
        PlotStripChartPoint(grafico, static_cast<int>(t), static_cast<double>(segundos),
                            static_cast<double>(valores[trazas[t]]));
    fijar_span();
}

void terminar_tendencia() {
    cerrar();
    historial.clear();
    panel_medidas = 0;
}

int tendencia(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    seguir_panel();
    if (panel_tendencia > 0) {
        DisplayPanel(panel_tendencia);
        return 0;
    }
    const int p = LoadPanel(0, "plova.uir", TREND);
    if (p < 0) return -1;
    std::string motivo;
    const int g = NewStripChart(p, "trendChart", motivo);
    if (g < 0) {
        DiscardPanel(p);
        MessagePopup(texto_etiqueta(TXT_ERROR), texto_etiqueta(TXT_SIN_GRAFICO) + "\n" + motivo);
        return 0;
    }
    panel_tendencia = p;
    grafico = g;
    rotular(p);
    for (std::size_t i = 0; i < MAGNITUDES.size(); ++i)
        SetCtrlAttribute(p, MAGNITUDES[i].interruptor, ATTR_BOX_COLOR, estilo(i).color);
    // The three phase voltages to start with: what a technician looks at first.
    for (int interruptor : {TREND_REG_14, TREND_REG_16, TREND_REG_18})
        SetCtrlVal(p, interruptor, 1);
    dibujar();
    DisplayPanel(p);
    return 0;
}

int tendencia_elegir(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT || grafico <= 0) return 0;
    dibujar();
    return 0;
}

int salida_tendencia(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    cerrar();
    return 0;
}
