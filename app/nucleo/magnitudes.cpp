/*
 * Builds the names of MAGNITUDES entries from a text table: the caption without a trailing "
 * (unit)", then the position. nombre_con_unidad puts the unit back after the position.
 */
#include "app/nucleo/magnitudes.h"

#include "i18n/idioma.h"

std::string nombre_magnitud(const Magnitud& m, const TablaTextos& tabla) {
    std::string rotulo = texto_de_tabla(tabla, m.texto);
    // The energy captions end in their unit, which the name puts after it.
    const std::string entre_parentesis = std::string(" (") + m.unidad + ")";
    // A caption such as "Active energy (kWh)" with unit kWh and position T1 becomes "Active energy
    // T1". The size check keeps a caption that is nothing but the unit, and an empty unit skips
    // the check.
    if (*m.unidad && rotulo.size() > entre_parentesis.size() && rotulo.ends_with(entre_parentesis))
        rotulo.resize(rotulo.size() - entre_parentesis.size());
    if (*m.posicion) rotulo += std::string(" ") + m.posicion;
    return rotulo;
}

std::string nombre_con_unidad(const Magnitud& m, const TablaTextos& tabla) {
    std::string nombre = nombre_magnitud(m, tabla);
    if (*m.unidad) nombre += std::string(" (") + m.unidad + ")";
    return nombre;
}
