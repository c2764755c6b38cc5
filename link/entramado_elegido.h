// How the TCP link lays out its frames: the operator's choice, kept with the
// endpoint. No choice (Auto) is the port rule, entramado_tcp: 502 speaks
// Modbus TCP, any other port RTU frames over the stream; a gateway that
// speaks Modbus TCP on another port, or RTU on 502, needs it made by hand.
#pragma once

#include "link/trama.h"

#include <optional>

// A framing chosen, or none (Auto): resolved against the TCP port when a
// link opens and at every exchange.
using EntramadoElegido = std::optional<Entramado>;

// The choice of the TCP link, set by the link controls before an opening;
// every exchange that is not given one follows it. Auto until then.
extern EntramadoElegido var_Entramado_TCP;

// The framing of the frames to `puerto_tcp` under `elegido`.
inline Entramado entramado_tcp(int puerto_tcp, EntramadoElegido elegido) {
    return elegido ? *elegido : entramado_tcp(puerto_tcp);
}

// The choice as stored: 0 Auto, 1 Modbus TCP, 2 RTU over TCP. Any other
// number is Auto, the rule the link followed before the choice existed.
constexpr EntramadoElegido entramado_desde_numero(int numero) {
    if (numero == 1) return Entramado::Mbap;
    if (numero == 2) return Entramado::Rtu;
    return std::nullopt;
}
constexpr int numero_de_entramado(EntramadoElegido elegido) {
    if (!elegido) return 0;
    return *elegido == Entramado::Mbap ? 1 : 2;
}
