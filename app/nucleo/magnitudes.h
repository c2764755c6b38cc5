// The 29 measurement floats as quantities an operator reads: which caption
// and position name each, and its unit. Recording and the trend chart name
// the values by this table, in the order the panel shows them.
#pragma once

#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"

#include <array>
#include <cstddef>
#include <string>

struct Magnitud {
    int registro;         // first of its two registers
    int control;          // where the measurement panel shows it
    int texto;            // text table entry of its caption
    const char* posicion; // phase, sum or tariff under that caption ("" when alone)
    const char* unidad;   // "" for a ratio
    int interruptor;      // its check box in the trend window
};

inline constexpr std::size_t NUM_MAGNITUDES = 29;
inline constexpr std::array<Magnitud, NUM_MAGNITUDES> MAGNITUDES = {{
    {14, MEASURE_REG_14, TXT_TENSION, "L1", "V", TREND_REG_14},
    {16, MEASURE_REG_16, TXT_TENSION, "L2", "V", TREND_REG_16},
    {18, MEASURE_REG_18, TXT_TENSION, "L3", "V", TREND_REG_18},
    {20, MEASURE_REG_20, TXT_CORRIENTE, "L1", "A", TREND_REG_20},
    {22, MEASURE_REG_22, TXT_CORRIENTE, "L2", "A", TREND_REG_22},
    {24, MEASURE_REG_24, TXT_CORRIENTE, "L3", "A", TREND_REG_24},
    {26, MEASURE_REG_26, TXT_POTENCIA_ACTIVA, "L1", "kW", TREND_REG_26},
    {28, MEASURE_REG_28, TXT_POTENCIA_ACTIVA, "L2", "kW", TREND_REG_28},
    {30, MEASURE_REG_30, TXT_POTENCIA_ACTIVA, "L3", "kW", TREND_REG_30},
    {54, MEASURE_REG_54, TXT_POTENCIA_ACTIVA, "Σ", "kW", TREND_REG_54},
    {32, MEASURE_REG_32, TXT_POTENCIA_REACTIVA, "L1", "kvar", TREND_REG_32},
    {34, MEASURE_REG_34, TXT_POTENCIA_REACTIVA, "L2", "kvar", TREND_REG_34},
    {36, MEASURE_REG_36, TXT_POTENCIA_REACTIVA, "L3", "kvar", TREND_REG_36},
    {56, MEASURE_REG_56, TXT_POTENCIA_REACTIVA, "Σ", "kvar", TREND_REG_56},
    {38, MEASURE_REG_38, TXT_FACTOR_POTENCIA, "L1", "", TREND_REG_38},
    {40, MEASURE_REG_40, TXT_FACTOR_POTENCIA, "L2", "", TREND_REG_40},
    {42, MEASURE_REG_42, TXT_FACTOR_POTENCIA, "L3", "", TREND_REG_42},
    {58, MEASURE_REG_58, TXT_FACTOR_POTENCIA, "Σ", "", TREND_REG_58},
    {52, MEASURE_REG_52, TXT_FRECUENCIA, "", "Hz", TREND_REG_52},
    {264, MEASURE_REG_264, TXT_ENERGIA_ACTIVA, "Total", "kWh", TREND_REG_264},
    {306, MEASURE_REG_306, TXT_ENERGIA_ACTIVA, "T1", "kWh", TREND_REG_306},
    {318, MEASURE_REG_318, TXT_ENERGIA_ACTIVA, "T2", "kWh", TREND_REG_318},
    {330, MEASURE_REG_330, TXT_ENERGIA_ACTIVA, "T3", "kWh", TREND_REG_330},
    {342, MEASURE_REG_342, TXT_ENERGIA_ACTIVA, "T4", "kWh", TREND_REG_342},
    {288, MEASURE_REG_288, TXT_ENERGIA_REACTIVA, "Total", "kvarh", TREND_REG_288},
    {312, MEASURE_REG_312, TXT_ENERGIA_REACTIVA, "T1", "kvarh", TREND_REG_312},
    {324, MEASURE_REG_324, TXT_ENERGIA_REACTIVA, "T2", "kvarh", TREND_REG_324},
    {336, MEASURE_REG_336, TXT_ENERGIA_REACTIVA, "T3", "kvarh", TREND_REG_336},
    {348, MEASURE_REG_348, TXT_ENERGIA_REACTIVA, "T4", "kvarh", TREND_REG_348},
}};

// The values of one complete measurement cycle, in the order of MAGNITUDES.
using ValoresCiclo = std::array<float, NUM_MAGNITUDES>;

// Index in MAGNITUDES of the float starting at `registro`; NUM_MAGNITUDES
// when no measurement starts there.
constexpr std::size_t indice_magnitud(int registro) {
    for (std::size_t i = 0; i < MAGNITUDES.size(); ++i)
        if (MAGNITUDES[i].registro == registro) return i;
    return NUM_MAGNITUDES;
}

// "Voltage L1", "Frequency", "Active energy T1": the caption in the language
// of `tabla` (the current one unless given), without the unit some
// captions carry, and the position.
std::string nombre_magnitud(const Magnitud& m, const TablaTextos& tabla = etiqueta);
// The name and, where there is one, the unit: "Voltage L1 (V)".
std::string nombre_con_unidad(const Magnitud& m, const TablaTextos& tabla = etiqueta);
