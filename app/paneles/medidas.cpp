// Measurement panel: a timer reads the device's measurements in a cycle of
// twelve reads and shows every float in its control; a button halts and
// resumes it. Also the device poll callback, which only checks that the
// device answers.
#include "app/callbacks.h"
#include "app/herramientas/registro.h"
#include "app/herramientas/tendencia.h"
#include "app/nucleo/globales.h"
#include "app/nucleo/magnitudes.h"
#include "app/plova.h"
#include "device/comandos_plova.h"
#include "device/registros.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "platform/ui.h"
#include "platform/util.h"

#include <array>
#include <cstddef>

namespace {

// Interval of the measurement timer once a cycle has been complete.
constexpr double INTERVALO_CICLO = 5.0;

// Caption texts: each text message shows the entry its name carries.
struct Rotulo {
    int control;
    int texto;
};
constexpr std::array<Rotulo, 8> ROTULOS = {{
    {MEASURE_TEXT_12, TXT_TENSION},
    {MEASURE_TEXT_13, TXT_CORRIENTE},
    {MEASURE_TEXT_49, TXT_POTENCIA_ACTIVA},
    {MEASURE_TEXT_50, TXT_POTENCIA_REACTIVA},
    {MEASURE_TEXT_560, TXT_FACTOR_POTENCIA},
    {MEASURE_TEXT_14, TXT_FRECUENCIA},
    {MEASURE_TEXT_563, TXT_ENERGIA_ACTIVA},
    {MEASURE_TEXT_564, TXT_ENERGIA_REACTIVA},
}};

// The reads of one cycle, in the order they are made.
struct Lectura {
    int primero;
    int cantidad;
};
constexpr std::array<Lectura, 12> LECTURAS = {{
    {REG_MEDIDAS_1, NUM_MEDIDAS_1},
    {REG_MEDIDAS_2, NUM_MEDIDAS_2},
    {REG_MEDIDAS_SUELTAS[0], NUM_FLOAT},
    {REG_MEDIDAS_SUELTAS[1], NUM_FLOAT},
    {REG_MEDIDAS_SUELTAS[2], NUM_FLOAT},
    {REG_MEDIDAS_SUELTAS[3], NUM_FLOAT},
    {REG_MEDIDAS_SUELTAS[4], NUM_FLOAT},
    {REG_MEDIDAS_SUELTAS[5], NUM_FLOAT},
    {REG_MEDIDAS_SUELTAS[6], NUM_FLOAT},
    {REG_MEDIDAS_SUELTAS[7], NUM_FLOAT},
    {REG_MEDIDAS_SUELTAS[8], NUM_FLOAT},
    {REG_MEDIDAS_SUELTAS[9], NUM_FLOAT},
}};

// Where each measurement float is shown: the first of its two registers and
// its control.
struct Medida {
    int registro;
    int control;
};
constexpr std::array<Medida, 29> MEDIDAS = {{
    {14, MEASURE_REG_14},   {16, MEASURE_REG_16},   {18, MEASURE_REG_18},   {20, MEASURE_REG_20},
    {22, MEASURE_REG_22},   {24, MEASURE_REG_24},   {26, MEASURE_REG_26},   {28, MEASURE_REG_28},
    {30, MEASURE_REG_30},   {32, MEASURE_REG_32},   {34, MEASURE_REG_34},   {36, MEASURE_REG_36},
    {38, MEASURE_REG_38},   {40, MEASURE_REG_40},   {42, MEASURE_REG_42},   {52, MEASURE_REG_52},
    {54, MEASURE_REG_54},   {56, MEASURE_REG_56},   {58, MEASURE_REG_58},   {264, MEASURE_REG_264},
    {306, MEASURE_REG_306}, {318, MEASURE_REG_318}, {330, MEASURE_REG_330}, {342, MEASURE_REG_342},
    {288, MEASURE_REG_288}, {312, MEASURE_REG_312}, {324, MEASURE_REG_324}, {336, MEASURE_REG_336},
    {348, MEASURE_REG_348},
}};

constexpr bool dentro(const Medida& m, const Lectura& l) {
    return m.registro >= l.primero && m.registro + NUM_FLOAT <= l.primero + l.cantidad;
}

// Every register a read brings in is shown, each float exactly once, and on
// a float boundary of its read.
constexpr bool tablas_coherentes() {
    int registros = 0;
    for (const auto& l : LECTURAS)
        registros += l.cantidad;
    if (registros != NUM_FLOAT * static_cast<int>(MEDIDAS.size())) return false;
    for (const auto& m : MEDIDAS) {
        int lecturas = 0;
        for (const auto& l : LECTURAS)
            if (dentro(m, l) && (m.registro - l.primero) % NUM_FLOAT == 0) ++lecturas;
        if (lecturas != 1) return false;
    }
    return true;
}
static_assert(tablas_coherentes());

// The quantities recorded and charted are the measurements shown here.
constexpr bool magnitudes_coherentes() {
    if (MAGNITUDES.size() != MEDIDAS.size()) return false;
    for (const auto& m : MEDIDAS) {
        const std::size_t i = indice_magnitud(m.registro);
        if (i == NUM_MAGNITUDES || MAGNITUDES[i].control != m.control) return false;
    }
    return true;
}
static_assert(magnitudes_coherentes());

// Shows the floats of read `l`, now in recibo, and keeps them in `ciclo`.
// The value goes unchanged to its control, NaN and infinities included: the
// control shows them as text.
void mostrar(const Lectura& l, ValoresCiclo& ciclo) {
    for (const auto& m : MEDIDAS)
        if (dentro(m, l)) {
            const float v = float_leido(recibo, (m.registro - l.primero) / NUM_FLOAT);
            SetCtrlVal(panel_salidas, m.control, static_cast<double>(v));
            const std::size_t i = indice_magnitud(m.registro);
            if (i < ciclo.size()) ciclo[i] = v;
        }
}

// The button says what a press on it will do: Stop while measuring runs,
// Resume while it is halted. Only Stop halts, so only then is a press made
// during an exchange held for it (a Resume must not wait to start measuring).
void rotular_parada(bool midiendo) {
    SetCtrlAttribute(panel_salidas, MEASURE_STOP, ATTR_LABEL_TEXT,
                     texto_boton(midiendo ? TXT_DETENER : TXT_REANUDAR));
    SetCtrlAttribute(panel_salidas, MEASURE_STOP, ATTR_HALTS, midiendo ? 1 : 0);
}

} // namespace

int medidas(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;

    const int p = abrir_panel_de_funcion(MEASURE);
    if (p < 0) return -1;

    SetPanelAttribute(p, ATTR_TITLE, texto_etiqueta(TXT_MEDIDAS));
    for (const auto& r : ROTULOS)
        SetCtrlVal(p, r.control, texto_etiqueta(r.texto));
    rotular_parada(true);
    rotular_registro(p);
    SetCtrlAttribute(p, MEASURE_TREND, ATTR_LABEL_TEXT, texto_boton(TXT_TENDENCIA));
    // No read here: the first cycle comes with the timer's first tick.
    return 0;
}

int medida_continua(int, int, int event, void*, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;

    ValoresCiclo ciclo{};
    for (std::size_t n = 0; n < LECTURAS.size(); ++n) {
        // Stop or Exit pressed during an exchange waits for this callback:
        // the cycle ends here, so the press runs right after that exchange
        // and not after the whole cycle. Not a complete cycle, and no failure.
        if (OperatorPressPending(panel_salidas)) return 0;
        const Lectura& l = LECTURAS[n];
        if (PLOVA_lectura(Puerto, identidad, envio, recibo, l.primero, l.cantidad) != 0) {
            // Stop or Exit pressed during the failed exchange decides what
            // comes next: no popup stands between the operator and it, and
            // the timer is left for Stop to halt (halting it here would make
            // that press resume the measuring).
            if (OperatorPressPending(panel_salidas)) return 0;
            mostrar_error_sin_respuesta();
            // A device that does not answer the first read stops the measuring
            // until the operator resumes it; a later failure only ends this cycle.
            if (n == 0) {
                SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_ENABLED, 0);
                rotular_parada(false);
            }
            return 0;
        }
        // The device that answered is the one the rest of the cycle (and the
        // next cycles) talks to, even when MAIN_ID broadcast.
        if (n == 0) identidad = direccion_leida(recibo);
        mostrar(l, ciclo);
    }
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, INTERVALO_CICLO);
    // Only a complete cycle is recorded and charted.
    const std::tm hora = platform::localNow();
    tendencia_ciclo(hora, ciclo);
    registrar_ciclo(hora, ciclo);
    return 0;
}

int parada(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int activo = 0;
    GetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_ENABLED, activo);
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_ENABLED, activo ? 0 : 1);
    rotular_parada(!activo);
    return 0;
}

int salida_medida(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    // Recording and the trend end with the panel, as does its timer.
    terminar_registro();
    terminar_tendencia();
    volver_al_panel_principal();
    return 0;
}

// The poll timer is loaded disabled and nothing enables it: while measuring
// runs, each cycle already reads the device every few seconds and reports a
// device that does not answer with this same popup; while it is halted the
// operator has asked for quiet, and a poll would bring traffic and popups
// all the same.
int timer(int, int, int event, void*, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    // Only whether the device answers matters; the data are not used.
    if (PLOVA_lectura(Puerto, identidad, envio, recibo, REG_SONDEO, NUM_SONDEO) != 0)
        mostrar_error_sin_respuesta();
    return 0;
}
