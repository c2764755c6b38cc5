// Finding devices on the line: one device of unknown identity and baud rate,
// or every device of a bus (or behind a TCP gateway) in a range of
// identities, each asked for its serial number and identity with a short
// scan time-out instead of the 2 s an exchange waits.
#pragma once

#include "platform/open_failure.h"

#include <functional>
#include <string>
#include <vector>

// A device that answered.
struct EquipoEncontrado {
    int identidad = 0;      // the identity it answered at
    int baudios = 0;        // the line's rate; 0 over TCP
    long numero_serie = -1; // -1 when it answered with an exception (another kind of device)
    int puerto = 0;         // the port it was found on (1-16, or 99 and above for TCP/IP)
    std::string ip;         // TCP/IP: the endpoint it was found behind
    int puerto_tcp = -1;
    bool operator==(const EquipoEncontrado&) const = default;
};

// The scan time-out. A silent identity costs the wait for its reply: the
// request's and the reply's time on the wire (a read of 3 registers: 8 and
// 11 bytes, 11 bit times each), counted from when the request is handed to
// the port, plus a margin for USB adapters' latency and the device's
// turnaround, which the operator may lengthen.
inline constexpr int MARGEN_BUSQUEDA_MS = 50; // default margin
inline constexpr int MARGEN_BUSQUEDA_MAX_MS = 5000;
inline constexpr int BITS_POR_BYTE = 11;          // start, 8 data, parity, stop
inline constexpr int BYTES_PETICION_BUSQUEDA = 8; // read request with its CRC
inline constexpr int BYTES_RESPUESTA_BUSQUEDA = 11;
// Seconds: (8 + 11) x 11 / baudios + margen_ms / 1000. A rate not above 0
// reads as 1200, the slowest the link offers.
double espera_busqueda(int baudios, int margen_ms);
// Over TCP the gateway's own line rate is unknown: the slowest rate's.
double espera_busqueda_tcp(int margen_ms);

// What to scan.
struct Recorrido {
    int puerto = 1; // Puerto: a COM port, or 99 and above for TCP/IP
    std::string ip; // TCP/IP endpoint
    int puerto_tcp = 502;
    std::vector<int> velocidades; // serial: the rates, in the order tried; ignored over TCP
    int primera = 1;              // identities, both ends included; 0..0 for one device
    int ultima = 247;
    int margen_ms = MARGEN_BUSQUEDA_MS;
};

enum class FinRecorrido { Hecho, Cancelado, NoAbierto };

// Scans on a link of its own: for each rate (once over TCP) the port is
// opened, every identity of the range asked in turn, and closed again.
// Before each exchange `seguir(baudios, identidad)` is asked (baudios 0 over
// TCP); false ends the scan there (Cancelado), nothing more is sent. Each
// device that answers goes to `hallado`. A scan of identity 0 alone (one
// device on the line, which answers 0 at its own identity) ends at the first
// rate that gets an answer. NoAbierto: the port did not open at some rate
// (`motivo` says why); what was found before stays found.
FinRecorrido recorrer(const Recorrido& r, const std::function<bool(int, int)>& seguir,
                      const std::function<void(const EquipoEncontrado&)>& hallado,
                      platform::OpenFailure& motivo);
