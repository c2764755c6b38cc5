// What a frame on the wire means, in words, for the traffic monitor: the
// identity, the function, the first register and count, the values, the
// exception by its name, a CRC error, a frame cut short, and the events that
// are not frames (no answer, connection closed, the link opened, closed or
// not opened and why). Pure functions.
#pragma once

#include "link/funciones.h"
#include "link/observador.h"
#include "platform/open_failure.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The words for each reason an opening fails, by platform::OpenFailureKind.
using MotivosApertura = std::array<std::string, platform::kOpenFailureKinds>;

// The words a description is made of, in the operator's language. Function
// and exception names are not among them: they are the Modbus standard's
// terms, which a support engineer and the device's documentation share.
struct Vocabulario {
    std::string identidad;           // "identity"
    std::string funcion;             // "function", before the number of one with no standard name
    std::string registro;            // "register"
    std::string cantidad;            // "count"
    std::string valores;             // "values"
    std::string transaccion;         // "transaction"
    std::string excepcion;           // "exception"
    std::string error_crc;           // "CRC error"
    std::string incompleta;          // "incomplete frame"
    std::string no_responde;         // "does not answer the request"
    std::string no_enviada;          // "the request could not be sent"
    std::string sin_respuesta;       // "no answer after" (the seconds follow)
    std::string conexion_cerrada;    // "connection closed"
    std::string de{};                // "of", as in "5 of 9 bytes"
    std::string bytes{};             // "bytes"
    std::string enlace_abierto{};    // "link opened"
    std::string enlace_cerrado{};    // "link closed"
    std::string enlace_no_abierto{}; // "the link could not be opened"
    std::string baudios{};           // "baud"
    MotivosApertura motivos{};       // by platform::OpenFailureKind
};

// How register values are written: decimal, or hex (0x1234), in which a
// BCD-coded register such as the serial number reads as its digits.
enum class Base { Decimal, Hex };

// The functions' names: nombre_funcion (link/funciones.h).

// "Illegal Function" for 1 ... "Gateway Target Device Failed to Respond"
// for 11; "" for a code with no name.
std::string nombre_excepcion(int codigo);

// The frame's bytes in hex, two upper-case digits each, separated by spaces.
std::string hex_trama(std::span<const uint8_t> bytes);

// The function a frame carries (its function byte without the exception
// bit), or -1 when it is too short to have one.
int funcion_trama(Entramado entramado, std::span<const uint8_t> bytes);

// What `bytes` (a whole frame as on the wire: RTU with its CRC, Modbus TCP
// with its MBAP header) means. `sentido`: Enviada or NoEnviada for a request,
// Recibida or Descartada for a reply. `peticion_previa` is the last request
// sent, in the same framing (empty when none): it gives a read reply its
// first register and tells a reply that does not answer it. A frame shorter
// than it announces is "incomplete frame (n of m bytes)", whatever its CRC.
std::string describir_trama(SucesoEnlace sentido, Entramado entramado,
                            std::span<const uint8_t> bytes,
                            std::span<const uint8_t> peticion_previa, const Vocabulario& v,
                            Base base = Base::Decimal);

// Why the link could not be opened: "<target>: <reason>", and the system's
// text in parentheses unless the reason begins with it (case aside).
std::string describir_fallo_apertura(const platform::OpenFailure& fallo,
                                     const MotivosApertura& motivos);

// The meaning of anything the link reports: a frame as above, or an event's
// words ("no answer after 2.0 s", "connection closed", "link opened:
// /dev/ttyS0, 9600 baud", "link closed: ...", "the link could not be
// opened: ..." with its reason).
std::string describir_aviso(const AvisoEnlace& aviso, std::span<const uint8_t> peticion_previa,
                            const Vocabulario& v, Base base = Base::Decimal);
