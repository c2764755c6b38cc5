// Stand-ins for the serial port and the TCP connection under the link, for
// the fuzz target only: what the device "sends" is a byte stream the fuzzer
// chose, handed over as the real ports hand it over (the serial line byte by
// byte until it falls silent, a TCP connection in chunks of its own, one
// chunk per event, then the close). Pauses take no time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace linea {

struct Guion {
    bool serie = true; // the serial line, or else the TCP connection
    // Bytes already waiting before the request goes out (the tail of an
    // earlier exchange): the serial line's input queue, or TCP chunks (at
    // most 64 bytes, so that they are all offered before the request).
    std::vector<uint8_t> sobrantes;
    // The device's answer after the request was written.
    std::vector<uint8_t> respuesta;
    // TCP: sizes of the chunks the answer arrives in (cycled; 1 to 255 each).
    std::vector<size_t> trozos;
};

// Starts an exchange: the port and the connection hold `guion`.
void preparar(Guion guion);

// TCP: bytes of the answer the connection's callback had read after each
// poll that followed the request (1-based: entry n-1 is after poll n).
const std::vector<size_t>& leidos_por_sondeo();

// Bytes of the request as written (serial or TCP).
const std::vector<uint8_t>& escrito();

} // namespace linea
