// The second line of the "No answer" popup: what became of the last exchange
// and where, in the operator's language, from what the link recorded of it.
#pragma once

#include "link/transaccion.h"

#include <string>

// Where the exchange went: a COM port (its number, the device path it opens,
// the baud rate) or the TCP endpoint (address, port, framing used).
struct LugarIntercambio {
    int puerto = 1;
    std::string ruta;    // serial: the device path COM `puerto` opens
    int baudios = 9600;  // serial
    std::string ip;      // TCP
    int puerto_tcp = -1; // TCP
};

// The line for `ultimo` (a failure; Correcto gives an empty text), for the
// device at `identidad`. `excepcion` is the exception code of an Excepcion.
std::string explicar_fallo(const UltimoIntercambio& ultimo, int excepcion, int identidad,
                           const LugarIntercambio& lugar);

// The link as it stands now (Puerto, its device path, velocidad, var_IP,
// var_TCP_Puerto).
LugarIntercambio lugar_actual();
