// How the TCP link lays out its frames: the operator's choice, kept with the
// endpoint. Auto is the port rule (502 speaks Modbus TCP, any other port RTU
// frames over the stream); a gateway that speaks Modbus TCP on another port,
// or RTU on 502, needs the choice made by hand.
#pragma once

#include "link/modbus.h"

enum class TramaTcp { Auto = 0, ModbusTcp = 1, RtuTcp = 2 };

// The choice of the TCP link, set by the link controls before an opening;
// every exchange that is not given one follows it. Auto until then.
extern TramaTcp var_Trama_TCP;

// True when an exchange to `tcpPort` with choice `trama` carries MBAP frames.
constexpr bool usa_mbap(TramaTcp trama, int tcpPort) {
    return trama == TramaTcp::ModbusTcp ||
           (trama == TramaTcp::Auto && tcpPort == PUERTO_MODBUS_TCP);
}

// The choice stored as a number (0, 1, 2); any other number is Auto, the rule
// the link followed before the choice existed.
constexpr TramaTcp trama_desde_numero(int numero) {
    return numero == 1 ? TramaTcp::ModbusTcp : numero == 2 ? TramaTcp::RtuTcp : TramaTcp::Auto;
}
