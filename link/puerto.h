// Port management: the link to the device is a COM port (number below 99)
// or the TCP connection (99 and above), and the TCP receive state that the
// connection's callback fills for the transaction.
#pragma once

#include "link/entramado_elegido.h"
#include "platform/open_failure.h"

#include <cstdint>
#include <string>

// Link settings the device operations use, set by the link controls.
extern int Puerto;         // 1-16 a COM port, 99 the TCP/IP endpoint
extern std::string var_IP; // TCP address; empty after a serial opening or before any
extern int var_TCP_Puerto; // TCP port; -1 after a serial opening
// var_Entramado_TCP (link/entramado_elegido.h): the TCP link's framing choice.

// Opens the COM port (port < 99, compared unsigned) with the line settings,
// or connects to ip:tcpPort (low 16 bits) for port >= 99. Returns the
// platform's result: negative when the link failed to open, and then, when
// `motivo` is given, it says why: the kind, what was being opened (the
// device path, or address:port) and the system's text. The link observer is
// told of the opening or of the failure.
int Veko_Abrir_Puerto(int port, int baud, int dataBits, int parity, int stopBits, int tcpPort,
                      const std::string& ip, platform::OpenFailure* motivo = nullptr);
// Closes the link that Veko_Abrir_Puerto opened (the port opened, even when
// `port` has changed since), and tells the link observer. Always 0.
int Veko_Cerrar_Puerto(int port);
