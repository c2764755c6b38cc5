// Modbus frames: the CRC that seals and checks RTU frames, the request
// layouts and the MBAP header of Modbus TCP, at named offsets. Pure
// functions over caller-owned buffers. How a frame is read back through its
// framing is link/trama.h; what each function code's frames look like,
// link/funciones.h; whether a reply answers its request, link/respuesta.h.
#pragma once

#include <cstdint>
#include <span>

constexpr uint8_t FC_LEER_REGISTROS = 3;
constexpr uint8_t FC_ESCRIBIR_REGISTRO = 6;
constexpr uint8_t FC_ESCRIBIR_REGISTROS = 16;
constexpr uint8_t FC_EXCEPCION = 0x80; // set in the function byte of an exception reply

constexpr int MBAP_CABECERA = 6; // transaction id, protocol id, length
constexpr int PUERTO_MODBUS_TCP = 502;
constexpr int LONGITUD_CRC = 2;

// Offsets inside an RTU frame (the unit identifier of an MBAP frame is offset 0).
constexpr int OFS_DIRECCION = 0;
constexpr int OFS_FUNCION = 1;
constexpr int OFS_REGISTRO = 2;           // requests: first register, high byte first
constexpr int OFS_CANTIDAD = 4;           // read / write-several requests: quantity
constexpr int OFS_VALOR = 4;              // write-one request: value
constexpr int OFS_CONTADOR_ESCRITURA = 6; // write-several request: byte count
constexpr int OFS_DATOS_ESCRITURA = 7;    // write-several request: register values
constexpr int OFS_CONTADOR_LECTURA = 2;   // read reply: byte count
constexpr int OFS_DATOS_LECTURA = 3;      // read reply: register values
constexpr int OFS_CODIGO_EXCEPCION = 2;   // exception reply: exception code
constexpr int CABECERA_RTU = 3;           // what a serial read takes before sizing the rest

// Offsets inside the MBAP header.
constexpr int OFS_MBAP_TRANSACCION = 0;
constexpr int OFS_MBAP_PROTOCOLO = 2;
constexpr int OFS_MBAP_LONGITUD = 4;

// Largest unit identifier + PDU a Modbus TCP frame carries (260-byte frame).
constexpr int MAX_MBAP_LONGITUD = 254;

// CRC-16/MODBUS (reflected polynomial 0xA001, start 0xFFFF, no final XOR).
uint16_t crc16_modbus(std::span<const uint8_t> datos);

// Computes the CRC over buffer[0 .. length-1] and writes it low byte first to
// buffer[length] and buffer[length+1]. The caller guarantees room for
// length + 2 bytes; a negative length is taken as 0. Running it over a frame
// that already ends in its CRC writes 00 00 exactly when the CRC is right.
void Veko_CalculoCRC_2(uint8_t* buffer, int length);

// The same over a buffer that knows its size: false (nothing written) when
// length is negative or length + 2 bytes do not fit.
bool sellar_crc(std::span<uint8_t> buffer, int length);

// ---- Requests ----
// The builders below are the one place that lays a request out at the
// offsets above: address, function, first register, then the quantity
// (reads, write-several) or the value (write-one), and for a write-several
// its byte count. Fields are taken as the frame carries them: the address
// and a byte count by their low 8 bits, registers, values and quantities by
// their low 16, except a read's quantity (below). Each returns the request's
// length without CRC, or -1 (nothing written) when its bytes do not fit;
// none adds a CRC.
constexpr int LONGITUD_PETICION_CORTA = 6; // read and write-one requests

// Read (function 3): address, 3, first register, 0, quantity (low 8 bits).
int peticion_lectura(std::span<uint8_t> peticion, int direccion, int primero, int cantidad);
// Write one register (function 6): address, 6, register, value.
int peticion_escritura(std::span<uint8_t> peticion, int direccion, int registro, int valor);
// Write several registers (function 16): address, 16, first register,
// quantity, byte count 2 x quantity. Writes bytes 0-6 only: the caller's
// register values from OFS_DATOS_ESCRITURA on stay as they are. The request
// is 7 + 2 x quantity bytes; -1 for a quantity below 0 or above 65535, or
// one whose values would not fit.
int peticion_grabacion(std::span<uint8_t> peticion, int direccion, int primero, int cantidad);

// The read request with any function code into buffer[0..5] (which must
// hold 6 bytes), laid out as peticion_lectura does.
void Veko_Comando_Lectura(int address, int function, int firstRegister, int quantity,
                          uint8_t* buffer);

// True when an RTU frame (CRC included, at least 3 bytes) checks.
bool crc_correcto(std::span<const uint8_t> trama);

// Big-endian 16-bit field at `ofs`; 0 when it lies outside the frame.
uint16_t leer_u16(std::span<const uint8_t> trama, int ofs);
// Byte at `ofs`; 0 when outside the frame.
uint8_t leer_u8(std::span<const uint8_t> trama, int ofs);
// Writes `valor` high byte first at `ofs`; false (nothing written) when it does not fit.
bool poner_u16(std::span<uint8_t> trama, int ofs, uint16_t valor);

// Modbus TCP frame: the MBAP header (transaction id, protocol 0, length of
// `peticion`) followed by `peticion` (unit identifier, function, data; no CRC).
// Returns the frame length, or -1 (nothing written) when it does not fit.
int construir_mbap(std::span<uint8_t> trama, uint16_t transaccion,
                   std::span<const uint8_t> peticion);
