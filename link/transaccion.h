// One Modbus request/reply exchange on the open link: RTU on the serial line
// (port 0-98), Modbus TCP with MBAP header (TCP port 502), or RTU frames
// carried over TCP (any other TCP port).
#pragma once

#include "link/entramado_elegido.h"

#include <cstdint>
#include <span>
#include <string>

// Results.
constexpr int MODBUS_CORRECTO = 1;    // a reply came and answers the request
constexpr int MODBUS_NO_ENVIADO = -1; // request not (fully) written; serial: no reply header
constexpr int MODBUS_RESPUESTA_ERRONEA =
    -2; // bad CRC, cut short, malformed, or not an answer to the request
constexpr int MODBUS_EXCEPCION = -3;     // the device answered with an exception
constexpr int MODBUS_SIN_IP = -3;        // TCP: no IP address text (nothing sent)
constexpr int MODBUS_SIN_RESPUESTA = -4; // TCP: no whole reply within the polls
constexpr int MODBUS_DESCONECTADO = -5;  // TCP: the server closed the connection meanwhile
// Any other negative result: the TCP library's error code of a failed read.

constexpr double TIEMPO_SERIE = 2.0;      // s, serial write and read time-out
constexpr double PAUSA = 0.15;            // s, after every outcome (and after an MBAP write)
constexpr double INTERVALO_SONDEO = 0.01; // s, between two TCP polls
constexpr int SONDEOS_TCP = 1000;         // polls before a TCP wait gives up
constexpr int PRIMER_PUERTO_TCP = 99;     // port numbers from here on are the TCP link

// True for the port numbers of a COM port: below 99, taken unsigned, so a
// negative number is the TCP link, for the opening and every exchange alike.
constexpr bool es_puerto_serie(int port) {
    return static_cast<unsigned>(port) < static_cast<unsigned>(PRIMER_PUERTO_TCP);
}

// Sends `request` (requestLength bytes: slave address, function, data; no
// CRC) and collects the reply into `reply`.
//
// - `request` must have room for the request and 2 CRC bytes; on the serial
//   line and for RTU over TCP the CRC is written there, so afterwards it
//   holds the request as sent. A request that does not fit, or is shorter
//   than 2 bytes, gives MODBUS_NO_ENVIADO at once with nothing sent.
// - `reply` gets the reply from the slave address on (RTU framings: CRC
//   included, and the two bytes behind it, where they fit, hold the CRC
//   check, 00 00), but only when it answers the request (MODBUS_CORRECTO)
//   or is its exception (MODBUS_EXCEPCION); otherwise it is left untouched.
//   A reply that would not fit is MODBUS_RESPUESTA_ERRONEA. A 256-byte
//   buffer takes the longest reply, a read of 125 registers, on every framing.
// - `expectedLength` sizes the replies of functions 14 and 20 only; the read
//   and write replies are checked against the request itself.
// - `tcpPort`, `ip` and `elegido` are used for the TCP link only
//   (es_puerto_serie false): the frames are entramado_tcp(tcpPort, elegido)'s.
// - TCP: bytes that came after the previous exchange ended (a reply given up
//   on, garbage behind a reply) are read and dropped before the request goes
//   out, as the serial line's queues are flushed; with an observer installed
//   the serial line's are read and shown as dropped before the flush.
// - TCP: the chunks of a reply are put together until the frame is whole
//   (MBAP: its length field; RTU: its function byte and byte count), within
//   the same polls; a Modbus TCP frame with another transaction id is a late
//   reply and is dropped. A frame that came whole is judged even when the
//   connection fails later in the same poll; a reply completed only in the
//   last poll is still MODBUS_SIN_RESPUESTA.
// - The reply must answer the request (comprobar_respuesta): CRC on RTU
//   framings (exceptions included), the slave addressed, the function or its
//   exception, a read's byte count of exactly 2 x the quantity asked, a
//   write's echo of its own register and value or quantity.
// Every pause goes through Delay.
int Veko_Transmitir_Modbus(int port, std::span<uint8_t> request, int requestLength,
                           std::span<uint8_t> reply, int expectedLength, int tcpPort,
                           const std::string& ip, EntramadoElegido elegido = var_Entramado_TCP);

// One exchange of a scan for devices: as Veko_Transmitir_Modbus, except that
// the reply is waited for at most `espera` seconds from when the request is
// handed to the port (serial: for its first bytes, and as long again for its
// rest; TCP: polls of INTERVALO_SONDEO for as long, at least one), and that
// when nothing at all came back the pause that ends an exchange is left out:
// a silent identity then costs only its wait. The pause after a Modbus TCP
// write stays. An `espera` not above 0 waits as every other exchange does.
// The frames follow var_Entramado_TCP's choice.
int Veko_Transmitir_Sondeo(int port, std::span<uint8_t> request, int requestLength,
                           std::span<uint8_t> reply, int tcpPort, const std::string& ip,
                           double espera);

// The exception code (1-255) the device's reply carried when the last
// Veko_Transmitir_Modbus ended in MODBUS_EXCEPCION; 0 after any other
// outcome, MODBUS_SIN_IP included, which shares its number.
int codigo_excepcion_modbus();

// What became of the last Veko_Transmitir_Modbus (or _Sondeo), beyond its result, so that
// the operator can be told what happened: the results fold several of these
// into one number.
enum class Desenlace {
    Correcto,
    NoEnviado,      // the request did not go out whole (or the call refused it)
    SinRespuesta,   // nothing came within the time-out (serial: not even a header)
    CrcErroneo,     // serial: a reply that failed its CRC, or was cut short
    NoResponde,     // a reply that does not answer the request (slave, function, length, echo)
    Excepcion,      // an exception reply: codigo_excepcion_modbus() says which
    NoEntendidaTcp, // TCP: bytes came that the framing in use cannot read
    Desconectado,   // TCP: the server closed the connection during the wait
    ErrorLectura,   // TCP: the read failed
    SinIp,          // TCP: no address to send to; nothing sent
};
struct UltimoIntercambio {
    Desenlace desenlace = Desenlace::Correcto;
    bool mbap = false;     // the frames were Modbus TCP ones
    double segundos = 0.0; // the time-out waited for the reply (a scan's own wait)
};
UltimoIntercambio ultimo_intercambio();
