// The one check that a reply answers the request sent, on every framing.
// Pure.
#pragma once

#include "link/trama.h"

#include <cstdint>
#include <span>

// Results of judging a reply (the transaction's own result codes).
constexpr int RESPUESTA_BUENA = 1;
constexpr int RESPUESTA_ERRONEA = -2;
constexpr int RESPUESTA_EXCEPCION = -3;

// Whether `respuesta` (a whole frame) answers `peticion` (the RTU request
// without CRC):
//   Modbus TCP: transaction id `transaccion`, protocol 0, length field = frame;
//   RTU framings: CRC;
//   the slave addressed (any slave when the request was broadcast to 0);
//   function byte = the request's, or the request's + 0x80 in a 3-byte
//   exception PDU (-> RESPUESTA_EXCEPCION);
//   length, where the request fixes it (respuesta_esperada): a read reply's
//   byte count is exactly 2 x the quantity asked and the frame ends with its
//   data; a write reply (5, 6, 15, 16) is the 4-byte echo of the request's
//   register and value or first register and quantity, byte for byte.
// Returns RESPUESTA_BUENA, RESPUESTA_EXCEPCION, or RESPUESTA_ERRONEA.
int comprobar_respuesta(std::span<const uint8_t> peticion, const Trama& respuesta,
                        uint16_t transaccion = 0);
