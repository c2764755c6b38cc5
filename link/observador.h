// What the link tells a traffic monitor: every frame sent and received, the
// events of an exchange that are not frames, and the link opening, closing
// or failing to open. While no observer is installed nothing is built or
// called: one pointer test per point of the exchange, so a closed monitor
// costs nothing.
#pragma once

#include "link/trama.h"
#include "platform/open_failure.h"

#include <cstdint>
#include <span>
#include <string_view>

enum class SucesoEnlace {
    Enviada,      // a request went out whole (bytes: the frame as on the wire)
    NoEnviada,    // the request did not go out whole (bytes: the frame)
    Recibida,     // the reply, or what came of it before the exchange gave up
    Descartada,   // bytes that came before a request answer none of it: dropped
    SinRespuesta, // no (whole) reply within the time-out (segundos: that time-out)
    Desconexion,  // the server closed the connection while a reply was awaited
    Abierto,      // the link opened (destino; baudios on a serial line)
    Cerrado,      // the link closed (destino)
    NoAbierto,    // the link failed to open (fallo)
};

struct AvisoEnlace {
    SucesoEnlace suceso = SucesoEnlace::Enviada;
    Entramado entramado = Entramado::Rtu; // TCP openings: the framing of the port
    std::span<const uint8_t> bytes{};     // valid only during the call
    double segundos = 0;
    std::string_view destino{};                   // device path, or address:port
    int baudios = 0;                              // serial openings
    const platform::OpenFailure* fallo = nullptr; // valid only during the call
};

// Called on the GUI thread, inside the exchange; it must not start another.
using ObservadorEnlace = void (*)(const AvisoEnlace&);

// The installed observer, or nullptr (the default).
extern ObservadorEnlace observador_enlace;

inline void avisar_observador(SucesoEnlace suceso, Entramado entramado,
                              std::span<const uint8_t> bytes = {}, double segundos = 0) {
    if (observador_enlace) observador_enlace(AvisoEnlace{suceso, entramado, bytes, segundos});
}
inline void avisar_observador(const AvisoEnlace& aviso) {
    if (observador_enlace) observador_enlace(aviso);
}
