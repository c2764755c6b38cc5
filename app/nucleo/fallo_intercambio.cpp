/*
 * Turns what the link recorded of the last exchange into one line in the operator's language that
 * says what became of it and where. lugar_actual copies the port, its device path, the baud rate
 * and the TCP endpoint from the link globals. explicar_fallo picks a text-table template by
 * outcome and fills its placeholders in order through con_valores. A serial place reads as COM
 * number, path and baud rate; a TCP place reads as ip:port with the framing used.
 */
#include "app/nucleo/fallo_intercambio.h"

#include "app/nucleo/globales.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/descripcion.h"
#include "link/puerto.h"
#include "platform/rs232.h"

#include <cctype>
#include <cstdio>

namespace {

// Seconds with one decimal, so a wait of 2 seconds reads "2.0".
std::string segundos(double s) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.1f", s);
    return texto;
}

// The framing name from the recorded exchange: MBAP framing gives the Modbus TCP entry, anything
// else the RTU-over-TCP entry.
std::string entramado(bool mbap) {
    return texto_etiqueta(mbap ? TXT_TRAMA_MODBUS_TCP : TXT_TRAMA_RTU_TCP);
}

// Each byte goes through unsigned char, so bytes above 127 never reach tolower as negative values.
std::string en_minusculas(std::string texto) {
    for (char& c : texto)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return texto;
}

} // namespace

std::string explicar_fallo(const UltimoIntercambio& ultimo, int excepcion, int identidad,
                           const LugarIntercambio& lugar) {
    const bool serie = es_puerto_serie(lugar.puerto);
    const std::string id = std::to_string(identidad);
    const std::string destino = lugar.ip + ':' + std::to_string(lugar.puerto_tcp);
    // "COM 1 (/dev/ttyS0) at 9600 baud", or "10.0.0.5:502 (Modbus TCP)".
    const std::string donde = serie ? con_valores(texto_etiqueta(TXT_LUGAR_SERIE),
                                                  {"COM " + std::to_string(lugar.puerto),
                                                   lugar.ruta, std::to_string(lugar.baudios)})
                                    : destino + " (" + entramado(ultimo.mbap) + ")";
    // Device-side outcomes name the identity and the place; link-side outcomes name only the
    // endpoint.
    switch (ultimo.desenlace) {
    case Desenlace::Correcto:
        return {};
    case Desenlace::SinRespuesta:
        // No answer has one template for serial and one for TCP, and both carry the time waited.
        return serie ? con_valores(texto_etiqueta(TXT_FALLO_SIN_RESPUESTA_SERIE),
                                   {id, donde, segundos(ultimo.segundos)})
                     : con_valores(texto_etiqueta(TXT_FALLO_SIN_RESPUESTA_TCP),
                                   {id, donde, segundos(ultimo.segundos)});
    case Desenlace::CrcErroneo:
        return con_valores(texto_etiqueta(TXT_FALLO_CRC), {id, donde});
    case Desenlace::NoResponde:
        return con_valores(texto_etiqueta(TXT_FALLO_NO_RESPONDE), {id, donde});
    case Desenlace::Excepcion: {
        // The Modbus standard's name, as the monitor and the device's documents give it.
        const std::string nombre = en_minusculas(nombre_excepcion(excepcion));
        // Code 2 reads as the number followed by its standard name in lower case.
        return con_valores(texto_etiqueta(TXT_FALLO_EXCEPCION),
                           {id, donde, std::to_string(excepcion), nombre});
    }
    case Desenlace::NoEnviado:
        return con_valores(texto_etiqueta(TXT_FALLO_NO_ENVIADA), {id, donde});
    case Desenlace::Desconectado:
        return con_valores(texto_etiqueta(TXT_FALLO_DESCONECTADO), {destino});
    case Desenlace::NoEntendidaTcp:
        return con_valores(texto_etiqueta(TXT_FALLO_NO_ENTENDIDA),
                           {destino, entramado(ultimo.mbap)});
    case Desenlace::ErrorLectura:
        return con_valores(texto_etiqueta(TXT_FALLO_LECTURA), {destino});
    case Desenlace::SinIp:
        // This template takes no values.
        return texto_etiqueta(TXT_FALLO_SIN_IP);
    }
    // Only a Desenlace value outside the cases above reaches here, and it gives an empty text, as
    // Correcto does.
    return {};
}

LugarIntercambio lugar_actual() {
    LugarIntercambio lugar;
    lugar.puerto = Puerto;
    // Only a serial port gets a device path; the TCP fields are copied whichever port is chosen.
    if (es_puerto_serie(Puerto)) lugar.ruta = platform::comDevicePath(Puerto);
    lugar.baudios = velocidad;
    lugar.ip = var_IP;
    lugar.puerto_tcp = var_TCP_Puerto;
    return lugar;
}
