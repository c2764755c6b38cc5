/*
 * Builds CSV fields and a recording's header row in any language, and recognizes a header by
 * comparing it with each language's row.
 */
#include "app/herramientas/cabecera_registro.h"

#include "app/nucleo/magnitudes.h"
#include "i18n/textos.h"

std::string campo_csv(const std::string& texto) {
    // For example, a"b becomes "a""b". Text with no comma, quote or line end is returned
    // unchanged.
    if (texto.find_first_of(",\"\r\n") == std::string::npos) return texto;
    std::string citado = "\"";
    for (char c : texto) {
        if (c == '"') citado += '"';
        citado += c;
    }
    return citado + "\"";
}

std::string cabecera_registro(const TablaTextos& tabla) {
    std::string linea = campo_csv(texto_de_tabla(tabla, TXT_FECHA_HORA)) + "," +
                        campo_csv(texto_de_tabla(tabla, TXT_IDENTIDAD));
    for (const Magnitud& m : MAGNITUDES)
        linea += "," + campo_csv(nombre_con_unidad(m, tabla));
    return linea;
}

bool es_cabecera_registro(const std::string& linea, const std::vector<TablaTextos>& tablas) {
    for (const TablaTextos& tabla : tablas)
        if (linea == cabecera_registro(tabla)) return true;
    return false;
}
