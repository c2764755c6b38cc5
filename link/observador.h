// What the link tells a traffic monitor: every frame sent and received, and
// the events of an exchange that are not frames. While no observer is
// installed nothing is built or called: one pointer test per point of the
// exchange, so a closed monitor costs nothing.
#pragma once

#include <cstdint>
#include <span>

// How the bytes of a frame are laid out: RTU (serial line, and RTU frames
// carried over TCP) or Modbus TCP with its MBAP header.
enum class Entramado { Rtu, Mbap };

enum class SucesoEnlace {
    Enviada,      // a request went out whole (bytes: the frame as on the wire)
    NoEnviada,    // the request did not go out whole (bytes: the frame)
    Recibida,     // the reply, or what came of it before the exchange gave up
    Descartada,   // bytes that came before a request answer none of it: dropped
    SinRespuesta, // no (whole) reply within the time-out (segundos: that time-out)
    Desconexion,  // the server closed the connection while a reply was awaited
};

struct AvisoEnlace {
    SucesoEnlace suceso = SucesoEnlace::Enviada;
    Entramado entramado = Entramado::Rtu;
    std::span<const uint8_t> bytes; // valid only during the call
    double segundos = 0;
};

// Called on the GUI thread, inside the exchange; it must not start another.
using ObservadorEnlace = void (*)(const AvisoEnlace&);

// The installed observer, or nullptr (the default).
extern ObservadorEnlace observador_enlace;

inline void avisar_observador(SucesoEnlace suceso, Entramado entramado,
                              std::span<const uint8_t> bytes = {}, double segundos = 0) {
    if (observador_enlace) observador_enlace(AvisoEnlace{suceso, entramado, bytes, segundos});
}
