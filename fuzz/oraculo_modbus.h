// A second reading of Modbus replies, written from the protocol and sharing
// no code with link/: whether a reply answers a request, judged on one frame
// or on the byte stream a transport delivers. The fuzz targets compare the
// program's verdicts with these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace oraculo {

enum class Veredicto { No, Responde, Excepcion };

enum class Marco { Rtu, Mbap };

// A request the program sends: read of registers (3), write of one
// register (6) or of several (16).
struct Peticion {
    uint8_t unidad = 1; // 0 is a broadcast: any unit may answer
    uint8_t funcion = 3;
    uint16_t registro = 0;
    uint16_t cantidad = 1; // registers read or written (1 for function 6)
    uint16_t valor = 0;    // function 6 only
    // Unit identifier, function and data as they go out, without CRC or header.
    std::vector<uint8_t> bytes() const;
};

// CRC-16/MODBUS, table-driven; the table is checked against the published
// check value when first built.
uint16_t crc(std::span<const uint8_t> datos);

// One whole frame: an RTU frame with its CRC, or a Modbus TCP frame with its
// MBAP header (transaction id `transaccion`).
Veredicto juzgar_trama(const Peticion& p, std::span<const uint8_t> trama, Marco formato,
                       uint16_t transaccion);

// What a transport delivered after the request, from its first byte on: the
// reply (where it starts and ends in `flujo`), or nothing when no reply to the
// request stands whole at the front of the stream. RTU: the one frame at the
// front, as long as the request's reply or an exception. Modbus TCP: frames
// with another transaction id are late replies and are passed over; a header
// with an impossible length ends the search.
struct Respuesta {
    Veredicto veredicto = Veredicto::No;
    size_t inicio = 0;
    size_t fin = 0;
};
Respuesta buscar_respuesta(const Peticion& p, std::span<const uint8_t> flujo, Marco formato,
                           uint16_t transaccion);

} // namespace oraculo
